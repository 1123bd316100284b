// Game start, the finish with its score and end frame, the emergency stop, a continued
// game's start, the test build's pause button and the move of a character between scenes.
#include "engine/game_control.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/sound.h"
#include "save/slot.h"
#include "save/storage.h"
#include "scene/movie_character.h"
#include "tests/engine/play_fixture.h"

namespace eng {
namespace {

using test::PlayGame;

// The rows fit 100 x (3000000 / frames + 1000), rounded, plus 20000. For 90000 frames that is 100
// x 1033.333 = 103333, plus 20000 = 123333. `digits` is the sum of the score's digits, which the
// engine keeps in `pais`: 1+2+3+3+3+3 = 15.
TEST(GameControl, TheScoreShrinksWithThePlayTimeAndNeverDividesByZero) {
  struct Case {
    int scoreFrames, totalFrames;
    double score;
    int digits;
  } cases[] = {
      {45000, 50000, 126667, 28},  // 100 x (66.667 + 1000) rounded, plus 20000
      {90000, 95000, 123333, 15},
      {1, 45000, 126667, 28},  // the score clock never ran: the frame count instead
      {0, 90000, 123333, 15},
      {0, 0, 300120000, 6},       // no frame at all counts as one
      {200000000, 0, 120002, 5},  // an exact half rounds up: 100001.5 -> 100002
  };
  for (const Case& c : cases) {
    PlayGame g;
    g.e.NewVersion2 = c.scoreFrames;
    g.e.NewVersion = c.totalFrames;
    FinishGame(g.e);
    EXPECT_DOUBLE_EQ(g.e.Puntaje, c.score) << c.scoreFrames << " " << c.totalFrames;
    EXPECT_EQ(g.e.pais, c.digits) << c.scoreFrames;
    // A score clock of 0 or 1 is replaced by the total frame count. When that is 0 too, the field
    // stays 0 and only the division uses 1, which gives 100 x 3001000 + 20000 = 300120000.
    if (c.scoreFrames <= 1) {
      EXPECT_EQ(g.e.NewVersion2, c.totalFrames);
    }
  }
}

// The empty name keeps the default end scene. "Scene 2" and "Scene2" both have to reach frame 8,
// although the test timeline names its second scene without the space.
TEST(GameControl, FinishErasesTheSaveStopsTheEngineAndGoesToTheEndFrame) {
  for (const char* sceneName : {"", "Scene 2", "Scene2"}) {
    PlayGame g;
    InitStorage(g.e);
    // The slot gets some content first, so that reading it back empty afterwards proves the erase.
    ASSERT_TRUE(WriteFile(g.e, g.e.PlayerFolder, kSlotFile, "_$#|_A_$|#_x_$#|_"));
    if (*sceneName) g.e.EndSceneName = sceneName;
    FinishGame(g.e);
    EXPECT_EQ(ReadSlotFile(g.e), "") << sceneName;
    EXPECT_TRUE(g.Slot().has_value()) << sceneName;  // the file stays, emptied
    EXPECT_TRUE(g.e.GameOver);
    EXPECT_TRUE(g.e.WalkBlocked);
    // The press handler is gone from the root, so a click on the end screen no longer reaches the
    // game.
    EXPECT_FALSE(g.w.root->HasEventListener(rt::EventType::MouseDown));
    EXPECT_EQ(g.w.root->CurrentFrame(), 8) << sceneName;
    EXPECT_EQ(g.w.root->CurrentLabel(), "Ganaste");
    EXPECT_TRUE(g.w.Logged("Mandamos a :Ganaste"));
  }
}

// EndText is the label looked for in the end scene. With an unknown one the game is still over,
// but the root stays on frame 7, the game frame of the fixture.
TEST(GameControl, AMissingEndLabelIsLoggedAndTheTimelineStays) {
  PlayGame g;
  g.e.EndText = "Perdimos";
  FinishGame(g.e);
  EXPECT_TRUE(g.e.GameOver);
  EXPECT_EQ(g.w.root->CurrentFrame(), 7);
  EXPECT_TRUE(
      g.w.Logged("No se encontró el label: Perdimos en la escena Scene2 ... o no existe la "
                 "escena Scene2"));
  // The start-up check found the default end frame, and names one that is missing.
  EXPECT_FALSE(g.w.LoggedStart("CRITICAL ERROR: the main timeline has no frame"));
  // The check at start-up passed because EndText still had its default then. Running it again now,
  // with the changed label, produces the message.
  CheckEndFrame(g.e);
  EXPECT_TRUE(
      g.w.Logged("CRITICAL ERROR: the main timeline has no frame labelled Perdimos in the "
                 "scene Scene2; the end of the game cannot show"));
}

// The refusal comes before the score and the end of the game, so Puntaje stays 0 and GameOver
// false. It is not without effect, though: the root is left fully transparent.
TEST(GameControl, FinishIsRefusedWhileTheSkipIntroButtonShows) {
  PlayGame g;
  g.w.root->AddChild(g.player.CreateClip("Blank", "mcSkipIntroText"));
  FinishGame(g.e);
  EXPECT_EQ(g.w.root->Alpha, 0);
  EXPECT_FALSE(g.e.GameOver);
  EXPECT_EQ(g.e.Puntaje, 0);
  EXPECT_TRUE(g.w.Logged("NO SE HA OCULTADO EL BOTON DE SALTAR INTRO!!!!!!!!!!!!!!!!!"));
}

// The sound must really have started, otherwise the case that expects silence would pass for the
// wrong reason. The ASSERT also guards the dereference of `channel`.
TEST(GameControl, FinishStopsTheSoundsOnlyWhenAsked) {
  for (bool stop : {true, false}) {
    PlayGame g;
    auto channel = PlaySound(g.e, "fondo_celda", 5, true);
    ASSERT_TRUE(channel);
    FinishGame(g.e, stop);
    EXPECT_EQ(g.player.Sound().IsPlaying(*channel), !stop);
  }
}

// Play has already begun when the fixture returns. The second half calls StartGame again with a
// scene that is not registered and expects the message.
TEST(GameControl, PlayStartsAtTheAuthoredRateWithoutAStartFlow) {
  PlayGame g;
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_EQ(g.player.FrameRate(), g.w.main.InitialFrameRate);
  EXPECT_NE(g.player.FrameRate(), 250);
  EXPECT_FALSE(g.e.MouseBlocked);
  EXPECT_TRUE(g.w.Logged("1.Cambiamos frameRate a Main.InitialFrameRate"));
  g.e.StartSceneName = "CUARTO_NINGUNO";
  StartGame(g.e);
  EXPECT_TRUE(g.w.Logged("FATAL ERROR!!!!!!!!!! ....Startgame ... no hay StartSceneName!!!"));
}

// The root takes releases while the loaded game is still paused, but presses only once play
// resumes. The frames therefore have to be stepped one at a time, with the listeners checked in
// between.
TEST(GameControl, AContinuedGameTakesTheMouseDownOnlyWhenPlayBegins) {
  PlayGame::Options o;
  // The saved slot is made from the options as they are at this point, before Play and
  // ContinueGame are changed below.
  o.StoredSlot = PlayGame::SavedSlot(o);
  o.Play = false;
  o.ContinueGame = true;
  PlayGame g(o);
  rt::Node* root = g.w.root;
  AttachTitleFrames(g.e);
  while (g.e.LoadStage <= Engine::nLoadStages) g.Frame();
  g.Frame();  // the load leaves the game paused for one frame
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_FALSE(root->HasEventListener(rt::EventType::MouseDown));
  EXPECT_TRUE(root->HasEventListener(rt::EventType::MouseUp));
  g.Frame();  // then play resumes
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_TRUE(root->HasEventListener(rt::EventType::MouseDown));
  EXPECT_FALSE(g.Root("mcMain2")->HasEventListener(rt::EventType::ExitFrame));
  EXPECT_TRUE(g.w.Logged("/////EMPIEZA RESTARTGAME*****"));
}

// The same handler serves both clicks: the first pauses, the second resumes. The test buttons swap
// visibility each time, and the pause panel stays hidden throughout.
TEST(GameControl, TheTestPauseButtonPausesWithoutThePanelAndResumesAtTheBorderRate) {
  PlayGame g;
  g.w.main.TestVersion = true;
  for (const char* name : {"btnPauseGame", "btnContinueGame", "mcFastTestingBorder5"})
    g.w.root->AddChild(g.player.CreateClip("Blank", name));
  OnPauseGameClick(g.e);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_FALSE(g.panel->Visible);
  // The request flag has been used up by the time the click returns.
  EXPECT_FALSE(g.e.PauseByTestButton);
  EXPECT_FALSE(g.Root("btnPauseGame")->Visible);
  EXPECT_TRUE(g.Root("btnContinueGame")->Visible);
  g.Frames(4);
  OnPauseGameClick(g.e);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  // The clip mcFastTestingBorder5 is on the stage, and the game resumes at 5 frames a second,
  // stored in GameFrameRate as well.
  EXPECT_EQ(g.player.FrameRate(), 5);
  EXPECT_EQ(*g.e.GameFrameRate, 5);
  EXPECT_TRUE(g.Root("btnPauseGame")->Visible);
  EXPECT_FALSE(g.Root("btnContinueGame")->Visible);
}

// Both rooms own a clip of the same name, and moving the character hides one and shows the other;
// no clip changes its parent.
TEST(GameControl, MovingACharacterBetweenScenes) {
  PlayGame::Options o;
  o.Rooms = 2;
  PlayGame g(o);
  rt::Node* oldRoom = g.Room();
  rt::Node* newRoom = g.w.root->ChildByName("mcCuartoLeyenda");
  for (rt::Node* room : {oldRoom, newRoom}) {
    auto clip = g.player.CreateClip("Blank", "mcHero");
    clip->Visible = room == oldRoom;
    room->AddChild(clip);
  }
  MovieCharacter* hero = Register(g.e.MovieCharacters, g.e.nMovieCharacters,
                                  g.e.Make<MovieCharacter>("mcHero", nullptr));
  // Scenes are counted from 1, so Scenes[1] is the first room and Scenes[2] is CUARTO_LEYENDA.
  hero->CurrentScene = g.e.Scenes[1];

  ChangeCharacterScene(g.e, "mcHero", "CUARTO_LEYENDA", false, true);
  EXPECT_EQ(hero->CurrentScene, g.e.Scenes[2]);
  EXPECT_FALSE(oldRoom->ChildByName("mcHero")->Visible);
  EXPECT_TRUE(newRoom->ChildByName("mcHero")->Visible);

  // An unregistered scene: with no scene of its own the character stays; with one the
  // engine stops.
  hero->CurrentScene = nullptr;
  ChangeCharacterScene(g.e, "mcHero", "CUARTO_NINGUNO", false, false);
  EXPECT_FALSE(g.e.GameOver);
  hero->CurrentScene = g.e.Scenes[2];
  ChangeCharacterScene(g.e, "mcHero", "CUARTO_NINGUNO", false, false);
  EXPECT_TRUE(
      g.w.Logged("FATAL ERROR: La escena : CUARTO_NINGUNO no está registrada NO SE PODRA "
                 "CAMBIAR el caracter :mcHero a la escena: CUARTO_NINGUNO"));
  EXPECT_TRUE(g.e.GameOver);
}

}  // namespace
}  // namespace eng
