// The walk task: the side chosen beside another character and the facings at the end, the
// destinations of each subtype, walks that cannot start or cannot arrive, exit arrows, the
// tapped point, and the end frames after arrival.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "engine/actions.h"
#include "flow/keywords.h"
#include "scene/movie_character.h"
#include "scene/walk_grid.h"
#include "tests/flow/task_room_fixture.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::TaskSpec;

// The room: the hero (current character), a guard with two guide markers 35 pixels to its
// right (one level with it, one 10 lower), a chest with its marker under it, a free spot,
// and an exit arrow. Cells are 7 x 5 pixels; the ground is 140 x 60.
struct WalkRoom {
  static constexpr double kGuardX = 70, kGuardY = 30;

  explicit WalkRoom(rt::Point hero = {20, 50}) : r(player, Kids(hero)) {
    heroItem = r.Item(r.scene, "mcHero", "HERO");
    guard = r.Item(r.scene, "mcGuard", "GUARD");
    chest = r.Item(r.scene, "mcCofre", "COFRE");
    arrow = r.Item(r.scene, "mcFlechaSalida", "FLECHA_SALIDA");
    spot = r.Item(r.scene, "mcPunto", "PUNTO");
  }
  std::vector<rt::Placement> Kids(rt::Point hero) {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    test::WithChildren(
        player, walker, "Guard",
        {At(Kid("mcTarget", "Blank"), 35, 0), At(Kid("mcGuiaBaja", "Blank"), 35, 10)});
    test::PropSymbol(player, "Chest", {-5, -10, 10, 10});
    test::WithChildren(player, "Chest", "ChestMarked", {At(Kid("mcTarget", "Blank"), 0, 10)});
    test::Shaped(player, "ArrowGraph", {test::Box(-3, -3, 6, 6)});
    test::Shaped(player, "Arrow", {},
                 {Kid("mcGraph", "ArrowGraph"), At(Kid("mcTarget", "Blank"), -5, 0)});
    return {At(Kid("mcHero", walker), hero.X, hero.Y),
            At(Kid("mcGuard", "Guard"), kGuardX, kGuardY),
            At(Kid("mcCofre", "ChestMarked"), 100, 20), At(Kid("mcPunto", "Blank"), 60, 45),
            At(Kid("mcFlechaSalida", "Arrow"), 130, 10)};
  }
  // Ready once every flow is declared.
  void Ready() {
    r.Ready("HERO");
    r.Wire();
  }
  MovieCharacter* Hero() { return r.Walker("mcHero"); }
  rt::Node* HeroClip() { return heroItem->mc; }
  void Block(rt::Point p) {
    Cell c = PointToCell(*r.scene, p.X, p.Y);
    r.scene->WalkMap.Set(c.Row, c.Col, false);
  }
  std::string Orientation(SceneItem* item) {
    rt::Value v = item->mc->GetProp("Orientation");
    return v.IsEmpty() ? std::string() : v.AsText();
  }

  rt::Player player;
  test::TaskRoom r;
  SceneItem *heroItem, *guard, *chest, *arrow, *spot;
};

struct SideCase {
  const char* Name;
  rt::Point Hero;
  std::vector<rt::Point> Blocked;
  bool UseMargin = true;
  bool ChooseSide = true;
  bool RequireMargin = false;
  const char* Guide = "";
  const char* Action = "";  // the side action present afterwards; "" none
  rt::Point Arrival;
  const char* HeroFacing = "";  // "" when no face-to-face turn applies
  const char* GuardFacing = "";
};

constexpr double kL = 35, kR = 105, kLm = 28, kRm = 112;  // the sides and their margins
constexpr double kY = 30;

const SideCase kSides[] = {
    {"BothClearTheNearerLeft",
     {20, 50},
     {},
     true,
     true,
     false,
     "",
     "WALK_CHARACTER_LEFT",
     {kL, kY},
     "RIGHT",
     "LEFT"},
    {"BothClearTheNearerRight",
     {130, 50},
     {},
     true,
     true,
     false,
     "",
     "WALK_CHARACTER_RIGHT",
     {kR, kY},
     "LEFT",
     "RIGHT"},
    {"AnEqualDistanceTakesTheRight",
     {70, 50},
     {},
     true,
     true,
     false,
     "",
     "WALK_CHARACTER_RIGHT",
     {kR, kY},
     "LEFT",
     "RIGHT"},
    {"OnlyThePlainLeftPointAndNoRight",
     {130, 50},
     {{kLm, kY}, {kR, kY}, {kRm, kY}},
     true,
     true,
     false,
     "",
     "WALK_CHARACTER_LEFT",
     {kL, kY},
     "RIGHT",
     "LEFT"},
    {"AClearSideBeatsANearerSideWithoutMargin",
     {130, 50},
     {{kRm, kY}},
     true,
     true,
     false,
     "",
     "WALK_CHARACTER_LEFT",
     {kL, kY},
     "RIGHT",
     "LEFT"},
    {"WithoutTheMarginRuleAUsableSideIsClear",
     {130, 50},
     {{kRm, kY}},
     false,
     true,
     false,
     "",
     "WALK_CHARACTER_RIGHT",
     {kR, kY},
     "LEFT",
     "RIGHT"},
    {"NeitherSideHeadsForTheGuide",
     {20, 50},
     {{kL, kY}, {kR, kY}},
     true,
     true,
     false,
     "mcGuiaBaja",
     "",
     {kR, 40}},
    {"NoSideChoiceHeadsForTheGuide", {20, 50}, {}, true, false, false, "mcGuiaBaja", "", {kR, 40}},
    {"BlockedSidesWithMarginTakeTheFartherOfUpAndDown",
     {20, 50},
     {{kL, kY}, {kR, kY}},
     true,
     true,
     true,
     "",
     "WALK_CHARACTER_UP",
     {70, 30 - 8.75}},
    {"UpNearerTheWalkerTakesDown",
     {20, 5},
     {{kL, kY}, {kR, kY}},
     true,
     true,
     true,
     "",
     "WALK_CHARACTER_DOWN",
     {70, 30 + 8.75}},
};

void PrintTo(const SideCase& c, std::ostream* os) {
  *os << c.Name;
}

class WalkBeside : public ::testing::TestWithParam<SideCase> {};

TEST_P(WalkBeside, TheWalkerTakesItsSideAndBothFaceEachOtherAtTheEnd) {
  const SideCase& c = GetParam();
  WalkRoom w(c.Hero);
  Friend* flow = w.r.Flow(w.guard, {{"W", "WALK", "CHARACTER", "START"}});
  Task* t = flow->FindTask("W");
  t->TargetMovieCharacter = "mcGuard";
  t->EditWalk().UseMargin = c.UseMargin;
  t->EditWalk().ChooseSide = c.ChooseSide;
  t->EditWalk().RequireMargin = c.RequireMargin;
  t->MovieName = c.Guide;
  w.Ready();
  for (const rt::Point& p : c.Blocked) w.Block(p);
  AddAction(w.r.engine, "WALK_CHARACTER_RIGHT");  // left by an earlier walk
  w.r.Tap(flow);
  ASSERT_TRUE(w.Hero()->swWalking);
  EXPECT_GE(w.r.RunUntilEnded(flow), 0);
  for (const char* a :
       {"WALK_CHARACTER_RIGHT", "WALK_CHARACTER_LEFT", "WALK_CHARACTER_UP", "WALK_CHARACTER_DOWN"})
    EXPECT_EQ(HasAction(w.r.engine, a), std::string(c.Action) == a) << a;
  EXPECT_EQ(w.heroItem->FaceToFaceAction, c.Action);
  EXPECT_DOUBLE_EQ(w.HeroClip()->X, c.Arrival.X);
  EXPECT_DOUBLE_EQ(w.HeroClip()->Y, c.Arrival.Y);
  if (*c.HeroFacing) {
    EXPECT_EQ(w.Orientation(w.heroItem), c.HeroFacing);
    EXPECT_EQ(w.Orientation(w.guard), c.GuardFacing);
  } else {
    EXPECT_EQ(w.Orientation(w.guard), "");  // the target was not turned
  }
  EXPECT_EQ(t->State, 3);
  EXPECT_FALSE(w.r.engine.MouseBlocked);
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkBeside, ::testing::ValuesIn(kSides),
                         [](const auto& info) { return std::string(info.param.Name); });

// Without standing the target, only its clip is mirrored to face the walker, by the side
// its unmirrored art faces.
TEST(WalkBesideMirror, TheTargetIsMirroredByItsNativeSide) {
  struct Case {
    rt::Point Hero;
    std::string Native;
    bool Positive;
  };
  for (const Case& c : {Case{{20, 50}, "LEFT", true}, Case{{20, 50}, "RIGHT", false},
                        Case{{130, 50}, "LEFT", false}, Case{{130, 50}, "RIGHT", true}}) {
    SCOPED_TRACE(std::to_string(c.Hero.X) + " " + c.Native);
    WalkRoom w(c.Hero);
    Friend* flow = w.r.Flow(w.guard, {{"W", "WALK", "CHARACTER", "START"}});
    Task* t = flow->FindTask("W");
    t->TargetMovieCharacter = "mcGuard";
    t->EditWalk().StandTarget = false;
    w.Ready();
    w.r.Walker("mcGuard")->LateralSide = c.Native;
    w.guard->mc->ScaleX = c.Positive ? -1 : 1;
    w.r.Tap(flow);
    EXPECT_GE(w.r.RunUntilEnded(flow), 0);
    EXPECT_EQ(w.guard->mc->ScaleX > 0, c.Positive);
    EXPECT_EQ(w.Orientation(w.guard), "");
  }
}

struct DestinationCase {
  const char* Name;
  const char* SubType;
  const char* ItemName;
  const char* MovieName;
  bool UseTarget;
  rt::Point Arrival;
};

const DestinationCase kDestinations[] = {
    {"TheTargetsMarker", "TARGET", nullptr, "", true, {100, 30}},
    {"AnItemsMarker", "ITEM", "COFRE", "", true, {100, 30}},
    {"AnItemsOwnClip", "ITEM", "COFRE", "", false, {100, 20}},
    {"AClipOfTheRoom", "MOVIE", nullptr, "mcPunto", true, {60, 45}},
};

void PrintTo(const DestinationCase& c, std::ostream* os) {
  *os << c.Name;
}

class WalkDestination : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(WalkDestination, TheWalkerArrivesStandsInItsFacingAndTheFlowGoesOn) {
  const DestinationCase& c = GetParam();
  WalkRoom w;
  Friend* flow = w.r.Flow(w.chest, {{"W", "WALK", c.SubType, "START"}, {"Z", "DUMMY", "", "W"}});
  Task* t = flow->FindTask("W");
  if (c.ItemName) t->ItemName = c.ItemName;
  t->MovieName = c.MovieName;
  t->EditWalk().UseTarget = c.UseTarget;
  t->Position = "LEFT";
  w.Ready();
  w.r.Tap(flow);
  EXPECT_EQ(w.Hero()->WalkTask, t);
  EXPECT_EQ(t->Item, w.heroItem);
  EXPECT_EQ(t->ItemCharacter, w.heroItem);
  EXPECT_GE(w.r.RunUntilEnded(flow), 0);
  EXPECT_DOUBLE_EQ(w.HeroClip()->X, c.Arrival.X);
  EXPECT_DOUBLE_EQ(w.HeroClip()->Y, c.Arrival.Y);
  EXPECT_EQ(w.Orientation(w.heroItem), "LEFT");
  EXPECT_EQ(flow->FindTask("Z")->State, 3);
  EXPECT_EQ(w.Hero()->WalkTask, nullptr);
  if (std::string(c.SubType) == "ITEM") {
    EXPECT_EQ(t->ItemName, "COFRE");  // the walk's destination, not the walker
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkDestination, ::testing::ValuesIn(kDestinations),
                         [](const auto& info) { return std::string(info.param.Name); });

// Walks that cannot start or cannot arrive end as unreachable: they stop their flow, or
// let it go on with "NOT_WALKABLE"; none stays running with the mouse blocked. A guide the
// target lacks finishes the walk either way.
struct FailCase {
  const char* Name;
  const char* Owner;  // the item whose flow walks
  const char* SubType;
  std::function<void(WalkRoom&, Task&)> Setup;
  bool AlwaysGoesOn = false;
};

const FailCase kFails[] = {
    {"ABlockedOrigin", "COFRE", "TARGET",
     [](WalkRoom& w, Task&) {
       w.Block({20, 50});
     }},
    {"ABlockedOriginBesideACharacter", "GUARD", "CHARACTER",
     [](WalkRoom& w, Task& t) {
       t.TargetMovieCharacter = "mcGuard";
       w.Block({20, 50});
     }},
    {"ACharacterWalkWithoutATargetCharacter", "GUARD", "CHARACTER", [](WalkRoom&, Task&) {}},
    {"ATargetWithoutAMarker", "PUNTO", "TARGET", [](WalkRoom&, Task&) {}},
    {"AnUnreachableMarker", "COFRE", "TARGET",
     [](WalkRoom& w, Task&) {
       for (int row = 0; row < w.r.scene->WalkMap.Rows; ++row)
         w.r.scene->WalkMap.Set(row, 8, false);
     }},
    {"AGuideTheTargetLacks", "GUARD", "CHARACTER",
     [](WalkRoom&, Task& t) {
       t.TargetMovieCharacter = "mcGuard";
       t.MovieName = "mcNada";
     },
     true},
};

void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.Name;
}

class WalkFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(WalkFailure, StopsTheFlowOrGoesOnWithNotWalkable) {
  const FailCase& c = GetParam();
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stop if unreachable" : "go on");
    WalkRoom w;
    SceneItem* owner = test::Declared(*w.r.scene, c.Owner);
    Friend* flow = w.r.Flow(owner, {{"W", "WALK", c.SubType, "START"}, {"Z", "DUMMY", "", "W"}});
    Task* t = flow->FindTask("W");
    t->EditWalk().StopIfUnreachable = stop;
    w.Ready();
    c.Setup(w, *t);
    w.r.Tap(flow);
    EXPECT_FALSE(w.Hero()->swWalking);
    EXPECT_GE(w.r.RunUntilEnded(flow, 10), 0);
    const bool goesOn = c.AlwaysGoesOn || !stop;
    EXPECT_EQ(flow->FindTask("Z")->State == 3, goesOn);
    EXPECT_EQ(HasAction(w.r.engine, "NOT_WALKABLE"), !stop && !c.AlwaysGoesOn);
    EXPECT_EQ(w.Hero()->WalkTask, nullptr);
    EXPECT_FALSE(w.r.engine.MouseBlocked);
    EXPECT_DOUBLE_EQ(w.HeroClip()->X, 20);
    EXPECT_DOUBLE_EQ(w.HeroClip()->Y, 50);
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkFailure, ::testing::ValuesIn(kFails),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WalkFailureLog, ABlockedOriginIsLoggedWithTheWalkMap) {
  WalkRoom w;
  Friend* flow = w.r.Flow(w.chest, {{"W", "WALK", "TARGET", "START"}});
  w.Ready();
  w.Block({20, 50});
  w.r.Tap(flow);
  EXPECT_TRUE(w.r.Logged("Item.ID=HERO"));
  EXPECT_TRUE(w.r.Logged("2.El origen está bloqueado, no puede empezar a caminar!!!!"));
  EXPECT_EQ(flow->State, 0);
}

TEST(WalkToMouse, AnUnwalkablePointStopsTheFlowAndAWalkablePointIsReached) {
  for (bool walkable : {false, true}) {
    SCOPED_TRACE(walkable ? "walkable" : "blocked");
    WalkRoom w;
    Friend* flow = w.r.Flow(w.r.terrain, {{"CAMINAR", "WALK", "MOUSE", "START"}});
    w.Ready();
    const rt::Point p{90, 10};
    if (!walkable) w.Block(p);
    w.r.engine.ReleaseXMouse = p.X;
    w.r.engine.ReleaseYMouse = p.Y;
    w.r.Tap(flow);
    EXPECT_EQ(flow->State == 0, !walkable);  // stopped at once
    EXPECT_GE(w.r.RunUntilEnded(flow), 0);
    EXPECT_DOUBLE_EQ(w.HeroClip()->X, walkable ? p.X : 20);
    EXPECT_DOUBLE_EQ(w.HeroClip()->Y, walkable ? p.Y : 50);
    Task* t = flow->FindTask("CAMINAR");
    if (walkable) {
      EXPECT_EQ(t->TargetX, p.X);
      EXPECT_EQ(t->TargetY, p.Y);
    }
  }
}

// An exit arrow is jumped to and its walk ends in the same call, unless the arrow's flow
// also takes something into the inventory, which makes the walk a real one.
TEST(WalkToArrow, JumpsUnlessTheFlowHoldsAnInventoryTask) {
  for (bool inventory : {false, true}) {
    SCOPED_TRACE(inventory ? "with an inventory task" : "plain arrow");
    WalkRoom w;
    std::vector<TaskSpec> tasks = {{"W", "WALK", "TARGET", "START"}};
    if (inventory) tasks.push_back({"TOMAR", "INVENTORY", "ITEM", "", {}, {}, 0, "ADD"});
    Friend* flow = w.r.Flow(w.arrow, tasks);
    w.Ready();
    w.r.Tap(flow);
    Task* t = flow->FindTask("W");
    EXPECT_EQ(w.Hero()->swWalking, inventory);
    EXPECT_EQ(t->State, inventory ? 1 : 20);
    if (!inventory) {
      EXPECT_DOUBLE_EQ(w.HeroClip()->X, 125);
      EXPECT_DOUBLE_EQ(w.HeroClip()->Y, 10);
    }
    EXPECT_GE(w.r.RunUntilEnded(flow), 0);
    EXPECT_DOUBLE_EQ(w.HeroClip()->X, 125);
  }
}

// An arrival leaves the walk in state 20, which the same pass turns into the refresh due (2);
// the walk counts as finished once the next pass has re-blocked the bases, and the flow
// stays alive in between.
TEST(WalkLifecycle, AnArrivalPassesThroughTwentyAndTwoBeforeTheWalkCounts) {
  WalkRoom w;
  Friend* flow = w.r.Flow(w.chest, {{"W", "WALK", "TARGET", "START"}, {"Z", "DUMMY", "", "W"}});
  w.Ready();
  w.r.Tap(flow);
  Task* walk = flow->FindTask("W");
  Task* next = flow->FindTask("Z");
  for (int k = 0; k < 200 && w.Hero()->swWalking; ++k) {
    w.r.Pass();
    if (w.Hero()->swWalking) {
      EXPECT_EQ(walk->State, 1);
    }
  }
  EXPECT_EQ(walk->State, 2);
  EXPECT_EQ(next->State, 0);
  EXPECT_EQ(flow->State, 1);
  w.r.Pass();
  EXPECT_EQ(walk->State, 3);
  EXPECT_EQ(next->State, 3);
}

// The next task waits the walk's end frames after the walk-grid refresh that follows the
// arrival: one pass more than the frames, as for every task with end frames.
TEST(WalkEndDelay, TheNextTaskStartsTheEndFramesAfterTheRefresh) {
  auto passesAfterArrival = [](int delay) {
    WalkRoom w;
    Friend* flow = w.r.Flow(
        w.chest, {{"W", "WALK", "TARGET", "START", {}, {}, delay}, {"Z", "DUMMY", "", "W"}});
    w.Ready();
    w.r.Tap(flow);
    Task* walk = flow->FindTask("W");
    Task* next = flow->FindTask("Z");
    int arrived = -1;
    for (int k = 0; k < 200 && next->State != 3; ++k) {
      w.r.Pass();
      if (arrived < 0 && !w.Hero()->swWalking) arrived = w.r.engine.NewVersion;
    }
    EXPECT_EQ(walk->State, 3);
    return next->StartFrame - arrived;
  };
  EXPECT_EQ(passesAfterArrival(0), 1);
  EXPECT_EQ(passesAfterArrival(10), 12);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A second walker whose own cell lies outside its base outline (its base drawn above its
// feet): the walk opens the base where it stood and blocks it where it arrives, as for a
// walker standing on its base.
TEST(WalkSecondWalker, ABaseAwayFromTheFeetIsReleasedAndBlockedAgain) {
  rt::Player player;
  test::TaskRoom r(player, test::HeroGuardAndSpot(player));
  r.Item(r.scene, "mcHero", "HERO");
  SceneItem* guard = r.Item(r.scene, "mcGuard", "GUARD");
  SceneItem* spot = r.Item(r.scene, "mcPunto", "PUNTO");
  Friend* flow = r.Flow(spot, {{"W", "WALK", "MOVIE", "START"}});
  Task* walk = flow->FindTask("W");
  walk->MovieName = "mcPunto";
  walk->CharacterMovieName = "mcGuard";
  r.Ready("HERO");
  r.Wire();
  auto blocked = [&](double x, double y) {
    const Cell c = PointToCell(*r.scene, x, y);
    return !r.scene->WalkMap.Walkable(c.Row, c.Col);
  };
  ASSERT_TRUE(guard->BaseBlocked);
  ASSERT_TRUE(blocked(70, 28));   // its base, above its feet
  ASSERT_FALSE(blocked(70, 40));  // its feet
  ASSERT_FALSE(blocked(110, 28));
  r.Tap(flow);
  EXPECT_GE(r.RunUntilEnded(flow), 0);
  EXPECT_NEAR(guard->mc->X, 110, 4);
  EXPECT_FALSE(blocked(70, 28));
  EXPECT_TRUE(blocked(guard->mc->X, guard->mc->Y - 12));
  EXPECT_TRUE(guard->BaseBlocked);
}

}  // namespace
}  // namespace eng
