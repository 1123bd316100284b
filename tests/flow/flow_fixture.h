// A tiny game for the flow tests: one room "CUARTO_PRUEBA" with the five bookkeeping items
// and a few props, whose room script declares whatever flows a test gives it, loaded by
// the real loader and played frame by frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/engine/engine_fixture.h"

namespace eng::test {

inline constexpr const char* kRoom = "CUARTO_PRUEBA";
inline constexpr const char* kDelayItem = "DELAY_CUARTO_PRUEBA";
inline constexpr const char* kMouseItem = "MOUSECUARTOPRUEBA";

// One task of a declared flow: its five values, then its extra parents, finish parents
// and end frames.
struct TaskSpec {
  TaskSpec(std::string id, std::string type = "DUMMY", std::string subType = "",
           std::string parent = "", std::vector<std::string> parents = {},
           std::vector<std::string> finishParents = {}, int endDelay = 0, rt::Value param = "")
      : ID(std::move(id)),
        Type(std::move(type)),
        SubType(std::move(subType)),
        Parent(std::move(parent)),
        Parents(std::move(parents)),
        FinishParents(std::move(finishParents)),
        EndDelay(endDelay),
        Param(std::move(param)) {}

  std::string ID;
  std::string Type;
  std::string SubType;
  std::string Parent;
  std::vector<std::string> Parents;
  std::vector<std::string> FinishParents;
  int EndDelay;
  rt::Value Param;
};

// A panel task showing `text`, its subtype the display frames ("0": the reading time).
inline TaskSpec Panel(std::string id, std::string text, std::string parent, std::string sub = "0") {
  TaskSpec s{std::move(id), "PANEL", std::move(sub), std::move(parent)};
  s.Param = std::move(text);
  return s;
}

class FlowGame {
 public:
  using Declare = std::function<void(Engine&, GameScene&)>;

  // The room's props are "mcProp1" .. with IDs "PROP1" ..; `more` adds room children.
  explicit FlowGame(Declare declare = {}, int props = 2, std::vector<rt::Placement> more = {})
      : declare_(std::move(declare)) {
    w.AddRoom(kRoom, props, std::move(more));
    player.RegisterScriptClass(RoomScriptClassName(kRoom), [this, props] {
      e.curScene = FindScene(e, kRoom);
      AddItem(e, nullptr, "SCENE_START", "S");
      AddItem(e, nullptr, kDelayItem, "D");
      AddItem(e, nullptr, "InventoryCuartoPrueba", "I");
      AddItem(e, nullptr, "MouseCuartoPrueba", "M");
      AddItem(e, "mcWalkRange", "TerrenoCuartoPrueba", "T");
      for (int k = 1; k <= props; ++k)
        AddItem(e, "mcProp" + std::to_string(k), "PROP" + std::to_string(k), "W");
      if (declare_) declare_(e, *e.curScene);
    });
    w.main.RegisterScenes = [this] {
      AddScene(e, kRoom, w.root->ChildByName("mc" + ToCamelCase(kRoom)), "");
    };
    e.StartSceneName = kRoom;
  }

  // Loads the world and starts play; false when loading stopped.
  bool Load() {
    w.Start();
    w.RunUntilPlaying();
    return e.GameState == Engine::GAME_PLAYING && !e.GameOver;
  }

  // One frame; the passes are counted from the last `Mark`.
  void Pass() { player.Step(); }
  void Passes(int n) {
    for (int k = 0; k < n; ++k) Pass();
  }
  void Mark() { mark_ = e.NewVersion; }
  int PassNow() const { return e.NewVersion - mark_; }
  // The pass (since the mark) in which a task was last performed; -1 before its flow
  // started, or when it was not performed since.
  int PassOf(const Task* t) const { return t && t->StartFrame >= 0 ? t->StartFrame - mark_ : -1; }

  SceneItem* Item(std::string_view id) { return FindItem(e, id); }
  Friend* Flow(std::string_view item, std::string_view name) {
    SceneItem* owner = Item(item);
    return owner ? FindFriend(*owner, name) : nullptr;
  }

  // A tap: the flow's target and dragged item set as the item's mouse handling does.
  void Tap(Friend* flow, bool freeFlow = false) {
    if (!flow) return;
    flow->TargetItem = flow->Item;
    flow->DragItem = FindItem(e, kMouseItem);
    StartFlow(e, flow, {}, flow->Item, freeFlow);
  }

  // Runs passes until the flow ends or `max` passes went by; the pass it ended in, or -1.
  int RunUntilEnded(Friend* flow, int max = 60) {
    for (int k = 0; k < max; ++k) {
      Pass();
      if (flow->State == 0) return PassNow();
    }
    return -1;
  }

  bool Logged(std::string_view line) const { return w.Logged(line); }
  bool LoggedStart(std::string_view prefix) const { return w.LoggedStart(prefix); }
  // The index of the first log line at or after `from` that starts with `prefix`, or -1.
  int LogIndex(std::string_view prefix, int from = 0) const {
    for (size_t k = static_cast<size_t>(from); k < w.log.size(); ++k)
      if (w.log[k].starts_with(prefix)) return static_cast<int>(k);
    return -1;
  }

  rt::Player player;
  World w{player};
  Engine& e = w.engine;

 private:
  Declare declare_;
  int mark_ = 0;
};

// An item the room script declared, looked up before the engine's item index exists.
inline SceneItem* Declared(GameScene& scene, std::string_view id) {
  for (int k = 1; k <= scene.nItems; ++k)
    if (scene.Items[k] && scene.Items[k]->ID == id) return scene.Items[k];
  return nullptr;
}

// Declares a flow of `owner` with the listed tasks.
inline Friend* DeclareFlow(Engine& e, SceneItem* owner, std::string_view trigger,
                           const std::vector<TaskSpec>& tasks) {
  Friend* flow = AddFriend(e, owner, trigger, "", "");
  for (const TaskSpec& s : tasks) {
    Task* t = AddTask(e, flow, s.ID, s.Type, s.SubType, s.Param, s.Parent);
    for (const std::string& p : s.Parents) AddParent(e, t, p);
    for (const std::string& p : s.FinishParents) AddFinishParent(e, t, p);
    t->EndDelay = s.EndDelay;
  }
  return flow;
}

}  // namespace eng::test
