// The scene task: the change to another room with the current character carried onto the
// entry marker (and without it, when the new room has no clip of it), the way back, the
// change to the room already shown, the cross-fade, bad destinations and the ambient sound.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "flow/keywords.h"
#include "scene/movie_character.h"
#include "tests/flow/task_room_fixture.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;

constexpr const char* kFirst = "CUARTO_PASEO";
constexpr const char* kSecond = "CUARTO_OTRO";
constexpr const char* kThird = "CUARTO_TERCERO";

// Three rooms: the first with the hero (current) and an exit arrow; the second with its own
// clip of the hero and an arrow whose marker is the entry point; the third with another
// character only.
struct Rooms {
  Rooms() : r(player, FirstKids()) {
    hero = r.Item(r.scene, "mcHero", "HERO");
    arrow = r.Item(r.scene, "mcFlechaSalida", "FLECHA_SALIDA");
    second = r.Room(kSecond, {Kid("mcWalkRange", "PaseoRange"), At(Kid("mcHero", walker), 60, 40),
                              At(Kid("mcFlechaIzquierda", "Arrow"), 10, 30)});
    r.engine.curScene = second;
    AddItem(r.engine, nullptr, "MouseCuartoOtro", "M");
    AddItem(r.engine, "mcWalkRange", "TerrenoCuartoOtro", "T");
    hero2 = r.Item(second, "mcHero", "HERO2");
    backArrow = r.Item(second, "mcFlechaIzquierda", "FLECHA_IZQUIERDA");
    third = r.Room(kThird, {Kid("mcWalkRange", "PaseoRange"), At(Kid("mcOtro", walker), 70, 30)});
    r.engine.curScene = third;
    AddItem(r.engine, nullptr, "MouseCuartoTercero", "M");
    AddItem(r.engine, "mcWalkRange", "TerrenoCuartoTercero", "T");
    other = r.Item(third, "mcOtro", "OTRO");
    r.engine.curScene = r.scene;
  }
  std::vector<rt::Placement> FirstKids() {
    walker = test::WalkerSymbol(player, Art::Single);
    test::Shaped(player, "ArrowGraph", {test::Box(-3, -3, 6, 6)});
    test::Shaped(player, "Arrow", {},
                 {Kid("mcGraph", "ArrowGraph"), At(Kid("mcTarget", "Blank"), 5, 0)});
    return {At(Kid("mcHero", walker), 20, 50), At(Kid("mcFlechaSalida", "Arrow"), 130, 10)};
  }
  // Once every flow is declared: the grids, the characters in their rooms, the first room
  // shown and the others hidden, as at the start of a game.
  void Ready() {
    r.Ready("HERO");
    for (GameScene* s : {second, third}) r.Scan(*s);
    SetCharacterScene(r.engine, "mcOtro", third);
    ChangeCharacter(r.engine, *third, "OTRO", true, false);
    r.engine.curScene = r.scene;
    r.Wire();
    r.scene->Movie->Visible = true;
    hero2->mc->Visible = false;
    r.engine.SceneFadeEnabled = false;  // as the game frame sets it
  }
  Friend* Change(SceneItem* owner, const std::string& subType, const std::string& key) {
    return r.Flow(owner,
                  {{"S", "SCENE", subType, "START", {}, {}, 0, key}, {"Z", "DUMMY", "", "S"}});
  }
  int HeadFrame(SceneItem* item) {
    return item->mc->ChildByName("mcCabeza")->AsClip()->CurrentFrame();
  }
  std::string Orientation(SceneItem* item) {
    rt::Value v = item->mc->GetProp("Orientation");
    return v.IsEmpty() ? std::string() : v.AsText();
  }

  rt::Player player;
  std::string walker;
  test::TaskRoom r;
  GameScene *second = nullptr, *third = nullptr;
  SceneItem *hero, *arrow, *hero2, *backArrow, *other;
};

TEST(SceneChange, CarriesTheCharacterOntoTheEntryMarkerAndGoesBack) {
  Rooms w;
  Friend* go = w.Change(w.arrow, "CHANGE", kSecond);
  Task* s = go->FindTask("S");
  s->MovieName = "mcFlechaIzquierda.mcTarget";
  s->Position = "RIGHT";
  s->Expresion = "Triste";
  s->Label = "Poste";
  Friend* back = w.Change(w.backArrow, "CHANGE_PREVIOUS", "");
  w.Ready();
  Engine& e = w.r.engine;
  MovieCharacter* mc = w.r.Walker("mcHero");

  w.r.Tap(go);
  EXPECT_EQ(e.curScene, w.second);
  EXPECT_EQ(e.PrevScene, w.r.scene);
  EXPECT_EQ(e.NewScene, w.second);
  EXPECT_FALSE(w.r.scene->Movie->Visible);
  EXPECT_EQ(w.r.scene->Movie->Alpha, 0);
  EXPECT_TRUE(w.second->Movie->Visible);
  EXPECT_EQ(w.second->Movie->Alpha, 1);
  EXPECT_EQ(w.second->CurCharacterItem, w.hero2);
  EXPECT_EQ(mc->CurrentScene, w.second);
  EXPECT_EQ(e.LastActiveMovieChar, mc);
  EXPECT_TRUE(w.hero2->mc->Visible);
  // The marker's box (10 x 10 from its origin at 15, 30) has its centre at 20, 35.
  EXPECT_DOUBLE_EQ(w.hero2->mc->X, 20);
  EXPECT_DOUBLE_EQ(w.hero2->mc->Y, 35);
  EXPECT_EQ(w.Orientation(w.hero2), "RIGHT");
  EXPECT_EQ(w.hero2->mc->AsClip()->CurrentFrame(), 35);  // "Poste", after the stand pose
  EXPECT_TRUE(w.hero2->ReScanBase);
  EXPECT_EQ(w.HeadFrame(w.hero2), 2);
  EXPECT_EQ(w.hero2->mc->GetProp("Expresion").AsText(), "Triste");
  // The change runs until the scheduler's next pass.
  EXPECT_EQ(s->State, 1);
  EXPECT_EQ(e.SceneChangeTask, s);
  w.r.Pass();
  EXPECT_EQ(s->State, 3);
  EXPECT_EQ(e.SceneChangeTask, nullptr);
  EXPECT_EQ(go->FindTask("Z")->State, 3);
  EXPECT_GE(w.r.RunUntilEnded(go), 0);

  w.r.Tap(back);
  EXPECT_EQ(e.curScene, w.r.scene);
  EXPECT_EQ(e.PrevScene, w.second);
  EXPECT_EQ(mc->CurrentScene, w.r.scene);
  EXPECT_EQ(w.r.scene->CurCharacterItem, w.hero);
  EXPECT_TRUE(w.r.scene->Movie->Visible);
  EXPECT_FALSE(w.second->Movie->Visible);
  // No entry marker: the character stands where its clip in that room stands.
  EXPECT_DOUBLE_EQ(w.hero->mc->X, 20);
  EXPECT_DOUBLE_EQ(w.hero->mc->Y, 50);
  EXPECT_GE(w.r.RunUntilEnded(back), 0);
}

// An entry clip the new room lacks is logged; the character stands where his clip there
// stands, as with no entry clip at all.
TEST(SceneChange, AMissingEntryClipIsLoggedAndTheCharacterStandsWhereHisClipStands) {
  Rooms w;
  Friend* go = w.Change(w.arrow, "CHANGE", kSecond);
  go->FindTask("S")->MovieName = "mcFlechaNada.mcTarget";
  w.Ready();
  w.r.Tap(go);
  EXPECT_EQ(w.r.engine.curScene, w.second);
  EXPECT_TRUE(
      w.r.Logged("WARNING: the scene change S finds no entry clip mcFlechaNada.mcTarget "
                 "in CUARTO_OTRO; mcHero stays where it stands"));
  EXPECT_DOUBLE_EQ(w.hero2->mc->X, 60);
  EXPECT_DOUBLE_EQ(w.hero2->mc->Y, 40);
  EXPECT_GE(w.r.RunUntilEnded(go), 0);
}

TEST(SceneChange, ARoomWithoutTheCharactersClipKeepsItsOwnCurrentCharacter) {
  Rooms w;
  Friend* go = w.Change(w.arrow, "CHANGE", kThird);
  w.Ready();
  w.r.Tap(go);
  Engine& e = w.r.engine;
  EXPECT_TRUE(w.r.Logged(
      "WARNING ... No existe el character actual de la escena anterior (mcHero) en la nueva "
      "escena!!!"));
  EXPECT_EQ(e.curScene, w.third);
  EXPECT_EQ(w.third->CurCharacterItem, w.other);
  EXPECT_EQ(w.r.Walker("mcHero")->CurrentScene, w.r.scene);
  EXPECT_EQ(e.LastActiveMovieChar, w.r.Walker("mcHero"));
  EXPECT_TRUE(w.third->Movie->Visible);
  EXPECT_FALSE(w.r.scene->Movie->Visible);
  EXPECT_GE(w.r.RunUntilEnded(go), 0);
}

TEST(SceneChange, TheRoomAlreadyShownOnlyPlacesAndPosesTheCharacter) {
  Rooms w;
  Friend* go = w.Change(w.arrow, "CHANGE", kFirst);
  Task* s = go->FindTask("S");
  s->MovieName = "mcFlechaSalida.mcTarget";
  s->Position = "LEFT";
  w.Ready();
  w.r.Tap(go);
  Engine& e = w.r.engine;
  EXPECT_EQ(e.curScene, w.r.scene);
  EXPECT_TRUE(w.r.scene->Movie->Visible);
  EXPECT_EQ(w.r.scene->Movie->Alpha, 1);
  EXPECT_FALSE(w.second->Movie->Visible);
  EXPECT_DOUBLE_EQ(w.hero->mc->X, 140);  // the marker at 135, 10 and its 10 x 10 box
  EXPECT_DOUBLE_EQ(w.hero->mc->Y, 15);
  EXPECT_EQ(w.Orientation(w.hero), "LEFT");
  EXPECT_EQ(s->State, 3);  // finished at once
  EXPECT_EQ(e.SceneChangeTask, nullptr);
  EXPECT_EQ(go->FindTask("Z")->State, 0);  // released by the next pass
  EXPECT_EQ(e.PrevScene, w.r.scene);       // the first change: nothing was shown before
}

TEST(SceneChange, GoingBackBeforeAnyChangeStaysInTheRoom) {
  Rooms w;
  Friend* back = w.Change(w.arrow, "CHANGE_PREVIOUS", "");
  w.Ready();
  w.r.Tap(back);
  EXPECT_TRUE(w.r.Logged("SE QUISO CAMBIAR A LA ESCENA PREVIA.. Y ESTA NO EXISTE"));
  EXPECT_EQ(w.r.engine.curScene, w.r.scene);
  EXPECT_EQ(back->FindTask("S")->State, 3);
  EXPECT_GE(w.r.RunUntilEnded(back), 0);
}

TEST(SceneChange, AnUnregisteredRoomStopsEveryFlow) {
  Rooms w;
  Friend* go = w.Change(w.arrow, "CHANGE", "CUARTO_NADA");
  w.Ready();
  w.r.Tap(go);
  EXPECT_TRUE(w.r.Logged("FATAL ERROR: La escena: CUARTO_NADA no está registrada"));
  EXPECT_EQ(go->State, 0);
  EXPECT_EQ(w.r.engine.curScene, w.r.scene);
  EXPECT_EQ(w.r.engine.SceneChangeTask, nullptr);
  EXPECT_FALSE(w.r.engine.MouseBlocked);
}

// The cross-fade is the engine's when the game lets it; this game switches it off, and a
// change that asks for it is immediate then.
TEST(SceneChange, AFadeCrossFadesOnlyWhileFadesAreEnabled) {
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "fades on" : "fades off");
    Rooms w;
    Friend* go = w.Change(w.arrow, "CHANGE", kSecond);
    go->FindTask("S")->EditSceneChange().Fade = true;
    w.Ready();
    w.r.engine.SceneFadeEnabled = enabled;
    w.r.Tap(go);
    EXPECT_EQ(w.r.scene->Movie->Alpha, enabled ? 1 : 0);
    EXPECT_EQ(w.second->Movie->Alpha, enabled ? 0 : 1);
    int passes = 0;
    while (go->FindTask("S")->State != 3 && passes < 200) {
      w.r.Pass();
      ++passes;
    }
    if (enabled) {
      EXPECT_GE(passes, 10);
      EXPECT_LE(passes, 12);
    } else {
      EXPECT_EQ(passes, 1);
    }
    EXPECT_FALSE(w.r.scene->Movie->Visible);
    EXPECT_EQ(w.second->Movie->Alpha, 1);
  }
}

TEST(SceneChange, ASynchronisedSizeFollowsTheOldClipUnlessTheOldRoomIsFiltered) {
  for (bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "filtered" : "synchronised");
    Rooms w;
    Friend* go = w.Change(w.arrow, "CHANGE", kSecond);
    w.hero2->SincroSize = true;
    if (filtered) w.hero2->SincroSizeFilter = std::string("CUARTO_X;") + kFirst;
    w.Ready();
    w.hero2->mc->ScaleX = w.hero2->mc->ScaleY = 0.5;
    const double oldWidth = w.hero->mc->Width(), ownWidth = w.hero2->mc->Width();
    w.r.Tap(go);
    EXPECT_DOUBLE_EQ(w.hero2->mc->Width(), filtered ? ownWidth : oldWidth);
  }
}

TEST(SceneChange, TheCarryOptionsCanLeaveTheCharacterOrItsAlphaBehind) {
  for (int option = 0; option < 3; ++option) {
    SCOPED_TRACE(option);
    Rooms w;
    Friend* go = w.Change(w.arrow, "CHANGE", kSecond);
    Task* s = go->FindTask("S");
    if (option == 1) s->EditSceneChange().CarryCharacter = false;
    if (option == 2) s->EditSceneChange().CarryCharacterAlpha = false;
    w.Ready();
    w.hero->mc->Alpha = 0.5;
    w.r.Tap(go);
    EXPECT_EQ(w.r.engine.curScene, w.second);
    const bool carried = option != 1;
    EXPECT_EQ(w.second->CurCharacterItem, carried ? w.hero2 : nullptr);
    EXPECT_EQ(w.r.Walker("mcHero")->CurrentScene, carried ? w.second : w.r.scene);
    EXPECT_EQ(w.hero2->mc->Alpha, option == 0 ? 0.5 : 1);
  }
}

TEST(SceneSound, ASoundForAnotherRoomIsOnlyStoredThere) {
  Rooms w;
  Friend* f = w.r.Flow(w.arrow, {{"S", "SCENE", "CHANGE_SOUND", "START", {}, {}, 0, kSecond}});
  f->FindTask("S")->EditSound().SoundName = "musica_nueva";
  w.Ready();
  const std::string playing = w.r.engine.PrevAmbSound;
  w.r.Tap(f);
  EXPECT_EQ(w.second->AmbientalSound, "musica_nueva");
  EXPECT_EQ(w.r.engine.PrevAmbSound, playing);
  EXPECT_EQ(f->FindTask("S")->State, 3);
}

}  // namespace
}  // namespace eng
