// The hand-over of clicks and drops to their flows: the walk by pointer re-routed, kept or
// cut short by a new click, the drop permission (a table), clicks that pass no drop check,
// the menus a click closes, and "DRAGGED_ITEM" after any click or drop.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "flow/keywords.h"
#include "scene/walking.h"
#include "tests/flow/task_room_fixture.h"
#include "ui/inventario.h"
#include "ui/release.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::C;
using test::Kid;

// The hero on a 140 x 60 ground, a table to click, the ground's walk by pointer.
struct Walk {
  Walk() : r(player, Kids()) {
    hero = r.Item(r.scene, "mcHero", "HERO");
    table = r.Item(r.scene, "mcMesa", "MESA");
    walk = r.Flow(r.terrain, {{"W", "WALK", "MOUSE", "START"}});
    click = r.Flow(table, {{"S", "ACTION", "ADD", "START", {}, {}, 0, "MESA_TOCADA"}});
    r.Ready("HERO");
    r.Wire();
    // As the loader leaves them: hidden until a task opens them.
    SetVisible(r.engine.RootChild("mcMenuScene"), false);
    SetVisible(r.engine.RootChild("mcMenuInv"), false);
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    test::PropSymbol(player, "Table", {-5, -10, 10, 10});
    return {At(Kid("mcHero", walker), C(5, 5).X, C(5, 5).Y),
            At(Kid("mcMesa", "Table"), C(3, 16).X, C(3, 16).Y)};
  }
  Engine& E() { return r.engine; }
  SceneItem* Mouse() { return r.scene->MouseItem; }
  // A press on the ground at a point of the room.
  void Press(rt::Point p) {
    E().ReleaseXMouse = p.X;
    E().ReleaseYMouse = p.Y;
    ProcessRelease(E(), Mouse(), r.terrain, walk, true);
  }
  void Click() { ProcessRelease(E(), Mouse(), table, click, true); }
  MovieCharacter* Hero() { return r.Walker("mcHero"); }
  std::optional<double> Target() {
    Task* t = walk->FindTask("W");
    return t->State == 1 ? t->TargetX : std::nullopt;
  }

  rt::Player player;
  test::TaskRoom r;
  SceneItem *hero, *table;
  Friend *walk, *click;
};

TEST(HandOver, AGroundPressAtAWalkablePointReroutesTheWalk) {
  Walk w;
  w.Press(C(5, 18));
  w.r.Passes(2);
  ASSERT_TRUE(w.Hero()->swWalking);
  ASSERT_EQ(w.E().curFlowFriend, w.walk);
  w.Press(C(9, 2));
  EXPECT_EQ(w.E().curFlowFriend, w.walk);  // started again, for the new point
  EXPECT_EQ(w.Target(), C(9, 2).X);
  EXPECT_TRUE(w.Hero()->swWalking);
  EXPECT_EQ(w.Hero()->LastWalkMode, "LATERAL");  // the cut walk's mode, in capitals
}

TEST(HandOver, AGroundPressAtAPointThatIsNotWalkableKeepsTheWalk) {
  Walk w;
  w.Press(C(5, 18));
  w.r.Passes(2);
  w.Press({500, 500});
  EXPECT_TRUE(w.r.Logged("El punto no es caminable.... la caminata actual se mantendrá"));
  EXPECT_EQ(w.Target(), C(5, 18).X);
  EXPECT_TRUE(w.Hero()->swWalking);
}

TEST(HandOver, AClickCutsTheWalkShortAndStartsItsFlow) {
  Walk w;
  w.Press(C(5, 18));
  w.r.Passes(2);
  w.Click();
  EXPECT_EQ(w.E().curFlowFriend, w.click);
  EXPECT_TRUE(HasAction(w.E(), "MESA_TOCADA"));
  EXPECT_FALSE(w.Hero()->swWalking);
  EXPECT_EQ(w.Hero()->curWalking, -1);
}

TEST(HandOver, AWalkThatMayNotStopIsNeverInterrupted) {
  Walk w;
  w.walk->FindTask("W")->SetCanStop(false);
  w.Press(C(5, 18));
  w.r.Passes(2);
  w.Click();
  w.Press(C(9, 2));
  EXPECT_EQ(w.E().curFlowFriend, w.walk);
  EXPECT_EQ(w.Target(), C(5, 18).X);
  EXPECT_FALSE(HasAction(w.E(), "MESA_TOCADA"));
  // A walk that may stop is cut even while another task of its flow is done.
  w.walk->FindTask("W")->SetCanStop(true);
  w.Click();
  EXPECT_TRUE(HasAction(w.E(), "MESA_TOCADA"));
}

TEST(HandOver, AClickIsIgnoredDuringAnObjectsFlowAndAfterTheWalkArrived) {
  Walk w;
  w.Click();
  RemoveAction(w.E(), "MESA_TOCADA");
  Friend* own = w.r.Flow(w.table, "LARGO", {{"W", "WALK", "MOUSE", "START"}});
  StopAllTasks(w.E());
  w.E().ReleaseXMouse = C(5, 18).X;
  w.E().ReleaseYMouse = C(5, 18).Y;
  own->TargetItem = w.table;
  StartFlow(w.E(), own, {}, w.table);
  w.r.Passes(2);
  ASSERT_TRUE(w.Hero()->swWalking);
  w.Click();
  EXPECT_FALSE(HasAction(w.E(), "MESA_TOCADA"));  // an object's own flow, even while it walks
  StopAllTasks(w.E());
  // The walk by pointer has arrived but its flow has not ended yet: its walk is progress.
  w.Press(C(5, 7));
  for (int k = 0; k < 60 && w.walk->FindTask("W")->State != 3; ++k) w.r.Pass();
  ASSERT_EQ(w.E().curFlowFriend, w.walk);
  w.Click();
  EXPECT_FALSE(HasAction(w.E(), "MESA_TOCADA"));
}

TEST(HandOver, ClicksPassNoDropCheckAndLeaveTheMouseItemAsTheDraggedOne) {
  Walk w;
  w.E().SceneDragBlocked = true;
  w.Click();
  EXPECT_TRUE(HasAction(w.E(), "MESA_TOCADA"));
  EXPECT_EQ(GetDynamicVar(w.E(), kw::DRAGGED_ITEM), w.Mouse()->ID);
  EXPECT_EQ(w.E().Inventory->LastItemTargeted, w.table);
  EXPECT_EQ(w.click->DragItem, w.Mouse());
  StopAllTasks(w.E());
  RemoveAction(w.E(), "MESA_TOCADA");
  // A drop on a locked scene is refused, and a drop names its source.
  ProcessRelease(w.E(), w.hero, w.table, w.click, false);
  EXPECT_FALSE(HasAction(w.E(), "MESA_TOCADA"));
  w.E().EnabledSceneDragItems = "MESA";
  ProcessRelease(w.E(), w.hero, w.table, w.click, false);
  EXPECT_TRUE(HasAction(w.E(), "MESA_TOCADA"));
  EXPECT_EQ(GetDynamicVar(w.E(), kw::DRAGGED_ITEM), "HERO");
}

TEST(HandOver, WithoutATargetThePointerShowsAndALockedWalkIgnoresTheGround) {
  Walk w;
  w.E().Player.GetSystem().ShowPointer(false);
  EXPECT_EQ(ProcessRelease(w.E(), w.Mouse(), nullptr, w.click, true), 0);
  EXPECT_TRUE(w.E().Player.GetSystem().PointerShown());
  w.E().WalkBlocked = true;
  w.Press(C(5, 18));
  EXPECT_EQ(w.E().curFlowFriend, nullptr);
}

TEST(HandOver, DuringAFlowAClickAwayFromAnOpenMenuClosesItAndGoesNoFurther) {
  Walk w;
  w.Press(C(5, 18));
  w.r.Passes(2);
  rt::Node* menu = w.E().RootChild("mcMenuScene");
  Task* menuTask = w.click->FindTask("S");  // any task stands for the menu's
  menu->Visible = true;
  menu->SetProp("Task", rt::Value(static_cast<rt::Object*>(menuTask)));
  w.E().Player.PostPointerMove(700, 400);
  w.E().Player.Step();
  w.Click();
  EXPECT_EQ(menuTask->State, 3);
  EXPECT_FALSE(HasAction(w.E(), "MESA_TOCADA"));
}

// ------------------------------------------------------------ the drop permission

struct DropCase {
  const char* Name;
  bool Held;
  bool Blocked;
  const char* Enabled;
  const char* Disabled;
  bool MouseBlocked;
  bool Allowed;
};

void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.Name;
}

const DropCase kDrops[] = {
    {"AFreeSceneTarget", false, false, "", "", false, true},
    {"ALockedSceneAllowsNone", false, true, "", "", false, false},
    {"ALockedSceneAllowsItsListedTargets", false, true, "X;MESA", "", false, true},
    {"ALockedSceneIgnoresTheTargetsOwnLock", false, true, "MESA", "", true, true},
    {"ASceneTargetWithItsMouseBlocked", false, false, "", "", true, false},
    {"ASceneTargetListedDisabled", false, false, "", "MESA", false, false},
    {"AListIsMatchedExactly", false, false, "", "MES;MESAS", false, true},
    {"AFreeHeldTarget", true, false, "", "", false, true},
    {"ALockedInventoryAllowsOnlyItsListedTargets", true, true, "MESA", "", false, true},
    {"ALockedInventoryAllowsNoneElse", true, true, "LLAVE", "", false, false},
    {"AHeldTargetWithItsMouseBlocked", true, false, "", "", true, false},
    {"AHeldTargetListedDisabled", true, false, "", "MESA", false, false},
};

class DropPermission : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropPermission, FollowsTheLocksOfItsSide) {
  const DropCase& c = GetParam();
  Walk w;
  Engine& e = w.E();
  w.table->InInventory = c.Held;
  w.table->MouseBlocked = c.MouseBlocked;
  // The other side's locks are set the other way round: they must not matter.
  (c.Held ? e.InventoryDragBlocked : e.SceneDragBlocked) = c.Blocked;
  (c.Held ? e.SceneDragBlocked : e.InventoryDragBlocked) = !c.Blocked;
  (c.Held ? e.EnabledInventoryDragItems : e.EnabledSceneDragItems) = c.Enabled;
  (c.Held ? e.DisabledInventoryDragItems : e.DisabledSceneDragItems) = c.Disabled;
  (c.Held ? e.DisabledSceneDragItems : e.DisabledInventoryDragItems) = "MESA";
  EXPECT_EQ(CanDropOn(e, *w.table), c.Allowed);
  const bool logged = w.r.Logged(std::string("El item :MESA tiene el mouse bloqueado... no hacemos "
                                             "caso al drop en ") +
                                 (c.Held ? "inventario" : "escena"));
  EXPECT_EQ(logged, c.MouseBlocked && !c.Blocked);
}

INSTANTIATE_TEST_SUITE_P(Inventory, DropPermission, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace eng
