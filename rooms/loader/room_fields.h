// The fields a room file may set on each record it declares, under the record's own field
// names: the scene, its items, their flows and tasks, the sort rules, the dialogue blocks
// and their options. Each field says what kind of value it takes and, where only a few
// words mean anything, which; anything else is a load error naming the field.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace eng {
struct Engine;
}

namespace rooms {

// A field's value as the file gave it: true or false, a number, or a text.
using FieldValue = std::variant<bool, double, std::string>;

enum class FieldKind { Bool, Whole, Number, Text };

// The records a room file declares.
enum class Record { Scene, Item, Flow, Task, SortRule, Block, Option };

struct FieldInfo {
  std::string_view Name;
  FieldKind Kind;
  // The words the field takes, joined by "|" ("" among them when empty is allowed); empty
  // for any value of its kind.
  std::string_view Words;
};

// The field of that name on that record, or null.
const FieldInfo* FindField(Record record, std::string_view name);

// Sets the field on the record (a `GameScene`, `SceneItem`, `Friend`, `Task`,
// `DepthSortRule`, `Block` or `DialogOption`); the value has been checked against the field.
void SetField(eng::Engine& e, Record record, void* target, std::string_view name,
              const FieldValue& value);

// The value as the declaration list prints it: true, 12, 0.5, "text".
std::string FieldText(const FieldValue& value);

}  // namespace rooms
