#include "rooms/loader/room_script.h"

#include "runtime/json_dialect.h"

namespace rooms {
namespace {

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

std::string PrintDecl(const Decl& d) {
  std::string line = OpName(d.Kind);
  if (d.Kind == Decl::Op::SetField) {
    const std::string& name = d.Args.empty() || !d.Args[0] ? std::string() : *d.Args[0];
    return line + " " + RecordName(d.On) + "." + name + " " + FieldText(d.Value);
  }
  for (const std::optional<std::string>& arg : d.Args)
    line += " " + (arg ? rt::OrderedJson(*arg).dump() : std::string("-"));
  return line;
}

std::string PrintRoom(const RoomScript& room) {
  std::string out;
  for (const Decl& d : room.Decls) out += PrintDecl(d) + "\n";
  return out;
}

}  // namespace rooms
