// The captions of boxes and targets: which text a target's caption takes (a table), the
// locks that keep it down, the box under the pointer or under the drag copy, the box
// handlers' gates, and what the pointer's lift clears in each input mode. Expectations stay
// at the balloon's text, its visibility and its source word.
#include <gtest/gtest.h>

#include <ostream>

#include "flow/keywords.h"
#include "tests/ui/inventory_fixture.h"

namespace eng {
namespace {

using test::Declared;
using test::DeclareFlow;
using test::InvGame;
using test::Obj;

std::vector<Obj> Room() {
  return {{"A", 60, 100}, {"B", 120, 100}, {"T", 300, 200}};
}

struct CaptionCase {
  const char* Name;
  bool Held;  // the target is in a box
  bool WithFlow = true;
  const char* Message = "";   // the flow's first caption
  const char* Message2 = "";  // the flow's second caption
  const char* Click = "";     // the caption of the target's click flow
  const char* Own = "Texto T";
  bool ShowMessage = true, ShowMessage2 = true;
  const char* Shown = "";  // the balloon's text, "" when none shows
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
  *os << c.Name;
}

const CaptionCase kCaptions[] = {
    {"TheFlowsCaption", false, true, "Abrir", "", "", "Texto T", true, true, "Abrir"},
    {"AFlowCaptionThatIsTheIDNeverShows", false, true, "T", "", "", "Texto T", true, true, ""},
    {"WithoutAFlowCaptionTheObjectsOwn", false, true, "", "", "", "Texto T", true, true, "Texto T"},
    {"AnOwnCaptionThatIsTheIDNeverShows", false, true, "", "", "", "T", true, true, ""},
    {"BothEmptyShowNothing", false, true, "", "", "", "", true, true, ""},
    {"AFlowThatHidesItsCaption", false, true, "Abrir", "", "", "Texto T", false, true, ""},
    {"ARoomTargetWithoutAFlow", false, false},
    {"AHeldTargetTakesTheSecondCaption", true, true, "Abrir", "Combinar", "Mirar", "Texto T", true,
     true, "Combinar"},
    {"AHeldTargetThenItsClickFlowsCaption", true, true, "Abrir", "", "Mirar", "Texto T", true, true,
     "Mirar"},
    {"AHeldTargetThenItsOwnCaption", true, true, "Abrir", "", "", "Texto T", true, true, "Texto T"},
    {"AHeldTargetWhoseFlowHidesItsSecondCaption", true, true, "", "Combinar", "", "Texto T", true,
     false, ""},
    {"AHeldTargetWithoutAFlow", true, false},
};

class TargetCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(TargetCaptions, ShowTheirText) {
  const CaptionCase& c = GetParam();
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    DeclareFlow(e, Declared(s, "T"), "A", {{"S", "DUMMY", "", "START"}});
    DeclareFlow(e, Declared(s, "T"), "MOUSE", {{"S", "DUMMY", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  SceneItem* target = g.Item("T");
  target->Messages[1] = c.Own;
  Friend* flow = g.Flow("T", "A");
  flow->Messages[1] = c.Message;
  flow->Messages2[1] = c.Message2;
  flow->ShowMessage = c.ShowMessage;
  flow->ShowMessage2 = c.ShowMessage2;
  target->MouseFriend->Messages[1] = c.Click;
  if (c.Held) g.Take({"T"});
  ShowItemCaption(g.e, g.Item("A"), target, c.WithFlow ? flow : nullptr, true);
  EXPECT_EQ(g.Balloon(), c.Shown);
  if (*c.Shown) {
    EXPECT_EQ(g.e.LastPopUpSource, "DRAG_ITEM");
  }
  EXPECT_EQ(g.Inv().ItemRolled, target);
  EXPECT_TRUE(g.e.SobreItem);
  EXPECT_EQ(g.Inv().LabelFromDragHit, c.Held && *c.Shown);
  EXPECT_EQ(g.Logged("WARNING: No se encontró a Mouse como amigo o no se destruyeron los eventos "
                     "para el item: T"),
            !c.Held && !c.WithFlow);
}

INSTANTIATE_TEST_SUITE_P(Inventory, TargetCaptions, ::testing::ValuesIn(kCaptions),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Captions, NoTargetCaptionShowsUnderALockTheVerbMenuOrAMainFlow) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    DeclareFlow(e, Declared(s, "T"), "MOUSE", {{"S", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  SceneItem* target = g.Item("T");
  Friend* flow = target->MouseFriend;
  auto tryCaption = [&] {
    g.Inv().ItemRolled = nullptr;
    ShowItemCaption(g.e, nullptr, target, flow);
    return g.Inv().ItemRolled == target && g.Balloon() == "Texto T";
  };
  g.e.MouseBlocked = true;
  EXPECT_FALSE(tryCaption());
  g.e.MouseBlocked = false;
  g.e.MouseDisabled = true;
  EXPECT_FALSE(tryCaption());
  g.e.MouseDisabled = false;
  g.w.root->ChildByName("mcMenuScene")->Visible = true;
  EXPECT_FALSE(tryCaption());
  g.w.root->ChildByName("mcMenuScene")->Visible = false;
  flow->TargetItem = target;
  StartFlow(g.e, flow, {}, target);
  EXPECT_FALSE(tryCaption());
  StopAllTasks(g.e, flow);
  EXPECT_TRUE(tryCaption());
  // The roll-out hides it, unless the mouse is locked.
  g.e.MouseBlocked = true;
  HideItemCaption(g.e, nullptr, target, flow);
  EXPECT_EQ(g.Balloon(), "Texto T");
  EXPECT_FALSE(g.e.SobreItem);
  EXPECT_EQ(g.Inv().ItemRolled, nullptr);
  g.e.MouseBlocked = false;
  HideItemCaption(g.e, nullptr, target, flow);
  EXPECT_EQ(g.Balloon(), "");
}

TEST(Captions, TheBoxUnderThePointerNamesItsObject) {
  InvGame g(Room());
  ASSERT_TRUE(g.Load());
  g.Take({"A", "B"});
  g.MoveTo(g.BoxPoint(2));
  EXPECT_EQ(g.Balloon(), "Texto A");
  EXPECT_EQ(g.e.LastPopUpSource, "INV");
  g.MoveTo({400, 300});
  EXPECT_EQ(g.Balloon(), "");  // the roll-out of the box
  // With every input lock on, the frame's check shows nothing.
  g.e.MouseDisabled = g.e.MenuSceneBlocked = g.e.WalkBlocked = true;
  g.player.PostPointerMove(g.BoxPoint(1).X, g.BoxPoint(1).Y);
  OnBoxRollOut(g.e, 0);
  CheckBoxRollOver(g.e);
  EXPECT_EQ(g.Balloon(), "");
}

TEST(Captions, TheBoxHandlersKeepQuietDuringFlowsAndDialogues) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    DeclareFlow(e, Declared(s, "T"), "LARGO", {{"S", "DATA", "", "START"}});
    DeclareFlow(e, Declared(s, "T"), "LIBRE", {{"S", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  g.Take({"A"});
  Friend* main = g.Flow("T", "LARGO");
  StartFlow(g.e, main, {}, main->Item);
  OnBoxRollOver(g.e, 0);
  EXPECT_EQ(g.Balloon(), "");
  StopAllTasks(g.e, main);
  OnBoxRollOver(g.e, 0);
  EXPECT_EQ(g.Balloon(), "Texto A");
  // A dialogue of a free flow lets the roll-over through but holds every roll-out.
  Friend* free = g.Flow("T", "LIBRE");
  StartFlow(g.e, free, {}, free->Item, true);
  g.e.DialogTask = free->FindTask("S");
  OnBoxRollOut(g.e, 0);
  EXPECT_EQ(g.Balloon(), "Texto A");
  g.e.DialogTask = nullptr;
  OnBoxRollOut(g.e, 0);
  EXPECT_EQ(g.Balloon(), "");
}

TEST(Captions, WhileDraggingTheLastBoxUnderTheCopyNamesItsObject) {
  InvGame g(Room(), {}, false);
  ASSERT_TRUE(g.Load());
  g.Take({"T", "A", "B"});  // B, A, T in boxes 1 to 3
  g.Press(g.BoxPoint(3));
  g.Lift(g.BoxPoint(3));
  ASSERT_EQ(g.Inv().ItemDragged, g.Item("T"));
  // The copy straddles boxes 1 and 2: box 2 comes later and keeps the caption.
  g.MoveTo({g.BoxPoint(1).X + 25, g.BoxPoint(1).Y});
  EXPECT_EQ(g.Balloon(), "Texto A");
  EXPECT_EQ(g.e.LastPopUpSource, "INV");
  // A box's own roll-over shows nothing while dragging.
  g.player.PostPointerMove(0, 0);
  OnBoxRollOver(g.e, 0);
  EXPECT_NE(g.Balloon(), "Texto B");
}

TEST(Captions, TheLiftLeavesTheSelectionsCaptionInTouchModeAndHidesItInMouseMode) {
  for (bool touch : {true, false}) {
    InvGame g(Room(), {}, touch);
    ASSERT_TRUE(g.Load());
    g.Take({"A"});
    StartDrag(g.e, g.BoxPart(1, "mcDragBox"), true);
    ShowBoxCaption(g.e, *g.Item("A"), g.BoxPart(1, "mcFondo"));
    g.Inv().ItemRolled = g.Item("A");
    ClearRollOver(g.e);
    EXPECT_EQ(g.Balloon(), touch ? "Texto A" : "") << touch;
    EXPECT_EQ(g.Inv().ItemRolled, nullptr) << touch;
    CancelDrag(g.e);
    ShowBoxCaption(g.e, *g.Item("A"), g.BoxPart(1, "mcFondo"));
    ClearRollOver(g.e);
    EXPECT_EQ(g.Balloon(), "") << touch;
  }
}

// A held object's caption hides no box, picture or count: over a box of either row it
// stands above the bar, near the box it names (a caption a fixed height above a lower box
// lay across the upper row).
TEST(Captions, ABoxCaptionStandsAboveTheBarOverNoBox) {
  std::vector<Obj> objects;
  for (int k = 1; k <= 14; ++k) objects.push_back({"O" + std::to_string(k), 40.0 * k, 100});
  InvGame g(objects);
  ASSERT_TRUE(g.Load());
  for (int k = 14; k >= 1; --k) g.Inv().AddItem(g.e, *g.Item("O" + std::to_string(k)));
  for (int k : {1, 7, 13, 14}) {
    SCOPED_TRACE("box " + std::to_string(k));
    const Inventario::Box& box = g.Inv().Boxes[static_cast<size_t>(k - 1)];
    ASSERT_NE(box.Item, nullptr);
    ShowBoxCaption(g.e, *box.Item, g.BoxPart(k, "mcFondo"));
    ASSERT_EQ(g.Balloon(), "Texto " + box.Item->ID);
    const rt::Rect drawn = g.w.root->ChildByName("mcPopUp")->GetBounds(nullptr);
    for (int other = 1; other <= 26; ++other) {
      const rt::Rect b = g.BoxPart(other, "mcFondo")->GetBounds(nullptr);
      EXPECT_FALSE(drawn.Intersects(b)) << "over box " << other;
    }
    EXPECT_LE(drawn.Bottom(), test::BoxOrigin(1).Y - kCaptionGap + 1e-6);
    // Near its box: the box's column lies under the caption unless the stage's edge moved it.
    const rt::Rect mine = g.BoxPart(k, "mcFondo")->GetBounds(nullptr);
    EXPECT_LT(std::abs(drawn.Left() + drawn.Width / 2 - (mine.Left() + mine.Width / 2)),
              drawn.Width / 2 + mine.Width);
  }
}

TEST(Captions, DuringFlowsTheLiftClearsOnlyATargetCaption) {
  InvGame g(Room(), [](Engine& e, GameScene& s) {
    DeclareFlow(e, Declared(s, "T"), "LARGO", {{"S", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* main = g.Flow("T", "LARGO");
  StartFlow(g.e, main, {}, main->Item);
  ShowBoxCaption(g.e, *g.Item("A"), g.BoxPart(1, "mcFondo"));
  ClearRollOver(g.e);
  EXPECT_EQ(g.Balloon(), "Texto A");  // a box caption of the flow stays
  g.e.LastPopUpSource = "DRAG_ITEM";
  ClearRollOver(g.e);
  EXPECT_EQ(g.Balloon(), "");
}

}  // namespace
}  // namespace eng
