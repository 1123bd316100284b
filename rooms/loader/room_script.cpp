/*
 * Packs the arguments of a declaration into one string and prints declarations from it. The
 * constructor fills the text, the end offsets and the presence bits together, and they must stay
 * in step, since `Arg` cuts its views from all three. The printing reads arguments only through
 * `Arg`.
 */
#include "rooms/loader/room_script.h"

#include "runtime/json_dialect.h"

namespace rooms {
namespace {

// Without a default case, compilers that warn about unhandled enumerators can point out a new
// operation missing here; it would print as "?".
const char* OpName(Decl::Op op) {
  switch (op) {
    case Decl::Op::FindScene:
      return "FindScene";
    case Decl::Op::SetField:
      return "Set";
    case Decl::Op::AddItem:
      return "AddItem";
    case Decl::Op::AddDisfraz:
      return "AddDisfraz";
    case Decl::Op::AddFriend:
      return "AddFriend";
    case Decl::Op::AddTask:
      return "AddTask";
    case Decl::Op::AddParent:
      return "AddParent";
    case Decl::Op::AddFinishParent:
      return "AddFinishParent";
    case Decl::Op::AddCondition:
      return "AddCondition";
    case Decl::Op::AddMenuOption:
      return "AddMenuOption";
    case Decl::Op::AddMessage:
      return "AddMessage";
    case Decl::Op::Hide:
      return "Hide";
    case Decl::Op::AddSortRule:
      return "AddSortRule";
    case Decl::Op::AddSortItem:
      return "AddSortItem";
    case Decl::Op::NewBlock:
      return "Block";
    case Decl::Op::SetTexto:
      return "Texto";
    case Decl::Op::AddOption:
      return "AddOption";
    case Decl::Op::AddBlock:
      return "AddBlock";
    case Decl::Op::CallHook:
      return "CallHook";
  }
  return "?";
}

const char* RecordName(Record r) {
  switch (r) {
    case Record::Scene:
      return "Scene";
    case Record::Item:
      return "Item";
    case Record::Flow:
      return "Flow";
    case Record::Task:
      return "Task";
    case Record::SortRule:
      return "SortRule";
    case Record::Block:
      return "Block";
    case Record::Option:
      return "Option";
  }
  return "?";
}

}  // namespace

Decl::Decl(Op kind, Args args, Record on, FieldValue value)
    : Kind(kind), On(on), Value(std::move(value)) {
  size_t bytes = 0;
  for (const std::optional<std::string_view>& arg : args) bytes += arg ? arg->size() : 0;
  text_.reserve(bytes);
  for (const std::optional<std::string_view>& arg : args) {
    // Arguments past `kMaxArgs` are dropped, which keeps `ends_` in bounds and the shift below
    // within eight bits.
    if (count_ == kMaxArgs) break;
    if (arg) {
      text_ += *arg;
      given_ |= static_cast<uint8_t>(1u << count_);
    }
    // None takes an entry too, so later positions hold: {"AB", none, "C"} gives ends 2, 2, 3 and
    // bits 101.
    ends_[count_++] = static_cast<uint32_t>(text_.size());
  }
}

std::optional<std::string_view> Decl::Arg(size_t i) const {
  // Only the bit tells none from an empty text, as both have length zero.
  if (i >= count_ || !(given_ & (1u << i))) return std::nullopt;
  const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
  // The view points into `text_`, so it must not outlive this declaration.
  return std::string_view(text_).substr(begin, ends_[i] - begin);
}

std::string PrintDecl(const Decl& d) {
  std::string line = OpName(d.Kind);
  if (d.Kind == Decl::Op::SetField) {
    const std::string_view name = d.Arg(0).value_or("");
    return line + " " + RecordName(d.On) + "." + std::string(name) + " " + FieldText(d.Value);
  }
  for (size_t i = 0; i < d.ArgCount(); ++i) {
    const std::optional<std::string_view> arg = d.Arg(i);
    // JSON escaping keeps a text with line breaks on one line, and its quotes tell a text "-" from
    // none.
    line += " " + (arg ? rt::OrderedJson(std::string(*arg)).dump() : std::string("-"));
  }
  return line;
}

std::string PrintRoom(const RoomScript& room) {
  std::string out;
  for (const Decl& d : room.Decls) out += PrintDecl(d) + "\n";
  return out;
}

}  // namespace rooms
