// The hover refresh at the pointer (the inventory box first, then the topmost room object)
// and the settings button that hides under a balloon.
#include <gtest/gtest.h>

#include "flow/friend.h"
#include "scene/game_scene.h"
#include "scene/item_mouse.h"
#include "scene/scene_item.h"
#include "tests/ui/balloon_fixture.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using test::BalloonGame;

// A room with a character "HEROE" standing on the speaker's spot beside the other props.
struct HoverRoom {
  BalloonGame b{[](Engine& e, GameScene&) { AddItem(e, "mcHeroe", "HEROE", "W"); }};
  Inventario* inv = nullptr;

  // The graph symbol is a rectangle from 15 px left of and 70 px above the origin, so with the
  // clip at (600, 300) it covers x 585 to 615 and y 230 to 300. The character rows point at (600,
  // 260), inside it.
  HoverRoom() {
    test::RectSymbol(b.g.player, "UiHeroeGraph", {-15, -70, 30, 70});
    test::RectSymbol(b.g.player, "UiHeroe", {},
                     {test::Kid("mcBlock", "Blank"), test::Kid("mcGraph", "UiHeroeGraph")});
    auto hero = b.g.player.CreateClip("UiHeroe", "mcHeroe");
    hero->X = 600;
    hero->Y = 300;
    b.g.w.root->ChildByName("mcCuartoPrueba")->AddChild(hero);
  }
  // `inv` stays null until the game has loaded, so `Point` and `Rolled` may only be called after
  // this returned true. The engine owns the inventory; the pointer is just borrowed.
  bool Load() {
    if (!b.Load()) return false;
    inv = b.g.e.Inventory.get();
    // No character record places him, so his clip starts hidden.
    b.Item("HEROE")->mc->Visible = true;
    return true;
  }
  // The pointer moves there; what its own roll-overs did is forgotten.
  void Point(double x, double y) {
    b.g.player.PostPointerMove(x, y);
    b.g.Pass();
    // Without this reset the pass's own roll-over could already have left the expected item, and a
    // refresh that did nothing would look right.
    inv->ItemRolled = nullptr;
  }
  SceneItem* Rolled() const { return inv->ItemRolled; }
};

// The first row is the control: it shows that the pointer does lie on the speaker, so the empty
// result of the other rows comes from their one condition.
TEST(RefreshRollOver, NothingHappensWithSkipDuringAMainFlowOrUnderEveryLock) {
  struct Case {
    const char* Name;
    bool Skip, MainFlow, Locked;
    bool Refreshed;
  } cases[] = {
      {"a plain refresh", false, false, false, true},
      {"with skip", true, false, false, false},
      {"during a main flow", false, true, false, false},
      {"under every input lock", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HoverRoom r;
    ASSERT_TRUE(r.Load());
    r.Point(400, 270);  // over the speaker's graph
    // Set after the pointer's pass, so that only the refresh below meets a main flow.
    if (c.MainFlow) r.b.g.e.curFlowFriend = r.b.g.e.Make<Friend>("MOUSECUARTOPRUEBA");
    // All three flags go on together; what one of them does alone is not covered here.
    r.b.g.e.MouseDisabled = r.b.g.e.MenuSceneBlocked = r.b.g.e.WalkBlocked = c.Locked;
    RefreshRollOver(r.b.g.e, c.Skip);
    EXPECT_EQ(r.Rolled(), c.Refreshed ? r.b.Item("SPEAKER") : nullptr);
  }
}

TEST(RefreshRollOver, TheTopmostObjectUnderThePointerKeepsItsCaptionAndCharactersOnlyWhenTouched) {
  struct Case {
    const char* Name;
    double X, Y;
    bool PlainOverSpeaker, PlainBelow, SpeakerMuted, SpeakerHidden, HeroTouched;
    const char* Rolled;  // "" for none
  } cases[] = {
      {"the object under the pointer", 400, 270, false, false, false, false, false, "SPEAKER"},
      {"of two, the one higher among its siblings", 400, 280, true, false, false, false, false,
       "PLAIN"},
      {"of two, the higher even when declared first", 400, 280, true, true, false, false, false,
       "SPEAKER"},
      {"an object without mouse events is passed over", 400, 270, false, false, true, false, false,
       ""},
      {"a hidden object is passed over", 400, 270, false, false, false, true, false, ""},
      {"a character is passed over", 600, 260, false, false, false, false, false, ""},
      {"a character counts when it is the touched one", 600, 260, false, false, false, false, true,
       "HEROE"},
      {"nothing under the pointer", 700, 60, false, false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HoverRoom r;
    ASSERT_TRUE(r.Load());
    Engine& e = r.b.g.e;
    SceneItem* speaker = r.b.Item("SPEAKER");
    SceneItem* plain = r.b.Item("PLAIN");
    if (c.PlainOverSpeaker) plain->mc->X = 400;
    // Swapping the siblings puts SPEAKER above PLAIN without touching the order of declaration,
    // which shows that the choice follows the display order.
    if (c.PlainBelow) plain->mc->Parent()->SwapChildren(plain->mc, speaker->mc);
    if (c.SpeakerMuted) DisableEvents(e, *speaker, true);
    if (c.SpeakerHidden) speaker->mc->Visible = false;
    if (c.HeroTouched) e.TouchedItem = r.b.Item("HEROE");
    r.Point(c.X, c.Y);
    // A caption up before the refresh stays when nothing is hit.
    ShowPopUp(e, "Puerta", r.b.Graph("PLAIN"), "DRAG_ITEM");
    // Starting from the speaker makes the rows that expect none prove that the refresh cleared the
    // old item.
    r.inv->ItemRolled = speaker;
    RefreshRollOver(e);
    // An empty name stands for no object and must not be looked up, hence the test of its first
    // character.
    EXPECT_EQ(r.Rolled(), *c.Rolled ? r.b.Item(c.Rolled) : nullptr);
    EXPECT_TRUE(r.b.Balloon()->Visible);
    EXPECT_EQ(r.b.Field()->Text(), "Puerta");
  }
}

// Two results are read in each row: whether the caption came up, and whether the preset
// `ItemRolled` survived. The second tells a refresh that ended at the bar, which leaves it alone,
// from one that went on to the room and cleared it.
TEST(RefreshRollOver, OverTheBarTheBoxWhoseDragCopyIsUnderThePointerShowsItsCaption) {
  struct Case {
    const char* Name;
    bool BoxHidden, Dragging, OffTheCopy;
    bool Caption;
    bool RoomRefreshed;  // the refresh went on to the room's objects
  } cases[] = {
      {"the copy under the pointer captions its box", false, false, false, true, false},
      {"while dragging nothing is captioned and the refresh ends", false, true, false, false,
       false},
      {"a hidden box is passed over", true, false, false, false, true},
      {"over the bar beside the copy the room is refreshed", false, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HoverRoom r;
    ASSERT_TRUE(r.Load());
    Engine& e = r.b.g.e;
    // The bar and, in its first box, the drag copy of a held key, as the boxes' refresh
    // will leave them.
    r.b.Rect("mcFondoInventario", {0, 420, 800, 60});
    ASSERT_FALSE(r.inv->Boxes.empty());
    rt::Node* box = r.inv->Boxes[0].Clip;
    SceneItem* key = r.b.Item("PROP1");
    // The caption expected below is entry 1; entry 0 is left empty.
    key->Messages = {"", "Llave"};
    box->SetProp("Item", rt::Value(static_cast<rt::Object*>(key)));
    box->Visible = !c.BoxHidden;
    rt::Node* copy = r.b.Rect("mcLlave_y", {20, 430, 40, 40});
    rt::Node* back = r.b.Rect("mcFondo", {0, 0, 40, 40}, copy);
    // The list runs parallel to `Boxes`, so the copy in slot 0 belongs to the first box.
    r.inv->DragItemMovies.assign(r.inv->Boxes.size(), nullptr);
    r.inv->DragItemMovies[0] = copy;
    r.inv->Dragging = c.Dragging;
    // The copy covers x 20 to 60 and y 430 to 470. Both positions are on the bar, but only x 40 is
    // on the copy.
    r.Point(c.OffTheCopy ? 400 : 40, 450);
    r.inv->ItemRolled = key;
    RefreshRollOver(e);
    EXPECT_EQ(r.b.Balloon()->Visible, c.Caption);
    if (c.Caption) {
      EXPECT_EQ(r.b.Field()->Text(), "Llave");
      EXPECT_EQ(e.LastPopUpSource, "INV");
      EXPECT_EQ(e.mcPopUp_fondo, "A");
      rt::Rect a = back->GetBounds(r.b.g.w.root);
      // The balloon's lower edge reaches 10 px into the copy's background: with its top at 430,
      // the balloon ends at 440 whatever its height.
      EXPECT_DOUBLE_EQ(r.b.Box().Y, a.Y - r.b.Box().Height + 10);
    }
    // The room's refresh forgets the key: nothing of the room lies at the bar.
    EXPECT_EQ(r.Rolled(), c.RoomRefreshed ? nullptr : key);
  }
}

// The pointer stays at (200, 280) in every row and only the copy moves, so the row with the copy
// elsewhere shows that the pointer's position alone does not pick an object during a drag.
TEST(RefreshRollOver, WhileDraggingTheDragCopyMustOverlapAnObjectsDropAreaAndNeverTheGround) {
  struct Case {
    const char* Name;
    bool PlainHasDrop, CopyOverPlain, GroundHasDrop;
    const char* Rolled;
  } cases[] = {
      {"the copy over an object's drop area", true, true, false, "PLAIN"},
      {"the copy elsewhere", true, false, false, ""},
      {"an object without a drop area", false, true, false, ""},
      {"the ground, drop area or not", false, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HoverRoom r;
    ASSERT_TRUE(r.Load());
    Engine& e = r.b.g.e;
    SceneItem* plain = r.b.Item("PLAIN");
    if (c.PlainHasDrop) r.b.Rect("mcDrag", {-20, -40, 40, 40}, plain->mc);
    SceneItem* ground = r.b.Item("TERRENOCUARTOPRUEBA");
    ASSERT_NE(ground, nullptr);
    if (c.GroundHasDrop) {
      r.b.Rect("mcDrag", {150, 250, 100, 60}, ground->mc);
      // With its flags on and a drop area of its own, the ground is passed over for being the
      // ground and not for lacking either.
      ground->RefreshPanel = ground->HasMouseEvents = true;
    }
    rt::Node* copy = r.b.Rect("mcLlave_y", {c.CopyOverPlain ? 190.0 : 600.0, 270, 20, 20});
    // The copy is tested by its own drop area, smaller than its graph: 10 by 10 px from its
    // corner, so x 190 to 200 and y 270 to 280 when it lies over PLAIN.
    r.b.Rect("mcDrag", {0, 0, 10, 10}, copy);
    // At least one slot is needed even if there are no boxes, because slot 0 is filled next and
    // `BoxDragged` points to it.
    r.inv->DragItemMovies.assign(std::max<size_t>(1, r.inv->Boxes.size()), nullptr);
    r.inv->DragItemMovies[0] = copy;
    r.inv->BoxDragged = 0;
    r.inv->Dragging = true;
    r.Point(200, 280);
    RefreshRollOver(e);
    EXPECT_EQ(r.Rolled(), *c.Rolled ? r.b.Item(c.Rolled) : nullptr);
  }
}

// There are three outcomes: no balloon showing turns the button on, a balloon over it turns it
// off, and a main balloon elsewhere leaves it as it was. `Before` is there to tell the last one
// from the others. In the last row the main balloon shows elsewhere, so the free one is not
// considered although it lies over the button.
TEST(AutoHideSetupButton, TheSettingsButtonHidesUnderAShowingBalloonAndShowsWhenNoneShows) {
  struct Case {
    const char* Name;
    bool Before;
    bool Main, MainOver, Free, FreeOver;
    bool After;
  } cases[] = {
      {"no balloon shows: it shows", false, false, false, false, false, true},
      {"the main balloon over it hides it", true, true, true, false, false, false},
      {"the main balloon elsewhere leaves it", false, true, false, false, false, false},
      {"the main balloon elsewhere leaves it shown", true, true, false, false, false, true},
      {"the free-flow balloon over it hides it", true, false, false, true, true, false},
      {"the main balloon is tested first", true, true, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    rt::Node* button = b.Rect("mcSetupGame", {760, 8, 32, 32});
    button->Visible = c.Before;
    for (bool free : {false, true}) {
      rt::Node* balloon = b.Balloon(free);
      balloon->Visible = free ? c.Free : c.Main;
      // The button spans x 760 to 792 and y 8 to 40. A balloon placed at 700 spans x 690 to 930
      // and y 10 to 54 and overlaps it; one at 100 ends at x 330, well short of it.
      balloon->X = (free ? c.FreeOver : c.MainOver) ? 700 : 100;
      balloon->Y = 20;  // it spans 240 x 44 from 10 px left of and above its origin
    }
    AutoHideSetupButton(b.g.e);
    EXPECT_EQ(button->Visible, c.After);
  }
}

}  // namespace
}  // namespace eng
