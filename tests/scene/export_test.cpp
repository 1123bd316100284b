// The design-time export over the game and over the stand-in rooms, and the tables they
// keep: a fresh export equals the shipped files, and a release start fills the grids that a
// fresh scan builds, so the art and the tables cannot drift apart. Also the stand-in rooms'
// clip set-up, the export's upload to a server on 127.0.0.1 and the shipped-table reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/baked_tables.h"
#include "engine/loader.h"
#include "scene/terrain_export.h"
#include "tests/scene/scene_fixture.h"
#include "tests/scene/tiny_http_server.h"
#include "tools/export/export_run.h"
#include "tools/export/standin_game.h"

namespace eng {
namespace {

using test::TinyHttpServer;

// ART_DIR is joined to the literal by the compiler, so it has to be defined as a string literal
// itself.
const char* const kRooms = ART_DIR "/fixtures/rooms";

// Binary mode keeps the "\r\n" line ends, which the comparisons with the tables need on every
// platform. A file that cannot be opened gives an empty string and no error, so a missing table
// shows up as a failed comparison with the exported text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Server stays unset here. The upload tests take these options and fill in Server themselves, so
// the other tests send nothing to their own HTTP server.
tools::ExportOptions RoomsExport() {
  tools::ExportOptions options;
  options.StandIn = true;
  options.ArtFolder = kRooms;
  return options;
}

bool Playing(const Engine& e) {
  return e.GameState == Engine::GAME_PLAYING;
}

// The comparison is of the whole text, so a change in line order or line ends fails as surely as a
// change in a grid.
TEST(Export, AFreshExportOfTheGameEqualsTheShippedTables) {
  tools::ExportRun run(tools::ExportOptions{});
  ASSERT_TRUE(run.Run()) << run.Error();
  EXPECT_EQ(run.Tables().TerrainMaps, ReadFile(TABLES_DIR "/terrain_maps.txt"))
      << "the game's art changed: run export_tables to refresh app/tables";
  EXPECT_EQ(run.Tables().ItemBaseCaches, ReadFile(TABLES_DIR "/item_base_caches.txt"))
      << "the game's art changed: run export_tables to refresh app/tables";
  // One line per scene of the game, in registration order, the bedroom first; nobody walks
  // in the legend, crafting and manual rooms.
  const std::string& terrain = run.Tables().TerrainMaps;
  // The ++at steps past the start of the match just found; without it the next search would find
  // the same line again and never end. The npos check comes before that step, so at is not
  // advanced from npos.
  int lines = 0;
  for (size_t at = 0; (at = terrain.find("AddTerrainMap('", at)) != std::string::npos; ++at)
    ++lines;
  // Rooms without a walkable cell count too, because they still get a line.
  EXPECT_EQ(lines, 33);
  EXPECT_TRUE(terrain.starts_with("AddTerrainMap('CUARTO_DORMITORIO',["));
  // -1 closes each list, so a list holding nothing else is an empty one. Searching with the "\r\n"
  // included pins the complete line, not just its start.
  for (const char* room : {"CUARTO_LEYENDA", "CUARTO_CRAFTING", "CUARTO_MANUAL"})
    EXPECT_NE(terrain.find("AddTerrainMap('" + std::string(room) + "',[-1],[-1]);\r\n"),
              std::string::npos)
        << room;
  EXPECT_TRUE(terrain.ends_with("AddTerrainMap('CUARTO_MANUAL',[-1],[-1]);\r\n"));
  // The game's own name goes with the export.
  EXPECT_EQ(run.Target().Main().RootVar("GameName").AsText(), "Zandro");
}

TEST(Export, AFreshExportOfTheStandInEqualsItsTables) {
  tools::ExportRun run(RoomsExport());
  ASSERT_TRUE(run.Run()) << run.Error();
  EXPECT_EQ(run.Tables().TerrainMaps, ReadFile(STANDIN_TABLES_DIR "/terrain_maps.txt"))
      << "the stand-in art changed: run export_tables --standin to refresh its tables";
  EXPECT_EQ(run.Tables().ItemBaseCaches, ReadFile(STANDIN_TABLES_DIR "/item_base_caches.txt"))
      << "the stand-in art changed: run export_tables --standin to refresh its tables";
  // In scene order, one terrain line per scene; the legend room has no walkable cell.
  EXPECT_TRUE(run.Tables().TerrainMaps.starts_with("AddTerrainMap('CUARTO_PRUEBA_A',["));
  // A room without walkable cells is written with two empty lists and not left out, so a reader
  // can tell it from a scene that was forgotten.
  EXPECT_NE(run.Tables().TerrainMaps.find("AddTerrainMap('CUARTO_PRUEBA_C',[-1],[-1]);\r\n"),
            std::string::npos);
  // An AddItemBaseCache line and the lone ";" of a scene without cached bases both end this way,
  // so this pins a complete last line and not which kind it is.
  EXPECT_TRUE(run.Tables().ItemBaseCaches.ends_with(";\r\n"));
}

// The same rooms are started twice: once through the export, which scans the art, and once with
// the shipped tables installed. Comparing the two engines item by item tests the writer and the
// reader together, where the text comparison tests the writer alone.
TEST(Export, AReleaseStartFillsTheGridsOfAFreshScan) {
  tools::ExportRun scan(RoomsExport());
  ASSERT_TRUE(scan.Run()) << scan.Error();
  tools::StandInGame release(kRooms, ART_DIR);
  ASSERT_TRUE(release.Ready()) << release.Error();
  // This sets the load hooks that the start-up calls, so it has to come before Start.
  app::InstallBakedTables(release.Main, release.Engine, STANDIN_TABLES_DIR);
  release.Start();
  // Loading has to reach GAME_PLAYING before the grids are compared; the ASSERT ends the test here
  // if it does not, so half-filled grids are never read.
  ASSERT_TRUE(release.RunUntil([&] { return Playing(release.Engine); }, 500));

  const Engine& fresh = scan.Target().Engine();
  const Engine& baked = release.Engine;
  // The counts are asserted first because the loops below use the same index in both engines; with
  // unequal counts one of them would be read past its end.
  ASSERT_EQ(baked.nScenes, fresh.nScenes);
  ASSERT_EQ(baked.nItems, fresh.nItems);
  // Scenes and items are numbered from 1, so the loops run up to and including the count.
  for (int k = 1; k <= fresh.nScenes; ++k) {
    SCOPED_TRACE(fresh.Scenes[k]->Name);
    // A grid that came from a table has to count as scanned, just like one built from the art.
    EXPECT_TRUE(baked.Scenes[k]->Scanned);
    EXPECT_EQ(baked.Scenes[k]->WalkMap, fresh.Scenes[k]->WalkMap);
    EXPECT_EQ(baked.Scenes[k]->TerrainMap, fresh.Scenes[k]->TerrainMap);
  }
  int cached = 0;
  for (int k = 1; k <= fresh.nItems; ++k) {
    const SceneItem& a = *fresh.Items[k];
    const SceneItem& b = *baked.Items[k];
    SCOPED_TRACE(a.ID);
    EXPECT_EQ(b.ID, a.ID);
    EXPECT_EQ(b.BaseBlocked, a.BaseBlocked);
    EXPECT_EQ(b.BaseCached, a.BaseCached);
    EXPECT_EQ(b.BaseCacheRows, a.BaseCacheRows);
    EXPECT_EQ(b.BaseCacheCols, a.BaseCacheCols);
    // BaseCached is a bool and adds 1 when set. The total guards the comparison itself: two
    // engines that both cached nothing would agree on every item.
    cached += a.BaseCached;
  }
  // The student's bases are not among them: the start character's never takes part in the
  // start-up fill, and his clip in room B is hidden outside his start room.
  EXPECT_EQ(cached, 7);
  // A bad table line is logged and skipped while loading goes on, so the log is searched as well
  // as the grids.
  for (const std::string& line : release.Log()) {
    EXPECT_FALSE(line.starts_with("WARNING: terrain_maps.txt")) << line;
    EXPECT_FALSE(line.starts_with("WARNING: item_base_caches.txt")) << line;
    EXPECT_FALSE(line.starts_with("WARNING: the base cells")) << line;
    EXPECT_FALSE(line.starts_with("FATAL")) << line;
  }
}

TEST(StandInRooms, BuildEveryClipChildOfTheirItems) {
  tools::StandInGame game(kRooms, ART_DIR);
  ASSERT_TRUE(game.Ready()) << game.Error();
  app::InstallBakedTables(game.Main, game.Engine, STANDIN_TABLES_DIR);
  game.Start();
  ASSERT_TRUE(game.RunUntil([&] { return Playing(game.Engine); }, 500));
  Engine& e = game.Engine;
  // The lambda returns a value, and a fatal gtest ASSERT works only in a function returning void,
  // hence EXPECT. The ID is added to the message because the failure is reported on this line and
  // not at the caller.
  auto item = [&e](const char* id) {
    SceneItem* found = FindItem(e, id);
    EXPECT_NE(found, nullptr) << id;
    return found;
  };
  auto child = [](SceneItem* of, const char* name) { return of->mc->ChildByName(name); };

  SceneItem* mesa = item("MESA");
  EXPECT_EQ(mesa->nFrontBlocks, 1);
  // Hiding the base clip does not release the item: it still blocks and keeps its cached cells.
  // What releases a base is hiding the item itself, as the COFRE check further down shows.
  EXPECT_FALSE(child(mesa, "mcTarget")->Visible);
  EXPECT_FALSE(child(mesa, "mcBase")->Visible);
  EXPECT_TRUE(mesa->BaseBlocked && mesa->BaseCached);
  EXPECT_TRUE(mesa->RectMovieRef);  // play began: the graph rectangles exist
  SceneItem* shelf = item("ESTANTERIA");
  EXPECT_EQ(shelf->HasFrontCompuesto, true);
  EXPECT_EQ(shelf->nFrontBlocks, 3);
  EXPECT_EQ(shelf->ComplexFront_Type, "SLASH");
  SceneItem* key = item("LLAVE");
  // The frame is looked up by its label, so the check still holds if frames are added before it.
  // The key stands on its room frame, while the inventory frame only has to exist.
  EXPECT_EQ(key->mc->AsClip()->CurrentFrame(), key->mc->AsClip()->FrameOfLabel("Escenary"));
  EXPECT_TRUE(key->mc->AsClip()->HasLabel("Inventory"));
  EXPECT_FALSE(child(key, "mcDrag")->MouseEnabled);
  // The language index is read at each call, so changing it takes effect without rebuilding the
  // item: the same key gives "Key" under 2 and "Ключ" under 7.
  e.CurLanguageIndex = 2;
  EXPECT_EQ(CurrentMessage(e, *key), "Key");
  e.CurLanguageIndex = 7;
  EXPECT_EQ(CurrentMessage(e, *key), "Ключ");
  EXPECT_EQ(CurrentMessage(e, *item("PUERTA_B")), "Puerta");  // Spanish without a translation
  EXPECT_EQ(child(item("VENTANA"), "mcGraph")->Alpha, 0);
  EXPECT_EQ(child(item("CAJA"), "mcGraphTouch")->Alpha, 0);  // touch mode: a transparent area
  // Two arrows with opposite results: an arrow that goes to the inventory keeps a base that can
  // block, and the log line checked below gives that as the reason.
  EXPECT_TRUE(item("FLECHA_SALIDA")->AlwaysWalkable);
  EXPECT_FALSE(item("FLECHA_COFRE")->AlwaysWalkable);
  EXPECT_TRUE(
      game.Logged("La flecha: FLECHA_COFRE tiene base bloqueable porque es item que va a "
                  "inventario"));
  SceneItem* student = item("ESTUDIANTE_CUARTO_PRUEBA_A");
  EXPECT_TRUE(student->IsCharacter);
  EXPECT_EQ(child(student, "mcGraph")->Alpha, 0);
  // The student has one item per room, and both point to the same MovieCharacter, so a change made
  // to it through one item is seen through the other.
  EXPECT_EQ(student->MovieCharacter, item("ESTUDIANTE_CUARTO_PRUEBA_B")->MovieCharacter);
  EXPECT_FALSE(item("COFRE")->BaseBlocked);  // hidden at the start
  EXPECT_FALSE(item("BARRIL")->BaseCached);  // blocks, but keeps no cache

  GameScene* a = FindScene(e, "CUARTO_PRUEBA_A");
  EXPECT_TRUE(a->HasProximityLines);
  EXPECT_FALSE(a->ProximityLineFront->Visible);
  EXPECT_EQ(a->Movie->ChildByName("mcBlockWalk1")->Alpha, 0);
  // A tap in a block-walk area of the start room is refused; one on open ground is not.
  EXPECT_FALSE(PointIsWalkable(e, *a, 40, 460, true, false));
  // With no "mcBlockWalk2" the numbering ends after 1, so the third area refuses nothing and the
  // tap passes.
  EXPECT_TRUE(PointIsWalkable(e, *a, 390, 460, true, false));   // "mcBlockWalk3" follows a gap
  EXPECT_FALSE(PointIsWalkable(e, *a, 300, 376, true, false));  // the table's base
  EXPECT_EQ(e.curScene, a);
  EXPECT_TRUE(a->Movie->Visible);
}

// Three scenes with two files each make six requests: first the terrain file of every scene, then
// the item bases of every scene.
TEST(Export, SendsEveryScenesTablesToTheServer) {
  TinyHttpServer server({});
  ASSERT_TRUE(server.Listening());
  tools::ExportOptions options = RoomsExport();
  options.Server = server.Base();
  options.GameName = "Aventura";
  tools::ExportRun run(options);
  ASSERT_TRUE(run.Run()) << run.Error();
  const std::vector<std::string> targets = server.Targets();
  ASSERT_EQ(targets.size(), 6u);
  std::string terrain, bases;
  for (size_t k = 0; k < targets.size(); ++k) {
    EXPECT_EQ(test::QueryValue(targets[k], "game"), "Aventura");
    // The value is cut out of the query before it is unescaped, so an escaped "&" or "=" in the
    // data cannot end it early.
    const std::string data = test::Unescape(test::QueryValue(targets[k], "data"));
    const std::string file = test::QueryValue(targets[k], "file");
    // Requests 0 to 2 carry terrain and 3 to 5 carry bases.
    if (k < 3) {
      EXPECT_TRUE(file.ends_with("_terrain.txt")) << file;
      // A terrain line is sent without its line end, so it is put back here. The base text below
      // arrives with its own line ends and is joined as it is; adding one there would break the
      // final comparison.
      terrain += data + "\r\n";
    } else {
      EXPECT_TRUE(file.ends_with("_item_base.txt")) << file;
      bases += data;
    }
  }
  // The first and last names pin the scene order inside each half, from room A's terrain to room
  // C's bases.
  EXPECT_EQ(test::QueryValue(targets[0], "file"), "CUARTO_PRUEBA_A_terrain.txt");
  EXPECT_EQ(test::QueryValue(targets[5], "file"), "CUARTO_PRUEBA_C_item_base.txt");
  // What the server received is what the files hold.
  EXPECT_EQ(terrain, run.Tables().TerrainMaps);
  EXPECT_EQ(bases, run.Tables().ItemBaseCaches);
}

// Four answers succeed: the terrain of rooms A, B and C, then the bases of A. The fifth request,
// the bases of B, gets no answer, and that is the scene and file the error has to name.
TEST(Export, AServerFailureFailsTheWholeExport) {
  TinyHttpServer server({TinyHttpServer::Reply("SUCCESS"), TinyHttpServer::Reply("SUCCESS"),
                         TinyHttpServer::Reply("SUCCESS"), TinyHttpServer::Reply("SUCCESS"),
                         TinyHttpServer::Silence()});
  tools::ExportOptions options = RoomsExport();
  options.Server = server.Base();
  // A short timeout, since the silent reply makes the test wait for all of it.
  options.TimeoutMs = 300;
  tools::ExportRun run(options);
  EXPECT_FALSE(run.Run());
  // Only the start is compared; the reason after the colon is left open.
  EXPECT_TRUE(
      run.Error().starts_with("FATAL ERROR: the export stopped at scene CUARTO_PRUEBA_B, "
                              "file CUARTO_PRUEBA_B_item_base.txt: "))
      << run.Error();
  // Five and not six: the run ends at the first failure, without a retry and without sending room
  // C's bases.
  EXPECT_EQ(server.Targets().size(), 5u);
}

TEST(Export, BrokenArtIsAFailureNotEmptyTables) {
  const std::string folder = ::testing::TempDir() + "export_broken_art";
  std::filesystem::create_directories(folder);
  // The text is well-formed JSON; what is wrong is a symbol with 0 frames. The stream is a
  // temporary, so the file is flushed and closed at the end of this statement, before an export
  // reads it.
  std::ofstream(folder + "/bad.json") << "{\"symbols\": [{\"class\": \"x\", \"frames\": 0}]}";
  for (bool standIn : {true, false}) {
    tools::ExportOptions options;
    options.StandIn = standIn;
    options.ArtFolder = folder;
    tools::ExportRun run(options);
    EXPECT_FALSE(run.Run());
    EXPECT_NE(run.Error().find(standIn ? "has errors" : "has no main timeline"), std::string::npos)
        << run.Error();
    // A failed run leaves the terrain text empty, so callers have to look at the result of Run and
    // not take an empty text for a game without rooms.
    EXPECT_TRUE(run.Tables().TerrainMaps.empty());
  }
}

TEST(Export, TablesAreWrittenWholeIntoTheFolder) {
  const std::string folder = ::testing::TempDir() + "export_tables_out";
  // The folder is removed and not made again, so WriteTables has to create it. Removing it also
  // keeps files of an earlier run from satisfying the checks.
  std::filesystem::remove_all(folder);
  // The members are filled by position: the terrain text first, the item bases second.
  tools::ExportTables tables{"AddTerrainMap('K',[-1],[-1]);\r\n", ";\r\n"};
  std::string error;
  ASSERT_TRUE(tools::WriteTables(tables, folder, error)) << error;
  EXPECT_EQ(ReadFile(folder + "/terrain_maps.txt"), tables.TerrainMaps);
  EXPECT_EQ(ReadFile(folder + "/item_base_caches.txt"), tables.ItemBaseCaches);
  // A leftover ".tmp" would mean that a table was not carried through to its final name.
  EXPECT_FALSE(std::filesystem::exists(folder + "/terrain_maps.txt.tmp"));
}

// The shipped-table reader: every good line applies, the ";" of a scene without cached
// bases is skipped, any other bad line is logged with its file and number.
TEST(BakedTables, TheReaderSkipsAndNamesBadLines) {
  rt::Player player;
  test::SceneWorld w(player);
  test::Shaped(player, "Range", {test::Box(0, 0, 34, 24)});
  GameScene* scene =
      w.Room("CUARTO_A", {test::Kid("mcWalkRange", "Range"), test::Kid("mcProp1", "Prop")});
  SceneItem* prop = w.Item(scene, "mcProp1", "PROP1");
  // The base lines find their item by ID, so the index is built after PROP1 is registered and
  // before the lines are read.
  BuildItemKeyIndex(w.engine);

  const int terrain = app::LoadTerrainMapLines(w.engine,
                                               "AddTerrainMap('CUARTO_A',[2,5,-1],[1,-1]);\r\n"
                                               "AddTerrainMap('CUARTO_A',[5,2,-1],[1,-1]);\r\n"
                                               "\r\n"
                                               "AddTerrainMap('CUARTO_NADA',[1,-1],[1,-1]);\n",
                                               "terrain_maps.txt");
  EXPECT_EQ(terrain, 2);  // the unknown scene is the engine's to ignore
  EXPECT_EQ(scene->WalkMapToggles, (std::vector<int>{2, 5, -1}));
  EXPECT_TRUE(w.LoggedStart("WARNING: terrain_maps.txt line 2: walk list: ordinal 2"));
  EXPECT_TRUE(w.LoggedStart("WARNING: terrain_maps.txt line 3: "));
  EXPECT_FALSE(w.LoggedStart("WARNING: terrain_maps.txt line 4"));

  const int bases = app::LoadItemBaseCacheLines(w.engine,
                                                ";\r\n"
                                                "AddItemBaseCache('PROP1','0;1;2');\r\n"
                                                "AddItemBaseCache('NADIE','0;0;1');\r\n"
                                                "AddItemBaseCache('PROP1',0;1;2);\r\n"
                                                ";",
                                                "item_base_caches.txt");
  EXPECT_EQ(bases, 2);
  EXPECT_EQ(prop->BaseCacheCols, (std::vector<int>{1, 2}));
  EXPECT_TRUE(w.LoggedStart("WARNING: item_base_caches.txt line 4: "));
  EXPECT_FALSE(w.LoggedStart("WARNING: item_base_caches.txt line 1"));
  EXPECT_FALSE(w.LoggedStart("WARNING: item_base_caches.txt line 5"));
}

TEST(BakedTables, TheHooksReadTheFolderAndTheBasesOnlyWithTheTablesInUse) {
  rt::Player player;
  test::SceneWorld w(player);
  // The folder does not exist, and installing still goes through: a hook reads its file when it is
  // called, so the failure is reported then.
  app::InstallBakedTables(w.main, w.engine, "/nonexistent/tables");
  app::CallHook(w.main.LoadTerrainMaps);
  EXPECT_TRUE(
      w.Logged("CRITICAL ERROR: the baked table /nonexistent/tables/terrain_maps.txt "
               "cannot be read; its rooms keep empty grids"));
  // Emptied so that the next check sees only what the second hook logs.
  w.log.clear();
  w.engine.UseTerrainCache = false;
  app::CallHook(w.main.LoadItemBaseCaches);
  // The file is missing, so an attempt to read it would have logged an error. An empty log shows
  // that the hook left before opening it.
  EXPECT_TRUE(w.log.empty());
  w.engine.UseTerrainCache = true;
  // Same hook and same folder, with only the flag changed, so the silence above came from the
  // flag.
  app::CallHook(w.main.LoadItemBaseCaches);
  EXPECT_TRUE(
      w.LoggedStart("CRITICAL ERROR: the baked table /nonexistent/tables/item_base_caches.txt"));
}

}  // namespace
}  // namespace eng
