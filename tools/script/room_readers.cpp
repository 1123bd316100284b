#include "tools/script/room_readers.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/value.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tools/script/clip_readers.h"
#include "tools/script/engine_readers.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

// Reads the engine's fields directly, so that a reading never changes what it reads.
namespace rt {

namespace {

using Reading = std::optional<std::string>;

constexpr int kMenuRows = 4;
constexpr int kOptionRows = 3;
// How far a character may stand from a marker's point and still stand on it: the entry
// point is rounded to whole pixels.
constexpr double kStandSlack = 0.5;

std::string Bool(bool b) {
  return b ? "true" : "false";
}

std::string Num(double d) {
  return NumberToText(d);
}

void Join(std::string& list, const std::string& item) {
  if (!list.empty()) list += ';';
  list += item;
}

bool IsMarker(const std::string& name) {
  return name.starts_with("mcGuia") || name.starts_with("mcTarget");
}

bool Near(Point a, Point b) {
  return std::fabs(a.X - b.X) <= kStandSlack && std::fabs(a.Y - b.Y) <= kStandSlack;
}

// The first marker under `node` (depth first, in child order) whose origin or bounds'
// centre, in the space of `room`, is `at`; its path from `room`, or "".
std::string MarkerAt(const Node& node, const Node& room, Point at, const std::string& prefix) {
  for (int k = 0; k < node.NumChildren(); ++k) {
    const Node* child = node.ChildAt(k);
    if (!child) continue;
    const std::string path = prefix.empty() ? child->Name : prefix + "." + child->Name;
    if (IsMarker(child->Name)) {
      const Point origin = room.GlobalToLocal(child->LocalToGlobal({0, 0}));
      const Rect b = child->GetBounds(&room);
      const Point centre{std::round(b.Left() + (b.Right() - b.Left()) / 2),
                         std::round(b.Top() + (b.Bottom() - b.Top()) / 2)};
      if (Near(origin, at) || Near(centre, at)) return path;
    }
    std::string inner = MarkerAt(*child, room, at, path);
    if (!inner.empty()) return inner;
  }
  return "";
}

// The shown rows of the dialogue window, each with the option it shows, as the options
// block lays them out: the options of its page whose show condition holds, at most three.
std::string OptionTargets(eng::Engine& e) {
  const eng::BlockAdmin* m = e.DialogManager;
  const eng::Block* block = m ? m->LastOptionBlock : nullptr;
  if (!block || !m->DialogWindowVisible) return "";
  std::string targets;
  int row = 0;
  for (int k = 1 + kOptionRows * (block->OptionPage - 1);
       k <= block->nOptions && k < static_cast<int>(block->OptionList.size()) && row < kOptionRows;
       ++k) {
    const eng::DialogOption* option = block->OptionList[k];
    if (!option || !eng::CheckCondition(e, option->ShowCondition)) continue;
    ++row;
    Join(targets, option->NextBlockName);
  }
  return targets;
}

Node* MenuRow(const eng::Engine& e, int k) {
  Node* menu = e.RootChild("mcMenuInv");
  if (!menu || !menu->Visible) return nullptr;
  Node* row = menu->ChildByName("mcOpcion" + std::to_string(k));
  return row && row->Visible ? row : nullptr;
}

std::string MenuTargets(const eng::Engine& e) {
  Node* menu = e.RootChild("mcMenuInv");
  const eng::Task* task = menu && menu->Visible ? menu->GetProp("Task").As<eng::Task>() : nullptr;
  if (!task) return "";
  std::string targets;
  for (int k = 1; k <= kMenuRows && k <= task->nMenuOptions; ++k) {
    const eng::MenuOption* option =
        k < static_cast<int>(task->MenuOptions.size()) ? task->MenuOptions[k] : nullptr;
    if (option && MenuRow(e, k)) Join(targets, option->TargetTask);
  }
  return targets;
}

// The event task of the flow `flow` of any room: switched "off", "pending" (its enable seen,
// not yet taken), "on" or "paused"; none for a flow that holds no event task.
// Each event task of every scene with its flow, in scene and declaration order.
template <typename Visit>
void ForEachCheck(const eng::Engine& e, Visit&& visit) {
  for (int s = 1; s <= e.nEventScenes && s < static_cast<int>(e.EventScenes.size()); ++s) {
    const eng::GameScene* scene = e.EventScenes[s];
    if (!scene) continue;
    for (int t = 1; t <= scene->nEventTasks && t < static_cast<int>(scene->EventTasks.size());
         ++t) {
      const eng::Task* check = scene->EventTasks[t];
      if (check && check->Flow && !visit(*check)) return;
    }
  }
}

std::string CheckWord(const eng::Task& check) {
  if (check.HasEnableAction) return "pending";
  if (check.TimerState == "P") return "paused";
  return check.Waiting ? "on" : "off";
}

Reading CheckState(const eng::Engine& e, const std::string& flow) {
  Reading out;
  ForEachCheck(e, [&](const eng::Task& check) {
    if (check.Flow->Name != flow) return true;
    out = CheckWord(check);
    return false;
  });
  return out;
}

// The flows whose check is armed, joined by ";".
std::string ArmedChecks(const eng::Engine& e) {
  std::string out;
  ForEachCheck(e, [&](const eng::Task& check) {
    if (CheckWord(check) == "on") out += (out.empty() ? "" : ";") + check.Flow->Name;
    return true;
  });
  return out;
}

constexpr const char* kArriveFlow = "SCRIPT_ARRIVE";

// Test tooling: queues, on the D item of room `key`, a flow that changes to that room as an
// exit arrow does (no fade, the entry clip, the facing), for a passage through a room that
// has no arrows of its own yet.
bool QueueArrival(eng::Engine& e, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 3)
    return error = "arrive needs a scene key, an entry clip and a facing", false;
  const std::string& key = args[0];
  eng::SceneItem* holder = eng::FindScene(e, key) ? eng::FindItem(e, "DELAY_" + key) : nullptr;
  if (!holder) return error = "arrive: no room " + key + " with a delay item", false;
  eng::Friend* flow = eng::FindFriend(*holder, kArriveFlow);
  if (!flow) {
    // Made as a room's flow is made, but in no registry: the registries' counts are part of
    // every save, and a save made after the arrival must hold what the game alone holds.
    flow = e.Make<eng::Friend>(kArriveFlow);
    flow->Item = holder;
    holder->Friends.push_back(flow);
    flow->StartTask = eng::AddTask(e, flow, "DUMMY", "DUMMY", "", Value(std::string()), "START");
    eng::AddTask(e, flow, "A_" + key, "SCENE", "CHANGE", Value(key), "DUMMY");
    flow->LinkTasks(e);
  }
  eng::Task* change = flow->FindTask("A_" + key);
  if (!change) return error = "arrive: the flow lost its scene change", false;
  change->MovieName = args[1];
  change->Position = args[2];
  change->EditSceneChange().Fade = false;
  e.FriendToLunch = flow;
  e.curFramesDelay = 0;
  e.TotalFramesDelay = 0;
  return true;
}

// No main flow, no free flow and no delayed flow is left.
bool FlowsIdle(const eng::Engine& e) {
  bool free = false;
  for (int k = 1; k <= e.nFreeFlows && k < static_cast<int>(e.FreeFlows.size()); ++k)
    free = free || e.FreeFlows[k];
  return !e.curFlowFriend && !free && !e.FriendToLunch;
}

// The visible characters of the current room, other than the current one, whose base should
// block their cells but does not.
std::vector<std::string> ReleasedCharacterBases(const eng::Engine& e) {
  std::vector<std::string> clips;
  if (!e.curScene) return clips;
  const eng::GameScene& scene = *e.curScene;
  for (int k = 1; k <= scene.nItems && k < static_cast<int>(scene.Items.size()); ++k) {
    const eng::SceneItem* item = scene.Items[k];
    if (!item || !item->IsCharacter || !item->mc || !item->mc->Visible ||
        item == scene.CurCharacterItem || item->AlwaysWalkable || !item->BlockWalkOnBase ||
        item->BaseBlocked || !item->mc->ChildByName("mcBase"))
      continue;
    clips.push_back(item->mc->Name);
  }
  return clips;
}

}  // namespace

void TraceReleasedBases(ScriptPlayer& script, eng::Engine& e) {
  // Looked at right after the flow pass of each frame, the pass the flows fall idle.
  e.TraceStep = [&script, &e, wasIdle = true, previous = e.TraceStep](const char* step) mutable {
    if (previous) previous(step);
    if (std::string_view(step) != "ProcessDialogs") return;
    const bool idle = FlowsIdle(e);
    if (idle && !wasIdle)
      for (const std::string& clip : ReleasedCharacterBases(e))
        script.Trace("base " + clip + " free");
    wasIdle = idle;
  };
}

void AddRoomReaders(ScriptPlayer& script, eng::Engine& e) {
  script.AddReader(
      "character",
      [&e](const std::string&) -> Reading {
        return e.curScene && e.curScene->Personaje ? e.curScene->Personaje->Name : "";
      },
      false);
  script.AddReader(
      "delayedflow",
      [&e](const std::string&) -> Reading { return e.FriendToLunch ? e.FriendToLunch->Name : ""; },
      false);
  script.AddReader(
      "idle", [&e](const std::string&) -> Reading { return Bool(FlowsIdle(e)); }, false);
  script.AddReader("check",
                   [&e](const std::string& flow) -> Reading { return CheckState(e, flow); });
  script.AddReader(
      "checks", [&e](const std::string&) -> Reading { return ArmedChecks(e); }, false);
  // The character that holds an object: its clip name, "" while nobody holds it.
  script.AddReader("holder", [&e](const std::string& id) -> Reading {
    const eng::SceneItem* item = ScriptItem(e, id);
    if (!item) return std::nullopt;
    const bool held = item->InInventory && !item->Used && item->Owner;
    return held ? std::string(*item->Owner) : std::string();
  });
  script.AddReader("itemcaption", [&e](const std::string& id) -> Reading {
    const eng::SceneItem* item = ScriptItem(e, id);
    if (!item) return std::nullopt;
    return std::string(eng::CurrentMessage(e, *item));
  });
  script.AddReader("itemvisible", [&e](const std::string& id) -> Reading {
    const eng::SceneItem* item = ScriptItem(e, id);
    if (!item || !item->mc) return std::nullopt;
    return Bool(item->mc->Visible);
  });
  script.AddReader("standson", [&e](const std::string& clipName) -> Reading {
    const eng::MovieCharacter* c = ScriptCharacter(e, clipName);
    if (!c) return std::nullopt;
    const Node* clip = c->CurMovie;
    const Node* room = c->CurrentScene ? c->CurrentScene->Movie : nullptr;
    if (!clip || !room) return std::string();
    const Point at = room->GlobalToLocal(clip->LocalToGlobal({0, 0}));
    return MarkerAt(*room, *room, at, "");
  });
  script.AddReader("scale", [&script](const std::string& path) -> Reading {
    std::string error;
    const Node* n = script.Resolve(path, error);
    if (!n) return std::nullopt;
    return n->ScaleX == n->ScaleY ? Num(n->ScaleX) : Num(n->ScaleX) + "," + Num(n->ScaleY);
  });
  script.AddReader("exprlock", [&e](const std::string& id) -> Reading {
    const eng::SceneItem* item = ScriptItem(e, id);
    if (!item) return std::nullopt;
    return item->LockedExpresion;
  });
  script.AddReader("mask", [&script](const std::string& path) -> Reading {
    std::string error;
    const Node* n = script.Resolve(path, error);
    if (!n) return std::nullopt;
    const Node* mask = n->Mask();
    return mask ? mask->Name : "";
  });
  script.AddReader(
      "ambient",
      [&e](const std::string&) -> Reading { return e.curScene ? e.curScene->AmbientalSound : ""; },
      false);
  script.AddReader(
      "optiontargets", [&e](const std::string&) -> Reading { return OptionTargets(e); }, false);
  script.AddReader(
      "menutargets", [&e](const std::string&) -> Reading { return MenuTargets(e); }, false);
  // Test tooling: an object into the inventory, as a test start state gives it, for an
  // object whose own room cannot be played yet.
  script.AddCommand("give", [&e](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1) return error = "give needs an object ID", false;
    eng::SceneItem* item = ScriptItem(e, args[0]);
    if (!item || !e.Inventory) return error = "give: no object " + args[0], false;
    e.Inventory->AddItem(e, *item);
    return true;
  });
  script.AddCommand("arrive", [&e](const std::vector<std::string>& args, std::string& error) {
    return QueueArrival(e, args, error);
  });
  // Test tooling: what an exit's scene change does, for a way through rooms that no test
  // start has opened; only between flows, so that it cuts no flow short.
  script.AddCommand("goto", [&e](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 3)
      return error = "goto needs a scene key, an entry clip and a facing", false;
    if (e.curFlowFriend || e.FriendToLunch) return error = "goto: a flow is running", false;
    return QueueArrival(e, args, error);
  });
  script.AddCommand("choose menu", [&script, &e](const std::vector<std::string>& args,
                                                 std::string& error) {
    int k = 0;
    if (args.size() != 1 || !ReadScriptCount(args[0], "choose menu", k, error, kMenuRows) || k < 1)
      return error = "choose menu needs a row from 1 to 4", false;
    Node* row = MenuRow(e, k);
    if (!row) return error = "menu row " + args[0] + " is not on show", false;
    Point p;
    if (!script.PointIn(*row, p)) return error = "menu row " + args[0] + " cannot be hit", false;
    script.TapAt(p);
    return true;
  });
}

}  // namespace rt
