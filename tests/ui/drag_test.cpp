// Drag and drop from the boxes. Touch mode (the game's): a table of tap sequences with the
// flow each hands over to, the object selected after them and what else must hold. Mouse
// mode: the drag copy follows the pointer and names its target every frame, and a search
// that swapped the roles of two objects does not carry the swap into the next search.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "app/main_doc.h"
#include "engine/actions.h"
#include "engine/utils.h"
#include "flow/keywords.h"
#include "flow/text_tasks.h"
#include "tests/ui/inventory_fixture.h"

namespace eng {
namespace {

using test::Declared;
using test::DeclareFlow;
using test::InvGame;
using test::Obj;
using test::TaskSpec;

// A flow whose start task is "S" and whose start from the inventory is "I".
Friend* Flow(Engine& e, GameScene& scene, const char* owner, const char* trigger) {
  // The trigger also names the flow, so a test can look it up again with g.Flow(owner, trigger).
  // With both tasks declared, the task that ran shows whether the target counted as a room object
  // ("S") or a held one ("I").
  return DeclareFlow(e, Declared(scene, owner), trigger,
                     {{"S", "DUMMY", "", "START"}, {"I", "DUMMY", "", "START_INV"}});
}

// A State other than 0 counts as started, whether the task is still running or finished. A null
// flow or an undeclared task gives false.
bool Ran(Friend* flow, const char* task) {
  return flow && flow->FindTask(task) && flow->FindTask(task)->State != 0;
}

// Held A and B (B in box 1, A in box 2), room objects T and U apart from each other.
std::vector<Obj> Room() {
  // With the default drop area (-10, -20, 20, 20), T covers x 290 to 310 and U 490 to 510, so no
  // single tap can touch both.
  return {{"A", 60, 100}, {"B", 120, 100}, {"T", 300, 200}, {"U", 500, 200}};
}

// One row of the touch table. TouchDrops declares the flows while the room loads, takes A and B,
// runs Before, plays Taps and compares the outcome before calling Check.
struct DragCase {
  const char* Name;
  std::function<void(Engine&, GameScene&)> Declare;
  std::vector<std::string> Taps;  // "box N", "obj ID" or "ground"
  const char* Release;            // the last hand-over, "SOURCE TARGET FLOW" ("" none)
  const char* Selected;           // the object selected after the taps ("" none)
  // Runs after both objects are held and before the first tap, so it can set locks without
  // disturbing the load or the taking.
  std::function<void(InvGame&)> Before = {};
  std::function<void(InvGame&)> Check = {};
};

// GoogleTest finds this by argument lookup and prints the case's name when a row fails, instead of
// dumping the struct's bytes.
void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.Name;
}

const DragCase kTouch[] = {
    {"ABoxThenARoomObjectRunsItsFlowNamedAfterTheHeldObject",
     [](Engine& e, GameScene& s) {
       // Two flows compete for T: one for the held A and one for a plain click. The drop must
       // start the first and leave the second untouched.
       Flow(e, s, "T", "A");
       Flow(e, s, "T", "MOUSE");
     },
     {"box 2", "obj T"},
     "A T A",
     "",
     {},
     [](InvGame& g) {
       Friend* flow = g.Flow("T", "A");
       EXPECT_EQ(flow->TargetItem, g.Item("T"));
       EXPECT_EQ(flow->DragItem, g.Item("A"));
       EXPECT_TRUE(Ran(flow, "S"));
       // "MOUSE" in a declaration stands for the room's mouse item, so the flow is looked up under
       // that item's full ID.
       EXPECT_FALSE(Ran(g.Flow("T", test::kInvMouse), "S"));  // the tap's click is swallowed
       EXPECT_TRUE(g.LoggedStart("ABORTAMOS el click del item: T porque"));
       EXPECT_FALSE(g.Inv().AuxRelease);
     }},
    {"TheSameBoxTwiceEndsTheSelection",
     {},
     {"box 1", "box 1"},
     "",
     "",
     {},
     [](InvGame& g) { EXPECT_FALSE(g.BoxPart(1, "mcBorde")->Visible); }},
    {"TheSameBoxTwiceRunsTheObjectsOwnAnyFlow",
     [](Engine& e, GameScene& s) { Flow(e, s, "B", "ANY"); },
     {"box 1", "box 1"},
     "B B ANY",
     "",
     {},
     [](InvGame& g) {
       EXPECT_TRUE(Ran(g.Flow("B", "ANY"), "I"));  // the target is held: its inventory start
       EXPECT_FALSE(Ran(g.Flow("B", "ANY"), "S"));
     }},
    {"AnotherBoxWithNoFlowEitherWaySelectsItsObject",
     {},
     {"box 1", "box 2"},
     "",
     "A",
     {},
     [](InvGame& g) {
       EXPECT_TRUE(g.BoxPart(2, "mcBorde")->Visible);
       EXPECT_FALSE(g.BoxPart(1, "mcBorde")->Visible);
       // BoxDragged counts from zero: box 2 on the stage is index 1.
       EXPECT_EQ(g.Inv().BoxDragged, 1);
       EXPECT_EQ(g.Balloon(), "Texto A");
       EXPECT_EQ(g.e.LastPopUpSource, "INV");
     }},
    {"AnotherBoxWithAnInventoryFlowRunsIt",
     [](Engine& e, GameScene& s) { Flow(e, s, "A", "INVENTORY"); },
     {"box 1", "box 2"},
     "",
     "",
     {},
     [](InvGame& g) {
       // An INVENTORY flow is kept in InventoryFriend and starts without a "release" trace event.
       // That is why this row expects an empty Release, and the running flow has to be checked
       // here directly.
       Friend* flow = g.Item("A")->InventoryFriend;
       ASSERT_NE(flow, nullptr);
       EXPECT_EQ(g.e.curFlowFriend, flow);
       EXPECT_EQ(flow->TargetItem, g.Item("A"));
       EXPECT_EQ(flow->DragItem, g.Item(test::kInvItem));
       EXPECT_EQ(flow->DragMovie, g.BoxPart(2, "mcDragBox"));
     }},
    {"AFlowOfTheHeldObjectNamedAfterTheBoxObjectReversesTheRoles",
     [](Engine& e, GameScene& s) { Flow(e, s, "B", "A"); },
     {"box 1", "box 2"},
     "A B A",
     "",
     {},
     [](InvGame& g) {
       // B is held and A's box is tapped, but the flow belongs to B. B therefore becomes the
       // target and A the source, giving "A B A" rather than "B A A".
       Friend* flow = g.Flow("B", "A");
       EXPECT_EQ(flow->TargetItem, g.Item("B"));
       EXPECT_EQ(flow->DragItem, g.Item("A"));
       EXPECT_TRUE(Ran(flow, "I"));
     }},
    {"TheBoxObjectsFlowNamedAfterTheHeldObjectComesBeforeAReversal",
     [](Engine& e, GameScene& s) {
       // Both directions match here. The flow owned by the tapped object A wins, so the roles stay
       // as tapped: source B, target A, flow B.
       Flow(e, s, "B", "A");
       Flow(e, s, "A", "B");
     },
     {"box 1", "box 2"},
     "B A B",
     ""},
    {"AReversalNeedsAnInventoryStartAndAllowReverse",
     [](Engine& e, GameScene& s) {
       // Each of B's flows fails one condition for a reversal: the named one has no START_INV
       // task, and the ANY one forbids reversing. With neither usable, the tap simply selects A.
       DeclareFlow(e, Declared(s, "B"), "A", {{"S", "DUMMY", "", "START"}});
       Flow(e, s, "B", "ANY")->AllowReverse = false;
     },
     {"box 1", "box 2"},
     "",
     "A"},
    {"TheBoxObjectsAnyFlowRunsWithoutANamedOne",
     [](Engine& e, GameScene& s) { Flow(e, s, "A", "ANY"); },
     {"box 1", "box 2"},
     "B A ANY",
     ""},
    {"ANamedFlowBeatsAnAnyFlowOfTheSameTarget",
     [](Engine& e, GameScene& s) {
       // ANY is declared first, so the named flow cannot win merely by being met earlier.
       Flow(e, s, "T", "ANY");
       Flow(e, s, "T", "A");
     },
     {"box 2", "obj T"},
     "A T A",
     ""},
    {"ADropOnNothingEndsTheDrag",
     [](Engine& e, GameScene& s) { Flow(e, s, "T", "A"); },
     {"box 2", "obj U"},
     "",
     "",
     {},
     [](InvGame& g) {
       EXPECT_TRUE(g.Inv().AnulaBoxOnPress);
       EXPECT_TRUE(g.Inv().swAuxDrag);
       EXPECT_EQ(g.BoxPart(2, "mcDragBox")->Alpha, 0);
     }},
    {"ObjectsListedNotDraggableAreNotPickedUpNorRunTheirInventoryFlow",
     [](Engine& e, GameScene& s) { Flow(e, s, "B", "INVENTORY"); },
     {"box 1"},
     "",
     "",
     [](InvGame& g) { g.e.NotDraggableItems = "X;B"; },
     [](InvGame& g) { EXPECT_EQ(g.e.curFlowFriend, nullptr); }},
    {"AnObjectWithItsMouseBlockedIsNotPickedUp",
     [](Engine& e, GameScene& s) { Flow(e, s, "B", "INVENTORY"); },
     {"box 1"},
     "",
     "",
     [](InvGame& g) { g.Item("B")->MouseBlocked = true; },
     [](InvGame& g) {
       EXPECT_EQ(g.e.curFlowFriend, nullptr);
       EXPECT_TRUE(
           g.Logged("El item :B tiene el mouse bloqueado... no hacemos caso al click en "
                    "inventario"));
     }},
    {"ABlockedInventoryWithoutDraggableObjectsIgnoresPresses",
     {},
     {"box 1"},
     "",
     "",
     [](InvGame& g) { g.e.InventoryBlocked = true; }},
    {"ABlockedInventoryLetsItsDraggableObjectsBePickedUp",
     {},
     {"box 1"},
     "",
     "B",
     [](InvGame& g) {
       // The lock alone would refuse the press, as the previous row shows. Listing B in
       // DraggableItems lifts it for B.
       g.e.InventoryBlocked = true;
       g.e.DraggableItems = "B";
     }},
    {"APressDuringTheFirstTwoFramesOfAPanelsFlowDoesNothing",
     [](Engine& e, GameScene& s) { Flow(e, s, "U", "PANEL_FLOW"); },
     {"box 1"},
     "",
     "",
     [](InvGame& g) {
       // The panel is staged by hand: its flow is never started, only given a frame count of 1 and
       // made the owner of PanelTask.
       Friend* f = g.Flow("U", "PANEL_FLOW");
       f->PassedFrames = 1;
       g.e.PanelTask = f->FindTask("S");
     }},
    {"APressOnTheGroundWhileSelectedOnlyDrops",
     [](Engine& e, GameScene& s) {
       DeclareFlow(e, Declared(s, "TERRENOCUARTOINVENTARIO"), "MOUSE",
                   {{"S", "DUMMY", "", "START"}});
     },
     {"box 1", "ground"},
     "",
     "",
     [](InvGame& g) { g.w.main.SetRootVar("FastTesting", true); },
     [](InvGame& g) {
       EXPECT_EQ(g.e.curFlowFriend, nullptr);
       // This second tap shows that the ground's flow was there to be run. The first tap left it
       // alone because it was spent on ending the selection.
       g.TapAt({600, 300});  // without a selection the same press walks
       EXPECT_EQ(g.LastRelease(),
                 std::string(test::kInvMouse) + " TERRENOCUARTOINVENTARIO " + test::kInvMouse);
     }},
};

// Each row gets its own InvGame, so no selection, lock or trace carries over from one case to the
// next.
class TouchDrops : public ::testing::TestWithParam<DragCase> {};

TEST_P(TouchDrops, HandOverOrSelect) {
  const DragCase& c = GetParam();
  InvGame g(Room(), c.Declare);
  ASSERT_TRUE(g.Load());
  g.Take({"A", "B"});
  // Take puts the last object given in front, so box 1 holds B and box 2 holds A. The table's box
  // numbers depend on this order.
  ASSERT_EQ(g.Shown(), "B;A");
  if (c.Before) c.Before(g);
  // Both prefixes are four characters long, so substr(4) leaves the box number or the object's ID.
  // Anything else taps (600, 300), which lies on the ground, clear of the objects and above the
  // bar.
  for (const std::string& tap : c.Taps) {
    if (tap.starts_with("box "))
      g.TapBox(std::stoi(tap.substr(4)));
    else if (tap.starts_with("obj "))
      g.TapObj(tap.substr(4));
    else
      g.TapAt({600, 300});
  }
  // LastRelease gives "" when no hand-over was traced, which matches the rows with an empty
  // Release.
  EXPECT_EQ(g.LastRelease(), c.Release);
  const SceneItem* selected = g.Inv().ItemDragged;
  EXPECT_EQ(selected ? selected->ID : "", c.Selected);
  // The first character of Selected is zero for an empty string, so Dragging must be true exactly
  // when the row names a selected object.
  EXPECT_EQ(g.Inv().Dragging, *c.Selected != 0);
  if (c.Check) c.Check(g);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inventory, TouchDrops, ::testing::ValuesIn(kTouch),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TouchDrag, ASelectionShowsTheBorderAndTheCaptionAndHidesTheDragPart) {
  InvGame g(Room());
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  rt::Node* drag = g.BoxPart(1, "mcDragBox");
  // Read before the tap, because selecting moves the drag part up by 10 even though it stays
  // hidden.
  const double y = drag->Y;
  g.TapBox(1);
  EXPECT_TRUE(g.BoxPart(1, "mcBorde")->Visible);
  EXPECT_FALSE(drag->Visible);
  EXPECT_EQ(drag->Y, y - 10);
  EXPECT_DOUBLE_EQ(drag->Alpha, 0.7);
  EXPECT_EQ(g.Inv().ConMsgInvBorde, 1);  // counted, never shown
  EXPECT_FALSE(g.w.root->ChildByName("mcMsgInvBorde") &&
               g.w.root->ChildByName("mcMsgInvBorde")->Visible);
  EXPECT_EQ(g.Inv().LastBoxPressed, g.BoxPart(1, "mcFondo"));
  // The lift of the tap leaves the selected object's caption up.
  EXPECT_EQ(g.Balloon(), "Texto A");
  EXPECT_TRUE(g.e.Player.GetSystem().PointerShown());
}

TEST(TouchDrag, OfTwoOverlappingTargetsTheNearerDropAreaOriginWins) {
  // Drop areas 60 x 40 around the objects' origins, 15 px apart.
  std::vector<Obj> objs = {
      {"A", 60, 100}, {"T", 200, 200, {-30, -30, 60, 40}}, {"U", 215, 200, {-30, -30, 60, 40}}};
  // The origins are at x 200 and 215, with the midpoint at 207.5. A tap at 212 is 12 from T and 3
  // from U, so U wins; at 203 the distances swap and T wins; at 207.5 both are 7.5 away. All three
  // points lie inside both drop areas.
  for (double x : {212.0, 207.5, 203.0}) {
    InvGame g(objs, [](Engine& e, GameScene& s) {
      Flow(e, s, "T", "A");
      Flow(e, s, "U", "A");
    });
    ASSERT_TRUE(g.Load());
    g.Take({"A"});
    g.TapBox(1);
    g.TapAt({x, 190});
    // At equal distance the one met first (the first declared) keeps it.
    EXPECT_EQ(g.LastRelease(), x > 207.5 ? "A U A" : "A T A") << x;
  }
}

TEST(TouchDrag, ObjectsOfARoomThatIsNotShownAreNeverTargets) {
  InvGame g(Room(), [](Engine& e, GameScene& s) { Flow(e, s, "T", "A"); });
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  // First the object's own clip is hidden, then, with T shown again, the whole room. Each part
  // thus tests one cause alone.
  g.Item("T")->mc->Visible = false;
  g.TapBox(1);
  g.TapAt(g.ObjPoint("T"));
  EXPECT_EQ(g.LastRelease(), "");
  g.Item("T")->mc->Visible = true;
  g.room->Visible = false;
  // The failed drop ended the selection, so this tap picks A up again instead of ending a drag.
  g.TapBox(1);
  g.TapAt(g.ObjPoint("T"));
  EXPECT_EQ(g.LastRelease(), "");
}

TEST(TouchDrag, ATargetWithoutAClipIsReportedAndTheSearchGoesOn) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    // The fixture adds this item with a null clip and before the room's objects, so a flow for A
    // makes it a candidate with no drop area to test.
    Flow(e, s, "DELAY_CUARTO_INVENTARIO", "A");
    Flow(e, s, "T", "A");
  });
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  g.TapBox(1);
  g.TapObj("T");
  EXPECT_TRUE(
      g.Logged("FATAL ERROR El item :DELAY_CUARTO_INVENTARIO amigo de A  no tiene "
               "asociado un movie"));
  EXPECT_EQ(g.LastRelease(), "A T A");
  // Despite the wording of the logged line, the game goes on.
  EXPECT_FALSE(g.e.GameOver);
}

TEST(TouchDrag, WithoutTheStageProbeTheBoxesShowAndDropsFindNoTarget) {
  InvGame g(Room(), [](Engine& e, GameScene& s) { Flow(e, s, "T", "A"); });
  // The probe must go before Load, since the warning is expected from loading itself.
  g.w.root->RemoveChild(g.w.root->ChildByName("mcGlobalDrag"));
  ASSERT_TRUE(g.Load());
  EXPECT_TRUE(
      g.Logged("WARNING: the stage has no drop probe mcGlobalDrag; touch drops find no "
               "target"));
  g.Take({"A"});
  EXPECT_EQ(g.Shown(), "A");
  g.TapBox(1);
  g.TapObj("T");
  EXPECT_EQ(g.LastRelease(), "");
  // The drop finds nothing, yet it still ends the selection, so the object does not stay picked
  // up.
  EXPECT_EQ(g.Inv().ItemDragged, nullptr);
}

TEST(TouchDrag, APanelThatAClickClosesGivesWayToThePress) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    DeclareFlow(e, Declared(s, "U"), "PANEL_FLOW",
                {{"S", "DUMMY", "", "START"}, {"P", "DUMMY", "", ""}});
  });
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  Friend* f = g.Flow("U", "PANEL_FLOW");
  Task* panel = f->FindTask("S");
  // Five frames puts the flow past its first two, during which a press on a box does nothing
  // whatever the panel's settings are.
  f->PassedFrames = 5;
  panel->EditTalk().NoClickClose = true;
  g.e.PanelTask = panel;
  g.w.root->ChildByName("mcPopUp")->Visible = true;
  g.TapBox(1);
  EXPECT_EQ(g.Inv().ItemDragged, nullptr);  // a panel no click may close holds the press
  // Closed by the click, the panel takes the press, unless closing it ends its flow.
  panel->EditTalk().NoClickClose = false;
  panel->EditTalk().ClickToClose = true;
  g.TapBox(1);
  EXPECT_TRUE(g.Logged("Se oculto el panel por click en FondoBox Press"));
  EXPECT_EQ(g.e.PanelTask, nullptr);
  EXPECT_EQ(panel->State, 3);
  EXPECT_EQ(g.Inv().ItemDragged, nullptr);
  // The first task is already at State 3, so a fresh one stands in as the panel for the second
  // half.
  Task* second = f->FindTask("P");
  second->EndFlowOnClick = true;
  g.e.PanelTask = second;
  g.w.root->ChildByName("mcPopUp")->Visible = true;
  g.TapBox(1);
  EXPECT_EQ(g.e.PanelTask, nullptr);
  // The same press that closed the panel also picks A up, because EndFlowOnClick ends the panel's
  // flow.
  EXPECT_EQ(g.Inv().ItemDragged, g.Item("A"));
}

TEST(TouchDrag, APressOnABoxWhileAnotherFlowRunsTravelsOnToTheRoot) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    DeclareFlow(e, Declared(s, "U"), "LARGO", {{"S", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  Friend* f = g.Flow("U", "LARGO");
  // StartFlow is called directly here, so the target that a hand-over would fill in is set by
  // hand.
  f->TargetItem = f->Item;
  StartFlow(g.e, f, {}, f->Item);
  // The test means something only while the flow is still running when the box is pressed.
  ASSERT_EQ(g.e.curFlowFriend, f);
  g.TapBox(1);
  EXPECT_TRUE(g.Logged("Sale de CancelCurrentMouseWalkIfPossible"));
  EXPECT_EQ(g.Inv().ItemDragged, nullptr);
}

// ------------------------------------------------------------ mouse mode

TEST(MouseDrag, TheCopyFollowsThePointerAndItsTargetIsNamedEveryFrame) {
  InvGame g(
      Room(),
      [](Engine& e, GameScene& s) { Flow(e, s, "T", "A")->Messages[1] = "Abrir con la llave"; },
      false);
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  rt::Node* drag = g.BoxPart(1, "mcDragBox");
  const rt::Point start = g.BoxPoint(1);
  // In mouse mode the press picks the object up and the lift does not drop it; the next press
  // does. Press and Lift each run a frame of their own.
  g.Press(start);
  g.Lift(start);
  ASSERT_TRUE(g.Inv().Dragging);
  EXPECT_DOUBLE_EQ(drag->Alpha, 0.7);
  EXPECT_TRUE(drag->Visible);
  EXPECT_FALSE(g.e.Player.GetSystem().PointerShown());
  // Taken after the pick-up, so the next check measures only the pointer's movement: 40 to the
  // right and 60 up.
  const double x0 = drag->X, y0 = drag->Y;
  g.MoveTo({start.X + 40, start.Y - 60});
  EXPECT_DOUBLE_EQ(drag->X, x0 + 40);
  EXPECT_DOUBLE_EQ(drag->Y, y0 - 60);
  g.MoveTo(g.ObjPoint("T"));
  EXPECT_EQ(g.Inv().CurTargetItem, g.Item("T"));
  EXPECT_EQ(g.Balloon(), "Abrir con la llave");
  EXPECT_EQ(g.e.LastPopUpSource, "DRAG_ITEM");
  EXPECT_EQ(g.Inv().ItemRolled, g.Item("T"));
  // An empty spot: the target and its caption must both be cleared, not kept from the previous
  // frame.
  g.MoveTo({700, 100});
  EXPECT_EQ(g.Inv().CurTargetItem, nullptr);
  EXPECT_EQ(g.Balloon(), "");
  g.MoveTo(g.ObjPoint("T"));
  g.Press(g.ObjPoint("T"));
  // The press alone hands the drop over, without waiting for a lift.
  EXPECT_EQ(g.LastRelease(), "A T A");
  EXPECT_TRUE(g.e.Player.GetSystem().PointerShown());
  EXPECT_EQ(drag->Alpha, 0);
  EXPECT_EQ(drag->X, g.BoxPart(1, "mcShowBox")->X);
  // One more frame would move the copy again if it were still following the pointer.
  g.Frame();
  EXPECT_EQ(drag->X, g.BoxPart(1, "mcShowBox")->X);  // it follows no more
}

TEST(MouseDrag, ARoleSwapOverABoxDoesNotCarryIntoTheNextSearch) {
  InvGame g(
      Room(),
      [](Engine& e, GameScene& s) {
        // T has no flow for B, so a swap left over from hovering over box 1 would make the later
        // search over T find nothing.
        Flow(e, s, "A", "B");  // reversed when A is dragged over B
        Flow(e, s, "T", "A");
      },
      false);
  ASSERT_TRUE(g.Load());
  g.Take({"A", "B"});  // B in box 1, A in box 2
  g.Press(g.BoxPoint(2));
  g.Lift(g.BoxPoint(2));
  g.MoveTo(g.BoxPoint(1));
  // During the swap the inventory's own fields are exchanged: B reads as dragged and A as the
  // target, although the pointer carries A.
  EXPECT_EQ(g.Inv().ItemDragged, g.Item("B"));
  EXPECT_EQ(g.Inv().CurTargetItem, g.Item("A"));
  g.MoveTo(g.ObjPoint("T"));
  EXPECT_EQ(g.Inv().ItemDragged, g.Item("A"));
  EXPECT_EQ(g.Inv().CurTargetItem, g.Item("T"));
  g.Press(g.ObjPoint("T"));
  EXPECT_EQ(g.LastRelease(), "A T A");
  EXPECT_EQ(g.Flow("T", "A")->DragItem, g.Item("A"));
}

TEST(MouseDrag, TheDragTaskCentresTheCopyOnThePointerAndIgnoresTheMouseLock) {
  InvGame g(Room(), {}, false);
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  g.MoveTo({300, 250});
  g.e.MouseBlocked = true;
  // The two calls differ only in the last argument: with false the mouse lock refuses the drag,
  // with true it starts anyway.
  StartDrag(g.e, g.BoxPart(1, "mcDragBox"), false);
  EXPECT_FALSE(g.Inv().Dragging);
  StartDrag(g.e, g.BoxPart(1, "mcDragBox"), true);
  ASSERT_TRUE(g.Inv().Dragging);
  rt::Node* drag = g.BoxPart(1, "mcDragBox");
  // Stage bounds are compared because the copy's X and Y are its corner in the box. A 40 x 30 copy
  // centred on (300, 250) spans x 280 to 320 and y 235 to 265.
  const rt::Rect r = drag->GetBounds(nullptr);
  EXPECT_NEAR(r.X + r.Width / 2, 300, 1e-9);
  EXPECT_NEAR(r.Y + r.Height / 2, 250, 1e-9);
}

}  // namespace
}  // namespace eng
