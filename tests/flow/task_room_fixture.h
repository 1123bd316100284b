// A walking room for the tasks that move characters and objects: the walk fixture's room
// with its grids filled, flows declared on its items and wired as the loader wires them,
// and frame passes of the walking step followed by the flow scheduler, in the frame
// driver's order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "scene/walking.h"
#include "tests/flow/flow_fixture.h"
#include "tests/scene/walk_fixture.h"

namespace eng::test {

// A copy of a symbol under another class name, with more children.
inline std::string WithChildren(rt::Player& player, const std::string& base,
                                const std::string& name, std::vector<rt::Placement> kids) {
  const rt::Symbol* found = player.FindSymbol(base);
  rt::Symbol s = found ? *found : rt::Symbol{};
  s.ClassName = name;
  for (rt::Placement& kid : kids) s.Children.push_back(std::move(kid));
  player.AddSymbol(std::move(s));
  return name;
}

// An object the inventory takes: the frames "Escenary" and "Inventory", a graph with the
// labels "Normal" and "Brillo", and a base.
inline std::string TakeableSymbol(rt::Player& player, const std::string& name) {
  Shaped(player, name + "Graph", {Box(-3, -3, 6, 6)}, {}, 2, {{"Normal", 1}, {"Brillo", 2}});
  Shaped(player, name + "Base", {Box(-3, 1, 6, 2, 0)});
  Shaped(player, name, {}, {Kid("mcGraph", name + "Graph"), Kid("mcBase", name + "Base")}, 2,
         {{"Escenary", 1}, {"Inventory", 2}});
  return name;
}

// The walker `walker` (its class) with its base drawn above its feet (14 to 10 pixels up),
// as the class "HighBased": the cells it blocks lie well inside the base.
inline std::string HighBasedWalker(rt::Player& player, const std::string& walker) {
  rt::Symbol high = *player.FindSymbol(walker);
  high.ClassName = "HighBased";
  Shaped(player, "HighBase", {Box(-4, -14, 8, 4, 0)});
  for (rt::Placement& kid : high.Children)
    if (kid.Name == "mcBase") kid.Symbol = "HighBase";
  player.AddSymbol(std::move(high));
  return "HighBased";
}

// A hero at (20, 50), a guard drawn with its base above its feet (`HighBasedWalker`) at (70, 40)
// and a blank spot at (110, 40): a room where a second walker's base can be seen to block.
inline std::vector<rt::Placement> HeroGuardAndSpot(rt::Player& player) {
  const std::string walker = WalkerSymbol(player, Art::Single);
  const std::string high = HighBasedWalker(player, walker);
  return {At(Kid("mcHero", walker), 20, 50), At(Kid("mcGuard", high), 70, 40),
          At(Kid("mcPunto", "Blank"), 110, 40)};
}

class TaskRoom : public WalkWorld {
 public:
  using WalkWorld::WalkWorld;

  // A flow of `owner` (declared in the owner's room) with the listed tasks.
  Friend* Flow(SceneItem* owner, std::string_view trigger, const std::vector<TaskSpec>& tasks) {
    GameScene* here = engine.curScene;
    if (owner && owner->Scene) engine.curScene = owner->Scene;
    Friend* flow = DeclareFlow(engine, owner, trigger, tasks);
    engine.curScene = here;
    return flow;
  }
  Friend* Flow(SceneItem* owner, const std::vector<TaskSpec>& tasks) {
    return Flow(owner, "MOUSE", tasks);
  }

  // The loader's start-up passes over every item's flows, once all are declared.
  void Wire() {
    for (int k = 1; k <= engine.nItems; ++k) PrepareFriends(engine, *engine.Items[k]);
    for (int k = 1; k <= engine.nItems; ++k) InitFriends(engine, *engine.Items[k]);
    for (int k = 1; k <= engine.nItems; ++k) InitFriendTasks(engine, *engine.Items[k]);
  }

  // A tap on the flow's owner, as the item's mouse handling starts it.
  void Tap(Friend* flow) {
    flow->TargetItem = flow->Item;
    flow->DragItem = scene->MouseItem;
    StartFlow(engine, flow, {}, flow->Item);
  }

  void Pass() {
    ++engine.NewVersion;
    ProcessWalking(engine);
    ProcessFlows(engine);
  }
  void Passes(int n) {
    for (int k = 0; k < n; ++k) Pass();
  }
  // Passes until the flow ends; the number it took, or -1 after `max`.
  int RunUntilEnded(Friend* flow, int max = 200) {
    for (int k = 1; k <= max; ++k) {
      if (flow->State == 0) return k - 1;
      Pass();
    }
    return flow->State == 0 ? max : -1;
  }
};

}  // namespace eng::test
