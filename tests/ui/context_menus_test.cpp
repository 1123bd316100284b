// The context menus that tasks open at the pointer: the inventory option menu's rows and
// background, its clamp to the stage, the scene verb menu's clamp, and the phrase pools'
// lookup.
#include "ui/context_menus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/room_api.h"
#include "flow/task.h"
#include "tests/ui/balloon_fixture.h"
#include "ui/phrases.h"

namespace eng {
namespace {

using test::BalloonGame;

// A balloon game with one "MENUINV" task named "M" on a flow of PROP1. `Load` must succeed before
// the other members are used: `task` is null until then, and the tests pass it to the menus as the
// owner.
struct MenuRoom {
  BalloonGame b;
  Task* task = nullptr;

  // The options join the task in the order of `captions`, so the caption at index k - 1 is the one
  // that row k should show. An empty list still makes the task, which is all the clamp and verb
  // menu tests need.
  bool Load(const std::vector<std::string>& captions) {
    if (!b.Load()) return false;
    Friend* flow = test::DeclareFlow(b.g.e, b.Item("PROP1"), "MENUS", {});
    task = AddTask(b.g.e, flow, "M", "MENUINV", "", "", "");
    for (const std::string& c : captions) AddMenuOption(b.g.e, task, c, "DRAG");
    return true;
  }
  rt::Node* Menu() { return b.g.e.RootChild("mcMenuInv"); }
  rt::Node* Row(int k) { return Menu()->ChildByName("mcOpcion" + std::to_string(k)); }
  // The move is only posted to the player. The pass after it lets the game run once with the new
  // position, so a menu opened next finds the pointer there.
  void PointAt(double x, double y) {
    b.g.player.PostPointerMove(x, y);
    b.g.Pass();
  }
};

TEST(ShowMenuInv, EachOptionFillsARowAndTheBackgroundFitsTheWidestCaption) {
  struct Case {
    const char* Name;
    std::vector<std::string> Captions;
    int Shown;
    bool Warned;
  } cases[] = {
      {"one option", {"Mirar"}, 1, false},
      {"two options, the second the widest", {"Usar", "Dar la vuelta"}, 2, false},
      {"four options fill all four rows", {"Uno", "Dos dos dos", "Tres", "Cuatro"}, 4, false},
      {"a fifth option has no row", {"Uno", "Dos", "Tres", "Cuatro", "Cinco"}, 4, true},
  };
  // Each case gets its own room, so the rows shown, the background's size and the logged warning
  // can't carry over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MenuRoom r;
    ASSERT_TRUE(r.Load(c.Captions));
    r.PointAt(300, 200);
    ShowMenuInv(r.b.g.e, r.task->Flow, *r.task);
    rt::Node* menu = r.Menu();
    EXPECT_TRUE(menu->Visible);
    double widest = 0;
    for (int k = 1; k <= 4; ++k) {
      rt::Node* row = r.Row(k);
      EXPECT_EQ(row->Visible, k <= c.Shown) << k;
      if (k > c.Shown) continue;
      rt::TextField* field = row->ChildByName("txtOpcion")->AsText();
      EXPECT_EQ(field->Text(), c.Captions[k - 1]);
      widest = std::max(widest, field->FieldWidth());
    }
    rt::Node* back = menu->ChildByName("mcFondo");
    // Only the shown rows count towards `widest`. With "Usar" and "Dar la vuelta" the second field
    // sets the width, and the background adds 15 to it.
    EXPECT_DOUBLE_EQ(back->Width(), widest + 15);
    rt::Node* last = r.Row(c.Shown);
    // The height runs to the lower edge of the last shown row plus 3. With five captions that is
    // still row 4, since the fifth option gets no row.
    EXPECT_DOUBLE_EQ(back->Height(), last->Y + last->Height() + 3);
    for (int k = 1; k <= 4; ++k) {
      rt::Node* rowBack = r.Row(k)->ChildByName("mcFondo");
      // A row's own background has no opacity, shown or hidden, so it can span the whole menu
      // without being seen over the menu's background.
      EXPECT_EQ(rowBack->Alpha, 0);
      if (k <= c.Shown) {
        EXPECT_DOUBLE_EQ(rowBack->Width(), back->Width()) << k;
      }
    }
    EXPECT_EQ(r.b.g.Logged("WARNING: the inventory menu task M has 5 options; only the first 4 "
                           "are shown"),
              c.Warned);
    // The marker stands under the pointer; the menu keeps its task and the task its menu.
    rt::Node* target = menu->ChildByName("mcTarget");
    // The marker's place is relative to the menu, so the menu's origin is the pointer less that
    // offset, which puts the marker itself at (300, 200).
    EXPECT_DOUBLE_EQ(menu->X, 300 - target->X);
    EXPECT_DOUBLE_EQ(menu->Y, 200 - target->Y);
    EXPECT_EQ(menu->GetProp("Task").As<Task>(), r.task);
    EXPECT_EQ(r.task->mcMenuInv, menu);
  }
}

// The last argument of `ShowPopUp` is the source word, and it alone decides here: a text shown as
// "INV" goes, while "DRAG_ITEM" and "PANEL" stay. The verb menu differs, as it hides a "DRAG_ITEM"
// caption too.
TEST(ShowMenuInv, OpeningItHidesABoxCaptionAndLeavesOtherTexts) {
  for (const char* shown : {"INV", "DRAG_ITEM", "PANEL"}) {
    SCOPED_TRACE(shown);
    MenuRoom r;
    ASSERT_TRUE(r.Load({"Mirar"}));
    ShowPopUp(r.b.g.e, "Llave", r.b.Graph("PLAIN"), shown);
    ShowMenuInv(r.b.g.e, r.task->Flow, *r.task);
    EXPECT_EQ(r.b.Balloon()->Visible, std::string(shown) != "INV");
  }
}

TEST(ClampMenuToStage, TheDisplayedBackgroundKeepsFiveInsideRightLeftAndBottomNotTop) {
  struct Case {
    const char* Name;
    double X, Y, BackWidth, Scale;
    double WantX, WantY;  // NaN: 5 px above the bottom by the background's height
  } cases[] = {
      {"a 200 px background at the right edge of the 800 px stage ends at 595", 700, 100, 200, 1,
       595, 100},
      {"a menu scaled by 1.2 by its displayed size", 750, 100, 100, 1.2, 675, 100},
      {"past the left edge", 2, 100, 100, 1, 5, 100},
      {"past the bottom by its background's height", 100, 450, 100, 1, 100, NAN},
      {"the top is not clamped", 100, -20, 100, 1, 100, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MenuRoom r;
    // The menu is never opened here. The test sets its place, scale and background by hand, so
    // `ClampMenuToStage` is checked apart from the pointer and the options.
    ASSERT_TRUE(r.Load({}));
    rt::Node* menu = r.Menu();
    menu->ChildByName("mcFondo")->SetWidth(c.BackWidth);
    menu->ScaleX = menu->ScaleY = c.Scale;
    menu->X = c.X;
    menu->Y = c.Y;
    // The background's height is in the menu's own units, so the scale turns it into stage units.
    // The width works alike: 100 at 1.2 is 120, and 800 - 120 - 5 gives the 675 of the second
    // case.
    const double backHeight = menu->ChildByName("mcFondo")->Height() * c.Scale;
    ClampMenuToStage(r.b.g.e, *menu);
    EXPECT_DOUBLE_EQ(menu->X, c.WantX);
    // NaN equals nothing, not even itself, so the marked case has to be found with `isnan` before
    // its expected place is worked out from the height just read.
    EXPECT_DOUBLE_EQ(menu->Y, std::isnan(c.WantY) ? 480 - backHeight - 5 : c.WantY);
  }
}

// The margins differ by side: the menu may hang 5 over the left and right edges, but it is held 10
// inside the top and the bottom.
TEST(ShowMenuScene, TheVerbMenuOpensAtThePointerAndStaysOnTheStage) {
  struct Case {
    const char* Name;
    double X, Y;
    bool PastLeft, PastRight, PastTop, PastBottom;
  } cases[] = {
      {"inside", 300, 200, false, false, false, false},
      {"past the left edge", 20, 200, true, false, false, false},
      {"past the right edge", 790, 200, false, true, false, false},
      {"past the top", 300, 5, false, false, true, false},
      {"past the bottom", 300, 475, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MenuRoom r;
    ASSERT_TRUE(r.Load({}));
    r.PointAt(c.X, c.Y);
    ShowPopUp(r.b.g.e, "Puerta", r.b.Graph("PLAIN"), "DRAG_ITEM");
    ShowMenuScene(r.b.g.e, nullptr, *r.task);
    rt::Node* menu = r.b.g.e.RootChild("mcMenuScene");
    rt::Node* target = menu->ChildByName("mcTarget");
    // The size is read from the menu itself, so the expected places follow its symbol. At most one
    // flag is set in a case, and the other coordinate stays where the pointer put it.
    const double w = menu->Width(), h = menu->Height();
    double x = c.X - target->X, y = c.Y - target->Y;
    if (c.PastLeft) x = -5;
    if (c.PastRight) x = 800 - w + 5;
    if (c.PastTop) y = 10;
    if (c.PastBottom) y = 480 - h - 10;
    EXPECT_TRUE(menu->Visible);
    EXPECT_DOUBLE_EQ(menu->X, x);
    EXPECT_DOUBLE_EQ(menu->Y, y);
    EXPECT_FALSE(r.b.Balloon()->Visible);  // a caption makes way for the menu
    EXPECT_EQ(r.task->mcMenuScene, menu);
  }
}

TEST(PhrasePools, GetPhrasePoolFindsAPoolByNameOrMakesAndAppendsIt) {
  BalloonGame b;
  Engine& e = b.g.e;
  // A plain lookup makes nothing. Had it left a pool behind, the list compared at the end would
  // hold more than the two made by `GetPhrasePool`.
  EXPECT_EQ(FindPhrasePool(e, "QUEJAS"), nullptr);
  PhrasePool* made = GetPhrasePool(e, "QUEJAS");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name, "QUEJAS");
  EXPECT_EQ(FindPhrasePool(e, "QUEJAS"), made);
  EXPECT_EQ(GetPhrasePool(e, "QUEJAS"), made);
  PhrasePool* other = GetPhrasePool(e, "RISAS");
  // The second request for "QUEJAS" appended no duplicate, and a new pool goes after the ones
  // already there.
  EXPECT_EQ(e.PhrasePools, (std::vector<PhrasePool*>{made, other}));
}

}  // namespace
}  // namespace eng
