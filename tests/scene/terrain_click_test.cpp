// The terrain click: the bounds test, refusals that stop the flow or let it go on with
// "NOT_WALKABLE", exit arrows and fast testing that jump, the walker that is already
// walking, slow walks, another character standing in the way, the trace of each path, and
// the walk grid after a target was opened for the search.
#include "scene/terrain_click.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/main_doc.h"
#include "engine/actions.h"
#include "flow/scheduler.h"
#include "scene/walking.h"
#include "tests/scene/walk_fixture.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::WalkWorld;

using test::C;

// The hero (the room's current character) and an exit arrow.
struct Room {
  Room() : w(player, Kids()) {
    hero = w.Item(w.scene, "mcHero", "HERO");
    arrow = w.Item(w.scene, "mcFlechaSalida", "FLECHA_SALIDA");
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    test::Shaped(player, "ArrowGraph", {test::Box(-3, -3, 6, 6)});
    test::Shaped(player, "Arrow", {}, {Kid("mcGraph", "ArrowGraph")});
    return {At(Kid("mcHero", walker), C(5, 5).X, C(5, 5).Y),
            At(Kid("mcFlechaSalida", "Arrow"), 130, 50)};
  }
  MovieCharacter* Hero() { return w.Walker("mcHero"); }
  Task* Give(MovieCharacter* mc, SceneItem* owner, const std::string& flow = "CAMINAR") {
    Task* t = w.WalkTask(owner, flow);
    mc->WalkTask = t;
    return t;
  }
  bool Logged(std::string_view line) const { return w.Logged(line); }

  rt::Player player;
  WalkWorld w;
  SceneItem *hero, *arrow;
};

struct BoundsCase {
  double X, Y;
  bool InsideBounds;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
  *os << "(" << c.X << ", " << c.Y << ") " << (c.InsideBounds ? "inside" : "outside");
}

class TerrainBounds : public ::testing::TestWithParam<BoundsCase> {};

// The edges belong to the ground's bounds; a point on the far edges lies in no cell, so it
// passes the bounds test and is then refused as unreachable.
TEST_P(TerrainBounds, EdgesAreInsideAndAPixelBeyondIsOutside) {
  const BoundsCase& c = GetParam();
  Room r;
  r.w.Ready("HERO");
  Task* t = r.Give(r.Hero(), r.w.terrain);
  r.w.engine.curFlowFriend = t->Flow;
  const bool walked = ProcessTerrainClick(r.w.engine, c.X, c.Y, r.Hero());
  EXPECT_EQ(r.Logged("Punto destino no cae dentro del Terreno!!!!"), !c.InsideBounds);
  EXPECT_EQ(walked, c.InsideBounds && c.X < 140 && c.Y < 60);
  if (!walked) {
    EXPECT_EQ(t->Flow->State, 0);  // stopped: unreachable targets stop the flow by default
    EXPECT_FALSE(r.Hero()->swWalking);
  }
}

INSTANTIATE_TEST_SUITE_P(Walking, TerrainBounds,
                         ::testing::Values(BoundsCase{0, 0, true}, BoundsCase{139.5, 59.5, true},
                                           BoundsCase{140, 30, true}, BoundsCase{70, 60, true},
                                           BoundsCase{141, 30, false}, BoundsCase{-1, 30, false},
                                           BoundsCase{70, 61, false}, BoundsCase{70, -0.5, false}));

// The hero walled into his own corner of the room: no path out.
void WallIn(GameScene& s) {
  for (int r = 0; r < s.WalkMap.Rows; ++r) s.WalkMap.Set(r, 8, false);
}

TEST(TerrainClick, AnUnreachableTargetStopsTheFlowOrGoesOnWithNotWalkable) {
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stop if unreachable" : "go on");
    Room r;
    r.w.Ready("HERO");
    WallIn(*r.w.scene);
    Task* t = r.Give(r.Hero(), r.w.terrain);
    t->EditWalk().StopIfUnreachable = stop;
    r.w.engine.curFlowFriend = t->Flow;
    EXPECT_FALSE(ProcessTerrainClick(r.w.engine, C(5, 12).X, C(5, 12).Y, r.Hero()));
    EXPECT_TRUE(r.w.LoggedStart("1.  No hay forma de llegar a ese punto"));
    EXPECT_TRUE(r.Logged("MovieCharacter.fPath==null"));
    EXPECT_FALSE(r.Hero()->swWalking);
    EXPECT_TRUE(r.Hero()->fPath.empty());
    EXPECT_EQ(r.hero->mc->X, C(5, 5).X);
    EXPECT_EQ(HasAction(r.w.engine, "NOT_WALKABLE"), !stop);
    EXPECT_EQ(t->Flow->State, stop ? 0 : 1);
    if (!stop) {
      EXPECT_NE(t->State, 1);  // finished, so that the flow goes on
    }
    EXPECT_EQ(r.Hero()->WalkTask, nullptr);
  }
}

struct ArrowCase {
  const char* Name;
  const char* Flow;
  bool OnArrow;
  bool InventoryTask;
  std::optional<bool> DirectWalk;
  bool DirectArrowWalk;
  bool Jumps;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
  *os << c.Name;
}

class ExitArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ExitArrows, JumpUnlessTheFlowTakesSomethingIsADelayOrTheRoomAsksForAWalk) {
  const ArrowCase& c = GetParam();
  Room r;
  r.w.Ready("HERO");
  r.w.engine.DirectArrowWalk = c.DirectArrowWalk;
  Task* t = r.Give(r.Hero(), c.OnArrow ? r.arrow : r.w.terrain, c.Flow);
  t->Flow->TargetItem = c.OnArrow ? r.arrow : r.w.terrain;
  t->EditWalk().DirectWalk = c.DirectWalk;
  t->Position = "FRONT";
  if (c.InventoryTask) AddTask(r.w.engine, t->Flow, "TOMAR", "INVENTORY", "ADD", "LLAVE", "");
  ASSERT_TRUE(ProcessTerrainClick(r.w.engine, 120, 52, r.Hero()));
  EXPECT_EQ(r.Hero()->swWalking, !c.Jumps);
  if (c.Jumps) {
    EXPECT_EQ(r.hero->mc->X, 120);
    EXPECT_EQ(r.hero->mc->Y, 52);
    EXPECT_EQ(r.hero->mc->AsClip()->CurrentLabel(), "Stand_Front");
    EXPECT_NE(t->State, 1);
    EXPECT_EQ(r.Hero()->WalkTask, nullptr);
    EXPECT_EQ(t->Walk().DirectWalk, std::optional<bool>(true));
  } else {
    EXPECT_EQ(r.hero->mc->X, C(5, 5).X);
    EXPECT_EQ(t->State, 1);
  }
  EXPECT_EQ(r.w.LoggedStart("El flujo "), c.InventoryTask && c.OnArrow && !c.DirectWalk);
}

INSTANTIATE_TEST_SUITE_P(
    Walking, ExitArrows,
    ::testing::Values(ArrowCase{"Arrow", "CLICK", true, false, {}, true, true},
                      ArrowCase{"ArrowThatTakes", "CLICK", true, true, {}, true, false},
                      ArrowCase{"DelayFlow", "DELAY_SALIDA", true, false, {}, true, false},
                      ArrowCase{"RoomAsksForAWalk", "CLICK", true, false, false, true, false},
                      ArrowCase{"RoomAsksForAJump", "CLICK", false, false, true, true, true},
                      ArrowCase{"NoArrow", "CLICK", false, false, {}, true, false},
                      ArrowCase{"ArrowWalksOff", "CLICK", true, false, {}, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TerrainClick, FastTestingJumps) {
  Room r;
  r.w.Ready("HERO");
  r.w.main.SetRootVar("FastTesting", true);
  Task* t = r.Give(r.Hero(), r.w.terrain);
  ASSERT_TRUE(ProcessTerrainClick(r.w.engine, 100, 40, r.Hero()));
  EXPECT_FALSE(r.Hero()->swWalking);
  EXPECT_EQ(r.hero->mc->X, 100);
  EXPECT_NE(t->State, 1);
}

// The walk task makes itself the walker's task before the terrain click refuses it: the
// walk under way finishes the new task, and the one it displaced is finished at once so
// that its flow does not wait for ever.
TEST(TerrainClick, AWalkerAlreadyWalkingKeepsItsWalkAndTheDisplacedTaskFinishes) {
  Room r;
  r.w.Ready("HERO");
  Task* first = r.Give(r.Hero(), r.w.terrain, "PRIMERO");
  ASSERT_TRUE(ProcessTerrainClick(r.w.engine, C(5, 8).X, C(5, 8).Y, r.Hero()));
  Task* second = r.Give(r.Hero(), r.w.terrain, "SEGUNDO");
  EXPECT_FALSE(ProcessTerrainClick(r.w.engine, C(9, 2).X, C(9, 2).Y, r.Hero()));
  EXPECT_TRUE(r.Logged("Esta Caminando ya no puede seguir caminando...otra vez!!!!!!"));
  EXPECT_TRUE(r.Logged("Esto deberia ser algo IMPOSIBLE!!!!!"));
  EXPECT_NE(first->State, 1);
  EXPECT_EQ(second->State, 1);
  r.w.Steps(4);
  EXPECT_FALSE(r.Hero()->swWalking);
  EXPECT_EQ(r.hero->mc->X, C(5, 8).X);  // the first target
  EXPECT_NE(second->State, 1);
}

// The displaced task is the main flow's: once it is finished the flow ends in its idle
// passes and the mouse is free again, while the walk goes on for the new task.
TEST(TerrainClick, TheFlowOfTheDisplacedWalkTaskEndsAndLeavesNoMainFlowLocked) {
  Room r;
  r.w.Ready("HERO");
  Engine& e = r.w.engine;
  Task* first = r.Give(r.Hero(), r.w.terrain, "PRIMERO");
  e.curFlowFriend = first->Flow;
  e.MouseBlocked = true;
  ASSERT_TRUE(ProcessTerrainClick(e, C(5, 15).X, C(5, 15).Y, r.Hero()));
  Task* second = r.Give(r.Hero(), r.w.terrain, "SEGUNDO");
  EXPECT_FALSE(ProcessTerrainClick(e, C(9, 2).X, C(9, 2).Y, r.Hero()));
  for (int k = 0; k < 6; ++k) {
    ++e.NewVersion;
    ProcessWalking(e);
    ProcessFlows(e);
  }
  EXPECT_EQ(first->Flow->State, 0);
  EXPECT_EQ(e.curFlowFriend, nullptr);
  EXPECT_TRUE(r.Hero()->swWalking);  // still on its way, for the second task
  EXPECT_EQ(r.Hero()->WalkTask, second);
}

// A character left outside the walk range (its cell outside the grid) gets no path.
TEST(TerrainClick, AStartOutsideTheGridGivesNoPath) {
  Room r;
  r.w.Ready("HERO");
  r.hero->mc->X = -30;
  r.hero->mc->Y = 70;
  Task* t = r.Give(r.Hero(), r.w.terrain);
  t->EditWalk().StopIfUnreachable = false;
  EXPECT_FALSE(ProcessTerrainClick(r.w.engine, C(5, 5).X, C(5, 5).Y, r.Hero()));
  EXPECT_TRUE(r.w.LoggedStart("1.  No hay forma de llegar a ese punto"));
  EXPECT_FALSE(r.Hero()->swWalking);
  EXPECT_TRUE(HasAction(r.w.engine, "NOT_WALKABLE"));
  EXPECT_EQ(r.hero->mc->X, -30);
}

TEST(TerrainClick, ASlowWalkPutsAMidpointBetweenEveryTwoCells) {
  Room r;
  r.w.Ready("HERO");
  Task* t = r.Give(r.Hero(), r.w.terrain);
  t->EditWalk().WalkSpeed = "SLOW";
  ASSERT_TRUE(ProcessTerrainClick(r.w.engine, C(5, 8).X, C(5, 8).Y, r.Hero()));
  const std::vector<rt::Point>& path = r.Hero()->fPath;
  ASSERT_EQ(path.size(), 7u);
  EXPECT_EQ(r.Hero()->curWalking, 6);
  for (size_t k = 0; k < path.size(); ++k) {
    EXPECT_EQ(path[k].X, C(5, 8).X - 3.5 * static_cast<double>(k)) << k;
    EXPECT_EQ(path[k].Y, C(5, 8).Y);
  }
}

struct ObstacleCase {
  const char* Name;
  int HeroCol;
  bool RoutesAround;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
  *os << c.Name;
}

class StandingCharacter : public ::testing::TestWithParam<ObstacleCase> {};

// Another character walking towards the hero goes round his base, unless the two overlap.
TEST_P(StandingCharacter, BlocksTheSearchOfAnotherWalkerAndIsReleasedAfterIt) {
  const ObstacleCase& c = GetParam();
  rt::Player player;
  const std::string walker = test::WalkerSymbol(player, Art::Single);
  WalkWorld w(player, {At(Kid("mcHero", walker), C(5, c.HeroCol).X, C(5, c.HeroCol).Y),
                       At(Kid("mcNpc", walker), C(5, 5).X, C(5, 5).Y)});
  SceneItem* hero = w.Item(w.scene, "mcHero", "HERO");
  w.Item(w.scene, "mcNpc", "NPC");
  w.Ready("HERO");
  std::vector<std::string> traces;
  w.engine.OnTraceEvent = [&traces](std::string_view kind, std::string_view text) {
    if (kind == "path") traces.emplace_back(text);
  };
  MovieCharacter* npc = w.Walker("mcNpc");
  npc->WalkTask = w.WalkTask(w.terrain);
  ASSERT_TRUE(ProcessTerrainClick(w.engine, C(5, 11).X, C(5, 11).Y, npc));
  ASSERT_EQ(traces.size(), 1u);
  const std::string straight = "mcNpc 5,5 5,6 5,7 5,8 5,9 5,10 5,11";
  if (c.RoutesAround) {
    EXPECT_NE(traces[0], straight);
    EXPECT_EQ(traces[0].find(" 5," + std::to_string(c.HeroCol) + " "), std::string::npos)
        << traces[0];
  } else {
    EXPECT_EQ(traces[0], straight);
  }
  EXPECT_FALSE(hero->BaseBlocked);
  EXPECT_TRUE(w.scene->WalkMap.Walkable(5, c.HeroCol));
}

INSTANTIATE_TEST_SUITE_P(Walking, StandingCharacter,
                         ::testing::Values(ObstacleCase{"InTheWay", 8, true},
                                           ObstacleCase{"OverlappingTheWalker", 6, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A walk task opens a blocked target's row and column for the search, releases the walker's
// own base and blocks the opened cells again afterwards: the walker's old cells must not
// stay behind as an obstacle.
TEST(TerrainClick, RestoringFreedCellsLeavesAReleasedWalkerBaseOpen) {
  rt::Player player;
  const std::string walker = test::WalkerSymbol(player, Art::Single);
  const std::string crate = test::PropSymbol(player, "Crate", {-3, -6, 6, 6});
  WalkWorld w(player, {At(Kid("mcHero", walker), C(2, 2).X, C(2, 2).Y),
                       At(Kid("mcNpc", walker), C(5, 5).X, C(5, 5).Y),
                       At(Kid("mcCaja", crate), C(5, 15).X, C(5, 15).Y + 2)});
  w.Item(w.scene, "mcHero", "HERO");
  SceneItem* npc = w.Item(w.scene, "mcNpc", "NPC");
  w.Item(w.scene, "mcCaja", "CAJA");
  w.Ready("HERO");
  GameScene& s = *w.scene;
  ASSERT_TRUE(npc->BaseCached);
  ASSERT_FALSE(s.WalkMap.Walkable(5, 5));
  ASSERT_FALSE(s.WalkMap.Walkable(5, 15));
  ASSERT_TRUE(FreeTargetPoint(w.engine, s, C(5, 15).X, C(5, 15).Y));
  EXPECT_TRUE(s.WalkMap.Walkable(5, 5));  // the row through the target is open
  BlockItemBase(w.engine, s, *npc, false, true);
  RestoreFreedCells(s);
  EXPECT_TRUE(s.WalkMap.Walkable(5, 5));    // released since: open
  EXPECT_FALSE(s.WalkMap.Walkable(5, 15));  // the crate's base: blocked again
  // Blocked again with the walker, the cell closes as usual.
  BlockItemBase(w.engine, s, *npc, true, true);
  ASSERT_TRUE(FreeTargetPoint(w.engine, s, C(5, 15).X, C(5, 15).Y));
  RestoreFreedCells(s);
  EXPECT_FALSE(s.WalkMap.Walkable(5, 5));
}

// The same without a cache of the walker's base: its cells are found by its outline.
TEST(TerrainClick, RestoringFreedCellsLeavesAReleasedUncachedWalkerBaseOpen) {
  rt::Player player;
  const std::string walker = test::WalkerSymbol(player, Art::Single);
  const std::string crate = test::PropSymbol(player, "Crate", {-3, -6, 6, 6});
  WalkWorld w(player, {At(Kid("mcHero", walker), C(2, 2).X, C(2, 2).Y),
                       At(Kid("mcNpc", walker), C(5, 5).X, C(5, 5).Y),
                       At(Kid("mcCaja", crate), C(5, 15).X, C(5, 15).Y + 2)});
  w.Item(w.scene, "mcHero", "HERO");
  SceneItem* npc = w.Item(w.scene, "mcNpc", "NPC");
  npc->PerformBaseCache = false;
  w.Item(w.scene, "mcCaja", "CAJA");
  w.Ready("HERO");
  GameScene& s = *w.scene;
  ASSERT_FALSE(npc->BaseCached);
  ASSERT_FALSE(s.WalkMap.Walkable(5, 5));
  ASSERT_TRUE(FreeTargetPoint(w.engine, s, C(5, 15).X, C(5, 15).Y));
  BlockItemBase(w.engine, s, *npc, false, true);
  RestoreFreedCells(s);
  EXPECT_TRUE(s.WalkMap.Walkable(5, 5));
  EXPECT_FALSE(s.WalkMap.Walkable(5, 15));
  // Blocked again with the walker, the cell closes as usual.
  BlockItemBase(w.engine, s, *npc, true, true);
  ASSERT_FALSE(s.WalkMap.Walkable(5, 5));
  ASSERT_TRUE(FreeTargetPoint(w.engine, s, C(5, 15).X, C(5, 15).Y));
  RestoreFreedCells(s);
  EXPECT_FALSE(s.WalkMap.Walkable(5, 5));
}

// A cell under the released walker that a blocked base also covers stays blocked.
TEST(TerrainClick, RestoringFreedCellsKeepsTheCellsOfABlockedBaseUnderTheWalker) {
  rt::Player player;
  const std::string walker = test::WalkerSymbol(player, Art::Single);
  const std::string crate = test::PropSymbol(player, "Crate", {-3, -6, 6, 6});
  WalkWorld w(player, {At(Kid("mcHero", walker), C(2, 2).X, C(2, 2).Y),
                       At(Kid("mcNpc", walker), C(5, 5).X, C(5, 5).Y),
                       At(Kid("mcBaul", crate), C(5, 5).X, C(5, 5).Y + 2),
                       At(Kid("mcCaja", crate), C(5, 15).X, C(5, 15).Y + 2)});
  w.Item(w.scene, "mcHero", "HERO");
  SceneItem* npc = w.Item(w.scene, "mcNpc", "NPC");
  SceneItem* chest = w.Item(w.scene, "mcBaul", "BAUL");
  w.Item(w.scene, "mcCaja", "CAJA");
  w.Ready("HERO");
  GameScene& s = *w.scene;
  ASSERT_TRUE(chest->BaseBlocked);
  ASSERT_TRUE(FreeTargetPoint(w.engine, s, C(5, 15).X, C(5, 15).Y));
  BlockItemBase(w.engine, s, *npc, false, true);  // re-blocks the chest it opened
  ASSERT_TRUE(chest->BaseBlocked);
  RestoreFreedCells(s);
  EXPECT_FALSE(s.WalkMap.Walkable(5, 5));
}

TEST(TerrainClick, TheTraceListsThePathCellsInWalkingOrder) {
  Room r;
  r.w.Ready("HERO");
  std::vector<std::string> traces;
  r.w.engine.OnTraceEvent = [&traces](std::string_view kind, std::string_view text) {
    traces.push_back(std::string(kind) + " " + std::string(text));
  };
  r.Give(r.Hero(), r.w.terrain);
  ASSERT_TRUE(ProcessTerrainClick(r.w.engine, C(7, 7).X, C(7, 7).Y, r.Hero()));
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "path mcHero 5,5 6,6 7,7");
}

TEST(TerrainClick, TheMenuPointerTestsUseTheMenusShapes) {
  Room r;
  rt::Node* menu = r.w.root->ChildByName("mcMenuScene");
  ASSERT_NE(menu, nullptr);
  menu->X = 300;
  menu->Y = 300;
  r.player.PostPointerMove(305, 305);
  r.player.Step();
  EXPECT_TRUE(IsMouseOverMenuScene(r.w.engine));
  EXPECT_FALSE(IsMouseOverMenuInv(r.w.engine));
  r.player.PostPointerMove(299, 299);
  r.player.Step();
  EXPECT_FALSE(IsMouseOverMenuScene(r.w.engine));
}

}  // namespace
}  // namespace eng
