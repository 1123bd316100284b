/*
 * Turns a room's list of declarations into engine objects by playing them one after the other.
 * Each declaration that makes something leaves it as the current item, flow, task, menu option,
 * sort rule, block or option, and later declarations act on the current one, so the order of the
 * list carries meaning. Messages go to whatever last_ names. A scene that is not found ends the
 * play at once; the other fatal errors are logged and the rest of the list still runs.
 */
#include "rooms/loader/room_declare.h"

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/value.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "ui/block_admin.h"

namespace rooms {
namespace {

using Op = Decl::Op;

class Declarer {
 public:
  Declarer(eng::Engine& e, const RoomScript& room, const RoomHooks& hooks)
      : e_(e), room_(room), hooks_(hooks) {}

  void Run() {
    for (const Decl& d : room_.Decls) {
      Play(d);
      if (stopped_) return;
    }
  }

 private:
  static std::string_view Arg(const Decl& d, size_t i) { return d.Arg(i).value_or(""); }

  // Does not end the play by itself; a caller that cannot go on must also set stopped_.
  void Fatal(const std::string& message) {
    eng::Log(e_, "FATAL ERROR: " + room_.File + ": room " + room_.Key + ": " + message);
    e_.FatalBuildError = true;
  }

  // SetField casts this pointer back by the same Record, so each case must return exactly that
  // record's type. It is null until such an object was made, and SetField then does nothing.
  void* Target(Record r) {
    switch (r) {
      case Record::Scene:
        return e_.curScene;
      case Record::Item:
        return item_;
      case Record::Flow:
        return flow_;
      case Record::Task:
        return task_;
      case Record::SortRule:
        return rule_;
      case Record::Block:
        return block_;
      case Record::Option:
        return option_;
    }
    return nullptr;
  }

  void Play(const Decl& d) {
    switch (d.Kind) {
      case Op::FindScene:
        e_.curScene = eng::FindScene(e_, Arg(d, 0));
        if (!e_.curScene) {
          Fatal("no scene is registered under the key " + std::string(Arg(d, 0)));
          stopped_ = true;
        }
        return;
      case Op::SetField:
        // The value here is the name of a hook, not something to store, and the field tables have
        // no such row. An unknown name leaves the task as it was.
        if (d.On == Record::Task && Arg(d, 0) == "ValidateFunction") {
          const RoomHooks::Validate* hook = hooks_.FindValidate(std::get<std::string>(d.Value));
          if (task_ && hook) task_->EditWalk().ValidateFunction = *hook;
          return;
        }
        SetField(e_, d.On, Target(d.On), Arg(d, 0), d.Value);
        return;
      case Op::AddItem: {
        const std::optional<std::string> caption = Opt(d, 3);
        const std::optional<std::string_view> clip = d.Arg(0);
        // Without a clip name the cast picks the overload that takes a node.
        item_ =
            clip ? eng::AddItem(e_, *clip, Arg(d, 1), Arg(d, 2), caption)
                 : eng::AddItem(e_, static_cast<rt::Node*>(nullptr), Arg(d, 1), Arg(d, 2), caption);
        last_ = Last::Item;
        return;
      }
      case Op::AddDisfraz:
        if (item_) eng::AddDisfraz(e_, *item_, Arg(d, 0), Arg(d, 1));
        return;
      case Op::AddFriend:
        // The current task and the target of messages do not change here: until the next AddTask,
        // task fields still reach the earlier flow's task.
        flow_ = eng::AddFriend(e_, item_, Arg(d, 0));
        return;
      case Op::AddTask:
        task_ = eng::AddTask(e_, flow_, Arg(d, 0), Arg(d, 1), Arg(d, 2),
                             rt::Value(std::string(Arg(d, 3))), Arg(d, 4));
        last_ = Last::Task;
        return;
      case Op::AddParent:
        eng::AddParent(e_, task_, Arg(d, 0));
        return;
      case Op::AddFinishParent:
        eng::AddFinishParent(e_, task_, Arg(d, 0));
        return;
      case Op::AddCondition:
        eng::AddCondition(e_, task_, Arg(d, 0), Arg(d, 1));
        return;
      case Op::AddMenuOption:
        menuOption_ = eng::AddMenuOption(e_, task_, Arg(d, 0), Arg(d, 1));
        last_ = Last::MenuOption;
        return;
      case Op::AddMessage:
        return AddMessage(Arg(d, 0));
      case Op::Hide:
        return Hide(std::string(Arg(d, 0)));
      case Op::AddSortRule:
        rule_ = e_.curScene ? eng::AddSortRule(e_, *e_.curScene, std::string(Arg(d, 0))) : nullptr;
        return;
      case Op::AddSortItem:
        // This overload adds to the sort rule; the current item stays the same.
        if (rule_) eng::AddItem(e_, *rule_, Arg(d, 0));
        return;
      case Op::NewBlock:
        // The block is only made here. It reaches the dialogue manager when an AddBlock
        // declaration follows.
        block_ = e_.Make<eng::Block>(std::string(Arg(d, 0)), std::string(Arg(d, 1)),
                                     std::string(Arg(d, 2)), std::string(Arg(d, 3)), Opt(d, 4),
                                     Opt(d, 5), Opt(d, 6), Opt(d, 7));
        last_ = Last::Block;
        return;
      case Op::SetTexto:
        if (block_) block_->Texto = Arg(d, 0);
        return;
      case Op::AddOption:
        option_ = block_ ? block_->AddOption(e_, std::string(Arg(d, 0)), std::string(Arg(d, 1)),
                                             Arg(d, 2) == "true")
                         : nullptr;
        last_ = Last::Option;
        return;
      case Op::AddBlock:
        if (!e_.DialogManager) {
          Fatal("the dialogue manager does not exist yet; the block " +
                (block_ ? block_->Name : std::string()) + " is not registered");
          return;
        }
        if (block_) e_.DialogManager->AddBlock(e_, block_);
        return;
      case Op::CallHook:
        // The hook gets the engine alone, so it cannot change which item, flow or task is current
        // here.
        if (const RoomHooks::Declare* hook = hooks_.FindDeclare(Arg(d, 0))) (*hook)(e_);
        return;
    }
  }

  // Keeps a missing argument apart from an empty one, which Arg does not.
  static std::optional<std::string> Opt(const Decl& d, size_t i) {
    const std::optional<std::string_view> arg = d.Arg(i);
    return arg ? std::optional<std::string>(std::string(*arg)) : std::nullopt;
  }

  void AddMessage(std::string_view view) {
    std::string text(view);
    switch (last_) {
      case Last::Item:
        return eng::AddMessage(e_, item_, std::move(text));
      case Last::Task:
        return eng::AddMessage(e_, task_, std::move(text));
      case Last::MenuOption:
        return eng::AddMessage(e_, menuOption_, std::move(text));
      case Last::Block:
        if (block_) block_->AddMessage(e_, std::move(text));
        return;
      case Last::Option:
        if (option_) option_->AddMessage(e_, std::move(text));
        return;
      case Last::None:
        return;
    }
  }

  // A child of the room clip, by a dotted path, hidden until a flow shows it.
  void Hide(const std::string& path) {
    rt::Node* node = e_.curScene ? e_.curScene->Movie : nullptr;
    size_t from = 0;
    // For "a.b" the first pass takes "a" and sets from to 2, the second takes "b" and sets it to
    // 4, past the size of 3, which ends the walk. A child not found ends it sooner, with node
    // null.
    while (node && from <= path.size()) {
      size_t dot = path.find('.', from);
      if (dot == std::string::npos) dot = path.size();
      node = node->ChildByName(path.substr(from, dot - from));
      from = dot + 1;
    }
    if (node) {
      node->Visible = false;
      return;
    }
    const std::string clip = e_.curScene && e_.curScene->Movie ? e_.curScene->Movie->Name : "";
    Fatal("Hidden: the room clip " + clip + " has no child " + path + " to hide");
  }

  // What a following message belongs to. Flows and sort rules have no entry, as they take no
  // messages.
  enum class Last { None, Item, Task, MenuOption, Block, Option };

  eng::Engine& e_;
  const RoomScript& room_;
  const RoomHooks& hooks_;
  // Plain pointers to what the engine calls returned; nothing is deleted here.
  eng::SceneItem* item_ = nullptr;
  eng::Friend* flow_ = nullptr;
  eng::Task* task_ = nullptr;
  eng::MenuOption* menuOption_ = nullptr;
  eng::DepthSortRule* rule_ = nullptr;
  eng::Block* block_ = nullptr;
  eng::DialogOption* option_ = nullptr;
  Last last_ = Last::None;
  bool stopped_ = false;
};

}  // namespace

void DeclareRoom(eng::Engine& e, const RoomScript& room, const RoomHooks& hooks) {
  // A new Declarer for each room keeps one room's current item, flow or task from leaking into the
  // next.
  Declarer(e, room, hooks).Run();
}

}  // namespace rooms
