#include "runtime/json_dialect.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "runtime/services.h"

namespace rt {
namespace {

using Json = OrderedJson;

// Builds the tree from the events of the library's public SAX interface, watching them on
// the way: a tree keeps only the last of two equal keys (a typo that would pass unseen), and
// a hostile nesting depth or object size is refused before it costs anything. One linear
// pass; the library's parser callback would rescan arrays on every object. The tree is the
// one the library's own parser builds: a key written twice keeps its first place and its
// last value.
class CheckedTreeBuilder {
 public:
  explicit CheckedTreeBuilder(Json& root) : root_(root) {}

  std::vector<JsonPath> Duplicates;
  std::string Failure;

  bool null() { return Element() && Put(Json(nullptr)); }
  bool boolean(bool b) { return Element() && Put(Json(b)); }
  bool number_integer(Json::number_integer_t n) { return Element() && Put(Json(n)); }
  bool number_unsigned(Json::number_unsigned_t n) { return Element() && Put(Json(n)); }
  bool number_float(Json::number_float_t n, const Json::string_t&) {
    return Element() && Put(Json(n));
  }
  bool string(Json::string_t& s) { return Element() && Put(Json(std::move(s))); }
  // Binary values come only from the binary formats, never from a text.
  bool binary(Json::binary_t&) { return false; }
  bool start_object(size_t) { return Open(false, Json::value_t::object); }
  bool start_array(size_t) { return Open(true, Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& k) {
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
    member_ = &(*l.Value)[k];
    return true;
  }
  bool parse_error(size_t, const std::string&, const Json::exception& e) {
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
    Json* Value = nullptr;  // the container; only its last member or element may move
    size_t Index = 0;       // elements seen so far (arrays)
    std::string Key;        // the current key (objects)
    std::unordered_set<std::string> Keys;
  };
  bool Element() {
    if (!stack_.empty() && stack_.back().Array) ++stack_.back().Index;
    return true;
  }
  // Puts a value where the parser is: the root, an array's next element or the member of
  // the key just read; where it went.
  Json* Place(Json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Level& l = stack_.back();
    if (l.Array) {
      Json::array_t& array = l.Value->get_ref<Json::array_t&>();
      array.push_back(std::move(value));
      return &array.back();
    }
    *member_ = std::move(value);
    return member_;
  }
  bool Put(Json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(bool array, Json::value_t type) {
    Element();
    if (stack_.size() >= kJsonMaxDepth) {
      Failure = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
      return false;
    }
    Json* value = Place(Json(type));
    stack_.push_back({array, value, 0, {}, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  Json& root_;
  Json* member_ = nullptr;
  std::vector<Level> stack_;
};

// Reads the dialect straight into the tree, or gives up at the first thing it does not take:
// a syntax error, a key written twice, a limit passed, a byte order mark, a "\u" escape, an
// object of more keys than a linear check of duplicates suits, a number the library would
// read otherwise. The library's parser then reads the text again, and every report is its
// own. What it takes, it builds exactly as the library's tree builder does: the same value
// types (a non-negative integer unsigned, a negative one signed, any other number a double),
// the keys in the order written.
class FastReader {
 public:
  explicit FastReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Json& out) {
    if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;
    return Space() && Value(out, 0) && Space() && p_ == end_;
  }

 private:
  static constexpr size_t kLinearKeys = 64;

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Whitespace and comments. A NUL byte in a comment is left to the library.
  bool Space() {
    for (;;) {
      while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
      if (p_ == end_ || *p_ != '/') return true;
      if (end_ - p_ < 2) return false;
      if (p_[1] == '/') {
        for (p_ += 2; p_ != end_ && *p_ != '\n' && *p_ != '\r'; ++p_)
          if (*p_ == '\0') return false;
      } else if (p_[1] == '*') {
        for (p_ += 2;; ++p_) {
          if (p_ == end_ || *p_ == '\0') return false;
          if (*p_ == '*' && end_ - p_ >= 2 && p_[1] == '/') break;
        }
        p_ += 2;
      } else {
        return false;
      }
    }
  }

  bool Value(Json& out, size_t depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return Object(out, depth);
      case '[':
        return Array(out, depth);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = Json(std::move(s));
        return true;
      }
      case 't':
        return Literal("true", out, Json(true));
      case 'f':
        return Literal("false", out, Json(false));
      case 'n':
        return Literal("null", out, Json(nullptr));
      default:
        return Number(out);
    }
  }

  bool Literal(std::string_view word, Json& out, Json value) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    out = std::move(value);
    return true;
  }

  // After a container's element: true at its close (consumed), false at anything but a comma.
  bool Next(char close, bool& closed) {
    if (!Space() || p_ == end_) return false;
    if (*p_ == close) {
      ++p_;
      closed = true;
      return true;
    }
    if (*p_ != ',') return false;
    ++p_;
    return Space();
  }

  // The members and the elements of the containers being read, level after level: each is
  // moved into its container, sized once, when the container closes.
  bool Object(Json& out, size_t depth) {
    if (depth >= kJsonMaxDepth) return false;
    ++p_;
    const size_t first = members_.size();
    if (!Space() || p_ == end_) return false;
    bool closed = *p_ == '}';
    if (closed) ++p_;
    while (!closed) {
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!String(key)) return false;
      if (members_.size() - first >= kLinearKeys) return false;
      for (size_t k = first; k < members_.size(); ++k)
        if (members_[k].first == key) return false;
      if (!Space() || p_ == end_ || *p_ != ':') return false;
      ++p_;
      Json value;
      if (!Space() || !Value(value, depth + 1)) return false;
      members_.emplace_back(std::move(key), std::move(value));
      if (!Next('}', closed)) return false;
    }
    out = Json(Json::value_t::object);
    Json::object_t& object = out.get_ref<Json::object_t&>();
    object.reserve(members_.size() - first);
    for (size_t k = first; k < members_.size(); ++k)
      object.emplace_back(std::move(members_[k].first), std::move(members_[k].second));
    members_.resize(first);
    return true;
  }

  bool Array(Json& out, size_t depth) {
    if (depth >= kJsonMaxDepth) return false;
    ++p_;
    const size_t first = elements_.size();
    if (!Space() || p_ == end_) return false;
    bool closed = *p_ == ']';
    if (closed) ++p_;
    while (!closed) {
      Json value;
      if (!Value(value, depth + 1)) return false;
      elements_.push_back(std::move(value));
      if (!Next(']', closed)) return false;
    }
    out = Json(Json::value_t::array);
    Json::array_t& array = out.get_ref<Json::array_t&>();
    array.reserve(elements_.size() - first);
    for (size_t k = first; k < elements_.size(); ++k) array.push_back(std::move(elements_[k]));
    elements_.resize(first);
    return true;
  }

  // The length of the well-formed UTF-8 sequence at `p_` (as the library checks it), or 0.
  size_t Utf8() const {
    auto in = [this](ptrdiff_t i, int lo, int hi) {
      if (end_ - p_ <= i) return false;
      const int b = static_cast<unsigned char>(p_[i]);
      return b >= lo && b <= hi;
    };
    const int c = static_cast<unsigned char>(*p_);
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      const int lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      return in(1, lo, hi) && in(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      const int lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      return in(1, lo, hi) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  bool String(std::string& s) {
    ++p_;
    const char* run = p_;
    for (;;) {
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        s.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c < 0x80 && c != '\\') {
        ++p_;
        continue;
      }
      if (c >= 0x80) {
        const size_t n = Utf8();
        if (n == 0) return false;
        p_ += n;
        continue;
      }
      s.append(run, p_);
      if (end_ - p_ < 2) return false;
      switch (p_[1]) {
        case '"':
        case '\\':
        case '/':
          s += p_[1];
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        default:
          return false;
      }
      p_ += 2;
      run = p_;
    }
  }

  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    auto digits = [this] {
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
      return true;
    };
    if (p_ != end_ && *p_ == '0')
      ++p_;
    else if (!digits())
      return false;
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (!digits()) return false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
    }
    // An integer too large for its type is read as a double, as the library does.
    if (integer && negative) {
      Json::number_integer_t n = 0;
      if (auto r = std::from_chars(start, p_, n); r.ec == std::errc() && r.ptr == p_) {
        out = Json(n);
        return true;
      }
    } else if (integer) {
      Json::number_unsigned_t n = 0;
      if (auto r = std::from_chars(start, p_, n); r.ec == std::errc() && r.ptr == p_) {
        out = Json(n);
        return true;
      }
    }
    Json::number_float_t d = 0;
    auto r = std::from_chars(start, p_, d);
    if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d)) return false;
    out = Json(d);
    return true;
  }

  const char* p_;
  const char* end_;
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<Json> elements_;
};

}  // namespace

bool ReadPlainJsonDialect(std::string_view text, OrderedJson& out) {
  return FastReader(text).Read(out);
}

JsonDocument ParseJsonDialect(std::string_view text) {
  JsonDocument out;
  if (ReadPlainJsonDialect(text, out.Doc)) return out;
  return ParseJsonDialectWithLibrary(text);
}

JsonDocument ParseJsonDialectWithLibrary(std::string_view text) {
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
