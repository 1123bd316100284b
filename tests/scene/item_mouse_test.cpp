// Item mouse handling: where the handlers go (the touch area in touch mode, the art
// otherwise, a character's own clip), the refusals of a press on the ground (block-walk
// areas, bases, ground that is not walkable, outside the ground, a caption showing, a drag)
// and the locks that make a click on an item be ignored.
#include "scene/item_mouse.h"

#include <gtest/gtest.h>

#include "runtime/events.h"
#include "tests/scene/walk_fixture.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Box;
using test::Kid;
using test::Shaped;
using test::WalkWorld;

// The walk room with the hero, a table (graph, base) at (70, 40), a lamp with a larger touch
// area at (120, 20) and a block-walk area at (10, 45).
struct Room {
  explicit Room(bool touch = false) : w(player, Kids()) {
    w.engine.TouchMode = touch;
    hero = w.Item(w.scene, "mcHero", "HERO");
    mesa = w.Item(w.scene, "mcMesa", "MESA");
    lamp = w.Item(w.scene, "mcLampara", "LAMPARA");
    w.Ready("HERO");
    w.Show();
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    const std::string table = test::PropSymbol(player, "Mesa", {-20, -20, 40, 20});
    Shaped(player, "LampGraph", {Box(-2, -2, 4, 4)});
    Shaped(player, "LampTouch", {Box(-10, -10, 20, 20)});
    Shaped(player, "Lamp", {}, {Kid("mcGraph", "LampGraph"), Kid("mcGraphTouch", "LampTouch")});
    Shaped(player, "BlockArea", {Box(0, 0, 20, 10)});
    return {At(Kid("mcMesa", table), 70, 40), At(Kid("mcHero", walker), 20, 20),
            At(Kid("mcLampara", "Lamp"), 120, 20), At(Kid("mcBlockWalk", "BlockArea"), 10, 45)};
  }
  // A press on the ground at a stage point; whether it was handed on to the ground's flow.
  bool Press(double x, double y) {
    w.engine.Inventory->LastItemTargeted = nullptr;
    rt::Event ev;
    ev.Type = rt::EventType::MouseDown;
    ev.Target = ev.CurrentTarget = w.terrain->mc;
    ev.StageX = x;
    ev.StageY = y;
    onTerrainPress(w.engine, *w.terrain, ev);
    return w.engine.Inventory->LastItemTargeted == w.terrain;
  }
  // A click through the runtime at a stage point; the item it was handed on for, if any.
  SceneItem* Tap(double x, double y) {
    w.engine.Inventory->LastItemTargeted = nullptr;
    player.PostPointerMove(x, y);
    player.PostPointerDown(x, y);
    player.PostPointerUp(x, y);
    player.Step();
    return w.engine.Inventory->LastItemTargeted;
  }

  rt::Player player;
  WalkWorld w;
  SceneItem *hero, *mesa, *lamp;
};

TEST(TerrainPress, OpenGroundIsHandedToTheGroundsFlowWithTheReleasePoint) {
  Room r;
  EXPECT_TRUE(r.Press(100, 50));
  EXPECT_EQ(r.w.engine.ReleaseXMouse, 100);
  EXPECT_EQ(r.w.engine.ReleaseYMouse, 50);
}

TEST(TerrainPress, IsRefusedOnABlockWalkArea) {
  Room r;
  EXPECT_FALSE(r.Press(15, 50));
  EXPECT_TRUE(r.w.Logged("¡¡¡WARNING!!! El BlockWalk contiene el punto deseado, no es caminable"));
  // A room opens the area by hiding its clip.
  r.w.scene->Movie->ChildByName("mcBlockWalk")->Visible = false;
  EXPECT_TRUE(r.Press(15, 50));
}

TEST(TerrainPress, IsRefusedOnTheBlockedBaseOfAnItem) {
  Room r;
  ASSERT_TRUE(r.mesa->BaseBlocked);
  EXPECT_FALSE(r.Press(70, 38));
  EXPECT_TRUE(
      r.w.Logged("¡¡¡WARNING!!! El item =MESA tiene su base en el punto deseado, no es caminable"));
  r.mesa->BlockWalkOnBase = false;  // its cells still refuse it
  EXPECT_FALSE(r.Press(70, 38));
  EXPECT_TRUE(r.w.Logged("¡¡¡WARNING!!! El punto no es caminable según el arreglo de terreno"));
}

TEST(TerrainPress, IsRefusedOnGroundThatIsNotWalkableAndOutsideTheGround) {
  Room r;
  r.w.scene->WalkMap.Set(2, 2, false);
  EXPECT_FALSE(r.Press(17, 12));  // cell 2, 2
  EXPECT_FALSE(r.Press(141, 30));
  EXPECT_FALSE(r.Press(70, -1));
  EXPECT_TRUE(r.Press(24, 12));
}

TEST(TerrainPress, IsIgnoredWhileACaptionShowsWhileDraggingAndInAHiddenRoom) {
  Room r;
  r.w.engine.Inventory->ItemRolled = r.mesa;
  EXPECT_FALSE(r.Press(100, 50));
  r.w.engine.Inventory->ItemRolled = nullptr;
  r.w.engine.Inventory->Dragging = true;
  EXPECT_FALSE(r.Press(100, 50));
  r.w.engine.Inventory->Dragging = false;
  r.w.scene->Movie->Visible = false;
  EXPECT_FALSE(r.Press(100, 50));
  r.w.scene->Movie->Visible = true;
  EXPECT_TRUE(r.Press(100, 50));
}

TEST(TerrainPress, TheGroundClipCarriesThePressHandlerFromItsConstruction) {
  Room r;
  EXPECT_TRUE(r.w.terrain->mc->HasEventListener(rt::EventType::MouseDown));
  EXPECT_TRUE(r.w.terrain->mc->MouseEnabled);
  EXPECT_EQ(r.Tap(100, 50), r.w.terrain);
}

TEST(ItemMouse, WithoutTouchModeTheArtTakesThePointerAndTheTouchAreaIsHidden) {
  Room r(false);
  EnableEvents(r.w.engine, *r.lamp);
  rt::Node* graph = r.lamp->mc->ChildByName("mcGraph");
  rt::Node* touch = r.lamp->mc->ChildByName("mcGraphTouch");
  EXPECT_FALSE(touch->Visible);
  EXPECT_TRUE(graph->HasEventListener(rt::EventType::Click));
  EXPECT_FALSE(touch->HasEventListener(rt::EventType::Click));
  EXPECT_FALSE(graph->HasEventListener(rt::EventType::MouseDown));  // no press without touch
  EXPECT_TRUE(graph->ButtonMode);
  EXPECT_TRUE(r.lamp->HasMouseEvents && r.lamp->MouseEventsAttached && r.lamp->RefreshPanel);
  EXPECT_EQ(r.Tap(120, 20), r.lamp);       // on the art
  EXPECT_EQ(r.Tap(128, 28), r.w.terrain);  // beside the art: the ground under the touch area
}

TEST(ItemMouse, InTouchModeTheTouchAreaTakesThePointerAndNotTheArt) {
  Room r(true);
  EnableEvents(r.w.engine, *r.lamp);
  rt::Node* graph = r.lamp->mc->ChildByName("mcGraph");
  rt::Node* touch = r.lamp->mc->ChildByName("mcGraphTouch");
  EXPECT_TRUE(touch->Visible);
  EXPECT_EQ(touch->Alpha, 0);
  EXPECT_TRUE(touch->HasEventListener(rt::EventType::Click));
  EXPECT_TRUE(touch->HasEventListener(rt::EventType::MouseDown));
  EXPECT_FALSE(graph->HasEventListener(rt::EventType::Click));
  EXPECT_FALSE(graph->MouseEnabled);
  EXPECT_TRUE(touch->MouseEnabled);
  EXPECT_FALSE(touch->MouseChildren);
  EXPECT_EQ(r.Tap(128, 28), r.lamp);  // beside the art, on the touch area
  EXPECT_EQ(r.Tap(120, 20), r.lamp);
}

TEST(ItemMouse, ACharacterCarriesItsHandlersOnItsOwnClip) {
  Room r(true);
  SceneItem* hero = r.hero;
  EnableEvents(r.w.engine, *hero, true);
  EXPECT_TRUE(hero->mc->HasEventListener(rt::EventType::Click));
  EXPECT_TRUE(hero->mc->MouseEnabled);
  EXPECT_FALSE(hero->mc->MouseChildren);
  DisableEvents(r.w.engine, *hero);
  EXPECT_FALSE(hero->mc->HasEventListener(rt::EventType::Click));
  EXPECT_FALSE(hero->mc->MouseEnabled);
  EXPECT_FALSE(hero->HasMouseEvents);
}

TEST(ItemMouse, EnablingTwiceAttachesOnceAndDisablingWithoutHandlersStillMarksTheItem) {
  Room r;
  EnableEvents(r.w.engine, *r.mesa);
  EnableEvents(r.w.engine, *r.mesa);
  EXPECT_EQ(r.Tap(70, 30), r.mesa);
  DisableEvents(r.w.engine, *r.lamp);
  EXPECT_TRUE(r.lamp->EventsDisabled);
  EXPECT_FALSE(r.lamp->HasMouseEvents);
  DisableEvents(r.w.engine, *r.mesa);
  EXPECT_EQ(r.Tap(70, 30), r.w.terrain);  // the ground under it
}

TEST(ItemMouse, AClickIsIgnoredWhileMenusAreBlockedUnlessTheItemIsEnabled) {
  Room r;
  EnableEvents(r.w.engine, *r.mesa);
  EnableEvents(r.w.engine, *r.lamp);
  Engine& e = r.w.engine;
  e.MenuSceneBlocked = true;
  EXPECT_EQ(r.Tap(70, 30), nullptr);
  EXPECT_TRUE(r.w.Logged("Sale del item click porque han bloqueado los menus de escena"));
  e.EnabledMenuItems = "MESA";
  EXPECT_EQ(r.Tap(70, 30), r.mesa);
  EXPECT_EQ(r.Tap(120, 20), nullptr);
  e.DisabledMenuItems = "MESA";
  EXPECT_EQ(r.Tap(70, 30), nullptr);
  e.MenuSceneBlocked = false;  // the disabled list counts only while menus are blocked
  EXPECT_EQ(r.Tap(70, 30), r.mesa);
  r.mesa->MouseBlocked = true;
  EXPECT_EQ(r.Tap(70, 30), nullptr);
  EXPECT_TRUE(
      r.w.Logged("El item :MESA tiene el mouse bloqueado no hacemos caso al click en escena"));
}

TEST(ItemMouse, TheFirstClickAfterADropIsSwallowed) {
  Room r;
  EnableEvents(r.w.engine, *r.mesa);
  r.w.engine.Inventory->AuxRelease = true;
  EXPECT_EQ(r.Tap(70, 30), nullptr);
  EXPECT_FALSE(r.w.engine.Inventory->AuxRelease);
  EXPECT_EQ(r.Tap(70, 30), r.mesa);
}

// The handlers called as the runtime calls them, with the element that carries them.
void Fire(Engine& e, rt::EventType type, rt::Node* element, double x = 0, double y = 0) {
  rt::Event ev;
  ev.Type = type;
  ev.Target = ev.CurrentTarget = element;
  ev.StageX = x;
  ev.StageY = y;
  if (type == rt::EventType::RollOver) onRollOver(e, ev);
  if (type == rt::EventType::RollOut) onRollOut(e, ev);
  if (type == rt::EventType::Click) onRelease(e, ev);
}

TEST(ItemMouse, OnlyPointingAtACharacterMakesItTheTouchedOneAndOnlyLeavingItClearsIt) {
  Room r(true);
  Engine& e = r.w.engine;
  EnableEvents(e, *r.hero, true);
  Fire(e, rt::EventType::Click, r.hero->mc, 20, 15);
  EXPECT_EQ(e.TouchedItem, nullptr);  // a click alone touches nothing
  Fire(e, rt::EventType::RollOver, r.hero->mc, 20, 15);
  EXPECT_EQ(e.TouchedItem, r.hero);
  r.w.engine.Inventory->AuxRelease = true;  // an ignored click keeps it as it is
  Fire(e, rt::EventType::Click, r.hero->mc, 20, 15);
  EXPECT_EQ(e.TouchedItem, r.hero);
  Fire(e, rt::EventType::RollOut, r.hero->mc, 20, 15);
  EXPECT_EQ(e.TouchedItem, nullptr);
}

TEST(ItemMouse, NoCaptionShowsWhileAMainFlowOrADialogueRunsOrEveryInputIsLocked) {
  Room r;
  Engine& e = r.w.engine;
  EnableEvents(e, *r.mesa);
  r.mesa->MouseFriend = AddFriend(e, r.mesa, "MESA", "", "");
  rt::Node* graph = r.mesa->mc->ChildByName("mcGraph");
  SetVisible(e.RootChild("mcMenuScene"), false);  // as the loader leaves it
  Fire(e, rt::EventType::RollOver, graph);
  EXPECT_EQ(e.Inventory->ItemRolled, r.mesa);
  Fire(e, rt::EventType::RollOut, graph);
  EXPECT_EQ(e.Inventory->ItemRolled, nullptr);
  e.curFlowFriend = r.mesa->MouseFriend;
  Fire(e, rt::EventType::RollOver, graph);
  EXPECT_EQ(e.Inventory->ItemRolled, nullptr);
  e.curFlowFriend = nullptr;
  e.DialogTask = r.w.WalkTask(r.lamp);  // any task stands for the running dialogue
  Fire(e, rt::EventType::RollOver, graph);
  EXPECT_EQ(e.Inventory->ItemRolled, nullptr);
  e.DialogTask = nullptr;
  e.MouseDisabled = e.MenuSceneBlocked = e.WalkBlocked = true;
  Fire(e, rt::EventType::RollOver, graph);
  EXPECT_EQ(e.Inventory->ItemRolled, nullptr);
  e.MouseDisabled = false;  // two locks of three: the caption shows
  Fire(e, rt::EventType::RollOver, graph);
  EXPECT_EQ(e.Inventory->ItemRolled, r.mesa);
}

TEST(ItemMouse, AClickIsIgnoredWhileDraggingAndInTheFrameAnEventScheduledADelayedFlow) {
  Room r;
  Engine& e = r.w.engine;
  EnableEvents(e, *r.mesa);
  e.Inventory->Dragging = true;
  EXPECT_EQ(r.Tap(70, 30), nullptr);
  EXPECT_TRUE(r.w.Logged("Sale item.onRelease porque esta en dragging"));
  e.Inventory->Dragging = false;
  e.FriendToLunch = AddFriend(e, r.mesa, "DELAY_MESA", "", "");
  e.LastCheckEventDelayFrame = e.NewVersion;
  EXPECT_EQ(r.Tap(70, 30), nullptr);
  EXPECT_TRUE(r.w.Logged("No iniciamos el flujo del click!!!!!!!!!!!!!!"));
  EXPECT_TRUE(r.w.LoggedStart("Hizo click sobre: mcGraph en el mismo frame"));
  e.LastCheckEventDelayFrame = e.NewVersion - 1;  // scheduled in an earlier frame
  EXPECT_EQ(r.Tap(70, 30), r.mesa);
}

}  // namespace
}  // namespace eng
