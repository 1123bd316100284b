// The dialect's own reader against the library's parser: the same tree (value types, key
// order), the same failure text and the same duplicate reports, for a table of texts at the
// edges of the dialect and for every data file the game ships; and the checked tree builder
// over the library's events against the library's own parser.
#include "runtime/json_dialect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rt {
namespace {

// Equal as trees and in every value's type (the library's own comparison takes 1 and 1.0,
// or an unsigned and a signed 1, for equal).
bool SameTree(const OrderedJson& a, const OrderedJson& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    auto i = a.begin(), j = b.begin();
    for (; i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !SameTree(*i, *j)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (!SameTree(a[k], b[k])) return false;
    return true;
  }
  if (a.is_number_float()) return a.get<double>() == b.get<double>() || (a != a && b != b);
  return a == b;
}

// Our reader may leave any text to the library, but what it takes it must take only where the
// library reads the text cleanly, and build the library's tree; `taken` says which it did.
::testing::AssertionResult ReadsAsTheLibrary(const std::string& text, bool* taken = nullptr) {
  OrderedJson own;
  const bool took = ReadPlainJsonDialect(text, own);
  if (taken) *taken = took;
  const JsonDocument ours = ParseJsonDialect(text), library = ParseJsonDialectWithLibrary(text);
  if (took && (!library.Failure.empty() || !library.Duplicates.empty()))
    return ::testing::AssertionFailure() << "taken, but the library reports \"" << library.Failure
                                         << "\" and " << library.Duplicates.size() << " duplicates";
  if (took && !SameTree(own, library.Doc))
    return ::testing::AssertionFailure()
           << "taken as " << own.dump() << " against " << library.Doc.dump();
  if (ours.Failure != library.Failure)
    return ::testing::AssertionFailure()
           << "failure \"" << ours.Failure << "\" against \"" << library.Failure << "\"";
  if (!SameTree(ours.Doc, library.Doc))
    return ::testing::AssertionFailure()
           << "tree " << ours.Doc.dump() << " against " << library.Doc.dump();
  if (ours.Duplicates != library.Duplicates)
    return ::testing::AssertionFailure()
           << ours.Duplicates.size() << " duplicates against " << library.Duplicates.size();
  // The tree builder over the library's events builds the library's own tree (a key written
  // twice keeps its place and its last value), and refuses as not JSON what it refuses.
  const OrderedJson parsed = OrderedJson::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (library.Failure.starts_with("not JSON") != parsed.is_discarded())
    return ::testing::AssertionFailure()
           << "failure \"" << library.Failure << "\" where the library's own parser "
           << (parsed.is_discarded() ? "fails" : "reads it");
  if (library.Failure.empty() && !SameTree(library.Doc, parsed))
    return ::testing::AssertionFailure()
           << "built " << library.Doc.dump() << " against the library's " << parsed.dump();
  return ::testing::AssertionSuccess();
}

struct TextCase {
  const char* Name;
  std::string Text;
  bool Ours = false;  // plain enough that our reader takes it rather than the library
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.Name;
}

class DialectText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DialectText, ReadsAsTheLibraryReadsIt) {
  bool taken = false;
  EXPECT_TRUE(ReadsAsTheLibrary(GetParam().Text, &taken));
  EXPECT_EQ(taken, GetParam().Ours);
}

std::string Nested(int levels) {
  return std::string(static_cast<size_t>(levels), '[') +
         std::string(static_cast<size_t>(levels), ']');
}

std::string ManyKeys(int keys) {
  std::string s = "{";
  for (int k = 0; k < keys; ++k)
    s += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(k);
  return s + "}";
}

const TextCase kTexts[] = {
    {"Empty", ""},
    {"OnlySpace", " \n\t\r "},
    {"Scalars", R"([true, false, null, "", "a", 0, -0, 7, -7, 1.5, -2.25e3, 1E-2, 5e+1])", true},
    {"IntegerLimits",
     "[9223372036854775807, -9223372036854775808, 18446744073709551615, "
     "18446744073709551616, -9223372036854775809]",
     true},
    {"FloatEdges", "[1e400, -1e400, 1e-400, 0.1, 123456789012345678901234567890.5]"},
    {"BadNumbers", "[01]"},
    {"PlusSign", "[+1]"},
    {"TrailingDot", "[1.]"},
    {"LeadingDot", "[.5]"},
    {"BareExponent", "[1e]"},
    {"Escapes", R"(["\"\\\/\b\f\n\r\t", "a\u00e9b", "\ud83d\ude00", "\ud800"])"},
    {"BadEscape", R"(["\x"])"},
    {"ControlCharacter", std::string("[\"a") + '\x01' + "\"]"},
    {"Utf8", "[\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"]", true},
    {"Utf8Overlong", "[\"\xc0\xaf\"]"},
    {"Utf8Surrogate", "[\"\xed\xa0\x80\"]"},
    {"Utf8BeyondRange", "[\"\xf4\x90\x80\x80\"]"},
    {"Utf8Cut", "[\"\xe4\xb8\"]"},
    {"ByteOrderMark", "\xef\xbb\xbf{\"a\": 1}"},
    {"BrokenByteOrderMark", "\xef\xbb{\"a\": 1}"},
    {"Comments", "// head\n{ /* a */ \"a\" /* b */ : // c\n 1 /**/, \"b\": [ /***/ ] } // end",
     true},
    {"CommentAtTheEnd", "{\"a\": 1} // no newline", true},
    {"UnclosedComment", "{\"a\": 1} /* open"},
    {"LoneSlash", "{\"a\": 1} /"},
    {"NulInComment", std::string("{\"a\": 1} // x") + '\0' + "\n"},
    {"DuplicateKeys", R"({"a": 1, "b": {"c": 2, "c": [3]}, "a": {"x": 4}})"},
    {"DuplicateInArray", R"({"list": [{"k": 1}, {"k": 2, "k": 3}]})"},
    {"KeyOrder", R"({"z": 1, "a": 2, "m": {"y": 3, "b": 4}})", true},
    {"ManyKeys", ManyKeys(200)},
    {"TooManyKeys", ManyKeys(10001)},
    {"DeepestAllowed", Nested(24), true},
    {"TooDeep", Nested(25)},
    {"TrailingComma", R"({"a": [1, 2,], "b": 3,})"},
    {"MissingColon", R"({"a" 1})"},
    {"SingleQuotes", "{'a': 1}"},
    {"TextAfterTheValue", R"({"a": 1} {"b": 2})"},
    {"LiteralCut", "[tru]"},
    {"LiteralRunOn", "[truex]"},
    {"Unterminated", R"({"a": [1, 2)"},
    {"TopLevelScalar", " 42 ", true},
};

INSTANTIATE_TEST_SUITE_P(Texts, DialectText, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                           return std::string(info.param.Name);
                         });

// Every JSON file of the rooms and the art, fixtures included, read both ways.
TEST(DialectFiles, EveryShippedDataFileReadsAsTheLibraryReadsIt) {
  namespace fs = std::filesystem;
  size_t files = 0;
  for (const char* folder : {ROOMS_DIR, ART_DIR}) {
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(folder)) {
      if (!f.is_regular_file() || f.path().extension() != ".json") continue;
      std::ifstream in(f.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      // Fixtures with broken art aside, every data file is plain enough for our reader.
      bool taken = false;
      EXPECT_TRUE(ReadsAsTheLibrary(text.str(), &taken)) << f.path();
      const JsonDocument library = ParseJsonDialectWithLibrary(text.str());
      if (library.Failure.empty() && library.Duplicates.empty()) {
        EXPECT_TRUE(taken) << f.path();
      }
      ++files;
    }
  }
  EXPECT_GT(files, 30u);
}

}  // namespace
}  // namespace rt
