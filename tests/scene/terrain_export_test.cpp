// The walk-grid overlay, the table texts of a scene, the base-cell cache of an item and the
// engine's upload of the tables to a development web server on 127.0.0.1.
#include "scene/terrain_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/main_doc.h"
#include "engine/loader.h"
#include "scene/terrain_tables.h"
#include "tests/scene/scene_fixture.h"
#include "tests/scene/tiny_http_server.h"
#include "tools/export/table_upload.h"

namespace eng {
namespace {

using test::At;
using test::Box;
using test::Kid;
using test::SceneWorld;
using test::Shaped;
using test::TinyHttpServer;

// Two scanned rooms: A with a prop whose base is cached, B with no cached base.
struct TwoRooms {
  explicit TwoRooms(rt::Player& player) : w(player) {
    Shaped(player, "Range", {Box(0, 0, 34, 24)});  // 5 x 5 cells
    Shaped(player, "Foot", {Box(-10, -3, 20, 6, 0)});
    Shaped(player, "Prop2", {}, {Kid("mcGraph", "Blank"), Kid("mcBase", "Foot")});
    a = w.Room("CUARTO_A", {Kid("mcWalkRange", "Range"), At(Kid("mcMesa", "Prop2"), 17, 12),
                            At(Kid("mcSilla", "Prop2"), 28, 20)});
    w.Item(a, "mcWalkRange", "TerrenoCuartoA", "T");
    mesa = w.Item(a, "mcMesa", "MESA");
    silla = w.Item(a, "mcSilla", "SILLA");
    silla->PerformBaseCache = false;
    b = w.Room("CUARTO_B", {Kid("mcWalkRange", "Range")});
    w.Item(b, "mcWalkRange", "TerrenoCuartoB", "T");
    w.Scan(*a);
    w.Scan(*b);
    w.engine.curScene = a;
    w.engine.StartSceneName = "CUARTO_A";
  }
  SceneWorld w;
  GameScene *a, *b;
  SceneItem *mesa, *silla;
};

TEST(TableText, EachSceneWritesItsLinesInTheShippedFormats) {
  rt::Player player;
  TwoRooms r(player);
  // MESA's base covers cells 12 to 14, SILLA's (not cached) 19, 20, 24 and 25.
  EXPECT_EQ(ZipBaseCache(*r.mesa), "2;1;3");
  EXPECT_EQ(TerrainMapLine(*r.a).Text, "AddTerrainMap('CUARTO_A',[1,12,15,19,21,24,-1],[1,-1]);");
  EXPECT_EQ(ItemBaseCacheLines(*r.a).Text, "AddItemBaseCache('MESA','2;1;3');\r\n");
  EXPECT_EQ(ItemBaseCacheLines(*r.b).Text, ";\r\n");  // the terrain never counts
  // A grid without walkable cells: both lists are the terminator alone.
  r.b->WalkMap.Reset(5, 5);
  r.b->TerrainMap.Reset(0, 0);
  EXPECT_EQ(TerrainMapLine(*r.b).Text, "AddTerrainMap('CUARTO_B',[-1],[-1]);");
  // A key that cannot stand between quotes is refused, not written.
  r.mesa->ID = "ME'SA";
  EXPECT_FALSE(ItemBaseCacheLines(*r.a).Ok);
  r.a->Name = "";
  EXPECT_FALSE(TerrainMapLine(*r.a).Ok);
}

TEST(BaseCache, AnItemZipsOnlyCachedCells) {
  rt::Player player;
  TwoRooms r(player);
  r.mesa->BaseCacheRows = {5, 5, 5, 5, 2, 3};
  r.mesa->BaseCacheCols = {3, 4, 5, 9, 7, 8};
  EXPECT_EQ(ZipBaseCache(*r.mesa), "5;3;3|5;9;1|2;7;1|3;8;1");
  r.mesa->BaseCached = false;
  EXPECT_EQ(ZipBaseCache(*r.mesa), "");
  r.mesa->BaseCached = true;
  r.mesa->BaseCacheRows.clear();
  r.mesa->BaseCacheCols.clear();
  EXPECT_EQ(ZipBaseCache(*r.mesa), "");
}

TEST(BaseCache, UnzipIsStrictAndStaysInsideTheItemsGrid) {
  rt::Player player;
  TwoRooms r(player);
  const std::vector<int> rows = r.mesa->BaseCacheRows, cols = r.mesa->BaseCacheCols;
  UnzipBaseCache(r.w.engine, *r.mesa, "");
  EXPECT_EQ(r.mesa->BaseCacheRows, rows);  // "" keeps the cells it had
  EXPECT_EQ(r.mesa->BaseCacheCols, cols);

  UnzipBaseCache(r.w.engine, *r.mesa, "1;2;2|x;1;1|4;3;5|9;0;1");
  // Row 4 runs out of the 5 columns at column 4; row 9 lies below the grid.
  EXPECT_EQ(r.mesa->BaseCacheRows, (std::vector<int>{1, 1, 4, 4}));
  EXPECT_EQ(r.mesa->BaseCacheCols, (std::vector<int>{2, 3, 3, 4}));
  EXPECT_TRUE(r.w.LoggedStart("WARNING: the base cells of MESA skip run 2 \"x;1;1\""));
  EXPECT_TRUE(r.w.Logged(
      "WARNING: the base cells of MESA drop 4 cells outside the 5 x 5 grid of CUARTO_A"));

  // Before the grids exist, the scene's shape decides all the same.
  rt::Player player2;
  SceneWorld w(player2);
  Shaped(player2, "Range", {Box(0, 0, 34, 24)});
  Shaped(player2, "Foot", {Box(-5, -3, 10, 6, 0)});
  Shaped(player2, "Prop2", {}, {Kid("mcGraph", "Blank"), Kid("mcBase", "Foot")});
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcWalkRange", "Range"), Kid("mcMesa", "Prop2")});
  SceneItem* mesa = w.Item(scene, "mcMesa", "MESA");
  ASSERT_FALSE(scene->Mapped);
  UnzipBaseCache(w.engine, *mesa, "0;3;4");
  EXPECT_EQ(mesa->BaseCacheCols, (std::vector<int>{3, 4}));
}

TEST(ShowMap, DrawsOneCellPerGridCellOverTheRoom) {
  rt::Player player;
  TwoRooms r(player);
  rt::Node* range = r.a->Movie->ChildByName("mcWalkRange");
  ShowMap(r.w.engine);
  EXPECT_TRUE(r.w.Logged("Para mostrar el mapa debe usar el parámetro Force en true"));
  rt::Node* overlay = r.a->Movie->GetProp("MapOverlay").AsNode();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->Draw().Empty());
  EXPECT_EQ(range->Alpha, 0.7);

  ShowMap(r.w.engine, true);
  ShowMap(r.w.engine, true);  // drawn twice: still one grid
  ASSERT_EQ(overlay->Draw().Shapes().size(), 25u);
  EXPECT_EQ(r.a->Movie->ChildAt(r.a->Movie->NumChildren() - 1), overlay);
  EXPECT_FALSE(overlay->MouseEnabled);
  const rt::Shape& corner = overlay->Draw().Shapes()[0];
  EXPECT_EQ(corner.Box, (rt::Rect{0, 0, 7, 5}));
  EXPECT_EQ(corner.Fill.Rgb, 0x99FF99u);  // walkable
  EXPECT_EQ(corner.Fill.Alpha, 0.3);
  EXPECT_EQ(overlay->Draw().Shapes()[11].Fill.Rgb, 0xCC0000u);  // MESA's base
  EXPECT_EQ(corner.StrokeWidth, 0.2);

  // The map view draws it unforced; then the overlay goes again.
  SetMapViewOn(r.w.engine, true);
  ShowMap(r.w.engine);
  EXPECT_EQ(overlay->Draw().Shapes().size(), 25u);
  HideMap(r.w.engine);
  EXPECT_EQ(r.a->Movie->GetProp("MapOverlay").AsNode(), nullptr);
  EXPECT_EQ(range->Alpha, 0);

  rt::Player player2;
  SceneWorld w(player2);
  w.engine.curScene = w.Room("CUARTO_SIN_SUELO", {});
  ShowMap(w.engine, true);
  EXPECT_TRUE(w.Logged("Sale de SHOWMAP"));
}

// The loader's upload branch, one frame at a time, until the upload is over (done, or the
// run ended), at most `max` frames.
void RunUpload(TwoRooms& r, int max = 50) {
  for (int k = 0; k < max; ++k) {
    if (r.w.engine.ItemBaseUploadState == 2 || r.w.player.GetSystem().ExitRequested()) return;
    ProcessWalkGridFill(r.w.engine);
    r.w.player.Step();
  }
}

// The state the scan leaves behind: every scene scanned, the terrain phase due.
// With the export tool's sender, unless `sender` is false (the game, which sends nothing).
void StartUpload(TwoRooms& r, const std::string& server, int timeoutMs = 3000, bool sender = true) {
  if (sender) tools::InstallTableUpload(r.w.engine);
  if (!server.empty()) r.w.main.SetRootVar(kTerrainServerVar, server);
  r.w.main.SetRootVar(kTerrainServerTimeoutVar, timeoutMs);
  r.w.engine.LoadStage = Engine::nLoadStages + 1;
  r.w.engine.ScanSceneIndex = r.w.engine.nScenes + 1;
  r.w.engine.TerrainUploadState = 1;
}

TEST(Upload, SendsEverySceneOneAfterTheOtherAndFinishes) {
  rt::Player player;
  TwoRooms r(player);
  TinyHttpServer server({});
  ASSERT_TRUE(server.Listening());
  r.w.main.SetRootVar("GameName", "Mi juego");
  StartUpload(r, server.Base());
  RunUpload(r);
  ASSERT_EQ(r.w.engine.ItemBaseUploadState, 2);
  EXPECT_EQ(r.w.engine.TerrainUploadState, 2);
  EXPECT_FALSE(player.GetSystem().ExitRequested());
  EXPECT_TRUE(r.w.Logged("TERMINO DE GRABAR ITEM BASE CACHE!!!!"));
  EXPECT_TRUE(r.w.engine.TerrainUploadLoaders.empty());
  EXPECT_TRUE(r.w.engine.ItemBaseUploadLoaders.empty());

  const std::vector<std::string> targets = server.Targets();
  ASSERT_EQ(targets.size(), 4u);
  const struct {
    const char* File;
    std::string Data;
  } want[] = {{"CUARTO_A_terrain.txt", TerrainMapLine(*r.a).Text},
              {"CUARTO_B_terrain.txt", TerrainMapLine(*r.b).Text},
              {"CUARTO_A_item_base.txt", ItemBaseCacheLines(*r.a).Text},
              {"CUARTO_B_item_base.txt", ";\r\n"}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::string& t = targets[k];
    EXPECT_TRUE(t.starts_with("/save_terrain_data.php?game=Mi%20juego&file=")) << t;
    EXPECT_EQ(test::QueryValue(t, "file"), want[k].File);
    EXPECT_EQ(test::Unescape(test::QueryValue(t, "data")), want[k].Data);
    EXPECT_EQ(t.find_first_of("'[]();,|\r\n"), std::string::npos);  // every value encoded
    const std::string time = test::QueryValue(t, "time");
    EXPECT_GT(time.size(), 12u);  // milliseconds since 1970
  }
}

// A time-out of any size is taken, the largest ones capped (not converted out of range).
TEST(Upload, AHugeTimeOutStillUploads) {
  rt::Player player;
  TwoRooms r(player);
  TinyHttpServer server({});
  StartUpload(r, server.Base());
  r.w.main.SetRootVar(kTerrainServerTimeoutVar, 1e20);
  RunUpload(r);
  EXPECT_EQ(r.w.engine.ItemBaseUploadState, 2);
  EXPECT_FALSE(player.GetSystem().ExitRequested());
}

TEST(Upload, AnUnsetGameNameIsSentEmpty) {
  rt::Player player;
  TwoRooms r(player);
  TinyHttpServer server({});
  StartUpload(r, server.Base());
  RunUpload(r);
  ASSERT_FALSE(server.Targets().empty());
  EXPECT_TRUE(server.Targets()[0].starts_with("/save_terrain_data.php?game=&file="));
}

// Every way a request can fail ends the run with status 1 and a line that names the scene
// and the file; no later request is sent and the upload never counts as done.
TEST(Upload, AnyFailureNamesTheSceneAndTheFileAndEndsTheRun) {
  struct Case {
    const char* Name;
    std::vector<std::string> Replies;
    bool Server;
    size_t Requests;
    std::string Scene, File;
    std::string PartLine;  // the log line the reply handler writes first
    std::string Reason;    // a piece of the line that ends the run
    bool Sender = true;    // the export tool's sender installed
  } cases[] = {
      {"a reply other than SUCCESS",
       {TinyHttpServer::Reply("SUCCESS"), TinyHttpServer::Reply("FAIL")},
       true,
       2,
       "CUARTO_B",
       "CUARTO_B_terrain.txt",
       "FATAL ERROR: NO SE ENCONTRO EL ARCHIVO C:WAMPWWWsave_terrain_data.php o no ha iniciado el "
       "Servidor WAMP!!!FAILXXX",
       "is not SUCCESS"},
      {"SUCCESS with more after it",
       {TinyHttpServer::Reply("SUCCESS\n")},
       true,
       1,
       "CUARTO_A",
       "CUARTO_A_terrain.txt",
       "",
       "is not SUCCESS"},
      {"an error status",
       {TinyHttpServer::Reply("SUCCESS", 500)},
       true,
       1,
       "CUARTO_A",
       "CUARTO_A_terrain.txt",
       "",
       "the server answered with an error status: SUCCESS"},
      // The status line said 200, but the body broke off: the exchange failed, and the
      // reason is the client's, not a status the server never meant.
      {"a 200 cut short",
       {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nSUC"},
       true,
       1,
       "CUARTO_A",
       "CUARTO_A_terrain.txt",
       "",
       "ended before its Content-Length"},
      {"a 200 with bad chunks",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nSUCCESS\r\n0\r\n\r\n"},
       true,
       1,
       "CUARTO_A",
       "CUARTO_A_terrain.txt",
       "",
       "bad chunk size"},
      {"a bad item-base reply",
       {TinyHttpServer::Reply("SUCCESS"), TinyHttpServer::Reply("SUCCESS"),
        TinyHttpServer::Reply("NO")},
       true,
       3,
       "CUARTO_A",
       "CUARTO_A_item_base.txt",
       "FATAL ERROR: NO SE ENCONTRO EL ARCHIVO C:WAMPWWWsave_item_base.php o no ha iniciado el "
       "Servidor WAMP!!! respuesta:NO",
       "is not SUCCESS"},
      {"a silent server",
       {TinyHttpServer::Silence()},
       true,
       1,
       "CUARTO_A",
       "CUARTO_A_terrain.txt",
       "",
       "timed out waiting for the reply"},
      {"no server",
       {},
       false,
       0,
       "CUARTO_A",
       "CUARTO_A_terrain.txt",
       "A SecurityError has occurred.",
       "no development web server is set"},
      // The game itself carries no HTTP client: a server named to it is never reached.
      {"the game's engine, which cannot send",
       {},
       true,
       0,
       "CUARTO_A",
       "CUARTO_A_terrain.txt",
       "A SecurityError has occurred.",
       "only the export tool can",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    rt::Player player;
    TwoRooms r(player);
    TinyHttpServer server(c.Replies);
    StartUpload(r, c.Server ? server.Base() : "", 400, c.Sender);
    RunUpload(r);
    EXPECT_TRUE(player.GetSystem().ExitRequested());
    EXPECT_EQ(player.GetSystem().ExitCode(), 1);
    EXPECT_TRUE(r.w.engine.GameOver);
    EXPECT_NE(r.w.engine.ItemBaseUploadState, 2);
    EXPECT_FALSE(r.w.Logged("TERMINO DE GRABAR ITEM BASE CACHE!!!!"));
    const std::string fatal =
        "FATAL ERROR: the export stopped at scene " + c.Scene + ", file " + c.File + ": ";
    EXPECT_TRUE(std::any_of(r.w.log.begin(), r.w.log.end(),
                            [&](const std::string& line) {
                              return line.starts_with(fatal) &&
                                     line.find(c.Reason) != std::string::npos;
                            }))
        << fatal << "..." << c.Reason;
    if (!c.PartLine.empty()) {
      EXPECT_TRUE(r.w.Logged(c.PartLine));
    }
    if (c.Reason.starts_with("ended") || c.Reason.starts_with("bad")) {
      // A broken exchange, not a reply the server chose to send.
      EXPECT_TRUE(r.w.LoggedStart("No se pudo grabar el terreno via PHP "));
      EXPECT_FALSE(r.w.LoggedStart("FATAL ERROR: NO SE ENCONTRO"));
    }
    r.w.Frames(3);  // nothing more is sent
    EXPECT_EQ(server.Targets().size(), c.Requests);
  }
}

}  // namespace
}  // namespace eng
