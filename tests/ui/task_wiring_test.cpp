// The tasks and services that reach the inventory: the mouse-state task ends a drag the new
// locks refuse, a shown object leaves the list, the drag task and the inventory menu's
// `DRAG` option pick up, the task that selects the last dragged object, the flows' stops
// that cancel a selection, and the neighbouring services that forward to the inventory.
#include <gtest/gtest.h>

#include "engine/menus.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/room_api.h"
#include "tests/ui/inventory_fixture.h"

namespace eng {
namespace {

using test::Declared;
using test::DeclareFlow;
using test::InvGame;
using test::Obj;
using test::TaskSpec;

std::vector<Obj> Room() {
  return {{"A", 60, 100}, {"T", 300, 200}};
}

// A flow of T with one task "K" of the given kind; `tune` sets its fields.
InvGame::Declare OneTask(TaskSpec spec, std::function<void(Task&)> tune = {}) {
  return [spec, tune](Engine& e, GameScene& s) {
    Friend* f = DeclareFlow(e, Declared(s, "T"), "TAREA", {spec});
    if (tune) tune(*f->FindTask(spec.ID));
  };
}

void RunFlow(InvGame& g) {
  Friend* f = g.Flow("T", "TAREA");
  f->TargetItem = f->Item;
  StartFlow(g.e, f, {}, f->Item);
  g.Settle();
}

TEST(TaskWiring, AMouseStateThatBlocksTheInventoryEndsADragItDoesNotAllow) {
  for (const char* draggable : {"", "X;A"}) {
    InvGame g(Room(), OneTask({"K", "MOUSE_STATE", "INVENTORY", "START", {}, {}, 0, "DISABLED"},
                              [draggable](Task& t) { t.EditLocks().DraggableItems = draggable; }));
    ASSERT_TRUE(g.Load());
    g.Take({"A"});
    g.TapBox(1);
    ASSERT_TRUE(g.Inv().Dragging);
    RunFlow(g);
    EXPECT_TRUE(g.e.InventoryBlocked);
    EXPECT_EQ(g.Inv().Dragging, *draggable != 0) << draggable;
  }
}

TEST(TaskWiring, ShowingAUsedUpObjectAgainTakesItOutOfTheList) {
  InvGame g(Room(), OneTask({"K", "ITEM", "VISIBLE", "START", {}, {}, 0, "true"},
                            [](Task& t) { t.ItemName = "A"; }));
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  g.Inv().DropItem(g.e, *g.Item("A"));
  ASSERT_TRUE(g.Item("A")->Used);
  RunFlow(g);
  EXPECT_TRUE(g.Item("A")->mc->Visible);
  EXPECT_EQ(g.Inv().nItems, 0);
  EXPECT_FALSE(g.Item("A")->Used);
}

TEST(TaskWiring, TheDragTaskPicksUpTheFlowsDropObjectOrANamedOne) {
  InvGame g(Room(),
            OneTask({"K", "START_DRAG", "ITEM", "START"}, [](Task& t) { t.ItemName = "A"; }));
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  g.e.MouseBlocked = true;  // the task unlocks the pointer first
  RunFlow(g);
  EXPECT_EQ(g.Inv().ItemDragged, g.Item("A"));
  EXPECT_FALSE(g.e.MouseBlocked);
  CancelDrag(g.e);
  Task* t = g.Flow("T", "TAREA")->FindTask("K");
  t->SubType = std::string(kw::TARGET);
  RunFlow(g);  // the flow has no drop object: nothing to pick up
  EXPECT_FALSE(g.Inv().Dragging);
  g.Flow("T", "TAREA")->DragMovie = g.BoxPart(1, "mcDragBox");
  RunFlow(g);
  EXPECT_EQ(g.Inv().ItemDragged, g.Item("A"));
}

TEST(TaskWiring, TheInventoryMenusDragOptionPicksTheObjectUpAgain) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    Friend* f = DeclareFlow(e, Declared(s, "A"), "INVENTORY",
                            {{"M", "MENUINV", "", "START"}, {"M2", "MENUINV", "", "START_INV"}});
    for (const char* id : {"M", "M2"}) AddMenuOption(e, f->FindTask(id), "Usar", "DRAG");
  });
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  g.TapBox(1);  // the object's inventory flow opens its menu instead of a drag
  ASSERT_FALSE(g.Inv().Dragging);
  rt::Node* row = g.w.root->ChildByName("mcMenuInv")->ChildByName("mcOpcion1");
  row->SetProp("OptionIndex", 1);
  OnMenuOptionClick(g.e, row);
  EXPECT_EQ(g.Inv().ItemDragged, g.Item("A"));
  EXPECT_TRUE(g.BoxPart(1, "mcBorde")->Visible);
}

TEST(TaskWiring, TheSelectLastDraggedTaskSelectsTheDroppedObjectAgain) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    DeclareFlow(e, Declared(s, "T"), "A",
                {{"K", "INVENTORY", "SELECT_LAST_DRAGGED", "START", {}, {}, 0, ""}});
  });
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  g.TapBox(1);
  g.TapObj("T");
  EXPECT_EQ(g.LastRelease(), "A T A");
  g.Settle();
  EXPECT_EQ(g.Inv().ItemDragged, g.Item("A"));
  EXPECT_TRUE(g.Inv().Dragging);
  EXPECT_TRUE(g.BoxPart(1, "mcBorde")->Visible);
  EXPECT_EQ(g.Balloon(), "Texto A");
  // An object no longer held is let go instead.
  CancelDrag(g.e);
  g.Inv().DropItem(g.e, *g.Item("A"));
  g.Inv().SelectLastDragged(g.e);
  EXPECT_FALSE(g.Inv().Dragging);
  EXPECT_EQ(g.Inv().BoxDragged, -1);
}

TEST(TaskWiring, StoppingTheFlowsOrFinishingAMissingMainFlowCancelsTheSelection) {
  InvGame g(Room(), OneTask({"K", "FINISH_MAIN_FLOW", "", "START"}));
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  g.TapBox(1);
  StopAllTasks(g.e);
  EXPECT_FALSE(g.Inv().Dragging);
  g.TapBox(1);
  Friend* f = g.Flow("T", "TAREA");
  StartFlow(g.e, f, {}, f->Item, true);  // a free flow: no main flow to finish
  g.Frames(3);
  EXPECT_FALSE(g.Inv().Dragging);
}

TEST(TaskWiring, TheNeighbouringServicesForwardToTheInventory) {
  InvGame g(Room());
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  SceneItem& a = *g.Item("A");
  std::vector<rt::Node*> copies = svc::InventoryCopies(g.e, a);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0], a.ShowItemMovie);
  EXPECT_EQ(copies[1], g.BoxPart(1, "mcDragBox")->ChildByName("mcA_y"));
  EXPECT_TRUE(svc::CharacterHasItem(g.e, *a.Owner, a) || !a.Owner);
  a.Owner = "mcHeroe";
  EXPECT_TRUE(svc::CharacterHasItem(g.e, "mcHeroe", a));
  EXPECT_FALSE(svc::CharacterHasItem(g.e, "mcOtro", a));
  a.curGraphFrame = "Brillo";
  svc::RefreshInventory(g.e);
  EXPECT_EQ(g.Inv().ShowItemMovies[0]->ChildByName("mcGraph")->AsClip()->CurrentFrame(), 2);
  g.Inv().ItemRolled = &a;
  svc::ClearItemRolled(g.e);
  EXPECT_EQ(g.Inv().ItemRolled, nullptr);
  g.TapBox(1);
  svc::CancelDrag(g.e);
  EXPECT_FALSE(g.Inv().Dragging);
  g.e.Player.GetSystem().ShowPointer(false);
  svc::ShowPointer(g.e);
  EXPECT_TRUE(g.e.Player.GetSystem().PointerShown());
  svc::MoveToFront(g.e, a);
  EXPECT_EQ(g.Inv().Items.front(), &a);
}

}  // namespace
}  // namespace eng
