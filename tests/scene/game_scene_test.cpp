// Scenes: what the record takes from its room clip, the mouse set-up of the room's
// children, item registration and lookups, views, the ambient loop, sort rules and the
// controlled character.
#include "scene/game_scene.h"

#include <gtest/gtest.h>

#include "engine/sound.h"
#include "scene/movie_character.h"
#include "scene/sort_rule.h"
#include "tests/scene/scene_fixture.h"

namespace eng {
namespace {

using test::At;
using test::Box;
using test::Kid;
using test::SceneWorld;
using test::Shaped;

// The room's size includes its children, its walk range is kept in its own coordinates, and the
// proximity lines are found by name and hidden. Each gets a value that would differ if the wrong
// space or the wrong clip were measured.
TEST(GameScene, TakesItsGeometryWalkRangeAndDepthLinesFromTheClip) {
  rt::Player player;
  SceneWorld w(player);
  Shaped(player, "Range", {Box(0, 0, 100, 40)});
  Shaped(player, "Line", {Box(0, 0, 800, 1)});
  Shaped(player, "sym_mcCuartoA", {Box(0, 0, 400, 300)},
         {At(Kid("mcWalkRange", "Range"), 50, 200), At(Kid("mcProximityLineFront", "Line"), 0, 280),
          At(Kid("mcProximityLineBottom", "Line"), 0, 210)});
  auto clip = player.CreateClip("sym_mcCuartoA", "mcCuartoA");
  // Position and scale are set before AddScene, because the record copies them at that moment as
  // its initial view.
  clip->X = 5;
  clip->Y = 6;
  clip->ScaleX = 2;
  w.root->AddChild(clip);
  GameScene* scene = AddScene(w.engine, "CUARTO_A", clip.get(), "sndLoop");
  ASSERT_NE(scene, nullptr);
  // The link goes both ways: the clip carries a "Scene" property that leads back to the record.
  EXPECT_EQ(clip->GetProp("Scene").As<GameScene>(), scene);
  EXPECT_EQ(scene->InitialX, 5);
  EXPECT_EQ(scene->CurrentY, 6);
  EXPECT_EQ(scene->InitialXScale, 2);
  EXPECT_EQ(scene->InitialWidth, 1600);  // the lines are 800 wide, at a scale of 2
  // ScaleY was not set and stays 1. The lowest child ends at 281 and the walk range at 240, so the
  // room's own box of 300 decides the height.
  EXPECT_EQ(scene->InitialHeight, 300);
  // Measured from the parent, the range would start at 5 + 2 * 50 = 105 and be 200 wide. The
  // record keeps 50 and 100, so moving or scaling the room does not make it stale.
  EXPECT_EQ(*scene->BoundsTerreno, (rt::Rect{50, 200, 100, 40}));  // in the room's own space
  EXPECT_TRUE(scene->HasProximityLines);
  // Hidden lines still counted in the width above, so hiding them does not shrink the room.
  EXPECT_FALSE(scene->ProximityLineFront->Visible);
  EXPECT_FALSE(scene->ProximityLineBottom->Visible);
  // Nothing here sets this, so 15 is the value a new record starts with.
  EXPECT_EQ(scene->ProximityPercent, 15);
  EXPECT_EQ(scene->AmbientalSound, "sndLoop");
}

// The flag is read in two ways. AddScene asks only whether a clip has it, so true and false both
// keep the mouse; EnableFlaggedChildren asks for its value, so only true gives the mouse back.
TEST(GameScene, OnlyFlaggedChildrenKeepOrRegainTheMouse) {
  rt::Player player;
  SceneWorld w(player);
  Shaped(player, "sym_mcCuartoA", {},
         {Kid("mcOn", "Blank"), Kid("mcOff", "Blank"), Kid("mcPlain", "Blank"),
          test::TextKid("txtNote", 40)});
  auto clip = player.CreateClip("sym_mcCuartoA", "mcCuartoA");
  rt::Node* on = clip->ChildByName("mcOn");
  rt::Node* off = clip->ChildByName("mcOff");
  rt::Node* plain = clip->ChildByName("mcPlain");
  // The flags have to be set before AddScene, which is what takes the mouse from unflagged clips.
  on->SetProp("KeepMouseEnabled", true);
  off->SetProp("KeepMouseEnabled", false);
  GameScene* scene = AddScene(w.engine, "CUARTO_A", clip.get(), "");
  EXPECT_TRUE(on->MouseEnabled);
  EXPECT_TRUE(off->MouseEnabled);  // a false flag leaves it as it was
  EXPECT_FALSE(plain->MouseEnabled);
  EXPECT_FALSE(plain->MouseChildren);
  EXPECT_TRUE(clip->ChildByName("txtNote")->MouseEnabled);  // not a clip
  // Both are switched off by hand, so that a mouse found on afterwards can only come from
  // EnableFlaggedChildren.
  on->MouseEnabled = off->MouseEnabled = false;
  EnableFlaggedChildren(*scene);
  EXPECT_TRUE(on->MouseEnabled);
  EXPECT_TRUE(on->MouseChildren);
  EXPECT_FALSE(off->MouseEnabled);
  EXPECT_FALSE(plain->MouseEnabled);
}

// Registration refuses an item whose clip or ID is already taken in the scene and returns null;
// the scene's count does not grow.
TEST(GameScene, ItemsClashOnlyWhenTheyHaveClips) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcProp1", "Prop"), Kid("mcProp2", "Prop")});
  ASSERT_NE(w.Item(scene, "", "DELAY_X", "D"), nullptr);
  SceneItem* prop = w.Item(scene, "mcProp1", "DELAY_X");  // the clip-less one is not compared
  ASSERT_NE(prop, nullptr);
  // A new ID on a clip that is already in use is refused.
  EXPECT_EQ(w.Item(scene, "mcProp1", "OTRO"), nullptr);
  EXPECT_TRUE(w.Logged("!!! WARNING !!!!  El item : (mcProp1,OTRO) ya se agregó a la escena"));
  // A free clip, but its ID differs from a registered one only in case. Registration ignores case
  // here and logs the ID in capitals, while the lookup further down needs the exact spelling.
  EXPECT_EQ(w.Item(scene, "mcProp2", "delay_x"), nullptr);
  EXPECT_TRUE(w.Logged("!!! WARNING !!!!  El item : (mcProp2,DELAY_X) ya se agregó a la escena"));
  // The ANY item of the first scene, then the two that were taken.
  EXPECT_EQ(scene->nItems, 3);
  // Items are numbered from 1: the ANY item is 1, the one without a clip is 2 and the prop is 3.
  EXPECT_EQ(scene->Items[3], prop);
  EXPECT_EQ(FindItemByMovie(*scene, "mcProp1"), prop);
  // Two items now share this ID, and the lookup gives the earlier one, so the prop can be reached
  // by its clip name but not by its ID.
  EXPECT_EQ(FindItem(w.engine, *scene, "DELAY_X")->Tipo, "D");  // the first of the ID
  EXPECT_EQ(FindItem(w.engine, *scene, "delay_x"), nullptr);
  EXPECT_TRUE(w.Logged("FATAL ERROR ... NO SE ENCONTRO EL ITEM: delay_x EN LA ESCENA: CUARTO_A"));
}

TEST(GameScene, FindSceneMovieResolvesPathsInTheRoomOnly) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcProp1", "Prop")});
  // The expected node comes from the clip's own path search, so the checks below test the scene
  // lookup against it.
  rt::Node* graph = scene->Movie->FindPath("mcProp1.mcGraph");
  EXPECT_EQ(FindSceneMovie(w.engine, *scene, "mcProp1.mcGraph"), graph);
  // "/" separates the steps of a path just as "." does.
  EXPECT_EQ(FindSceneMovie(w.engine, *scene, "mcProp1/mcGraph"), graph);
  // The search starts at the room's clip and does not climb to the root: a name found only there
  // gives null and a warning.
  EXPECT_EQ(FindSceneMovie(w.engine, *scene, "mcStageLoader"), nullptr);  // a root clip
  EXPECT_TRUE(w.Logged("WARNING!!: El nombre: mcStageLoader no es un clip de la escena mcCuartoA"));
}

TEST(GameScene, ASavedViewRestoresWhereItWasAndHearsAgain) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* scene = w.Room("CUARTO_A", {});
  scene->Movie->X = 12;
  scene->Movie->ScaleY = 0.5;
  // The number is changed between saving and restoring, to show which of the two the scene ends up
  // with.
  w.engine.NewVersion = 7;
  SaveView(w.engine, *scene);
  // Saving also takes the mouse from the room, so it hears nothing until its view is restored.
  EXPECT_FALSE(scene->Movie->MouseEnabled);
  EXPECT_EQ(scene->CurrentX, 12);
  EXPECT_EQ(scene->NewVersionSube, 7);
  // Moved well away from the saved values, so that 12 and 0.5 below can only come from the record.
  scene->Movie->X = 500;
  scene->Movie->ScaleY = 3;
  w.engine.NewVersion = 9;
  RestoreView(w.engine, *scene);
  EXPECT_EQ(scene->Movie->X, 12);
  EXPECT_EQ(scene->Movie->ScaleY, 0.5);
  EXPECT_TRUE(scene->Movie->MouseEnabled);
  EXPECT_TRUE(scene->Movie->MouseChildren);
  // The version is not part of the saved view: restoring stamps the engine's current 9, not the 7
  // stored with the save.
  EXPECT_EQ(scene->NewVersionSube, 9);
}

// Two rooms and three registered sounds. Room a is current and has a loop; room b has none, so
// tests can use it as the silent room or give it a loop.
struct SoundRoom {
  explicit SoundRoom(rt::Player& player) : w(player) {
    for (const char* name : {"sndLoop", "sndOtro", "sndJingle"})
      player.Sound().Register(rt::MakeTone(name, 1000, 440));
    // Set by hand, as nothing in this fixture runs the detection.
    w.engine.AudioDetected = true;
    a = w.Room("CUARTO_A", {});
    b = w.Room("CUARTO_B", {});
    a->AmbientalSound = "sndLoop";
    w.engine.curScene = a;
  }
  // The channel is checked before it is dereferenced, since the engine may have none. A channel
  // whose sound has ended does not count as playing.
  bool Playing() const {
    return w.engine.SceneMusicChannel && w.player.Sound().IsPlaying(*w.engine.SceneMusicChannel);
  }
  SceneWorld w;
  GameScene *a, *b;
};

TEST(AmbientSound, TheFirstLoopCutsEverySoundAndTheSameLoopDoesNotRestart) {
  rt::Player player;
  SoundRoom r(player);
  // Started first, so that there is a sound for the loop to cut.
  auto jingle = PlaySound(r.w.engine, "sndJingle");
  ASSERT_TRUE(jingle);
  PlayAmbientalSound(r.w.engine, *r.a);
  EXPECT_FALSE(player.Sound().IsPlaying(*jingle));
  EXPECT_TRUE(r.Playing());
  EXPECT_TRUE(r.w.engine.PlayingSceneMusic);
  EXPECT_EQ(r.w.engine.PrevAmbSound, "sndLoop");
  // Kept for comparison: an equal channel later means the loop ran on, a different one means it
  // was started again.
  const auto first = r.w.engine.SceneMusicChannel;
  PlayAmbientalSound(r.w.engine, *r.a);
  EXPECT_EQ(r.w.engine.SceneMusicChannel, first);
  // With no name given the scene's own loop is used. The forced call starts it anew although it is
  // already playing, and the old channel stops, so the two never overlap.
  PlayAmbientalSound(r.w.engine, *r.a, std::nullopt, false, true);  // forced
  EXPECT_NE(r.w.engine.SceneMusicChannel, first);
  EXPECT_FALSE(player.Sound().IsPlaying(*first));
  // Room b is not the current scene, yet its sound plays: starting a loop does not ask which scene
  // is current, whereas stopping one does.
  PlayAmbientalSound(r.w.engine, *r.b, std::string("sndOtro"), true);
  EXPECT_EQ(r.b->AmbientalSound, "sndOtro");  // kept as the scene's default
  EXPECT_EQ(r.w.engine.PrevAmbSound, "sndOtro");
  PlaySceneSound(r.w.engine, *r.a);
  EXPECT_EQ(r.w.engine.PrevAmbSound, "sndLoop");
}

// PlayingSceneMusic and PrevAmbSound are kept up even when the setting holds the sound back. The
// flag therefore does not promise a channel, and code that needs one has to test SceneMusicChannel
// itself.
TEST(AmbientSound, WithTheSettingOffTheLoopStillCountsAsPlaying) {
  rt::Player player;
  SoundRoom r(player);
  r.w.engine.AmbientalSoundEnabled = false;
  PlayAmbientalSound(r.w.engine, *r.a);
  EXPECT_FALSE(r.w.engine.SceneMusicChannel);
  EXPECT_TRUE(r.w.engine.PlayingSceneMusic);
  EXPECT_EQ(r.w.engine.PrevAmbSound, "sndLoop");
  // A scene without a loop plays nothing.
  PlayAmbientalSound(r.w.engine, *r.b);
  // Room b has no loop, so the call leaves the previous name in place and does not blank it.
  EXPECT_EQ(r.w.engine.PrevAmbSound, "sndLoop");
}

TEST(AmbientSound, OnlyTheCurrentSceneStopsItsLoop) {
  rt::Player player;
  SoundRoom r(player);
  PlayAmbientalSound(r.w.engine, *r.a);
  StopAmbientalSound(r.w.engine, *r.b);
  EXPECT_TRUE(
      r.w.Logged("La escena :CUARTO_B no es la actual, no puede detener su sonido ambiental"));
  EXPECT_TRUE(r.Playing());
  // Copied before the stop, because stopping empties the engine's own field and the old channel
  // could not be asked about afterwards.
  const auto channel = *r.w.engine.SceneMusicChannel;
  StopAmbientalSound(r.w.engine, *r.a);
  EXPECT_FALSE(player.Sound().IsPlaying(channel));
  EXPECT_FALSE(r.w.engine.SceneMusicChannel);
  EXPECT_FALSE(r.w.engine.PlayingSceneMusic);
  // The name outlives the stop; only the channel and the flag are cleared.
  EXPECT_EQ(r.w.engine.PrevAmbSound, "sndLoop");
  // Both calls write the scene's default loop and nothing else, even for room a, which is the
  // current one.
  StoreAmbientalSound(*r.b, "sndOtro");
  ChangeSceneSound(*r.a, "sndJingle");
  EXPECT_EQ(r.b->AmbientalSound, "sndOtro");
  EXPECT_EQ(r.a->AmbientalSound, "sndJingle");
  EXPECT_FALSE(r.w.engine.PlayingSceneMusic);  // nothing played
}

TEST(GameScene, StartShowsTheRoomOnTopWhenAsked) {
  rt::Player player;
  SoundRoom r(player);
  // Room a is made before room b, so its place as the last child of the root comes from Start
  // acting on this flag.
  r.a->MaxDepth = true;
  Start(r.w.engine, *r.a, true);
  EXPECT_TRUE(r.a->Movie->Visible);
  EXPECT_EQ(r.w.root->ChildIndex(r.a->Movie), r.w.root->NumChildren() - 1);
  EXPECT_TRUE(r.Playing());
}

// The first rule added becomes the scene's main rule, and later ones do not replace it. Each rule
// is counted by both the scene and the engine.
TEST(GameScene, SortRulesRegisterInTheSceneAndTheEngine) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* scene = w.Room("CUARTO_A", {});
  DepthSortRule* first = AddSortRule(w.engine, *scene, "RULE_TANQUE");
  DepthSortRule* second = AddSortRule(w.engine, *scene, "RULE_DOS");
  EXPECT_EQ(scene->MainSortRule, first);
  EXPECT_EQ(scene->nSortRules, 2);
  EXPECT_EQ(w.engine.nSortRules, 2);
  EXPECT_EQ(second->Index, 2);
  EXPECT_EQ(w.engine.SortRules[2], second);
  // A new rule already has one slot. Slots are numbered from 0, while the rules themselves are
  // numbered from 1.
  EXPECT_EQ(first->nSlots, 1);
  EXPECT_EQ(first->Slots[0]->Parent, first);
  EXPECT_EQ(first->Scene, scene);
  EXPECT_EQ(FindSortRule(*scene, "RULE_DOS"), second);
  // Rule names are matched with their exact case.
  EXPECT_EQ(FindSortRule(*scene, "rule_dos"), nullptr);
}

TEST(GameScene, GraphItemsLeaveOutTheTerrainAndStopAtAFatalError) {
  rt::Player player;
  SceneWorld w(player);
  // The walk range gets a mcGraph child on purpose: it has what a graph item needs, so it can only
  // be left out for being the terrain.
  Shaped(player, "RangeWithGraph", {Box(0, 0, 50, 50)}, {Kid("mcGraph", "Blank")});
  Shaped(player, "Bare", {Box(0, 0, 5, 5)});
  GameScene* scene =
      w.Room("CUARTO_A", {Kid("mcWalkRange", "RangeWithGraph"), Kid("mcProp1", "Prop"),
                          Kid("mcBare", "Bare"), Kid("mcProp2", "Prop"), Kid("mcProp3", "Prop")});
  w.Item(scene, "mcWalkRange", "TERRENO", "T");
  SceneItem* one = w.Item(scene, "mcProp1", "UNO");
  w.Item(scene, "", "SIN_CLIP", "D");
  SceneItem* two = w.Item(scene, "mcProp2", "DOS");
  InitGraphItems(*scene);
  ASSERT_EQ(scene->nGraphItems, 2);
  EXPECT_EQ(scene->GraphItems[1], one);
  EXPECT_EQ(scene->GraphItems[2], two);
  // 0 means that every graph item got its rectangle.
  EXPECT_EQ(UpdateGraphRects(w.engine, *scene), 0);
  EXPECT_TRUE(two->RectMovieRef);
  // This clip has no mcGraph, which is the fatal case.
  SceneItem* bare = w.Item(scene, "mcBare", "BARE");
  SceneItem* three = w.Item(scene, "mcProp3", "TRES");
  // Added by hand after InitGraphItems, in this order: the bare item becomes number 3 and the good
  // one number 4. The update ends at 3 with -2 and never reaches 4.
  AddGraphItem(*scene, *bare);
  AddGraphItem(*scene, *three);
  EXPECT_EQ(UpdateGraphRects(w.engine, *scene), -2);
  EXPECT_FALSE(three->RectMovieRef);  // the loop ended at the bare prop
}

// Two character items of one room, with bases, and a character of their walking records.
struct CharacterRoom {
  // The order matters: items are registered first, then indexed, then the room is scanned, so that
  // both bases are in place before a test changes the character.
  explicit CharacterRoom(rt::Player& player) : w(player) {
    Shaped(player, "Range", {Box(0, 0, 139, 99)});
    // The box is centred on the clip's origin. With Ana at (30, 30) it covers 20 to 40 by 25 to
    // 35, and with Beto at (90, 60) it covers 80 to 100 by 55 to 65. Both lie inside the 139 by 99
    // range and do not touch.
    Shaped(player, "Foot", {Box(-10, -5, 20, 10, 0)});
    Shaped(player, "Walker", {},
           {Kid("mcBlock", "Blank"), Kid("mcGraph", "Blank"), Kid("mcBase", "Foot")});
    scene = w.Room("CUARTO_A", {Kid("mcWalkRange", "Range"), At(Kid("mcAna", "Walker"), 30, 30),
                                At(Kid("mcBeto", "Walker"), 90, 60)});
    other = w.Room("CUARTO_B", {});
    w.Item(scene, "mcWalkRange", "TERRENO", "T");
    ana = w.Item(scene, "mcAna", "ANA");
    beto = w.Item(scene, "mcBeto", "BETO");
    BuildItemKeyIndex(w.engine);
    w.Scan(*scene);
    w.engine.curScene = scene;
    w.engine.MouseStateCharacterMode = true;
    // Each character has a different lock, so the engine's fields show whose locks it took last.
    ana->MovieCharacter->WalkBlocked = true;
    ana->MovieCharacter->EnabledInventoryItems = "LLAVE";
    beto->MovieCharacter->InventoryDragBlocked = true;
  }
  SceneWorld w;
  GameScene *scene, *other;
  SceneItem *ana, *beto;
};

// A change releases the new character's base, gives the old one its base back if it is still
// visible, and copies the new character's locks to the engine.
TEST(ChangeCharacter, SwitchesBasesClicksAndLocks) {
  rt::Player player;
  CharacterRoom r(player);
  // Both have to block at first, or the release checked below would prove nothing.
  ASSERT_TRUE(r.ana->BaseBlocked && r.beto->BaseBlocked);
  ChangeCharacter(r.w.engine, *r.scene, "ANA", true);
  EXPECT_EQ(r.scene->CurCharacter, "ANA");
  EXPECT_EQ(r.scene->CurCharacterItem, r.ana);
  EXPECT_EQ(r.scene->Personaje, r.ana->mc);
  EXPECT_TRUE(r.ana->ActiveCharacter);
  EXPECT_FALSE(r.ana->BaseBlocked);  // the controlled character never blocks its own paths
  EXPECT_TRUE(r.w.engine.WalkBlocked);
  EXPECT_EQ(r.w.engine.DraggableItems, "LLAVE");

  ChangeCharacter(r.w.engine, *r.scene, "BETO", true);
  EXPECT_FALSE(r.ana->ActiveCharacter);
  EXPECT_TRUE(r.ana->BaseBlocked);  // visible: blocks again
  EXPECT_FALSE(r.beto->BaseBlocked);
  EXPECT_TRUE(r.ana->mc->Visible);
  // Beto has no walk lock, so Ana's is cleared: the locks are replaced, not added together.
  EXPECT_FALSE(r.w.engine.WalkBlocked);
  EXPECT_TRUE(r.w.engine.InventoryDragBlocked);

  // An unknown ID is logged and changes nothing; the previous character stays in control.
  ChangeCharacter(r.w.engine, *r.scene, "NADIE", true);
  EXPECT_TRUE(r.w.Logged("CHANGECHARACTER .... NO EXISTE EL ITEM : NADIE"));
  EXPECT_EQ(r.scene->CurCharacter, "BETO");
}

TEST(ChangeCharacter, TheSameCharacterOnlyMovesInAndTakesItsLocks) {
  rt::Player player;
  CharacterRoom r(player);
  ChangeCharacter(r.w.engine, *r.scene, "ANA", true);
  MovieCharacter* ana = r.ana->MovieCharacter;
  // Puts Ana's walker in the other room by hand. This skips the count of visible characters, so
  // that is set to 1 to match.
  ana->CurrentScene = r.other;
  r.other->nVisibleChars = 1;
  // The count is compared with its earlier value, so the check does not depend on how many
  // characters the fixture shows.
  const int here = r.scene->nVisibleChars;
  // Cleared so that finding it set again proves that the locks are taken even when the character
  // stays the same.
  r.w.engine.WalkBlocked = false;
  ChangeCharacter(r.w.engine, *r.scene, "ANA", false);
  EXPECT_EQ(ana->CurrentScene, r.scene);
  EXPECT_EQ(ana->CurItem, r.ana);
  // The walker leaves one count and joins the other: 1 to 0 there, one more here.
  EXPECT_EQ(r.other->nVisibleChars, 0);
  EXPECT_EQ(r.scene->nVisibleChars, here + 1);
  EXPECT_TRUE(r.w.engine.WalkBlocked);
  EXPECT_FALSE(r.ana->BaseBlocked);
}

TEST(ChangeCharacter, InASceneThatIsNotCurrentTheEngineLocksStay) {
  rt::Player player;
  CharacterRoom r(player);
  r.w.engine.curScene = r.other;
  ChangeCharacter(r.w.engine, *r.scene, "ANA", true);
  EXPECT_EQ(r.scene->CurCharacter, "ANA");
  // Ana's own lock is set, but the scene is not the current one, so the engine keeps its value
  // while the scene still records its new character.
  EXPECT_FALSE(r.w.engine.WalkBlocked);
  // A previous character whose walker is in another room, not current there, is hidden.
  r.ana->MovieCharacter->CurrentScene = r.other;
  ChangeCharacter(r.w.engine, *r.scene, "BETO", true);
  EXPECT_FALSE(r.ana->mc->Visible);
  EXPECT_FALSE(r.ana->BaseBlocked);  // hidden: released
}

// These two set and clear the scene's links to its character without the rest of ChangeCharacter.
TEST(ChangeCharacter, ActivateAndDeactivateTouchOnlyTheLinks) {
  rt::Player player;
  CharacterRoom r(player);
  ActivateCharacter(r.w.engine, *r.scene, "BETO");
  EXPECT_TRUE(r.w.Logged(std::string(31, '-') + "Entra a ActivateCharacter para BETO"));
  EXPECT_EQ(r.scene->Personaje, r.beto->mc);
  EXPECT_TRUE(r.beto->ActiveCharacter);
  // The base still blocks, unlike after ChangeCharacter, which releases it.
  EXPECT_TRUE(r.beto->BaseBlocked);
  // The walker is now in another room, so deactivating also hides the clip it leaves behind here.
  r.beto->MovieCharacter->CurrentScene = r.other;
  DeactivateCharacter(r.w.engine, *r.scene);
  EXPECT_FALSE(r.beto->ActiveCharacter);
  EXPECT_FALSE(r.beto->mc->Visible);
  EXPECT_FALSE(r.scene->CurCharacter);
  EXPECT_EQ(r.scene->CurCharacterItem, nullptr);
  EXPECT_EQ(r.scene->Personaje, nullptr);
  // The links are already null here, so the call must not follow them.
  DeactivateCharacter(r.w.engine, *r.scene);  // nobody: nothing
}

}  // namespace
}  // namespace eng
