// A room script as data: the list of declarations a room file stands for, in the order
// the room API receives them, each one call of it. The reader makes the list from the
// file (patterns expanded), `DeclareRoom` plays it through the room API, and `PrintRoom`
// writes it as text, one declaration a line, for tests and review.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rooms/loader/room_fields.h"

namespace rooms {

struct Decl {
  enum class Op {
    FindScene,   // Key
    SetField,    // Record, Name, Value: on the record declared last of that kind
    AddItem,     // clip (or none), ID, type, caption (or none)
    AddDisfraz,  // child path, condition
    AddFriend,   // trigger
    AddTask,     // ID, type, subtype, param, parent
    AddParent,   // name
    AddFinishParent,
    AddCondition,   // condition, target
    AddMenuOption,  // caption, target
    AddMessage,     // text: on the item, task, menu option, block or dialogue option last made
    Hide,           // a child path of the room clip
    AddSortRule,    // name
    AddSortItem,    // item ID
    NewBlock,       // name, speaker, next, kind, expressions and stand positions (or none)
    SetTexto,       // the block's Spanish text
    AddOption,      // text, next block, only-once ("true" or "false")
    AddBlock,       // registers the block made last
    CallHook,       // a room hook's name
  };
  static constexpr size_t kMaxArgs = 8;
  using Args = std::initializer_list<std::optional<std::string_view>>;

  // At most kMaxArgs arguments, each a text or none.
  Decl(Op kind, Args args, Record on = Record::Task, FieldValue value = {});

  Op Kind;
  Record On = Record::Task;  // SetField
  FieldValue Value;          // SetField

  size_t ArgCount() const { return count_; }
  // The argument's text; none for an argument given as none, and past the last.
  std::optional<std::string_view> Arg(size_t i) const;

 private:
  // The arguments' texts one after the other, each ending at its entry of `ends_`: one block
  // for all of a declaration's texts, as the game has thirteen thousand declarations.
  std::string text_;
  std::array<uint32_t, kMaxArgs> ends_{};
  uint8_t count_ = 0;
  uint8_t given_ = 0;  // a bit for each argument that is a text
};

struct RoomScript {
  std::string Key;   // the scene key
  std::string File;  // where it was read from
  std::vector<Decl> Decls;
};

// One declaration a line: the operation and its arguments, texts in JSON quotes, "-" for
// none ("AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"").
std::string PrintDecl(const Decl& d);
std::string PrintRoom(const RoomScript& room);

}  // namespace rooms
