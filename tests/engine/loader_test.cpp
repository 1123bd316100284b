// The engine start and the staged loader over the game's 33 scenes as stub rooms.
#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "flow/task.h"
#include "tests/engine/engine_fixture.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using test::World;

// One entry per frame pass: the load stage it started in.
std::vector<int> StagesPerFrame(World& w, int frames) {
  // The stage is noted before the step, so a stage that needs three frames appears three times.
  // The frame limit ends the loop if the loader never gets past its last stage.
  std::vector<int> stages;
  for (int k = 0; k < frames && w.engine.LoadStage <= Engine::nLoadStages; ++k) {
    stages.push_back(w.engine.LoadStage);
    w.player.Step();
  }
  return stages;
}

double BarWidth(World& w) {
  return w.root->FindPath("mcStageLoader.mcBar")->Width();
}

TEST(Loader, ThirteenStagesOneStepPerFrameAsTheQuotasCount) {
  rt::Player player;
  World w(player);
  // The quotas round up: 33 scenes at 5 a page fill six pages and leave 3 for a seventh, and 232
  // items at 80 a page make 80, 80 and 72.
  w.StubGame(2);  // 33 rooms of 7 items each, and the global "ANY": 232 items
  w.Start();
  // The full run takes 27 frames, well below the limit of 100, so a longer list would mean that
  // some stage repeated too often.
  std::vector<int> stages = StagesPerFrame(w, 100);

  // 1 + 7 pages of 5 scenes + 1 + 7 pages + 1 + 1 + 1 + 1 + 1 + 1 + 3 pages of 80 items + 1 + 1
  std::vector<int> want = {1};
  want.insert(want.end(), 7, 2);
  want.push_back(3);
  want.insert(want.end(), 7, 4);
  for (int s : {5, 6, 7, 8, 9, 10}) want.push_back(s);
  want.insert(want.end(), 3, 11);
  want.push_back(12);
  want.push_back(13);
  EXPECT_EQ(stages, want);
  // One past the thirteenth stage is the sign that staged loading is over and the scan of the
  // scenes may begin.
  EXPECT_EQ(w.engine.LoadStage, 14);
  EXPECT_EQ(w.engine.nScenePages, 7);
  EXPECT_EQ(w.engine.nItemPages, 3);
  EXPECT_EQ(w.engine.nScenes, 33);
  EXPECT_EQ(w.engine.nItems, 232);
  EXPECT_FALSE(w.engine.GameOver);
}

TEST(Loader, StoreAfterLoadingHoldsTheNullTaskTheAnyItemAndTheKeyIndex) {
  rt::Player player;
  World w(player);
  w.StubGame(1);
  w.Start();
  EXPECT_TRUE(w.engine.Started);
  // The null task is registered by the start itself, before any frame has run, and therefore holds
  // index 1 ahead of whatever the room scripts add.
  ASSERT_EQ(w.engine.nTasks, 1);
  EXPECT_EQ(w.engine.Tasks[1], w.engine.NullTask);
  EXPECT_EQ(w.engine.NullTask->Index, 1);
  EXPECT_EQ(w.engine.NullTask->ID, "NULL_TASK");
  EXPECT_EQ(w.engine.NullTask->Type, "NULL_TASK");
  w.RunUntilPlaying();

  // The global item is stored ahead of the rooms' own items and belongs to the first scene,
  // although it serves the whole game.
  EXPECT_EQ(w.engine.Items[1]->ID, "ANY");
  EXPECT_EQ(w.engine.Items[1]->Tipo, "A");
  EXPECT_EQ(w.engine.Items[1]->Scene, w.engine.Scenes[1]);
  // The index is an optional that has to be filled by the time play begins; the lookups by key
  // follow this check.
  ASSERT_TRUE(w.engine.ItemKeyIndex.has_value());
  EXPECT_EQ(FindItem(w.engine, "CUARTO_ZOO_PROP1")->Scene->Name, "CUARTO_ZOO");
  EXPECT_EQ(FindItem(w.engine, "MOUSECUARTOMAPA"), FindScene(w.engine, "CUARTO_MAPA")->MouseItem);
  EXPECT_EQ(w.engine.Inventory->Boxes.size(), 26u);
  // The row changes halfway through the 26 boxes: positions 0 to 12 make 13 boxes, and position 13
  // opens the other half.
  EXPECT_EQ(w.engine.Inventory->Boxes[12].Row, "UP");
  EXPECT_EQ(w.engine.Inventory->Boxes[13].Row, "DOWN");
  EXPECT_FALSE(w.engine.MouseBlocked);  // a start scene without a start flow frees the mouse
}

TEST(Loader, BarGrowsByItsStepsWithoutPassingItsFullWidth) {
  rt::Player player;
  World w(player);
  w.StubGame(0);
  w.Start();
  EXPECT_DOUBLE_EQ(w.engine.LoaderBarFullWidth, World::kBarWidth);
  EXPECT_DOUBLE_EQ(BarWidth(w), 0);
  std::vector<double> widths;
  // The count limit keeps a loader that never reaches play from hanging the test.
  while (w.engine.GameState != Engine::GAME_PLAYING && widths.size() < 200) {
    w.player.Step();
    widths.push_back(BarWidth(w));
  }
  // The step is the full width divided by 46, one part for each of the 33 scenes and 13 stages.
  double step = World::kBarWidth / (33 + 13);
  EXPECT_DOUBLE_EQ(w.engine.LoaderBarStep, step);
  EXPECT_NEAR(widths[0], 2 * step, 1e-9);  // stage 1 adds two steps
  for (size_t k = 1; k < widths.size(); ++k) {
    // The bar may stand still between frames but must not shrink; the small allowance is for
    // rounding in the repeated additions.
    EXPECT_GE(widths[k], widths[k - 1] - 1e-9) << "frame " << k;
    EXPECT_LE(widths[k], World::kBarWidth + 1e-9) << "frame " << k;
  }
  // Two steps, twelve more stages and 33 scenes make 47 steps of 46: the last one is cut.
  EXPECT_NEAR(widths.back(), World::kBarWidth, 1e-9);
  EXPECT_FALSE(w.engine.LoaderBarMovie->Visible);
}

TEST(Loader, WalkGridFillThenPlayAtTheAuthoredFrameRate) {
  rt::Player player;
  World w(player);
  w.StubGame(1);
  w.Start();
  EXPECT_EQ(w.main.InitialFrameRate, 24);  // the stand-in main timeline's rate
  // Loading runs at a raised rate so that its one-step-per-frame work finishes sooner. The
  // authored rate has to be kept in GameFrameRate meanwhile, because it is put back when play
  // begins.
  EXPECT_EQ(player.FrameRate(), 250);
  EXPECT_EQ(w.engine.GameFrameRate, 24);

  while (w.engine.LoadStage <= Engine::nLoadStages) w.player.Step();
  // Muted while loading.
  EXPECT_EQ(player.Sound().ClipVolume(), 0);
  // One frame of scan preparation for the first scene, then one scene per frame.
  w.player.Step();
  // Preparation is a frame of its own and leaves the scan index on the first scene, so 33 scenes
  // need 34 frames in all.
  EXPECT_TRUE(w.engine.Scenes[1]->ScanPrepared);
  EXPECT_FALSE(w.engine.Scenes[1]->Scanned);
  for (int k = 1; k <= 32; ++k) {
    w.player.Step();
    // The index names the next scene to scan: after the first pass it is 2, and after the
    // thirty-second it is 33, with one scene to go.
    EXPECT_EQ(w.engine.ScanSceneIndex, k + 1);
    EXPECT_EQ(player.FrameRate(), 250) << "still loading after scene " << k;
    EXPECT_EQ(w.engine.GameState, Engine::GAME_MENU);
  }
  // The last scene's scan and the start of play share this frame, so the frame rate, the sound and
  // the state change together.
  w.player.Step();
  EXPECT_EQ(w.engine.ScanSceneIndex, 34);
  EXPECT_EQ(w.engine.GameState, Engine::GAME_PLAYING);
  EXPECT_EQ(player.FrameRate(), 24);
  EXPECT_EQ(player.Sound().ClipVolume(), 1);
  EXPECT_TRUE(w.Logged("1.Cambiamos frameRate a Main.InitialFrameRate"));
  for (int k = 1; k <= 33; ++k) EXPECT_TRUE(w.engine.Scenes[k]->Scanned);

  // The start scene shows; every other scene is parked out of sight.
  GameScene* start = w.engine.curScene;
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Name, "CUARTO_DORMITORIO");
  EXPECT_TRUE(start->Movie->Visible);
  EXPECT_EQ(start->Movie->Y, 0);
  // Hidden scenes are moved to HiddenSceneY, and the current one sits at Y 0. Scene 1 is left out
  // of the loop because it is the start scene.
  for (int k = 2; k <= 33; ++k) EXPECT_EQ(w.engine.Scenes[k]->Movie->Y, Engine::HiddenSceneY);
  EXPECT_FALSE(w.root->ChildByName("btnAudio2")->Visible);
  EXPECT_FALSE(w.root->ChildByName("mcComenzar")->Visible);
}

// Ten is an exact multiple of the quota of five, the case where a wrong rounding would add an
// empty third page or drop the last scene.
TEST(Loader, TenScenesMakeTwoPagesEndingAtTheTenth) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 10);
  std::vector<std::string> scriptsRun;
  for (const std::string& key : test::GameSceneKeys()) {
    if (scriptsRun.size() == 10) break;
    scriptsRun.push_back(key);
  }
  std::vector<std::vector<std::string>> pages;
  // Wrap the stub scripts to see which scenes each frame runs.
  for (const std::string& key : scriptsRun) {
    std::string cls = RoomScriptClassName(key);
    // The registered script is copied out first, because registering the wrapper under the same
    // name replaces it. The wrapper holds its own copies of the script and the key, which outlive
    // this loop pass, and shares the page list by reference.
    rt::Player::ScriptClass inner = *player.FindScriptClass(cls);
    player.RegisterScriptClass(cls, [&pages, inner, key] {
      // Grouping goes by count, so it does not prove the frame split by itself; the size checks
      // after single frames below do that.
      if (pages.empty() || pages.back().size() == 5) pages.emplace_back();
      pages.back().push_back(key);
      inner();
    });
  }
  w.Start();
  // The first frame is stage 1, which works out the page count and runs no room script; the
  // scripts follow over the next two frames.
  w.Frames(1);
  EXPECT_EQ(w.engine.nScenePages, 2);
  w.Frames(1);
  ASSERT_EQ(pages.size(), 1u);
  w.Frames(1);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].back(), "CUARTO_PAYASO");
  EXPECT_EQ(w.engine.LoadStage, 3);
}

TEST(Loader, AContinuedGameLoadsPausedThenResumesOnTheNextFrame) {
  rt::Player player;
  World w(player);
  w.StubGame(0);
  // The flag must be set before the start, since it changes both the size of the bar's steps and
  // what follows stage 13.
  w.engine.ContinueGame = true;
  w.Start();
  while (w.engine.LoadStage <= Engine::nLoadStages) w.player.Step();
  // A continued game divides the bar into 14 steps, full at the end of stage 13.
  EXPECT_DOUBLE_EQ(w.engine.LoaderBarStep, World::kBarWidth / 14);
  // Stage 1 adds two steps and the other twelve add one each, which makes 14. No share is reserved
  // for scanning, because a continued game does not scan its scenes.
  EXPECT_NEAR(BarWidth(w), World::kBarWidth, 1e-9);
  w.player.Step();  // the saved-game load
  EXPECT_EQ(w.engine.GameState, Engine::GAME_PAUSED);
  // The index jumps straight past the last scene, so the frame pass finds nothing left to scan.
  EXPECT_EQ(w.engine.ScanSceneIndex, 34);
  EXPECT_FALSE(w.engine.Scenes[1]->Scanned);  // the load restores the grids instead
  // The load leaves the game paused for one frame, and the resume comes with the next pass, which
  // also clears ContinueGame and hides the bar.
  w.player.Step();
  EXPECT_EQ(w.engine.GameState, Engine::GAME_PLAYING);
  EXPECT_FALSE(w.engine.ContinueGame);
  EXPECT_FALSE(w.engine.LoaderBarMovie->Visible);
}

TEST(Loader, IgnoreTerrainMakesEveryItemWalkableAndStartsAtOnce) {
  rt::Player player;
  World w(player);
  w.StubGame(1);
  w.engine.IgnoreTerrain = true;
  w.Start();
  while (w.engine.LoadStage <= Engine::nLoadStages) w.player.Step();
  // One frame replaces the 34 of preparation and scan, since with every item walkable there is no
  // terrain to work out.
  w.player.Step();
  EXPECT_EQ(w.engine.GameState, Engine::GAME_PLAYING);
  EXPECT_EQ(w.engine.TerrainUploadState, 2);
  for (int k = 1; k <= w.engine.nItems; ++k) EXPECT_TRUE(w.engine.Items[k]->AlwaysWalkable);
  // NewVersion goes up by one with each frame pass, so a difference of exactly 3 shows that the
  // passes continue normally after play has begun.
  int played = w.engine.NewVersion;
  w.Frames(3);  // play begins once; the frames go on
  EXPECT_EQ(w.engine.NewVersion, played + 3);
}

TEST(Loader, PixelScanGoesItemByItemAndEndsInTheTerrainUpload) {
  rt::Player player;
  World w(player);
  w.StubGame(1, 2);  // two rooms of six items; the first also holds "ANY"
  // Without the cache the loader reads pixels and spreads the work over many frames, where the
  // cached way takes one frame per scene.
  w.engine.UseTerrainCache = false;
  w.Start();
  while (w.engine.LoadStage <= Engine::nLoadStages) w.player.Step();
  // Preparation, then per scene: its grid, a frame for each item without a base to scan,
  // two frames of six rows each for the ground and for the prop's base (seven rows of
  // window on a grid of 2 x 2 cells), the bar.
  int frames = 1 + (1 + 5 + 2 + 2 + 1) + (1 + 4 + 2 + 2 + 1);
  // The sum is 1 + 11 + 10 = 22 frames. Stopping at 21 and then taking one more pins the upload to
  // the last frame and not merely to some earlier one.
  w.Frames(frames - 1);
  EXPECT_EQ(w.engine.TerrainUploadState, 0);
  w.Frames(1);
  // Two items per room have a base to scan, the ground and the prop, which gives 4 for the two
  // rooms. The first room's 5 other items include "ANY"; the second has 4.
  EXPECT_EQ(w.engine.nScannedItems, 4);
  EXPECT_EQ(w.engine.TerrainUploadState, 1);
  EXPECT_TRUE(FindItem(w.engine, "CUARTO_LEYENDA_PROP1")->BaseBlocked);
  EXPECT_TRUE(FindItem(w.engine, "CUARTO_LEYENDA_PROP1")->BaseCached);
  EXPECT_EQ(w.engine.GameState, Engine::GAME_MENU);  // the design-time export goes on
}

TEST(Loader, ASceneWithoutRoomScriptIsFatalAndStopsTheEngine) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 7);
  // A null script takes the registration away. Scene 7 falls on the second page, so the error
  // appears in the third frame, after the stage 1 frame and the first page.
  player.RegisterScriptClass("SF_CuartoBarberoTasks", nullptr);  // scene 7
  w.Start();
  w.Frames(3);
  EXPECT_TRUE(
      w.Logged("FATAL ERROR: the scene CUARTO_BARBERO has no room script "
               "SF_CuartoBarberoTasks"));
  EXPECT_TRUE(w.engine.GameOver);
  int stage = w.engine.LoadStage;
  // Further frames must leave the stage alone: after a fatal error the loader neither retries the
  // page nor moves on.
  w.Frames(5);
  EXPECT_EQ(w.engine.LoadStage, stage);  // the frame pass is detached
}

TEST(Loader, ARoomScriptMayBeARootFunction) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 1);
  // With the class gone, the loader must turn to an operation of the same name on the root.
  player.RegisterScriptClass("SF_CuartoDormitorioTasks", nullptr);
  int calls = 0;
  w.root->SetOperation("SF_CuartoDormitorioTasks", [&](rt::Node&, std::span<const rt::Value>) {
    ++calls;
    return rt::Value();
  });
  w.Start();
  w.RunUntilPlaying();
  // A single call matters because a room script registers its room's content, and a second run
  // would register it again.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.engine.GameState, Engine::GAME_PLAYING);
}

TEST(Loader, AFatalBuildErrorStopsAfterThatRoomScript) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 5);
  std::vector<std::string> ran;
  for (const std::string& key : {std::string("CUARTO_MAPA"), std::string("CUARTO_INICIO")}) {
    std::string cls = RoomScriptClassName(key);
    // The key is captured by value, as the loop's variable is gone by the time the script runs;
    // the list and the world live until the end of the test.
    player.RegisterScriptClass(cls, [&, key] {
      ran.push_back(key);
      if (key == "CUARTO_MAPA") w.engine.FatalBuildError = true;
    });
  }
  w.Start();
  w.Frames(4);
  // The flag is raised from inside a script and must be looked at between two scripts, not at the
  // end of the page; otherwise CUARTO_INICIO would be listed too.
  EXPECT_EQ(ran, std::vector<std::string>{"CUARTO_MAPA"});
  EXPECT_TRUE(w.engine.GameOver);
}

// A start scene name that names no scene would hold stage 7 for ever.
TEST(Loader, AnUnknownStartSceneIsFatalInsteadOfRepeatingStageSeven) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 3);
  w.engine.StartSceneName = "CUARTO_INEXISTENTE";
  w.Start();
  // Three scenes fill a single page, so stages 1 to 6 take a frame each and stage 7 comes up in
  // the seventh. The other 33 frames give it ample room to repeat.
  w.Frames(40);
  EXPECT_TRUE(w.Logged("FATAL ERROR: the start scene CUARTO_INEXISTENTE is not registered"));
  EXPECT_TRUE(w.engine.GameOver);
  EXPECT_EQ(w.engine.LoadStage, 7);
}

TEST(Loader, TheRootsStartSceneServesWhenTheEngineHasNone) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 3);
  // The engine's own name takes precedence, so it has to be emptied before the root variable is
  // consulted.
  w.engine.StartSceneName.reset();
  w.main.SetRootVar("StartSceneName", "CUARTO_MAPA");
  w.Start();
  w.RunUntilPlaying();
  EXPECT_EQ(w.engine.GameState, Engine::GAME_PLAYING);
  EXPECT_EQ(w.engine.curScene->Name, "CUARTO_MAPA");
}

TEST(Loader, MissingStageClipsAreSkipped) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 2);
  // These clips are removed before the start, so every place in the loader that looks one of them
  // up gets nothing and has to go on without it.
  for (const char* name : {"mcStageLoader", "mcComenzar", "mcPopUp", "mcPopUp2", "mcMenuInv",
                           "mcMenuScene", "mcGlobalDrag", "btnAudio2", "mcBox3"})
    w.root->RemoveChild(w.root->ChildByName(name));
  w.Start();
  // The frames are 13 for the stages, as two scenes and their items fit into single pages, then 1
  // for scan preparation and 2 for the scenes: 16, with no frame lost to a missing clip.
  EXPECT_EQ(w.RunUntilPlaying(), 13 + 1 + 2);
  // One box fewer than the usual 26, because mcBox3 was among the removed clips.
  EXPECT_EQ(w.engine.Inventory->Boxes.size(), 25u);
}

// Normally the key is cut at its underscores and each word gets a capital, so CUARTO_MAPA becomes
// CuartoMapa. A key with "_ROOM" keeps its underscore and capitalizes just the first letter, as in
// Main_room.
TEST(Loader, RoomScriptClassNames) {
  struct Case {
    const char* key;
    const char* cls;
  } cases[] = {
      {"CUARTO_PREVIO_MINOTAURO", "SF_CuartoPrevioMinotauroTasks"},
      {"CUARTO_MAPA", "SF_CuartoMapaTasks"},
      {"MAIN_ROOM", "SF_Main_roomTasks"},
      {"CUARTO_ROOM", "SF_Cuarto_roomTasks"},  // "_ROOM" wins over "CUARTO_"
      {"TALLER", "SF_TallerTasks"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoomScriptClassName(c.key), c.cls) << c.key;
}

TEST(Loader, TerrainAndBaseTablesIgnoreUnknownKeys) {
  rt::Player player;
  World w(player);
  w.StubGame(1, 1);
  w.main.LoadTerrainMaps = [&] {
    // The stored lists are expected back whole, closing -1 included. CUARTO_NINGUNO names no
    // loaded scene, and its entry must be dropped without a fatal error, since a table may cover
    // more rooms than this game has.
    AddTerrainMap(w.engine, "CUARTO_DORMITORIO", {1, 3, -1}, {-1});
    AddTerrainMap(w.engine, "CUARTO_NINGUNO", {2, -1}, {2, -1});
  };
  w.main.LoadItemBaseCaches = [&] {
    AddItemBaseCache(w.engine, "NADIE", "0;0;1");
    AddItemBaseCache(w.engine, "SCENE_START", "0;0;1");
  };
  w.Start();
  w.RunUntilPlaying();
  EXPECT_EQ(w.engine.Scenes[1]->WalkMapToggles, (std::vector<int>{1, 3, -1}));
  EXPECT_EQ(w.engine.Scenes[1]->TerrainMapToggles, (std::vector<int>{-1}));
  EXPECT_FALSE(w.LoggedStart("FATAL"));
}

TEST(Loader, VersionShowsTheMajorPart) {
  // The release frame 1 sets first (7) stays when the version has no major number.
  struct Case {
    const char* version;
    double release;
    bool warned;
  } cases[] = {{"3.2.1", 3, false}, {"12.0", 12, false}, {"7", 7, false}, {"8", 8, false},
               {"", 7, true},       {"beta", 7, true},   {".2", 7, true}, {"-1.0", 7, true}};
  for (const Case& c : cases) {
    rt::Player player;
    World w(player);
    player.GetSystem().SetVersion(c.version);
    w.main.SetRootVar("Release", 7);
    ShowVersion(w.engine);
    EXPECT_EQ(w.main.VersionNumber, c.version);
    EXPECT_EQ(w.main.RootVar("Release").AsNumber(), c.release) << c.version;
    EXPECT_EQ(w.root->ChildByName("txtVersion")->AsText()->Text(), rt::NumberToText(c.release))
        << c.version;
    EXPECT_EQ(w.LoggedStart("WARNING: the application version"), c.warned) << c.version;
  }
}

TEST(Loader, StartButtonBeginsPlayAndStopsTheFramePassWhileShown) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 1);
  w.Start();
  rt::Node* button = w.root->ChildByName("mcComenzar");
  EXPECT_FALSE(button->Visible);
  EXPECT_EQ(StartButton(w.engine), button);
  // The start leaves the button hidden, so it is shown by hand here to hold the loader back.
  button->Visible = true;
  w.Frames(5);
  EXPECT_EQ(w.engine.LoadStage, 1);  // the pass does nothing while it shows
  rt::Event click;
  click.Type = rt::EventType::Click;
  // The click starts the game straight from stage 1. The missing start scene is logged, yet the
  // state has already become GAME_PLAYING.
  button->DeliverEvent(click);
  // Nothing is registered yet, so the new game finds no start scene.
  EXPECT_EQ(w.engine.GameState, Engine::GAME_PLAYING);
  EXPECT_TRUE(w.Logged("FATAL ERROR!!!!!!!!!! ....Startgame ... no hay StartSceneName!!!"));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(Loader, TestControlsShowOnlyInTheTestBuildAndTheirClicksAreWired) {
  const char* buttons[] = {"btnShowMap",       "btnPauseGame",   "btnContinueGame",
                           "btnFastPanel",     "btnNormalPanel", "btnFastTesting",
                           "btnNormalTesting", "btnFPS1",        "btnAbortFlow"};
  rt::Event click;
  click.Type = rt::EventType::Click;
  for (bool testBuild : {false, true}) {
    rt::Player player;
    test::World w(player);
    // The buttons have to be on the root before the start, which is when their visibility is set
    // and their clicks are wired.
    for (const char* name : buttons) w.root->AddChild(player.CreateClip("Blank", name));
    w.main.TestVersion = testBuild;
    w.StubGame(0, 1);
    w.Start();
    auto shows = [&](const char* name) { return w.root->ChildByName(name)->Visible; };
    EXPECT_EQ(shows("btnShowMap"), testBuild);
    EXPECT_EQ(shows("btnPauseGame"), testBuild);
    // Paired buttons show one at a time, the one that leads out of the present state: a running
    // game offers pause and not continue, and with the fast panel off its counterpart is offered.
    EXPECT_FALSE(shows("btnContinueGame"));
    EXPECT_FALSE(shows("btnFastPanel"));  // the fast panel starts off
    EXPECT_EQ(shows("btnNormalPanel"), testBuild);
    EXPECT_EQ(shows("btnFastTesting"), testBuild);
    EXPECT_FALSE(shows("btnNormalTesting"));
    EXPECT_EQ(shows("btnFPS1"), testBuild);

    w.root->ChildByName("btnNormalPanel")->DeliverEvent(click);
    // In the release build the button is not merely hidden: its click has no effect and FastPanel
    // stays false.
    EXPECT_EQ(w.engine.FastPanel, testBuild);
    w.root->ChildByName("btnAbortFlow")->DeliverEvent(click);  // wired in both builds
    EXPECT_TRUE(w.engine.AbortFlowRequested);
    w.root->ChildByName("btnFPS1")->DeliverEvent(click);
    // The rate drops to 1 in both builds, so this click works even while the button is hidden.
    EXPECT_EQ(player.FrameRate(), 1);
  }
}

}  // namespace
}  // namespace eng
