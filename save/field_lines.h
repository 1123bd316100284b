// A record member's line written and read straight from the member, for the kinds of the
// great majority of lines (flags, numbers, texts, record references and lists of them): no
// intermediate `SavedValue`, so no copy of each text on the way. The text is the one the
// codec writes and reads for the value the member holds; a member of any other kind, and any
// line these readers do not take as it stands, goes through the codec, which also logs a
// line that cannot be read.
#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/shared_text.h"
#include "runtime/value.h"
#include "save/value_codec.h"

namespace eng {

struct Engine;

namespace field_detail {

using codec_detail::IsOptional;

// The kind of a list's items; void for a member that is no list.
template <class T>
struct ItemOf {
  using Type = void;
};
template <class T, class A>
struct ItemOf<std::vector<T, A>> {
  using Type = T;
};

template <class T>
constexpr bool IsTextType = std::is_same_v<T, std::string> || std::is_same_v<T, rt::SharedText>;

// A pointer to a registered record (a clip is no record: its path needs the display tree).
template <class T>
constexpr bool IsRecordPointer() {
  if constexpr (std::is_pointer_v<T>) {
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    return !std::is_base_of_v<rt::Node, U>;
  } else {
    return false;
  }
}

// The kinds whose value text is written here; read here are the same but for record
// references, which the load leaves to the codec to check against their registry's count.
template <class T, bool References = true>
constexpr bool IsDirect() {
  if constexpr (std::is_arithmetic_v<T> || IsTextType<T> || std::is_same_v<T, rt::OptionalText>)
    return true;
  else if constexpr (IsOptional<T>::value)
    return IsDirect<typename T::value_type, References>();
  else
    return References && IsRecordPointer<T>();
}
template <class T>
constexpr bool IsDirectlyRead() {
  return IsDirect<T, false>();
}

// A list of items of a kind written, or read, here.
template <class T>
constexpr bool IsDirectList() {
  return IsDirect<typename ItemOf<T>::Type>();
}
template <class T>
constexpr bool IsDirectlyReadList() {
  return IsDirectlyRead<typename ItemOf<T>::Type>();
}

// Whether the value writes a text, which the line's checks must look through (an unset one
// writes none).
template <class T>
bool WritesText(const T& v) {
  if constexpr (IsTextType<T>)
    return true;
  else if constexpr (std::is_same_v<T, rt::OptionalText>)
    return v.has_value();
  else if constexpr (IsOptional<T>::value)
    return v && WritesText(*v);
  else
    return false;
}

// The text a written text holds, for the list's item separator check; null for none.
template <class T>
const std::string* TextOf(const T& v) {
  if constexpr (IsTextType<T>)
    return &static_cast<const std::string&>(v);
  else if constexpr (std::is_same_v<T, rt::OptionalText>)
    return v ? &*v : nullptr;
  else if constexpr (IsOptional<T>::value)
    return v ? TextOf(*v) : nullptr;
  else
    return nullptr;
}

inline void Typed(std::string& out, char letter, char sep) {
  const char head[2] = {letter, sep};
  out.append(head, 2);
}

// The kinds whose value text is short and holds no separator: a flag, a whole number, a
// record's position. It is made in a small buffer and appended at once.
template <class T>
constexpr bool IsShort() {
  return std::is_same_v<T, bool> || (std::is_integral_v<T> && sizeof(T) <= 4) ||
         IsRecordPointer<T>();
}
inline constexpr size_t kShortTextRoom = 24;

// The value text of a short kind in `buf` (at least `kShortTextRoom` bytes); its length.
template <class T>
size_t ShortText(const Engine& e, const T& v, char sep, char* buf) {
  buf[1] = sep;
  if constexpr (std::is_same_v<T, bool>) {
    buf[0] = 'B';
    buf[2] = v ? 't' : 'f';
    return 3;
  } else if constexpr (std::is_integral_v<T>) {
    // Whole numbers print as their digits, as the codec prints them.
    buf[0] = 'N';
    return static_cast<size_t>(std::to_chars(buf + 2, buf + kShortTextRoom, v).ptr - buf);
  } else {
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (!v) {
      buf[0] = 'U';
      return 2;
    }
    buf[0] = RecordRegistry<U>::Letter;
    const int position = RecordRegistry<U>::PositionOf(e, v);
    return static_cast<size_t>(std::to_chars(buf + 2, buf + kShortTextRoom, position).ptr - buf);
  }
}

// The value text of a member of a direct kind, with `sep` after its letter.
template <class T>
void AppendDirect(const Engine& e, std::string& out, const T& v, char sep) {
  if constexpr (IsShort<T>()) {
    char buf[kShortTextRoom];
    out.append(buf, ShortText(e, v, sep, buf));
  } else if constexpr (std::is_arithmetic_v<T>) {
    Typed(out, 'N', sep);
    rt::AppendNumberText(out, static_cast<double>(v));
  } else if constexpr (IsTextType<T>) {
    Typed(out, 'S', sep);
    out += static_cast<const std::string&>(v);
  } else {
    if (v)
      AppendDirect(e, out, *v, sep);
    else
      Typed(out, 'U', sep);
  }
}

// A value text "L" sep "value" taken apart; nothing when it is not of that form.
struct LetterAndText {
  char Letter;
  std::string_view Text;
};
inline std::optional<LetterAndText> SplitTyped(std::string_view line, char sep) {
  if (line.size() < 2 || line[1] != sep) return std::nullopt;
  return LetterAndText{line[0], line.substr(2)};
}

// Reads a value text of a direct kind into `field`; false, leaving the field as it was, for a
// text that the codec must read (another letter, a number the field cannot hold).
template <class T>
bool ReadDirect(std::string_view line, char sep, T& field) {
  const std::optional<LetterAndText> typed = SplitTyped(line, sep);
  if (!typed) return false;
  if (typed->Letter == 'U') {
    field = T{};
    return true;
  }
  if constexpr (std::is_same_v<T, bool>) {
    if (typed->Letter != 'B') return false;
    field = typed->Text != "f";
    return true;
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (typed->Letter != 'N') return false;
    const double n = rt::TextToNumber(typed->Text);
    // As the codec reads it: no integer stands for NaN, infinity, a number past the type's
    // range or a fraction.
    if constexpr (std::is_integral_v<T>)
      if (!(n >= static_cast<double>(std::numeric_limits<T>::min()) &&
            n <= static_cast<double>(std::numeric_limits<T>::max())) ||
          std::trunc(n) != n)
        return false;
    field = static_cast<T>(n);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (typed->Letter != 'S') return false;
    field.assign(typed->Text);
    return true;
  } else if constexpr (std::is_same_v<T, rt::SharedText>) {
    if (typed->Letter != 'S') return false;
    if (field.str() != typed->Text) field = typed->Text;  // an equal text stays shared
    return true;
  } else if constexpr (std::is_same_v<T, rt::OptionalText>) {
    if (typed->Letter != 'S') return false;
    if (!field || *field != typed->Text) field = typed->Text;
    return true;
  } else {
    typename T::value_type inner{};
    if (!ReadDirect(line, sep, inner)) return false;
    field = std::move(inner);
    return true;
  }
}

// Reads a list's value text ("A%" and items "L&value" joined by "#") of items of a directly
// read kind into `read`; the first `skipped` items are left at their default, unread. False
// for a line that the codec must read.
template <class T>
bool ReadDirectList(std::string_view line, std::vector<T>& read, size_t skipped) {
  const std::optional<LetterAndText> typed = SplitTyped(line, '%');
  if (!typed || typed->Letter != 'A') return false;
  read.clear();
  const std::string_view items = typed->Text;
  for (size_t start = 0; !items.empty();) {
    const size_t end = items.find('#', start);
    const std::string_view item = items.substr(start, end == items.npos ? end : end - start);
    T value{};
    if (read.size() >= skipped && !ReadDirect(item, '&', value)) return false;
    read.push_back(std::move(value));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace field_detail

}  // namespace eng
