/*
 * Turns the calls of a room script into flow, task, branch, option and message records, and enters
 * the accepted ones in the engine's lists. A flow has to be declared before its tasks, since
 * AddTask hangs each task on the flow it is given; branches, options and translations then hang on
 * the task. Mouse, inventory and event declarations depend on e.curScene, so the room being
 * declared must be current while its script runs. Authoring errors do not break off the script:
 * they are logged and raise e.FatalBuildError, and the caller still gets a record to write into.
 */
#include "flow/room_api.h"

#include <string>

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "flow/dispatch.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

bool MayNotBeParent(const Task& t) {
  return t.Type == kw::CONDITIONAL || t.Type == kw::MENUSCENE || t.Type == kw::MENUINV;
}

std::string OwnerId(const Friend* flow) {
  return flow && flow->Item ? flow->Item->ID : std::string();
}

std::string OwnerScene(const Friend* flow) {
  return flow && flow->Item && flow->Item->Scene ? flow->Item->Scene->Name : std::string();
}

// AddFriend passes each accepted flow through Register and a refused one never, so a positive
// Index is taken as the sign of acceptance.
bool Registered(const Friend* flow) {
  return flow && flow->Index > 0;
}

// Decisions and menus start their targets by name; a task that waits for one as a parent
// could never start, so the script that declares it is refused while it is built.
void RefuseParent(Engine& e, const Task& child, const Task& parent) {
  Log(e, "FATAL ERROR: ESCENA: " + OwnerScene(child.Flow) + " La tarea: " + child.ID +
             " del flujo: " + (child.Flow ? child.Flow->Name : std::string()) +
             " sobre: " + OwnerId(child.Flow) +
             " tiene como padre a una tarea que no puede ser padre: " + parent.ID +
             " por ser de tipo : " + parent.Type);
  // Only a flag is raised here, so the script runs on and later mistakes are logged in the same
  // build.
  e.FatalBuildError = true;
}

// Covers a parent declared before its child. A name the flow does not hold yet passes without a
// word, because the parent may still follow; CheckChildrenOf looks again when it arrives.
void CheckParentName(Engine& e, const Task& child, std::string_view name) {
  if (!Registered(child.Flow) || name.empty()) return;
  if (const Task* parent = child.Flow->FindTask(name); parent && MayNotBeParent(*parent))
    RefuseParent(e, child, *parent);
}

// A decision or menu declared after the tasks that name it as their parent.
void CheckChildrenOf(Engine& e, const Task& task) {
  // When two tasks share an ID, only the one a lookup by name yields is checked, since that is the
  // one the children would wait for.
  if (!MayNotBeParent(task) || task.Flow->FindTask(task.ID) != &task) return;
  for (const Task* other : task.Flow->Tasks)
    for (const std::string& name : other->ParentNames)
      if (other != &task && name == task.ID) RefuseParent(e, *other, task);
}

// The slot is the flow's own StartTask or StartInvTask, passed by reference. The first root keeps
// it; a second one is logged and does not replace it.
void SetRoot(Engine& e, Friend& flow, Task& task, Task*& slot, const char* which) {
  if (!slot) {
    slot = &task;
    return;
  }
  Log(e, "FATAL ERROR: EL FLUJO: " + flow.Name + " perteneciente al Item: " + OwnerId(&flow) +
             " de la escena: " + OwnerScene(&flow) + " tiene mas de una tarea " + which);
  e.FatalBuildError = true;
}

void RegisterEventTask(Engine& e, Friend& flow, Task& task) {
  task.Waiting = false;
  if (task.SubType == kw::TIMER) task.TimerState = "S";
  // An event task belongs to the room whose script declares it, whatever item owns it.
  if (GameScene* scene = e.curScene) {
    ++scene->nEventTasks;
    // Slot 0 stays unused, because the lists count from 1. From an empty vector the first task
    // makes the count 1, the size 0 grows to 2, and the task lands at index 1.
    if (static_cast<int>(scene->EventTasks.size()) <= scene->nEventTasks)
      scene->EventTasks.resize(scene->nEventTasks + 1, nullptr);
    scene->EventTasks[scene->nEventTasks] = &task;
    // The event pass compares this scene with the current one for tasks that may run only in their
    // parent room.
    task.EditEvent().ParentScene = scene;
  } else {
    Log(e, "WARNING: the event task " + task.ID + " is declared outside any room; it never runs");
  }
  flow.EventTask = &task;
}

Friend* DetachedFlow(Engine& e, std::string name) {
  return e.Make<Friend>(std::move(name));
}

}  // namespace

// The stored closure holds the engine by reference, so the engine must outlive the registration. A
// null declare still registers the class, and running it then does nothing.
void RegisterRoomScript(Engine& e, std::string_view className, DeclareRoom declare) {
  e.Player.RegisterScriptClass(className, [&e, declare] {
    if (declare) declare(e);
  });
}

// The rules run from top to bottom and each sees what the earlier ones left, so their order
// matters. CHANGE_SCENE_SOUND becomes SCENE with CHANGE_SOUND before the rule that gives a bare
// SCENE the subtype CHANGE, which therefore leaves it alone. DIALOG with TALK ends as the type
// TALK with an empty subtype.
TaskKind RewriteTaskType(std::string_view type, std::string_view subType) {
  TaskKind k{std::string(type), std::string(subType)};
  if (k.Type == kw::INV) {
    k.Type = kw::INVENTORY;
    if (k.SubType == kw::SLOTS_VISIBLE) k.SubType = kw::VISIBLE;
  }
  if (k.Type == kw::MENU_INVENTORY) k.Type = kw::MENUINV;
  if (k.Type == kw::MOVIE_ITEM) k.Type = kw::ITEM;
  if (k.Type == kw::CHANGE_SCENE_SOUND) {
    k.Type = kw::SCENE;
    k.SubType = kw::CHANGE_SOUND;
  }
  if (k.Type == kw::SCENE && k.SubType.empty()) k.SubType = kw::CHANGE;
  if (k.Type == kw::DIALOG && k.SubType == kw::TALK) {
    k.Type = kw::TALK;
    k.SubType.clear();
  }
  if (k.Type == kw::RESUME_SCENE_SOUND && k.SubType.empty()) {
    k.Type = kw::SCENE;
    k.SubType = kw::RESUME_SOUND;
  }
  if (k.Type == kw::ORIENT && k.SubType.empty()) k.Type = kw::ORIENTATION;
  if (k.Type == kw::ITEM_MOVIE) k.Type = kw::ITEM;
  if (k.Type == kw::CHANGE_SCENE) k.Type = kw::FINISH_GAME;
  return k;
}

Friend* AddFriend(Engine& e, SceneItem* owner, std::string_view trigger, std::string_view message,
                  std::string_view message2) {
  if (!owner) {
    Log(e,
        "WARNING: a flow for " + std::string(trigger) + " is declared on no item; it is ignored");
    return DetachedFlow(e, ToUpper(trigger));
  }
  if (trigger == kw::ANY) owner->HasAnyFriend = true;
  std::string resolved(trigger);
  GameScene* scene = e.curScene;
  // The trigger is replaced by the ID of the scene's mouse item, so that item has to be declared
  // before any flow that names MOUSE; otherwise the flow comes back detached. INVENTORY works the
  // same way.
  if (trigger == kw::MOUSE) {
    if (!scene || !scene->MouseItem) {
      Log(e, "Se intentó agregar como amigo al item :" + owner->ID +
                 " MOUSE ... y el item Mouse aun no está definido");
      return DetachedFlow(e, resolved);
    }
    resolved = scene->MouseItem->ID;
  } else if (trigger == kw::INVENTORY) {
    if (!scene || !scene->InventoryItem) {
      Log(e, "Se intentó agregar como amigo al item :" + owner->ID +
                 " INVENTORY ... y el item Inventory aun no está definido");
      return DetachedFlow(e, resolved);
    }
    resolved = scene->InventoryItem->ID;
  }
  Friend* flow = e.Make<Friend>(ToUpper(resolved), message, message2);
  // A later flow on a start item replaces the earlier one as the scene's StartFriend.
  if (owner->Tipo == kw::TYPE_START && scene) {
    scene->HasStartFriend = true;
    scene->StartFriend = flow;
  }
  flow->Item = owner;
  owner->Friends.push_back(flow);
  owner->nFriends = static_cast<int>(owner->Friends.size());
  Register(e.Friends, e.nFriends, flow);
  // These two tests, like the earlier ones, look at the trigger as written and not at its
  // upper-cased form.
  if (trigger == kw::SKIP_INTRO) e.SkipIntroFlow = flow;
  if (trigger == kw::NOFRIEND_HANDLE) e.NoFriendHandle = flow;
  return flow;
}

Task* AddTask(Engine& e, Friend* flow, std::string_view id, std::string_view type,
              std::string_view subType, const rt::Value& param, std::string_view parent) {
  // The rewrite comes before the handler check, so an alias is judged by the type it stands for.
  TaskKind kind = RewriteTaskType(type, subType);
  if (!flow) flow = DetachedFlow(e, "");
  if (!HasTaskHandler(kind.Type)) {
    Log(e, "FATAL ERROR: the task " + std::string(id) + " of the flow " + flow->Name + " on " +
               OwnerId(flow) + " in " + OwnerScene(flow) + " has the type " + kind.Type +
               ", which the engine does not know");
    e.FatalBuildError = true;
    // The record gets no flow and joins no list, so nothing can start it through a flow.
    return e.Make<Task>(std::string(id), kind.Type, kind.SubType, param, nullptr, parent);
  }
  Task* task = e.Make<Task>(std::string(id), kind.Type, kind.SubType, param, flow, parent);
  flow->Tasks.push_back(task);
  flow->nTasks = static_cast<int>(flow->Tasks.size());
  // A flow refused at its declaration keeps its tasks to itself.
  if (!Registered(flow)) return task;
  Register(e.Tasks, e.nTasks, task);
  if (task->Type == kw::SOUND) Append(e.SoundTasks, e.nSoundTasks, task);
  if (parent == kw::START) SetRoot(e, *flow, *task, flow->StartTask, "START");
  if (parent == kw::START_INV) SetRoot(e, *flow, *task, flow->StartInvTask, "START_INV");
  if (task->Type == kw::CHECKTASK) RegisterEventTask(e, *flow, *task);
  // Only the first name is checked here; AddParent checks each further one as it is added.
  if (!task->ParentNames.empty()) CheckParentName(e, *task, task->ParentNames.front());
  // Has to follow the push into the flow's tasks, because it looks this task up there by its ID.
  CheckChildrenOf(e, *task);
  return task;
}

void AddParent(Engine& e, Task* task, std::string_view name) {
  if (!task) return;
  task->AddParentName(std::string(name));
  CheckParentName(e, *task, name);
}

void AddFinishParent(Engine&, Task* task, std::string_view name) {
  if (task) task->AddFinishParentName(std::string(name));
}

ConditionBranch* AddCondition(Engine& e, Task* task, std::string_view condition,
                              std::string_view target) {
  auto* branch = e.Make<ConditionBranch>(std::string(condition), std::string(target));
  if (task) {
    task->Conditions.push_back(branch);
    task->nConditions = static_cast<int>(task->Conditions.size());
  }
  // The branch is returned even without a task, so the script can go on writing into it.
  return branch;
}

MenuOption* AddMenuOption(Engine& e, Task* task, std::string_view caption,
                          std::string_view target) {
  auto* option = e.Make<MenuOption>(std::string(caption), std::string(target));
  if (task) Append(task->MenuOptions, task->nMenuOptions, option);
  return option;
}

void AddMessage(Engine& e, Task* task, std::string text) {
  if (!task) return;
  ++task->nMessages;
  if (static_cast<int>(task->Messages.size()) <= task->nMessages)
    task->Messages.resize(task->nMessages + 1);
  task->Messages[task->nMessages] = std::move(text);
  // The first translation serves as the default until the one for the current language replaces
  // it. With CurLanguageIndex 3, message 1 sets the panel text, message 2 is only stored, and
  // message 3 overwrites the text; if the script stops at 2, the text of message 1 stays.
  if (task->nMessages != e.CurLanguageIndex && task->nMessages != 1) return;
  if (task->Type == kw::PANEL) task->EditTalk().PanelText = task->Messages[task->nMessages];
  if (task->Type == kw::XFILESTEXT) task->EditEffect().XFilesText = task->Messages[task->nMessages];
}

void AddMessage(Engine& e, MenuOption* option, std::string text) {
  if (option) option->AddMessage(e, std::move(text));
}

void AddMessage(Engine&, SceneItem* item, std::string text) {
  if (item) item->AddMessage(std::move(text));
}

// Both lists grow together, so one index gives the two halves of a pair. An absent half is stored
// as an empty optional and still takes up its place.
void AddMessage(Engine&, Friend* flow, std::optional<std::string> message,
                std::optional<std::string> message2) {
  if (!flow) return;
  ++flow->nMessages;
  flow->Messages.resize(flow->nMessages + 1);
  flow->Messages2.resize(flow->nMessages + 1);
  flow->Messages[flow->nMessages] = std::move(message);
  flow->Messages2[flow->nMessages] = std::move(message2);
}

}  // namespace eng
