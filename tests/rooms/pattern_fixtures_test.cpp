// The block world's hearts and life bar, and the screen scene, played on fixture rooms
// (tests/rooms/fixtures/, art in art/fixtures/patterns/) by the real loader over the game's
// own interface art, figure and life bars: a room's default hearts apply only while no room
// has given any, the bar follows the count down to "Vacio", and a panel with no walkable
// cell opens from an inventory object and closes back to the room that opened it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_doc.h"
#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/languages.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "flow/conditions.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "rooms/loader/room_world.h"
#include "runtime/art_loader.h"
#include "runtime/player.h"
#include "runtime/sound.h"
#include "save/storage.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tests/rooms/rooms_fixture.h"
#include "tools/export/standin_game.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

constexpr const char* kVida = "CUARTO_VIDA";
constexpr const char* kPantalla = "CUARTO_PANTALLA";
const std::vector<std::string> kKeys = {kVida, kPantalla};

std::vector<RoomFileText> FixtureFiles() {
  std::vector<RoomFileText> files;
  const std::filesystem::path dir = std::filesystem::path(ROOMS_DIR) / "../tests/rooms/fixtures";
  for (const char* name : {"cuarto_vida.json", "cuarto_pantalla.json"}) {
    std::ifstream in(dir / name);
    std::stringstream text;
    text << in.rdbuf();
    files.push_back({std::string("tests/rooms/fixtures/") + name, text.str()});
  }
  return files;
}

class PatternGame {
 public:
  PatternGame() : main(player), e(player, main) {
    e.TheLogger.Sink = [this](std::string_view m) { log.emplace_back(m); };
    rt::ArtBundle art = rt::LoadArtFolder(ART_DIR);
    for (const char* folder : {ART_DIR "/fixtures/rooms", ART_DIR "/fixtures/patterns"}) {
      rt::ArtBundle more = rt::LoadArtFolder(folder);
      art.Symbols.insert(art.Symbols.end(), more.Symbols.begin(), more.Symbols.end());
      art.Errors.insert(art.Errors.end(), more.Errors.begin(), more.Errors.end());
    }
    rt::InstallArt(player, art);
    artErrors = art.Errors.size();
    player.Sound().Register(rt::MakeTone("detect_audio", 10, 440));
    auto rootClip = player.CreateClip("fxPatternsRoot", "root");
    if (!rootClip) return;
    root = rootClip.get();
    player.SetRoot(rootClip);
    root->GotoAndStop(7);  // the game frame
    main.SetRootVar("Language", "Spanish");
    eng::InitLanguages(e);
    main.SetRootVar("PopUpLayout", true);
    tools::SetStorageOptions(main);

    world = LoadRooms(FixtureFiles(), kKeys, hooks, test::Settings());
    RegisterRooms(e, world, hooks, kKeys);
    main.RegisterScenes = [this] {
      for (const std::string& key : kKeys)
        eng::AddScene(e, key, root->ChildByName("mc" + eng::ToCamelCase(key)), "");
    };
    // The room's ground is walkable everywhere; the screen's walk range has no cell at all.
    main.LoadTerrainMaps = [this] {
      eng::AddTerrainMap(e, kVida, {1, -1}, {1, -1});
      eng::AddTerrainMap(e, kPantalla, {-1}, {-1});
    };
    main.InitCharacters = [this] {
      if (eng::MovieCharacter* skin = eng::FindMovieCharacter(e, "mcSkin")) {
        skin->StartScene = kVida;
        skin->StartCharacter = true;
      }
    };
    e.StartSceneName = kVida;
  }

  // The art loaded, the rooms read without error, the engine started and in play.
  bool Play() {
    if (!root || artErrors != 0 || !world.Ok()) return false;
    eng::InitStorage(e);
    main.EnterStage();
    eng::SetLoaderBar(e, root->ChildByName("mcStageLoader"));
    eng::StartEngine(e);
    for (int n = 0; n < 2000 && e.GameState != eng::Engine::GAME_PLAYING && !e.GameOver; ++n)
      player.Step();
    return e.GameState == eng::Engine::GAME_PLAYING && !e.GameOver;
  }

  void Frames(int n) {
    for (int k = 0; k < n; ++k) player.Step();
  }
  // Frames until no main or pending flow is left (at most `max`).
  void Settle(int max = 60) {
    player.Step();
    for (int k = 0; k < max && (e.curFlowFriend || e.FriendToLunch); ++k) player.Step();
    Frames(2);
  }
  // What a `DELAY` into the D item's flow does, from outside any flow.
  void Run(const std::string& flowName) {
    eng::SceneItem* delay = eng::FindItem(e, std::string("DELAY_") + kVida);
    eng::Friend* flow = delay ? eng::FindFriend(*delay, flowName) : nullptr;
    ASSERT_NE(flow, nullptr) << flowName;
    eng::StartFlow(e, flow);
    Settle();
  }
  // A tap (press and release) at a stage point, and the frames it starts.
  void TapAt(double x, double y) {
    player.PostPointerDown(x, y);
    player.PostPointerUp(x, y);
    Settle();
  }
  // A tap at the middle of an item's graph.
  void Tap(const std::string& id) {
    eng::SceneItem* item = eng::FindItem(e, id);
    ASSERT_TRUE(item && item->mc) << id;
    rt::Rect r = item->mc->ChildByName("mcGraph")->GetBounds(nullptr);
    TapAt(r.X + r.Width / 2, r.Y + r.Height / 2);
  }
  std::string Scene() const { return e.curScene ? e.curScene->Name : ""; }
  std::string Hearts() { return eng::GetDynamicVar(e, "CORAZONES_ZANDRO").value_or("(none)"); }
  std::string Bar() {
    eng::SceneItem* bar = eng::FindItem(e, "LIFE_BAR_VIDA");
    rt::Node* graph = bar && bar->mc ? bar->mc->ChildByName("mcGraph") : nullptr;
    return graph && graph->AsClip() ? graph->AsClip()->CurrentLabel() : "(no bar)";
  }
  bool LoggedFatal() const {
    return std::any_of(log.begin(), log.end(),
                       [](const std::string& l) { return l.starts_with("FATAL ERROR"); });
  }

  rt::Player player;
  app::Main main;
  eng::Engine e;
  RoomHooks hooks;
  RoomWorld world;
  rt::Clip* root = nullptr;
  size_t artErrors = 0;
  std::vector<std::string> log;
};

// The fixture rooms as read: every pattern and reference checked, nothing to report.
TEST(PatternFixtures, TheFixtureRoomsReadWithoutError) {
  RoomHooks hooks;
  RoomWorld world = LoadRooms(FixtureFiles(), kKeys, hooks, test::Settings());
  for (const LoadError& error : world.Errors) ADD_FAILURE() << error.Text("FATAL ERROR: ");
  EXPECT_TRUE(world.Warnings.empty());
}

TEST(PatternFixtures, WithoutHeartsGivenTheRoomsDefaultFillsTheBar) {
  PatternGame g;
  ASSERT_TRUE(g.Play());
  EXPECT_EQ(g.Scene(), kVida);
  EXPECT_FALSE(eng::HasAction(g.e, "ASIGNO_CORAZONES"));
  g.Run("DELAY_CUARTO_VIDA_INTRO");
  EXPECT_EQ(g.Hearts(), "4");
  EXPECT_TRUE(eng::HasAction(g.e, "ASIGNO_CORAZONES"));
  EXPECT_EQ(g.Bar(), "C4");
  // A second entry keeps what the first gave, and a hit taken in between.
  g.Run("DELAY_GOLPE");
  EXPECT_EQ(g.Hearts(), "3");
  EXPECT_EQ(g.Bar(), "C3");
  g.Run("DELAY_CUARTO_VIDA_INTRO");
  EXPECT_EQ(g.Hearts(), "3");
  EXPECT_EQ(g.Bar(), "C3");
  EXPECT_FALSE(g.LoggedFatal());
}

TEST(PatternFixtures, HeartsCarriedInShowAndTheBarEmptiesAtTheLast) {
  PatternGame g;
  ASSERT_TRUE(g.Play());
  // An earlier block-world room gave the hearts: the room's default does not apply.
  eng::AddAction(g.e, "ASIGNO_CORAZONES");
  eng::SetDynamicVar(g.e, rt::Value("CORAZONES_ZANDRO"), rt::Value("2"));
  g.Run("DELAY_CUARTO_VIDA_INTRO");
  EXPECT_EQ(g.Hearts(), "2");
  EXPECT_EQ(g.Bar(), "C2");
  g.Run("DELAY_GOLPE");
  EXPECT_EQ(g.Bar(), "C1");
  g.Run("DELAY_GOLPE");
  EXPECT_EQ(g.Hearts(), "0");
  EXPECT_EQ(g.Bar(), "Vacio");
  EXPECT_FALSE(g.LoggedFatal());
}

// A heart text that is no whole number: the bar's label built from it does not exist, so the
// bar stays where it was and the log says why; the hit's comparison with 0 is false, so its
// decision takes the ELSE and the empty bar is not shown either.
TEST(PatternFixtures, HeartsThatAreNoNumberLeaveTheBarAsItIs) {
  PatternGame g;
  ASSERT_TRUE(g.Play());
  g.Run("DELAY_CUARTO_VIDA_INTRO");
  ASSERT_EQ(g.Bar(), "C4");
  eng::SetDynamicVar(g.e, rt::Value("CORAZONES_ZANDRO"), rt::Value("dos"));
  g.log.clear();
  g.Run("DELAY_CUARTO_VIDA_INTRO");
  EXPECT_EQ(g.Hearts(), "dos");
  EXPECT_EQ(g.Bar(), "C4");
  EXPECT_TRUE(std::any_of(g.log.begin(), g.log.end(), [](const std::string& l) {
    return l.find("no tiene definido el label:Cdos") != std::string::npos;
  }));
  EXPECT_FALSE(g.LoggedFatal());
  // Every comparison the rooms' decisions make of the count is false, so each takes its ELSE
  // ("!=" is the loose inequality of texts, true here, and no heart decision uses it).
  for (const char* op : {"=", "==", ">", "<", ">=", "<="})
    for (const char* count : {"0", "1", "4", "5"})
      EXPECT_FALSE(eng::CompareValues(std::string("dos"), op, std::string(count)))
          << "dos " << op << " " << count;
}

TEST(PatternFixtures, AScreenSceneOpensFromTheInventoryAndClosesBackToItsRoom) {
  PatternGame g;
  ASSERT_TRUE(g.Play());
  eng::SceneItem* book = eng::FindItem(g.e, "LIBRO_VIDA");
  ASSERT_NE(book, nullptr);
  g.e.Inventory->AddItem(g.e, *book);
  ASSERT_TRUE(book->InInventory);
  // A tap on the book's box (the first) runs its inventory flow, which queues the screen's
  // intro.
  g.TapAt(10 + 28, 394 + 18);
  EXPECT_EQ(g.Scene(), kPantalla);
  EXPECT_FALSE(g.e.Inventory->Visible);
  ASSERT_NE(g.e.PrevScene, nullptr);
  EXPECT_EQ(g.e.PrevScene->Name, kVida);
  // No cell of the panel can be walked on.
  const eng::Grid& grid = g.e.curScene->WalkMap;
  EXPECT_TRUE(std::none_of(grid.Cells.begin(), grid.Cells.end(), [](uint8_t c) { return c; }));
  g.Tap("CIERRA_PANTALLA");
  EXPECT_EQ(g.Scene(), kVida);
  EXPECT_TRUE(g.e.Inventory->Visible);
  EXPECT_TRUE(book->InInventory);
  EXPECT_FALSE(g.LoggedFatal());
}

}  // namespace
}  // namespace rooms
