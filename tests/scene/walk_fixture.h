// Small rooms for walking, depth sorting and the mouse: a walking character clip with every
// label the engine plays (optionally with separate lateral art, without front art or with
// a walk alias), props with a graph, a base and front blocks, and a room of 20 x 12 cells
// (140 x 60 pixels of ground at the room's origin) with its grids filled.
#pragma once

#include <string>
#include <vector>

#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "scene/movie_character.h"
#include "scene/walking.h"
#include "tests/scene/scene_fixture.h"

namespace eng::test {

// The centre of a cell of the fixture's grid (cells of 7 x 5 pixels from the room's origin).
inline rt::Point C(int row, int col) {
  return {col * 7 + 3.5, row * 5 + 2.5};
}

// Which labels a character clip has.
enum class Art { Single, Dual, NoFront, SharedFront, Alias };

// "Walker" (single lateral art), "WalkerDual" (lateral art per side), "WalkerNoFront" (no
// "Walk_Front"), "WalkerShared" ("Walk_Front" on the frame of "Walk_Lateral") and
// "WalkerAlias" (also the "@Korvo" forms): a 40-frame clip whose stand labels stop, with a
// block, a transparent graph, a base at its feet and a two-label head.
inline std::string WalkerSymbol(rt::Player& player, Art art) {
  const std::string name = art == Art::Single        ? "Walker"
                           : art == Art::Dual        ? "WalkerDual"
                           : art == Art::NoFront     ? "WalkerNoFront"
                           : art == Art::SharedFront ? "WalkerShared"
                                                     : "WalkerAlias";
  Shaped(player, "WalkerBlock", {Box(-5, -20, 10, 20, 0)});
  Shaped(player, "WalkerGraph", {Box(-5, -20, 10, 20)});
  Shaped(player, "WalkerBase", {Box(-4, -2, 8, 4, 0)});
  Shaped(player, "WalkerHead", {Box(-2, -2, 4, 4)}, {}, 2, {{"Normal", 1}, {"Triste", 2}});
  std::vector<rt::Label> labels = {{"Stand_Front", 1}, {"Stand_Back", 2}, {"Walk_Back", 9}};
  switch (art) {
    case Art::Single:
    case Art::Alias:
      labels.push_back({"Stand_Lateral", 3});
      labels.push_back({"Walk_Front", 4});
      labels.push_back({"Walk_Lateral", 14});
      break;
    case Art::Dual:
      labels.push_back({"Stand_Lateral_I", 3});
      labels.push_back({"Stand_Lateral_D", 5});
      labels.push_back({"Walk_Front", 4});
      labels.push_back({"Walk_Lateral_I", 14});
      labels.push_back({"Walk_Lateral_D", 19});
      break;
    case Art::NoFront:
      labels.push_back({"Stand_Lateral", 3});
      labels.push_back({"Walk_Lateral", 14});
      break;
    case Art::SharedFront:
      labels.push_back({"Stand_Lateral", 3});
      labels.push_back({"Walk_Lateral", 14});
      labels.push_back({"Walk_Front", 14});
      break;
  }
  if (art == Art::Alias) {
    labels.push_back({"Walk_Front@Korvo", 24});
    labels.push_back({"Walk_Back@Korvo", 26});
    labels.push_back({"Walk_Lateral@Korvo", 28});
    labels.push_back({"Stand_Front@Korvo", 30});
    labels.push_back({"Poste@Korvo", 31});
  }
  labels.push_back({"Poste", 35});
  rt::Symbol s;
  s.ClassName = name;
  s.TotalFrames = 40;
  s.Actions.resize(40);
  for (int f : {1, 2, 3, 5, 30, 31, 35}) s.Actions[f - 1] = {rt::FrameAction(rt::ActionKind::Stop)};
  s.Labels = std::move(labels);
  s.Children = {Kid("mcBlock", "WalkerBlock"), Kid("mcGraph", "WalkerGraph"),
                Kid("mcBase", "WalkerBase"), At(Kid("mcCabeza", "WalkerHead"), 0, -20)};
  player.AddSymbol(std::move(s));
  return name;
}

// A prop whose graph is the box (x, y, w, h) around its origin, with a base under it and,
// when `fronts` is not empty, an "mcFront" holding one block per box.
inline std::string PropSymbol(rt::Player& player, const std::string& name, rt::Rect graph,
                              std::vector<rt::Rect> fronts = {}) {
  Shaped(player, name + "Graph", {Box(graph.X, graph.Y, graph.Width, graph.Height)});
  Shaped(player, name + "Base", {Box(graph.X, graph.Bottom() - 4, graph.Width, 4, 0)});
  std::vector<rt::Placement> kids = {Kid("mcGraph", name + "Graph"), Kid("mcBase", name + "Base")};
  if (!fronts.empty()) {
    std::vector<rt::Placement> blocks;
    for (size_t k = 0; k < fronts.size(); ++k) {
      const std::string block = name + "Front" + std::to_string(k + 1);
      Shaped(player, block, {Box(fronts[k].X, fronts[k].Y, fronts[k].Width, fronts[k].Height, 0)});
      blocks.push_back(Kid("mcFront" + std::to_string(k + 1), block));
    }
    Shaped(player, name + "Front", {}, std::move(blocks));
    kids.push_back(Kid("mcFront", name + "Front"));
  }
  Shaped(player, name, {}, std::move(kids));
  return name;
}

// A room "CUARTO_PASEO" with its ground (140 x 60 pixels unless given) and the given
// children after it; items are declared by the test, then `Ready` fills the grids.
class WalkWorld : public SceneWorld {
 public:
  explicit WalkWorld(rt::Player& p, std::vector<rt::Placement> kids,
                     std::string key = "CUARTO_PASEO", double width = 140, double height = 60)
      : SceneWorld(p) {
    Shaped(p, "PaseoRange", {Box(0, 0, width, height)});
    kids.insert(kids.begin(), Kid("mcWalkRange", "PaseoRange"));
    scene = Room(key, std::move(kids));
    const std::string camel = ToCamelCase(key);
    engine.curScene = scene;
    AddItem(engine, nullptr, "Mouse" + camel, "M");
    terrain = Item(scene, "mcWalkRange", "Terreno" + camel, "T");
  }

  // Makes the character of that item the room's current one and fills the grids (the
  // current character's base stays open, as at start-up).
  void Ready(const std::string& currentId = {}) {
    BuildItemKeyIndex(engine);
    for (int k = 1; k <= scene->nCharacters; ++k)
      SetCharacterScene(engine, scene->Characters[k]->mc->Name, scene);
    if (!currentId.empty()) ChangeCharacter(engine, *scene, currentId, true, false);
    Scan(*scene);
    engine.curScene = scene;
    InitGraphItems(*scene);
    UpdateGraphRects(engine, *scene);
  }

  // Shows the room clip (registration hides it), as the game shows the room it plays: the
  // ground then takes presses.
  void Show() { eng::Start(engine, *scene, false); }

  MovieCharacter* Walker(const std::string& clip) { return FindMovieCharacter(engine, clip); }

  // A walk task of a flow of `owner`, running, ready to be handed to a walker.
  Task* WalkTask(SceneItem* owner, const std::string& flowName = "CAMINAR") {
    engine.curScene = scene;
    Friend* flow = AddFriend(engine, owner, flowName, "", "");
    Task* t =
        AddTask(engine, flow, "WALK_" + std::to_string(++tasks_), "WALK", "MOUSE", "", "START");
    t->State = 1;
    t->StartFrame = 0;
    flow->State = 1;
    return t;
  }

  // Frames of the walking pass alone, as the frame driver runs it.
  void Steps(int n) {
    for (int k = 0; k < n; ++k) ProcessWalking(engine);
  }

  GameScene* scene = nullptr;
  SceneItem* terrain = nullptr;

 private:
  int tasks_ = 0;
};

}  // namespace eng::test
