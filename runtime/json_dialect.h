// The JSON dialect of the game's data files (the art, the room scripts): `//` and `/* */`
// comments allowed, at most 24 levels deep and 10000 keys an object, and a key written
// twice in one object reported rather than silently keeping the last.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// Ordered, so that a file is read in the order its author wrote it.
using OrderedJson = nlohmann::ordered_json;

inline constexpr size_t kJsonMaxDepth = 24;
inline constexpr size_t kJsonMaxKeysPerObject = 10000;
// Duplicates reported per file; a file with more is broken anyway.
inline constexpr size_t kJsonMaxDuplicates = 100;

// A path into a document: (is a list index, the key or the index as text) per level.
using JsonPath = std::vector<std::pair<bool, std::string>>;

struct JsonDocument {
  OrderedJson Doc;
  // "" when the text parsed; otherwise why not, with the line and column of a syntax error
  // ("not JSON: parse error at line 3, column 5: ...").
  std::string Failure;
  std::vector<JsonPath> Duplicates;
};

// A text that is plain JSON with comments, no key written twice and within the limits is read
// by a reader of our own, which builds the same tree as the library's parser with a fraction
// of its work; any other text goes to the library's parser, so every failure and duplicate
// report is the library's own.
JsonDocument ParseJsonDialect(std::string_view text);

// The reading through the library's parser alone, for every text: what `ParseJsonDialect`
// falls back on, and what it is compared with.
JsonDocument ParseJsonDialectWithLibrary(std::string_view text);

// Our reader alone: whether it took the text (its tree then in `out`) or leaves it to the
// library.
bool ReadPlainJsonDialect(std::string_view text, OrderedJson& out);

// "a.b[2].c" from the level `from` on.
std::string JoinJsonPath(const JsonPath& path, size_t from = 0);

}  // namespace rt
