// The inventory boxes: registration and its warnings, the two copies of a shown object,
// the held list with its stacks, passes and owner filter (a table), inserting and taking
// used-up objects out, the bar under a screen, and the page buttons.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/actions.h"
#include "engine/utils.h"
#include "tests/ui/inventory_fixture.h"

namespace eng {
namespace {

using test::InvGame;
using test::Obj;

// Objects A to E in a row across the room.
std::vector<Obj> Letters(int n = 5) {
  // With the default n the loop gives A at x = 60 up to E at x = 300, all at y = 100. The ID is
  // the single letter, which the tests then use with Item and Take.
  std::vector<Obj> objs;
  for (int k = 0; k < n; ++k)
    objs.push_back({std::string(1, static_cast<char>('A' + k)), 60.0 + 60 * k, 100});
  return objs;
}

// Joins the IDs in list order, which is not box order: used-up entries and objects the owner
// filter hides are still in Items, so this can be longer than what Shown gives.
std::string List(const Inventario& inv) {
  std::string ids;
  for (const SceneItem* item : inv.Items) ids += (ids.empty() ? "" : ";") + item->ID;
  return ids;
}

TEST(Boxes, RegistrationWiresTheHitAreaAndTakesThePointerFromTheParts) {
  InvGame g(Letters());
  ASSERT_TRUE(g.Load());
  Inventario& inv = g.Inv();
  ASSERT_EQ(inv.nBoxes, 26);
  // One box from each row: box 1 is in the upper row, box 14 in the lower.
  for (int k : {1, 14}) {
    rt::Node* fondo = g.BoxPart(k, "mcFondo");
    EXPECT_FALSE(fondo->Visible) << k;  // an empty box
    EXPECT_TRUE(fondo->MouseEnabled && !fondo->MouseChildren && fondo->ButtonMode) << k;
    for (rt::EventType t :
         {rt::EventType::MouseDown, rt::EventType::RollOver, rt::EventType::RollOut})
      EXPECT_TRUE(fondo->HasEventListener(t)) << k;
    EXPECT_EQ(fondo->GetProp("Position").AsText(), k == 1 ? "UP" : "DOWN");
    for (const char* part : {"mcShowBox", "mcDragBox"}) {
      EXPECT_FALSE(g.BoxPart(k, part)->MouseEnabled) << part;
      EXPECT_FALSE(g.BoxPart(k, part)->MouseChildren) << part;
      // The Parent property has to lead to the same node as the background's real parent, so all
      // the parts of a box agree on the box they belong to.
      EXPECT_EQ(g.BoxPart(k, part)->GetProp("Parent").AsNode(), fondo->Parent()) << part;
    }
    EXPECT_FALSE(g.BoxPart(k, "mcDragBox")->ChildByName("mcBorder")->Visible);
    EXPECT_FALSE(g.BoxPart(k, "mcBorde")->Visible);
    EXPECT_FALSE(g.BoxPart(k, "txtCounter")->Visible);
    EXPECT_FALSE(g.BoxPart(k, "txtCounter")->MouseEnabled);
    // BoxPart counts boxes from 1, while Boxes and BoxIndex count from 0, hence the k - 1.
    EXPECT_EQ(inv.Boxes[k - 1].BoxIndex, k - 1);
    EXPECT_EQ(inv.Boxes[k - 1].Row, k == 1 ? "UP" : "DOWN");
  }
  const rt::Node* show = g.BoxPart(1, "mcShowBox");
  const rt::Node* drag = g.BoxPart(1, "mcDragBox");
  EXPECT_EQ(drag->Width(), show->Width());
  EXPECT_EQ(drag->Height(), show->Height());
  EXPECT_EQ(drag->X, show->X);
  // A complete stage and complete boxes must log neither kind of warning; the next test takes a
  // part away to provoke them.
  EXPECT_FALSE(g.LoggedStart("WARNING: the inventory box"));
  EXPECT_FALSE(g.LoggedStart("WARNING: the stage has no"));
}

TEST(Boxes, AMissingPartIsReportedAndTheBoxKeepsItsNumber) {
  rt::Player player;
  test::World w(player);
  test::InventorySymbols(player);
  // A box symbol with the shown part, the drag part and the background, but without mcBorde.
  test::Shaped(player, "BoxWithoutBorder", {},
               {test::Kid("mcShowBox", "InvShow"), test::Kid("mcDragBox", "InvDragBox"),
                test::Kid("mcFondo", "InvFondo")});
  auto broken = player.CreateClip("BoxWithoutBorder", "mcBoxRoto");
  auto whole = player.CreateClip("InvBox", "mcBoxEntero");
  w.root->AddChild(broken);
  w.root->AddChild(whole);
  Inventario& inv = *w.engine.Inventory;
  // The incomplete box goes in first, so the whole one can only get index 1 if the incomplete one
  // still took index 0.
  inv.AddBox(w.engine, broken.get(), "UP");
  inv.AddBox(w.engine, whole.get(), "UP");
  EXPECT_TRUE(
      w.Logged("WARNING: the inventory box mcBoxRoto has no mcBorde; what needs it is skipped"));
  EXPECT_EQ(inv.Boxes[1].BoxIndex, 1);
  EXPECT_EQ(inv.Boxes[0].Borde, nullptr);
  // The engine fixture's stage has a probe but no bar: one warning, at the first box.
  int warnings = 0;
  // The lines are counted because a plain lookup in the log could not tell one warning from one
  // per box; two boxes were added, one warning is expected.
  for (const std::string& line : w.log)
    if (line.starts_with("WARNING: the stage has no inventory background mcFondoInventario"))
      ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_FALSE(w.LoggedStart("WARNING: the stage has no drop probe"));
}

TEST(Boxes, AShownObjectHasTwoCopiesStoppedOnItsInventoryLook) {
  InvGame g(Letters());
  ASSERT_TRUE(g.Load());
  SceneItem* a = g.Item("A");
  // Set before the take, because taking the object is what makes the copies and puts their graph
  // on this label, frame 2 here.
  a->curGraphFrame = "Brillo";
  g.Take({"A"});
  Inventario& inv = g.Inv();
  rt::Node* show = g.BoxPart(1, "mcShowBox");
  rt::Node* drag = g.BoxPart(1, "mcDragBox");
  // The copy in the shown part has the suffix _x and the one in the drag part _y, so the two can
  // be told apart by name.
  rt::Node* shown = show->ChildByName("mcA_x");
  rt::Node* dragged = drag->ChildByName("mcA_y");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(dragged, nullptr);
  EXPECT_EQ(inv.ShowItemMovies[0], shown);
  EXPECT_EQ(inv.DragItemMovies[0], dragged);
  EXPECT_EQ(a->ShowItemMovie, shown);
  EXPECT_EQ(a->BoxIndex, 0);
  // The copy's Parent property skips the part it sits in and gives the box itself, as the parts'
  // own property does.
  EXPECT_EQ(shown->GetProp("Parent").AsNode(), show->Parent());
  for (rt::Node* copy : {shown, dragged}) {
    rt::Clip* clip = copy->AsClip();
    EXPECT_EQ(clip->ClassName(), a->ExportMovieName);
    EXPECT_EQ(clip->CurrentFrame(), clip->FrameOfLabel("Inventory"));
    rt::Clip* graph = copy->ChildByName("mcGraph")->AsClip();
    EXPECT_EQ(graph->CurrentFrame(), 2);
    EXPECT_FALSE(graph->IsPlaying());
    EXPECT_EQ(graph->GetProp("Task").As<Task>(), g.e.NullTask);
    EXPECT_FALSE(copy->ChildByName("mcDrag")->Visible);
  }
  // Stretched to the shown part's height and width, and laid over it.
  const rt::Rect area = show->GetBounds(show);
  // Both rectangles are measured in the shown part's own space, so any scale on the box or its
  // parts cancels out. The copy is scaled to fit, so the comparison allows for rounding.
  const rt::Rect at = shown->GetBounds(show);
  EXPECT_NEAR(at.Width, area.Width, 1e-9);
  EXPECT_NEAR(at.Height, area.Height, 1e-9);
  EXPECT_NEAR(at.X, area.X, 1e-9);
  EXPECT_TRUE(g.BoxPart(1, "mcFondo")->Visible);
  // The object's own clip in the room is hidden once it is held; only the copies are seen.
  EXPECT_FALSE(a->mc->Visible);
  EXPECT_EQ(inv.nBoxesVisible, 1);
}

TEST(Boxes, AMissingGraphLabelIsLoggedAndTheCopyStaysOnItsFrame) {
  InvGame g(Letters());
  ASSERT_TRUE(g.Load());
  // The graph has no such label. This is not fatal: the message is logged, the graph stays on
  // frame 1 and the game goes on, unlike a copy with no graph at all.
  g.Item("A")->curGraphFrame = "Roto";
  g.Take({"A"});
  EXPECT_TRUE(g.Logged("No se ha definido el label: Roto para el item: A"));
  EXPECT_EQ(g.Inv().ShowItemMovies[0]->ChildByName("mcGraph")->AsClip()->CurrentFrame(), 1);
  EXPECT_FALSE(g.e.GameOver);
}

TEST(Boxes, ACopyThatCannotBeMadeOrHasNoGraphStopsTheEngine) {
  // Two ways to end up without a graph: a symbol that cannot be created, and one that can but has
  // no mcGraph inside. Both must give the same message and set GameOver.
  for (const char* cls : {"NoSuchSymbol", "InvProbe"}) {
    InvGame g(Letters());
    ASSERT_TRUE(g.Load());
    g.Item("A")->ExportMovieName = cls;
    g.Take({"A"});
    EXPECT_TRUE(
        g.Logged("No se encontró el movie Graph en el item: A revisar los frames del item y "
                 "verificar que los movies se llamen : mcGraph!!!!!!!!!!"))
        << cls;
    EXPECT_TRUE(g.e.GameOver) << cls;
  }
}

TEST(Boxes, AnObjectWithoutAClipIsRefusedByItsID) {
  InvGame g(Letters());
  ASSERT_TRUE(g.Load());
  // An object with no clip has nothing to copy into a box, so AddItem must refuse it and leave
  // both the count and its InInventory flag as they were.
  SceneItem* mouse = g.Item(test::kInvMouse);
  g.Inv().AddItem(g.e, *mouse);
  EXPECT_TRUE(g.Logged("FATAL ERROR: El movie:" + std::string(test::kInvMouse) +
                       "no tiene el frame 'Inventory'"));
  EXPECT_EQ(g.Inv().nItems, 0);
  EXPECT_FALSE(mouse->InInventory);
}

// ------------------------------------------------------------ the held list (a table)

struct HeldCase {
  // Also becomes the test's name, so it may hold only letters, digits and underscores and must be
  // unique in the table.
  const char* Name;
  // Runs on a loaded game with objects A to E and nothing held. It may make its own checks between
  // steps, for states that the final comparison cannot see.
  std::function<void(InvGame&)> Play;
  const char* Shown;  // the boxes' objects in box order
  const char* List;   // the inventory's list, newest first
  // Optional; it runs after the boxes and the list have been compared. Left empty, it is skipped.
  std::function<void(InvGame&)> Check = {};
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of HeldCase. Without it a failure would show the struct's raw bytes.
void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << c.Name;
}

// Uses the object up. Its entry stays in the list, only marked, until RemoveUsedItem takes it out;
// that is why List can still name it after Shown no longer does.
void Drop(InvGame& g, const char* id, bool refresh = true) {
  g.Inv().DropItem(g.e, *g.Item(id), refresh);
}

// Each row gives what is shown and what is listed separately, since places, the owner filter and
// used-up entries make the two differ.
const HeldCase kHeld[] = {
    {"AStackTakenAHundredTimesShows99",
     [](InvGame& g) {
       // The flag must be set before the first take. The hundredth take would make the count 100,
       // but it stops at 99, and the list still has one entry.
       g.Item("A")->InvMultiple = true;
       for (int k = 0; k < 100; ++k) g.Take({"A"});
     },
     "A", "A",
     [](InvGame& g) {
       EXPECT_EQ(g.Item("A")->InvMultipleCount, 99);
       EXPECT_TRUE(g.BoxPart(1, "txtCounter")->Visible);
       EXPECT_EQ(g.BoxPart(1, "txtCounter")->AsText()->Text(), "99");
     }},
    {"AStackOfOneShowsNoCounterAndOfTwoShowsIt",
     [](InvGame& g) {
       g.Item("A")->InvMultiple = true;
       g.Take({"A"});
       EXPECT_FALSE(g.BoxPart(1, "txtCounter")->Visible);
       g.Take({"A"});
     },
     "A", "A", [](InvGame& g) { EXPECT_EQ(g.BoxPart(1, "txtCounter")->AsText()->Text(), "2"); }},
    {"AHeldObjectTakenAgainAddsNoEntryAndComesFirst",
     [](InvGame& g) {
       // The list goes A, then B;A, then A;B: the third take moves the old entry to the head and
       // adds no second one.
       g.Take({"A", "B", "A"});
     },
     "A;B", "A;B"},
    {"TakenAgainWithoutMoveToFrontItKeepsItsPlace",
     [](InvGame& g) {
       g.Take({"A", "B"});
       // The third argument set to false turns off the move to the front, so the list stays B;A.
       g.Inv().AddItem(g.e, *g.Item("A"), false);
     },
     "B;A", "B;A"},
    {"AUsedUpObjectTakenAgainComesBackAtTheHead",
     [](InvGame& g) {
       g.Take({"A", "B"});
       // A leaves the boxes but its entry keeps its place behind B. Taking it again revives that
       // entry and moves it to the head.
       Drop(g, "A");
       EXPECT_EQ(g.Shown(), "B");
       g.Take({"A"});
     },
     "A;B", "A;B"},
    {"AUsedUpObjectTakenAgainWithoutMoveToFrontKeepsItsPlace",
     [](InvGame& g) {
       g.Take({"A", "B"});
       Drop(g, "A");
       g.Inv().AddItem(g.e, *g.Item("A"), false);
     },
     "B;A", "B;A"},
    {"FirstPlacesComeBeforeNewerObjects",
     [](InvGame& g) {
       // The flags change the boxes and not the list. The list is D;C;B;A; A is placed first, B
       // second, and then the rest follow in list order, D and C.
       g.Item("A")->AlwaysFirstInInventory = true;
       g.Item("B")->AlwaysSecondInInventory = true;
       g.Take({"A", "B", "C", "D"});
     },
     "A;B;D;C", "D;C;B;A"},
    {"FirstAndThirdPlacesFillTwoBoxes",
     [](InvGame& g) {
       // An object with two place flags is placed once for each: A fills boxes 1 and 2, then C and
       // B follow. The list still holds A once.
       g.Item("A")->AlwaysFirstInInventory = g.Item("A")->AlwaysThirdInInventory = true;
       g.Take({"A", "B", "C"});
     },
     "A;A;C;B", "C;B;A"},
    {"WithDisplayOwnerOnlyTheCharactersObjectsShow",
     [](InvGame& g) {
       // Makes E's clip the current character, so a plain take records it as the owner. B gets
       // another owner by name.
       g.e.curScene->Personaje = g.Item("E")->mc;
       g.Take({"A"});  // owned by the current character
       g.Inv().AddItem(g.e, *g.Item("B"), true, std::string("mcOtro"));
       g.Take({"C"});
       // An object with no owner is hidden too when DisplayOwner is set, just like one that
       // belongs to someone else.
       g.Item("C")->Owner.reset();  // held without an owner
       g.Inv().DisplayOwner = true;
       // The owner and DisplayOwner were written directly, which refills no box, so the refresh
       // has to be asked for.
       g.Inv().RefreshInventory(g.e);
     },
     "A", "C;B;A"},
    {"WithoutDisplayOwnerOnlyForcedOwnersFilter",
     [](InvGame& g) {
       g.e.curScene->Personaje = g.Item("E")->mc;
       g.Take({"A"});
       // B and C have the same foreign owner; only B has ForceOwner, so only B is hidden while
       // DisplayOwner is off.
       g.Item("B")->ForceOwner = true;
       g.Inv().AddItem(g.e, *g.Item("B"), true, std::string("mcOtro"));
       g.Inv().AddItem(g.e, *g.Item("C"), true, std::string("mcOtro"));
     },
     "C;A", "C;B;A"},
    {"AnInsertTakesItsAnchorsPlaceAndRefreshesFromItsBox",
     [](InvGame& g) {
       g.Take({"A", "B", "C"});
       rt::Node* first = g.Inv().ShowItemMovies[0];
       // The list is C;B;A and B is at index 1. D takes index 1 and pushes B and A back, giving
       // C;D;B;A. Box 1 lies before that place, so its copy must be the very same node.
       g.Inv().InsertItem(g.e, *g.Item("D"), "B");
       EXPECT_EQ(g.Inv().ShowItemMovies[0], first);  // the boxes before the anchor's keep theirs
       EXPECT_TRUE(g.Item("D")->InInventory);
       EXPECT_TRUE(g.Item("D")->mc->Visible);  // its clip is left as it is
     },
     "C;D;B;A", "C;D;B;A"},
    {"AnInsertNextToAnObjectNotHeldIsAnAdd",
     [](InvGame& g) {
       g.Take({"A"});
       // B is not in the list, so there is no place to take and D goes to the head.
       g.Inv().InsertItem(g.e, *g.Item("D"), "B");
     },
     "D;A", "D;A"},
    {"RemovingAUsedUpObjectReindexesTheBoxesWithoutARefresh",
     [](InvGame& g) {
       g.Take({"A", "B", "C"});
       Drop(g, "B");
       rt::Node* second = g.Inv().ShowItemMovies[1];
       // The list is still C;B;A with B marked as used. Box 2 shows A, whose place in the list is
       // 2.
       EXPECT_EQ(g.Inv().Boxes[1].ListIndex, 2);
       // Erasing B moves A from place 2 to place 1. The box must follow, or it would point past
       // the list's end, and it does so while keeping the same copy.
       g.Inv().RemoveUsedItem(*g.Item("B"));
       EXPECT_EQ(g.Inv().Boxes[1].ListIndex, 1);
       EXPECT_EQ(g.Inv().ShowItemMovies[1], second);
       EXPECT_FALSE(g.Item("B")->Used || g.Item("B")->InInventory);
       g.Inv().RemoveUsedItem(*g.Item("A"));  // still held: nothing changes
     },
     "C;A", "C;A"},
    {"AnObjectUsedUpOrMovedKeepsNoPointerToACopyTakenOutOfItsBox",
     [](InvGame& g) {
       // The boxes show C;B;A. With C gone, B moves to box 1 and A to box 2 and their copies are
       // made anew, so each ShowItemMovie must follow or be cleared.
       g.Take({"A", "B", "C"});
       Drop(g, "C");  // the newest, in the first box: the others move up a box
     },
     "B;A", "C;B;A",
     [](InvGame& g) {
       EXPECT_EQ(g.Item("C")->ShowItemMovie, nullptr);
       EXPECT_EQ(g.Item("B")->ShowItemMovie, g.Inv().ShowItemMovies[0]);
       EXPECT_EQ(g.Item("A")->ShowItemMovie, g.Inv().ShowItemMovies[1]);
     }},
};

// Adds nothing of its own; TEST_P needs a fixture class that carries the parameter.
class HeldObjects : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldObjects, ShowInTheirBoxes) {
  const HeldCase& c = GetParam();
  InvGame g(Letters());
  ASSERT_TRUE(g.Load());
  c.Play(g);
  EXPECT_EQ(g.Shown(), c.Shown);
  EXPECT_EQ(List(g.Inv()), c.List);
  // nItems counts the used-up entries as well, so it must match the list's size and not the number
  // of filled boxes.
  EXPECT_EQ(g.Inv().nItems, static_cast<int>(g.Inv().Items.size()));
  if (c.Check) c.Check(g);
}

INSTANTIATE_TEST_SUITE_P(Inventory, HeldObjects, ::testing::ValuesIn(kHeld),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Boxes, The27thObjectIsHeldButNotShownAndADropOnlyMarksItUsed) {
  std::vector<Obj> objs;
  // One object more than the 26 boxes. Newest come first, so O27 to O2 fill the boxes and O1, the
  // oldest, is left over.
  for (int k = 1; k <= 27; ++k) objs.push_back({"O" + std::to_string(k), 20.0 * k, 150});
  InvGame g(objs);
  ASSERT_TRUE(g.Load());
  for (int k = 1; k <= 27; ++k) g.Inv().AddItem(g.e, *g.Item("O" + std::to_string(k)));
  EXPECT_EQ(g.Inv().nBoxesVisible, 26);
  SceneItem* oldest = g.Item("O1");
  EXPECT_TRUE(oldest->InInventory);
  EXPECT_EQ(g.Inv().FindBox(*oldest), -1);
  EXPECT_EQ(g.Inv().FindBox(*g.Item("O27")), 0);
  // The drop must report success with 1 even though the object has no box to clear.
  EXPECT_EQ(g.Inv().DropItem(g.e, *oldest), 1);
  EXPECT_TRUE(oldest->Used);
  EXPECT_TRUE(oldest->InInventory);  // only marked
  EXPECT_EQ(g.Inv().nBoxesVisible, 26);
}

TEST(Boxes, ARefreshUnderAShownScreenHidesTheBarAndCancelsTheSelection) {
  InvGame g(Letters());
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  // Selects the object, so that the refresh below has a selection to cancel.
  g.TapBox(1);
  ASSERT_TRUE(g.Inv().Dragging);
  // The engine only gets a pointer to this local task. It is set back to null right after the
  // refresh, so the later refreshes run without a screen and nothing points to the task when the
  // test ends.
  Task screen("PANTALLA", "SCREEN", "", "", nullptr);
  g.e.ScreenTask = &screen;
  g.Inv().RefreshInventory(g.e);
  g.e.ScreenTask = nullptr;
  EXPECT_FALSE(g.Inv().Visible);
  EXPECT_FALSE(g.w.root->ChildByName("mcFondoInventario")->Visible);
  EXPECT_FALSE(g.w.root->ChildByName("mcBox1")->Visible);
  EXPECT_FALSE(g.Inv().Dragging);
  // Without a screen a refresh leaves a hidden bar hidden, and shows a shown one.
  g.Inv().RefreshInventory(g.e);
  EXPECT_FALSE(g.w.root->ChildByName("mcBox1")->Visible);
  // Only this call brings the bar back; a refresh alone follows the Visible state it finds.
  ShowInventory(g.e, true);
  g.Inv().RefreshInventory(g.e);
  EXPECT_TRUE(g.w.root->ChildByName("mcBox1")->Visible);
}

TEST(Boxes, HidingTheBarCancelsASelectionAndPutsTheDragPartBack) {
  InvGame g(Letters());
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  // The tap selects A and lights the box's border, the state that hiding the bar has to undo
  // completely.
  g.TapBox(1);
  rt::Node* drag = g.BoxPart(1, "mcDragBox");
  ASSERT_TRUE(g.Inv().Dragging);
  EXPECT_TRUE(g.BoxPart(1, "mcBorde")->Visible);
  ShowInventory(g.e, false);
  EXPECT_FALSE(g.Inv().Dragging);
  EXPECT_EQ(g.Inv().ItemDragged, nullptr);
  EXPECT_EQ(g.Inv().BoxDragged, -1);
  EXPECT_FALSE(g.BoxPart(1, "mcBorde")->Visible);
  // The drag part goes back to being transparent and level with the shown part, ready for the next
  // selection.
  EXPECT_EQ(drag->Alpha, 0);
  EXPECT_EQ(drag->Y, g.BoxPart(1, "mcShowBox")->Y);
  EXPECT_TRUE(g.Inv().swAuxDrag);
  EXPECT_TRUE(g.Inv().AnulaBoxOnPress);
}

TEST(Boxes, PageButtonsFollowTheObjectsBeyondTheBoxes) {
  std::vector<Obj> objs;
  for (int k = 1; k <= 28; ++k) objs.push_back({"O" + std::to_string(k), 20.0 * k, 150});
  InvGame g(objs);
  ASSERT_TRUE(g.Load());
  Inventario& inv = g.Inv();
  rt::Node* buttons[4];
  for (int k = 0; k < 4; ++k) {
    auto b = g.player.CreateClip("Blank", "btnPagina" + std::to_string(k));
    buttons[k] = b.get();
    g.w.root->AddChild(b);
  }
  // The first two are the previous and next buttons. The other two show while their counterpart is
  // hidden: with nothing held both are visible, and the fourth goes when the next button appears.
  inv.SetPageButtons(buttons[0], buttons[1], buttons[2], buttons[3]);
  EXPECT_FALSE(buttons[0]->Visible || buttons[1]->Visible);
  EXPECT_TRUE(buttons[2]->Visible && buttons[3]->Visible);
  for (int k = 1; k <= 20; ++k) inv.AddItem(g.e, *g.Item("O" + std::to_string(k)));
  EXPECT_FALSE(buttons[1]->Visible);  // everything fits
  // With no further page the index is 0, the same value as the first page.
  EXPECT_EQ(inv.NextPageIndex(g.e), 0);
  for (int k = 21; k <= 28; ++k) inv.AddItem(g.e, *g.Item("O" + std::to_string(k)));
  EXPECT_TRUE(buttons[1]->Visible);
  EXPECT_FALSE(buttons[3]->Visible);
  EXPECT_FALSE(buttons[0]->Visible);
  // The 26 boxes hold list places 0 to 25, so the next page starts at 26.
  EXPECT_EQ(inv.NextPageIndex(g.e), 26);
  EXPECT_EQ(inv.PrevPageIndex(g.e), 0);
  inv.RefreshInventory(g.e, 0, 2);  // a later page: two objects before the first box
  EXPECT_TRUE(buttons[0]->Visible);
  // The page starts at place 2, and a full page of 26 back would lie before the list's start, so
  // the first page's 0 is given.
  EXPECT_EQ(inv.PrevPageIndex(g.e), 0);
}

// 28 objects taken one by one, the first of them the map (always first): it keeps box 1 on
// every page, so the page's place cannot be read from the first box.
struct PagedGame {
  // The buttons are put into the bar before Load, which is when the inventory picks them up;
  // SetPageButtons is not called here.
  PagedGame() : g(Objects()) {
    test::Shaped(g.player, "PageButton", {test::Box(0, 0, 40, 40, 0)});
    rt::Node* bar = g.w.root->ChildByName("mcFondoInventario");
    for (auto [name, x] : {std::pair{"mcPrevPageButton", 700.0}, {"mcNextPageButton", 750.0}}) {
      auto button = g.player.CreateClip("PageButton", name);
      button->X = x;
      button->Y = -40;
      bar->AddChild(button);
    }
    // Over the room, as the game's bar is; its own area lets taps through to the boxes.
    g.w.root->SetChildIndex(bar, g.w.root->NumChildren() - 1);
    bar->MouseEnabled = false;
  }
  // Static because the constructor calls it to build g, before any member exists.
  static std::vector<Obj> Objects() {
    std::vector<Obj> objs;
    for (int k = 1; k <= 28; ++k) objs.push_back({"O" + std::to_string(k), 20.0 * k, 150});
    return objs;
  }
  // The flag is set before the first add, so O1 is in box 1 from the start. Being added first it
  // ends up last in the list, at place 27.
  bool Load() {
    if (!g.Load()) return false;
    g.Item("O1")->AlwaysFirstInInventory = true;
    for (int k = 1; k <= 28; ++k) g.Inv().AddItem(g.e, *g.Item("O" + std::to_string(k)));
    return true;
  }
  rt::Node* Button(bool next) { return next ? g.Inv().NextPageButton : g.Inv().PrevPageButton; }
  // A tap on a page button's middle.
  void Turn(bool next) { g.TapAt({(next ? 750.0 : 700.0) + 20, 390 - 40 + 20}); }
  // The ID in box k, counted from 1, or an empty string when the box holds nothing.
  std::string Box(int k) {
    const SceneItem* item = g.Inv().Boxes[static_cast<size_t>(k - 1)].Item;
    return item ? item->ID : "";
  }
  test::InvGame g;
};

TEST(Boxes, PagesReachEveryHeldObjectAndComeBackToTheNewest) {
  PagedGame p;
  ASSERT_TRUE(p.Load());
  Inventario& inv = p.g.Inv();
  ASSERT_NE(p.Button(true), nullptr);
  ASSERT_NE(p.Button(false), nullptr);
  // The first page: the map, then the 25 newest; the two oldest wait on the next page.
  EXPECT_EQ(p.Box(1), "O1");
  EXPECT_EQ(p.Box(2), "O28");
  EXPECT_EQ(p.Box(26), "O4");
  EXPECT_TRUE(p.Button(true)->Visible);
  EXPECT_FALSE(p.Button(false)->Visible);
  EXPECT_EQ(inv.FindBox(*p.g.Item("O2")), -1);

  p.Turn(true);
  // The map is shown again in box 1, then the two objects the first page had no room for.
  EXPECT_EQ(p.g.Shown(), "O1;O3;O2");
  EXPECT_FALSE(p.Button(true)->Visible);
  EXPECT_TRUE(p.Button(false)->Visible);
  EXPECT_GE(inv.FindBox(*p.g.Item("O2")), 0);

  // Back: the newest again, though the map in box 1 lies at the list's end.
  p.Turn(false);
  EXPECT_EQ(p.Box(2), "O28");
  EXPECT_EQ(p.Box(26), "O4");
  EXPECT_FALSE(p.Button(false)->Visible);
  // Taking an object shows the first page, as every refresh does.
  p.Turn(true);
  // The drop is made from the second page; its refresh starts at the list's head, so box 2 shows
  // O28 again.
  inv.DropItem(p.g.e, *p.g.Item("O3"));
  EXPECT_EQ(p.Box(2), "O28");
}

TEST(Boxes, APageButtonTappedWhileAnObjectIsSelectedDropsItThereAndTurnsNothing) {
  PagedGame p;
  ASSERT_TRUE(p.Load());
  // Box 3 holds O27, after the map in box 1 and O28 in box 2.
  p.g.TapBox(3);
  ASSERT_EQ(p.g.Inv().ItemDragged, p.g.Item("O27"));
  p.Turn(true);
  EXPECT_FALSE(p.g.Inv().Dragging);
  EXPECT_EQ(p.Box(26), "O4");  // still the first page
  // With the selection gone, the same tap now turns the page, which shows that the button itself
  // was working the first time.
  p.Turn(true);
  EXPECT_EQ(p.g.Shown(), "O1;O3;O2");
}

TEST(Boxes, APageWithNothingMoreToShowOffersNoTurn) {
  PagedGame p;
  // Loads the inner game only: PagedGame's own Load would take all 28 objects, and this test needs
  // exactly 26.
  ASSERT_TRUE(p.g.Load());
  // 26 objects, the map among them: all have a box, the map's entry at the list's end is no
  // reason for a second page.
  p.g.Item("O1")->AlwaysFirstInInventory = true;
  for (int k = 1; k <= 26; ++k) p.g.Inv().AddItem(p.g.e, *p.g.Item("O" + std::to_string(k)));
  // The map has box 1 and O26 to O2, 25 objects, fill boxes 2 to 26. Only the map's own entry is
  // left at the list's end, and it is already shown.
  EXPECT_EQ(p.Box(26), "O2");
  EXPECT_FALSE(p.Button(true)->Visible);
  EXPECT_FALSE(p.Button(false)->Visible);
}

}  // namespace
}  // namespace eng
