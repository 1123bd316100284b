// Disguises: variant clips of items and characters shown exactly while their condition on
// the actions holds, refreshed at once when an action changes, for the clips in the room,
// the copies of a held object in its inventory box and a character's twin in the room it
// left; an invisible object outside the inventory is skipped, never halting the app.
#include "scene/disguises.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/actions.h"
#include "scene/movie_character.h"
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

// A cactus whose graph holds a bomb, a masked hero whose head holds a mask and glasses, and
// a second room with the hero's twin clip.
struct Room {
  // Kids() runs in the initializer list, while the item pointers are still unset, so it may touch
  // nothing but the player. The order in the body matters too: the second room places "Masked", a
  // symbol that Kids() has registered by then.
  Room() : w(player, Kids()) {
    cactus = w.Item(w.scene, "mcCactus", "CACTUS");
    hero = w.Item(w.scene, "mcHero", "HERO");
    before = w.Room("CUARTO_ANTES", {At(Kid("mcHero", "Masked"), 10, 10)});
    twinItem = w.Item(before, "mcHero", "HERO_ANTES");
    w.Ready("HERO");
    w.engine.curScene = w.scene;
    // The current clip, item and scene are set by hand, as no test here walks the hero into the
    // room. A refresh of the character works on CurMovie: with a null one it changes nothing.
    mc = w.Walker("mcHero");
    mc->CurMovie = hero->mc;
    mc->CurItem = hero;
    mc->CurrentScene = w.scene;
  }
  std::vector<rt::Placement> Kids() {
    // Called for its side effect: the returned symbol name is dropped, but the walker parts placed
    // further down by name must exist first.
    test::WalkerSymbol(player, Art::Single);  // the walker's parts
    Shaped(player, "Part", {Box(0, 0, 2, 2)});
    // The false passed to Kid makes the bomb start hidden, so a test that later finds it visible
    // knows that a refresh showed it. The mask below starts the same way, while the glasses take
    // the default.
    Shaped(player, "CactusGraph", {Box(-5, -20, 10, 20)}, {Kid("mcBomba", "Part", false)});
    Shaped(player, "Cactus", {}, {Kid("mcGraph", "CactusGraph"), Kid("mcBase", "WalkerBase")});
    Shaped(player, "MaskedHead", {Box(-2, -2, 4, 4)},
           {Kid("mcMascara", "Part", false), Kid("mcLentes", "Part")});
    Shaped(player, "Masked", {},
           {Kid("mcBlock", "WalkerBlock"), Kid("mcGraph", "WalkerGraph"),
            At(Kid("mcCabeza", "MaskedHead"), 0, -20)});
    return {At(Kid("mcCactus", "Cactus"), 100, 40), At(Kid("mcHero", "Masked"), 50, 40)};
  }
  // The path is walked again at each call, so the result is whatever clip bears the name at that
  // moment. Tests that exchange children rely on this and keep their own pointer to the earlier
  // clip.
  rt::Node* Bomb() { return cactus->mc->FindPath("mcGraph.mcBomba"); }
  rt::Node* Mask(rt::Node* clip) { return clip->FindPath("mcCabeza.mcMascara"); }
  rt::Node* Glasses(rt::Node* clip) { return clip->FindPath("mcCabeza.mcLentes"); }

  // The player must stay declared before the world: members are built in declaration order, and
  // both Kids() and the constructor of w need a finished player.
  rt::Player player;
  WalkWorld w;
  SceneItem *cactus, *hero, *twinItem;
  GameScene* before;
  MovieCharacter* mc;
};

TEST(Disguises, AnItemsVariantShowsExactlyWhileItsActionIsSet) {
  Room r;
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcBomba", "PUSO_BOMBA_CACTUS");
  ASSERT_EQ(r.cactus->nDisfraces, 1);
  // The list is read from index 1, so with nDisfraces at 1 the sole entry is Disfraces[1]. The
  // dots of the path given to AddDisfraz are stored as slashes.
  EXPECT_EQ(r.cactus->Disfraces[1]->MoviePath, "mcGraph/mcBomba");
  EXPECT_FALSE(r.Bomb()->Visible);
  // No refresh is called by hand in this test: adding or removing the action has to bring the clip
  // up to date by itself.
  AddAction(r.w.engine, "PUSO_BOMBA_CACTUS");
  EXPECT_TRUE(r.Bomb()->Visible);
  RemoveAction(r.w.engine, "PUSO_BOMBA_CACTUS");
  EXPECT_FALSE(r.Bomb()->Visible);
}

TEST(Disguises, OwnersAreRegisteredOnceAndAnItemWithoutAClipGetsNone) {
  Room r;
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcBomba", "A");
  // Same clip, opposite condition: this counts as a second disguise, yet the cactus is still
  // listed once as an owner in the engine and once in its scene.
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcBomba", "DONTHAVE@A");
  EXPECT_EQ(r.cactus->nDisfraces, 2);
  EXPECT_EQ(r.w.engine.nDisfrazItems, 1);
  EXPECT_EQ(r.w.scene->nDisfrazItems, 1);
  AddDisfraz(r.w.engine, *r.mc, "mcCabeza.mcMascara", "A");
  AddDisfraz(r.w.engine, *r.mc, "mcCabeza.mcLentes", "B");
  EXPECT_EQ(r.w.engine.nDisfrazCharacters, 1);
  EXPECT_EQ(r.mc->Disfraces[1]->MoviePath, "mcCabeza/mcMascara");
  // The mouse item belongs to the scene but has no clip. The refusal is logged, and it must leave
  // both the item's own count and the engine's owner count as they were.
  SceneItem* mouse = r.w.scene->MouseItem;
  AddDisfraz(r.w.engine, *mouse, "mcGraph.mcNada", "A");
  EXPECT_EQ(mouse->nDisfraces, 0);
  EXPECT_TRUE(r.w.LoggedStart("FATAL ERROR: objItem.AddDisfraz El item: " + mouse->ID +
                              " de la escena: CUARTO_PASEO no tiene un movie asociado"));
  EXPECT_EQ(r.w.engine.nDisfrazItems, 1);
}

struct ConditionCase {
  const char* Condition;
  std::vector<std::string> Actions;
  bool Holds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConditionCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
  *os << '"' << c.Condition << "\" " << (c.Holds ? "holds" : "fails");
}

class DisguiseConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(DisguiseConditions, HoldWhenEveryTermHolds) {
  const ConditionCase& c = GetParam();
  rt::Player player;
  test::World w(player);
  for (const std::string& a : c.Actions) AddAction(w.engine, a);
  // The path "mcX" is never looked up, because only the condition is evaluated. The null clip
  // passed below is what an item passes, which is why the sign term fails in this table.
  Disfraz d("mcX", c.Condition);
  EXPECT_EQ(CheckCondition(w.engine, d, nullptr), c.Holds) << c.Condition;
}

// Terms are split at semicolons and all must hold. With SIN_PELO and PELO_TRINCHE both set,
// "DONTHAVE@SIN_PELO;HAVE@PELO_TRINCHE" fails on its first term although the second holds. "A;"
// has an empty second term, which fails it even with A set. Action names match in either case, as
// puso_lentes shows, but keywords do not.
INSTANTIATE_TEST_SUITE_P(
    Disguises, DisguiseConditions,
    ::testing::Values(
        ConditionCase{"PUSO_MASCARA", {"PUSO_MASCARA"}, true},
        ConditionCase{"PUSO_MASCARA", {}, false},
        ConditionCase{"HAVE@puso_lentes", {"PUSO_LENTES"}, true},
        ConditionCase{"DONTHAVE@SIN_PELO;DONTHAVE@PELO_TRINCHE", {}, true},
        ConditionCase{"DONTHAVE@SIN_PELO;DONTHAVE@PELO_TRINCHE", {"PELO_TRINCHE"}, false},
        ConditionCase{"DONTHAVE@SIN_PELO;HAVE@PELO_TRINCHE", {"PELO_TRINCHE"}, true},
        ConditionCase{"DONTHAVE@SIN_PELO;HAVE@PELO_TRINCHE", {"SIN_PELO", "PELO_TRINCHE"}, false},
        // A keyword in lower case is one the test does not know: it holds.
        ConditionCase{"have@NADA", {}, true},
        // An empty condition is a "HAVE" of the empty name: never.
        ConditionCase{"", {}, false}, ConditionCase{"A;", {"A"}, false},
        // An item passes no clip: a sign term never holds for it.
        ConditionCase{"SCALE_SIGN@POSITIVE", {}, false}));

TEST(Disguises, TheSignTermReadsTheCharactersClipAndAScaleOfZeroPassesBoth) {
  Room r;
  // One value is in capitals and the other in lower case on purpose: the sign's name is matched in
  // either case, unlike the keyword before the @.
  Disfraz negative("mcX", "SCALE_SIGN@NEGATIVE"), positive("mcX", "SCALE_SIGN@positive");
  rt::Node* clip = r.hero->mc;
  clip->ScaleX = -1;
  EXPECT_TRUE(CheckCondition(r.w.engine, negative, clip));
  EXPECT_FALSE(CheckCondition(r.w.engine, positive, clip));
  clip->ScaleX = 1;
  EXPECT_FALSE(CheckCondition(r.w.engine, negative, clip));
  EXPECT_TRUE(CheckCondition(r.w.engine, positive, clip));
  clip->ScaleX = 0;
  EXPECT_TRUE(CheckCondition(r.w.engine, negative, clip));
  EXPECT_TRUE(CheckCondition(r.w.engine, positive, clip));
}

TEST(Disguises, TheEnginesConditionListOfDialoguesHasNoSignTerm) {
  rt::Player player;
  test::World w(player);
  AddAction(w.engine, "ABIERTO");
  // An empty string holds here, while an empty disguise condition fails. The exception covers just
  // the whole string: the empty term left by the trailing semicolon in "ABIERTO;" still fails
  // below.
  EXPECT_TRUE(CheckCondition(w.engine, ""));
  EXPECT_TRUE(CheckCondition(w.engine, "abierto"));
  EXPECT_TRUE(CheckCondition(w.engine, "HAVE@abierto;DONTHAVE@CERRADO"));
  EXPECT_FALSE(CheckCondition(w.engine, "DONTHAVE@ABIERTO"));
  EXPECT_FALSE(CheckCondition(w.engine, "ABIERTO;"));
  EXPECT_TRUE(CheckCondition(w.engine, "SCALE_SIGN@NEGATIVE"));  // unknown: holds
}

TEST(Disguises, AnUnforcedRefreshOnlyTouchesPlayingClipsAndAForcedOneEveryClip) {
  Room r;
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcBomba", "PUSO_BOMBA");
  AddDisfraz(r.w.engine, *r.mc, "mcCabeza.mcMascara", "PUSO_MASCARA");
  // Writing the list directly bypasses the refresh that AddAction performs, so whatever changes
  // from here on is the work of the RefreshDisfraces calls.
  r.w.engine.Actions = {"PUSO_BOMBA", "PUSO_MASCARA"};  // set behind the refresh's back
  RefreshDisfraces(r.w.engine, "AFTER_PERFORM");
  EXPECT_FALSE(r.Bomb()->Visible);
  EXPECT_FALSE(r.Mask(r.hero->mc)->Visible);
  // The flag that counts sits in different places: for an item on the mcGraph child of its clip,
  // for a character on the clip itself.
  r.cactus->mc->ChildByName("mcGraph")->SetProp("IsPlaying", true);
  r.hero->mc->SetProp("IsPlaying", true);
  RefreshDisfraces(r.w.engine, "AFTER_PERFORM");
  EXPECT_TRUE(r.Bomb()->Visible);
  EXPECT_TRUE(r.Mask(r.hero->mc)->Visible);
  r.cactus->mc->ChildByName("mcGraph")->SetProp("IsPlaying", false);
  r.hero->mc->SetProp("IsPlaying", false);
  // Both conditions now fail, but nothing plays, so the unforced pass leaves the bomb showing. The
  // forced pass, with true as its third argument, then hides it.
  r.w.engine.Actions.clear();
  RefreshDisfraces(r.w.engine, "AFTER_PERFORM");
  EXPECT_TRUE(r.Bomb()->Visible);
  RefreshDisfraces(r.w.engine, "START_GAME", true);
  EXPECT_FALSE(r.Bomb()->Visible);
  EXPECT_FALSE(r.Mask(r.hero->mc)->Visible);
}

TEST(Disguises, AnInvisibleItemOutsideTheInventoryIsSkippedAndNeverHaltsTheApp) {
  Room r;
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcBomba", "PUSO_BOMBA");
  r.cactus->mc->Visible = false;
  r.cactus->InInventory = false;
  AddAction(r.w.engine, "PUSO_BOMBA");
  // Three ways in are tried on the hidden cactus: the whole engine forced, the single item, and
  // its scene. Forcing does not override the skip.
  RefreshDisfraces(r.w.engine, "START_GAME", true);
  RefreshDisfraces(r.w.engine, "ITEM", false, nullptr, r.cactus);
  RefreshDisfraces(r.w.engine, *r.w.scene, "SCENE");
  EXPECT_FALSE(r.Bomb()->Visible);  // updated when it shows again
  EXPECT_FALSE(r.w.engine.GameOver);
  EXPECT_FALSE(r.w.LoggedStart("FATAL"));
  r.cactus->mc->Visible = true;
  // The action has not changed since it was added, so showing the clip again needs a refresh to
  // catch up. The scene's refresh does so although the test never sets the cactus playing.
  RefreshDisfraces(r.w.engine, *r.w.scene, "SCENE");
  EXPECT_TRUE(r.Bomb()->Visible);
}

TEST(Disguises, AHeldItemUpdatesBothCopiesInItsInventoryBox) {
  Room r;
  Shaped(r.player, "DragBox", {}, {Kid("mcCactus_y", "Cactus")});
  Shaped(r.player, "InvBox", {}, {Kid("mcDragBox", "DragBox")});
  // The box holds two separate cactus clips: the one shown, reached through ShowItemMovie, and the
  // one to drag, nested in mcDragBox and reached through the box that BoxIndex selects.
  auto box = r.player.CreateClip("InvBox", "mcBoxPrueba");
  auto shown = r.player.CreateClip("Cactus", "mcCactus_x");
  r.w.root->AddChild(box);
  box->AddChild(shown);
  r.w.engine.Inventory->AddBox(r.w.engine, box.get(), "UP");
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcBomba", "PUSO_BOMBA");
  r.cactus->mc->Visible = false;
  // Being in the inventory is what lifts the skip for a hidden item. The room's clip is still
  // passed over, while both copies in the box are switched.
  r.cactus->InInventory = true;
  r.cactus->BoxIndex = 0;
  r.cactus->ShowItemMovie = shown.get();
  rt::Node* drag = box->FindPath("mcDragBox.mcCactus_y.mcGraph.mcBomba");
  rt::Node* copy = shown->FindPath("mcGraph.mcBomba");
  ASSERT_NE(drag, nullptr);
  AddAction(r.w.engine, "PUSO_BOMBA");
  EXPECT_TRUE(copy->Visible);
  EXPECT_TRUE(drag->Visible);
  EXPECT_FALSE(r.Bomb()->Visible);  // the room's clip is hidden: left as it is
  RemoveAction(r.w.engine, "PUSO_BOMBA");
  EXPECT_FALSE(copy->Visible);
  EXPECT_FALSE(drag->Visible);
}

// A carried object's box follows an unforced refresh too, though its room clip, in a room
// that is not current, does not play.
TEST(Disguises, AnUnforcedRefreshReachesAHeldItemWhoseRoomClipDoesNotPlay) {
  Room r;
  // Despite its name, this is the shown copy itself and not an inventory box. No AddBox call is
  // made here, so the refresh has to reach the copy through ShowItemMovie.
  auto box = r.player.CreateClip("Cactus", "mcCactus_x");
  r.w.root->AddChild(box);
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcBomba", "PUSO_BOMBA");
  r.cactus->mc->Visible = false;
  r.cactus->InInventory = true;
  r.cactus->BoxIndex = 0;
  r.cactus->ShowItemMovie = box.get();
  rt::Node* copy = box->FindPath("mcGraph.mcBomba");
  ASSERT_NE(copy, nullptr);
  r.w.engine.Actions = {"PUSO_BOMBA"};  // set behind the refresh's back, as a task does
  RefreshDisfraces(r.w.engine, "AFTER_PERFORM");
  EXPECT_TRUE(copy->Visible);
  r.w.engine.Actions.clear();
  RefreshDisfraces(r.w.engine, "AFTER_PERFORM");
  EXPECT_FALSE(copy->Visible);
}

TEST(Disguises, ACharactersVariantFollowsInItsClipAndItsTwinInThePreviousRoom) {
  Room r;
  AddDisfraz(r.w.engine, *r.mc, "mcCabeza.mcMascara", "PUSO_MASCARA");
  // The two conditions are opposites, so exactly one of mask and glasses shows after each change.
  // That makes a clip that was missed visible in either direction.
  AddDisfraz(r.w.engine, *r.mc, "mcCabeza.mcLentes", "DONTHAVE@PUSO_MASCARA");
  // The twin is reached because its room is the previous one. Its item has an ID of its own,
  // HERO_ANTES, and shares just the clip name mcHero with the hero.
  r.w.engine.PrevScene = r.before;
  rt::Node* twin = r.twinItem->mc;
  AddAction(r.w.engine, "PUSO_MASCARA");
  EXPECT_TRUE(r.Mask(r.hero->mc)->Visible);
  EXPECT_FALSE(r.Glasses(r.hero->mc)->Visible);
  EXPECT_TRUE(r.Mask(twin)->Visible);
  EXPECT_FALSE(r.Glasses(twin)->Visible);
  RemoveAction(r.w.engine, "PUSO_MASCARA");
  EXPECT_FALSE(r.Mask(r.hero->mc)->Visible);
  EXPECT_TRUE(r.Glasses(twin)->Visible);
  // Without a current clip the character is skipped.
  r.mc->CurMovie = nullptr;
  // The mask was hidden by the removal above and its condition now holds, so its staying hidden
  // after both this call and the forced refresh shows that the character was passed over.
  AddAction(r.w.engine, "PUSO_MASCARA");
  RefreshDisfraces(r.w.engine, "MENU_STAND", true, r.mc);
  EXPECT_FALSE(r.Mask(r.hero->mc)->Visible);
  EXPECT_FALSE(r.w.engine.GameOver);
}

TEST(Disguises, StandingACharacterRefreshesItsDisguisesAndReportsDisguisesOnItsItem) {
  Room r;
  AddDisfraz(r.w.engine, *r.mc, "mcCabeza.mcMascara", "PUSO_MASCARA");
  // Set directly, so the mask is still hidden here and StandCharacter alone can show it.
  r.w.engine.Actions = {"PUSO_MASCARA"};
  StandCharacter(r.w.engine, *r.w.scene, "FRONT", r.hero);
  EXPECT_TRUE(r.Mask(r.hero->mc)->Visible);
  // With the count at zero the character has no disguises left, and the one added next to its item
  // is the misplaced kind that StandCharacter reports. The message says fatal, but the game goes
  // on.
  r.mc->nDisfraces = 0;
  AddDisfraz(r.w.engine, *r.hero, "mcCabeza.mcLentes", "A");
  StandCharacter(r.w.engine, *r.w.scene, "FRONT", r.hero);
  EXPECT_TRUE(
      r.w.Logged("FATAL ERROR!!!!! Los disfraces de los caracteres deben añadirse en "
                 "InitCharacters!!!!!! HERO"));
  EXPECT_FALSE(r.w.engine.GameOver);
}

// A variant is looked for once and kept; whenever a clip along its path gains, loses or
// reorders children it is looked for again, so the clip switched is always the one the
// path names now: a newer clip of the same name in front, a replaced graph, a variant taken
// away and put back, a character's current clip exchanged.
TEST(Disguises, AVariantFoundOnceFollowsItsClipsChildrenWhenTheyChange) {
  Room r;
  Engine& e = r.w.engine;
  AddDisfraz(e, *r.cactus, "mcGraph.mcBomba", "PUSO_BOMBA");
  AddAction(e, "PUSO_BOMBA");
  rt::Node* first = r.Bomb();
  ASSERT_TRUE(first && first->Visible);

  rt::Node* graph = r.cactus->mc->ChildByName("mcGraph");
  // Inserted at index 0, the new clip comes before the first one, and a lookup by name returns the
  // earliest match. It is made visible so that hiding it can be observed.
  rt::Node* front = graph->AddChildAt(r.player.CreateClip("Part", "mcBomba"), 0);
  front->Visible = true;
  RemoveAction(e, "PUSO_BOMBA");
  EXPECT_EQ(r.Bomb(), front);
  EXPECT_FALSE(front->Visible);
  EXPECT_TRUE(first->Visible) << "the clip behind the newer one of its name is not the variant";

  graph->SwapChildren(front, first);
  // The first clip is still visible from before, so the telling check is the one on the other
  // clip: had the earlier lookup been kept, this call would have shown that one instead.
  AddAction(e, "PUSO_BOMBA");
  EXPECT_TRUE(first->Visible) << "reordered: the first of the name is the variant again";
  EXPECT_FALSE(front->Visible);

  auto fresh = r.player.CreateClip("CactusGraph", "mcGraph");
  // Holding the removed graph keeps its old bomb alive beside the new one. The action is still set
  // and does not change, so the forced refresh below is what makes the new, hidden bomb show.
  rt::NodePtr old = r.cactus->mc->RemoveChild(graph);
  r.cactus->mc->AddChild(fresh);
  rt::Node* replaced = fresh->ChildByName("mcBomba");
  ASSERT_FALSE(replaced->Visible);
  RefreshDisfraces(e, "START_GAME", true);
  EXPECT_TRUE(replaced->Visible);

  rt::NodePtr away = fresh->RemoveChild(replaced);
  RemoveAction(e, "PUSO_BOMBA");
  EXPECT_TRUE(replaced->Visible) << "taken away, it is no longer the variant";
  // The action is already gone when the clip returns, so no action change will trigger an update;
  // the forced refresh finds the variant again and hides it.
  fresh->AddChild(away);
  RefreshDisfraces(e, "START_GAME", true);
  EXPECT_FALSE(replaced->Visible);

  AddDisfraz(e, *r.mc, "mcCabeza.mcMascara", "PUSO_MASCARA");
  AddAction(e, "PUSO_MASCARA");
  ASSERT_TRUE(r.Mask(r.hero->mc)->Visible);
  // No PrevScene is set in this test, so the twin's clip is reached purely as the current one. Its
  // mask starts hidden; the proof of the exchange is that the hero's old mask stays visible
  // although the action is removed.
  r.mc->CurMovie = r.twinItem->mc;
  RemoveAction(e, "PUSO_MASCARA");
  RefreshDisfraces(e, "MENU_STAND", true, r.mc);
  EXPECT_FALSE(r.Mask(r.twinItem->mc)->Visible) << "the new current clip's variant follows";
  EXPECT_TRUE(r.Mask(r.hero->mc)->Visible);
}

TEST(Disguises, AVariantPathThatNamesNothingIsSkipped) {
  Room r;
  // AddDisfraz accepts a path that matches no child, for an item as for a character. Both the
  // refresh made by AddAction and the forced one must then pass over it without ending the game.
  AddDisfraz(r.w.engine, *r.cactus, "mcGraph.mcNoHay", "A");
  AddDisfraz(r.w.engine, *r.mc, "mcCabeza.mcNoHay", "A");
  AddAction(r.w.engine, "A");
  RefreshDisfraces(r.w.engine, "START_GAME", true);
  EXPECT_FALSE(r.w.engine.GameOver);
}

}  // namespace
}  // namespace eng
