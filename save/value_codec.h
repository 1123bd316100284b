// The typed-value codec: every value of the save slot is a type letter, a separator and a
// value text ("N%5", "S%hola", "I%12", "A%N&1#S&a"), or one of three verdicts that carry
// no separator. Registered records travel as their position in the engine's registry,
// clips as their dot path from the root, lists item by item.
//
//   U unset   N number   S text   B boolean ("t"/"f")   M animated clip (dot path)
//   I item  E scene  T task  F flow  V voice  L depth-sort rule  D voice track
//   G gesture  O walking character  Z scene group  K dialogue block   A list
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "runtime/shared_text.h"
#include "runtime/value.h"

namespace rt {
class Node;
class Clip;
}  // namespace rt

namespace eng {

struct Engine;
struct SceneItem;
struct GameScene;
struct Task;
struct Friend;
struct Voice;
struct DepthSortRule;
struct VoiceDialog;
struct Gesture;
struct MovieCharacter;
struct SceneGroup;
struct Block;

inline constexpr const char* kDesignVerdict = "DESIGN";
inline constexpr const char* kFunctionVerdict = "FUNCTION";
inline constexpr const char* kErrorVerdict = "ERROR";

struct SavedValue;
using SavedList = std::vector<SavedValue>;

// One value as the codec sees it.
struct SavedValue {
  struct Unset {};
  struct Record {  // a registered record by its 1-based position
    char Letter;
    int Position;
  };
  struct Function {};
  struct Unknown {};  // a value of no kind the slot can hold
  struct BadRef {     // read: a position or path that names no record or clip
    std::string Text;
  };
  std::variant<Unset, double, std::string, bool, Record, rt::Node*, std::shared_ptr<SavedList>,
               Function, Unknown, BadRef>
      V;

  static SavedValue Number(double n) { return {n}; }
  static SavedValue Text(std::string s) { return {std::move(s)}; }
  static SavedValue Bool(bool b) { return {b}; }
  static SavedValue Ref(char letter, int position) { return {Record{letter, position}}; }
  static SavedValue Clip(rt::Node* n) { return n ? SavedValue{n} : SavedValue{}; }
  static SavedValue List(std::shared_ptr<SavedList> l) { return {std::move(l)}; }

  bool IsUnset() const { return std::holds_alternative<Unset>(V); }
  bool IsBadRef() const { return std::holds_alternative<BadRef>(V); }
  template <class T>
  const T* Get() const {
    return std::get_if<T>(&V);
  }
};

// The typed value text of a value, or a verdict: "DESIGN" for a clip, text field or button
// held under its own instance name, `FUNCTION` for a function, "ERROR" for a value of no
// kind (and for a list holding one, which is logged).
std::string ValueToString(Engine& e, const SavedValue& value,
                          std::optional<std::string_view> property = std::nullopt,
                          std::string_view separator = "%");
// The same text appended to `out`, which the save builds its entries in.
void AppendValueText(Engine& e, std::string& out, const SavedValue& value,
                     std::optional<std::string_view> property = std::nullopt,
                     std::string_view separator = "%");
// The value of a typed value text. The letter is the text before the first separator
// (none: unset), the value text all after it. A list value refills `refill` in place when
// given. A reference position of 0 reads unset; one that is negative, fractional, no number
// or past its registry, or a clip path broken before its last name, reads as a bad
// reference, so that record readers can refuse the load.
SavedValue StringToValue(const Engine& e, std::string_view text, std::string_view separator = "%",
                         std::shared_ptr<SavedList> refill = nullptr);

// A property bag value as the codec sees it (a record by its registry position), and back
// (a list has no property form and gives unset).
SavedValue FromRtValue(const Engine& e, const rt::Value& v);
rt::Value ToRtValue(const Engine& e, const SavedValue& v);

// The registry of a record type: its letter, a record's position and the record at one.
template <class T>
struct RecordRegistry;
#define EN_RECORD_REGISTRY(Type, L)                             \
  template <>                                                   \
  struct RecordRegistry<Type> {                                 \
    static constexpr char Letter = L;                           \
    static int PositionOf(const Engine& e, const Type* record); \
    static Type* At(const Engine& e, int position);             \
  }
EN_RECORD_REGISTRY(SceneItem, 'I');
EN_RECORD_REGISTRY(GameScene, 'E');
EN_RECORD_REGISTRY(Task, 'T');
EN_RECORD_REGISTRY(Friend, 'F');
EN_RECORD_REGISTRY(Voice, 'V');
EN_RECORD_REGISTRY(DepthSortRule, 'L');
EN_RECORD_REGISTRY(VoiceDialog, 'D');
EN_RECORD_REGISTRY(Gesture, 'G');
EN_RECORD_REGISTRY(MovieCharacter, 'O');
EN_RECORD_REGISTRY(SceneGroup, 'Z');
EN_RECORD_REGISTRY(Block, 'K');
#undef EN_RECORD_REGISTRY

namespace codec_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
rt::Clip* AsClip(rt::Node* n);
}  // namespace codec_detail

// A typed record field as a value: numbers, booleans, texts, optionals (unset when empty),
// records, clips and lists of these.
template <class T>
SavedValue FieldValue(const Engine& e, const T& field) {
  using namespace codec_detail;
  if constexpr (std::is_same_v<T, bool>) {
    return SavedValue::Bool(field);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return SavedValue::Number(static_cast<double>(field));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return SavedValue::Text(field);
  } else if constexpr (std::is_same_v<T, rt::SharedText>) {
    return SavedValue::Text(field.str());
  } else if constexpr (std::is_same_v<T, rt::OptionalText>) {
    return field ? SavedValue::Text(*field) : SavedValue{};
  } else if constexpr (IsOptional<T>::value) {
    return field ? FieldValue(e, *field) : SavedValue{};
  } else if constexpr (IsVector<T>::value) {
    auto list = std::make_shared<SavedList>();
    list->reserve(field.size());
    for (const auto& item : field)
      list->push_back(FieldValue(e, static_cast<const typename T::value_type&>(item)));
    return SavedValue::List(std::move(list));
  } else {
    static_assert(std::is_pointer_v<T>, "no saved form for this field type");
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (!field) return {};
    if constexpr (std::is_base_of_v<rt::Node, U>)
      return SavedValue::Clip(const_cast<U*>(field));
    else
      return SavedValue::Ref(RecordRegistry<U>::Letter, RecordRegistry<U>::PositionOf(e, field));
  }
}

// Reads a value into a typed record field; false, leaving the field as it was, for a bad
// reference or a value of another kind. An unset value empties the field (0, false, "",
// nothing, null). A list refills the field's own list.
template <class T>
bool ReadField(const Engine& e, const SavedValue& v, T& field) {
  using namespace codec_detail;
  if (v.IsBadRef()) return false;
  if (v.IsUnset()) {
    field = T{};
    return true;
  }
  if constexpr (IsOptional<T>::value) {
    typename T::value_type inner{};
    if (!ReadField(e, v, inner)) return false;
    field = std::move(inner);
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    const bool* b = v.Get<bool>();
    if (!b) return false;
    field = *b;
    return true;
  } else if constexpr (std::is_arithmetic_v<T>) {
    const double* n = v.Get<double>();
    if (!n) return false;
    if constexpr (std::is_integral_v<T>) {
      // No integer stands for NaN, infinity, a number past the type's range or a fraction
      // (an integer field was written whole).
      if (!(*n >= static_cast<double>(std::numeric_limits<T>::min()) &&
            *n <= static_cast<double>(std::numeric_limits<T>::max())) ||
          std::trunc(*n) != *n)
        return false;
    }
    field = static_cast<T>(*n);
    return true;
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, rt::SharedText> ||
                       std::is_same_v<T, rt::OptionalText>) {
    const std::string* s = v.Get<std::string>();
    if (!s) return false;
    field = *s;
    return true;
  } else if constexpr (IsVector<T>::value) {
    const auto* list = v.Get<std::shared_ptr<SavedList>>();
    if (!list || !*list) return false;
    T read((*list)->size());
    for (size_t k = 0; k < read.size(); ++k) {
      typename T::value_type item{};
      if (!ReadField(e, (**list)[k], item)) return false;
      read[k] = std::move(item);
    }
    field.swap(read);
    return true;
  } else {
    static_assert(std::is_pointer_v<T>, "no saved form for this field type");
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_base_of_v<rt::Node, U>) {
      static_assert(std::is_same_v<U, rt::Node> || std::is_same_v<U, rt::Clip>,
                    "clip fields are nodes or clips");
      rt::Node* const* n = v.Get<rt::Node*>();
      U* node = nullptr;
      if (n) {
        if constexpr (std::is_same_v<U, rt::Clip>)
          node = AsClip(*n);
        else
          node = *n;
      }
      if (!node) return false;
      field = node;
      return true;
    } else {
      const SavedValue::Record* r = v.Get<SavedValue::Record>();
      if (!r || r->Letter != RecordRegistry<U>::Letter) return false;
      U* record = RecordRegistry<U>::At(e, r->Position);
      if (!record) return false;
      field = record;
      return true;
    }
  }
}

}  // namespace eng
