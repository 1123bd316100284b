#include "runtime/json_dialect.h"

#include <unordered_set>

#include "runtime/services.h"

namespace rt {
namespace {

using Json = OrderedJson;

// Builds the tree through the library's own tree builder, watching the events on the way:
// a tree keeps only the last of two equal keys (a typo that would pass unseen), and a
// hostile nesting depth or object size is refused before it costs anything. One linear
// pass; the library's parser callback would rescan arrays on every object.
class CheckedTreeBuilder {
 public:
  explicit CheckedTreeBuilder(Json& root) : dom_(root, false) {}

  std::vector<JsonPath> Duplicates;
  std::string Failure;

  bool null() { return Element() && dom_.null(); }
  bool boolean(bool b) { return Element() && dom_.boolean(b); }
  bool number_integer(Json::number_integer_t n) { return Element() && dom_.number_integer(n); }
  bool number_unsigned(Json::number_unsigned_t n) { return Element() && dom_.number_unsigned(n); }
  bool number_float(Json::number_float_t n, const std::string& s) {
    return Element() && dom_.number_float(n, s);
  }
  bool string(std::string& s) { return Element() && dom_.string(s); }
  bool binary(Json::binary_t& b) { return Element() && dom_.binary(b); }
  bool start_object(size_t n) { return Open(false) && dom_.start_object(n); }
  bool start_array(size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_object() { return Close() && dom_.end_object(); }
  bool end_array() { return Close() && dom_.end_array(); }
  bool key(std::string& k) {
    Level& l = stack_.back();
    l.Key = k;
    if (l.Keys.size() >= kJsonMaxKeysPerObject) {
      Failure = "an object has more than " + std::to_string(kJsonMaxKeysPerObject) + " keys";
      return false;
    }
    if (!l.Keys.insert(k).second && Duplicates.size() < kJsonMaxDuplicates) {
      JsonPath d;
      for (const Level& x : stack_)
        d.emplace_back(x.Array, x.Array ? std::to_string(x.Index - 1) : x.Key);
      Duplicates.push_back(std::move(d));
    }
    return dom_.key(k);
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    size_t close = what.find("] ");
    // The parser quotes the bytes it last read as they were: a file that is not UTF-8
    // would put those raw bytes in the log line.
    Failure =
        "not JSON: " + PrintableText(close == std::string::npos ? what : what.substr(close + 2));
    return false;
  }

 private:
  struct Level {
    bool Array = false;
    size_t Index = 0;  // elements seen so far (arrays)
    std::string Key;   // the current key (objects)
    std::unordered_set<std::string> Keys;
  };
  bool Element() {
    if (!stack_.empty() && stack_.back().Array) ++stack_.back().Index;
    return true;
  }
  bool Open(bool array) {
    Element();
    if (stack_.size() >= kJsonMaxDepth) {
      Failure = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
      return false;
    }
    stack_.push_back({array, 0, {}, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::vector<Level> stack_;
};

}  // namespace

JsonDocument ParseJsonDialect(std::string_view text) {
  JsonDocument out;
  CheckedTreeBuilder builder(out.Doc);
  bool ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true,
                            /*ignore_comments=*/true);
  if (!ok || !builder.Failure.empty()) {
    out.Failure = builder.Failure.empty() ? "not JSON" : builder.Failure;
    out.Doc = Json();
  }
  out.Duplicates = std::move(builder.Duplicates);
  return out;
}

std::string JoinJsonPath(const JsonPath& path, size_t from) {
  std::string s;
  for (size_t i = from; i < path.size(); ++i)
    s += path[i].first ? "[" + path[i].second + "]" : (s.empty() ? "" : ".") + path[i].second;
  return s;
}

}  // namespace rt
