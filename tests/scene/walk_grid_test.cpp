// The walk grid and the terrain grid: their shape, the scan of the walk range against its
// real outline, the walkability of tap targets, the temporary opening of a target and the
// baked fill.
#include "scene/walk_grid.h"

#include <gtest/gtest.h>

#include "app/main_doc.h"
#include "tests/scene/scene_fixture.h"

namespace eng {
namespace {

using test::Box;
using test::Kid;
using test::Poly;
using test::Rows;
using test::SceneWorld;
using test::Shaped;

TEST(WalkGrid, ShapeRoundsHalvesUpFromTheWalkRangeBounds) {
  struct Case {
    double W, H;
    int Cols, Rows;
  } cases[] = {
      {69, 24, 10, 5},     // (69 + 1) / 7 = 10, (24 + 1) / 5 = 5
      {16.5, 11.5, 3, 3},  // 2.5 rounds up
      {16.4, 11.4, 2, 2},  // just under the half
      {6, 4, 1, 1},        // one cell
      {1, 1, 0, 0},        // too small for a cell: nobody walks there
  };
  for (const Case& c : cases) {
    rt::Player player;
    SceneWorld w(player);
    Shaped(player, "Range", {Box(0, 0, c.W, c.H)});
    GameScene* scene = w.Room("CUARTO_A", {test::At(Kid("mcWalkRange", "Range"), 30, 40)});
    ASSERT_TRUE(scene->BoundsTerreno);
    EXPECT_EQ(scene->BoundsTerreno->Left(), 30);
    EXPECT_EQ(scene->BoundsTerreno->Top(), 40);
    EXPECT_NEAR(scene->BoundsTerreno->Width, c.W, 1e-9);
    InitMap(w.engine, *scene);
    EXPECT_TRUE(scene->Mapped);
    EXPECT_EQ(scene->nCols, c.Cols) << c.W;
    EXPECT_EQ(scene->nRows, c.Rows) << c.H;
    EXPECT_EQ(scene->WalkMap.Cols, c.Cols);
    EXPECT_EQ(scene->TerrainMap.Rows, c.Rows);
  }
  EXPECT_EQ(Rnd(2.5), 3);
  EXPECT_EQ(Rnd(-2.5), -2);
  EXPECT_EQ(Rnd(-2.6), -3);
}

TEST(WalkGrid, ARoomWithoutWalkRangeGetsNoGrid) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* scene = w.Room("CUARTO_VACIO", {});
  EXPECT_FALSE(scene->BoundsTerreno);
  InitMap(w.engine, *scene);
  EXPECT_FALSE(scene->Mapped);
  EXPECT_TRUE(
      w.Logged("WARNING!!! Entro a InitMap de la escena: CUARTO_VACIO BoundsTerreno=undefined "
               ".... la unica posiblidad es que WalkRange no existe"));
  EXPECT_EQ(PointToCell(*scene, 10, 10), (Cell{-1, -1}));
}

// A cell is ground exactly when its centre lies inside the walk range's outline; the
// range is hidden and transparent, which the scan does not look at.
TEST(WalkGrid, ScanCoversTheCellsWhoseCentreLiesInsideTheOutline) {
  rt::Player player;
  SceneWorld w(player);
  // A right triangle over 70 x 50 pixels: 10 x 10 cells.
  Shaped(player, "Triangle", {Poly({{0, 0}, {70, 0}, {0, 50}}, 0)});
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcWalkRange", "Triangle", false)});
  w.Item(scene, "mcWalkRange", "TERRENO", "T");
  w.Scan(*scene);
  ASSERT_EQ(scene->nRows, 10);
  ASSERT_EQ(scene->nCols, 10);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const double x = 7 * (c + 0.5), y = 5 * (r + 0.5);
      const bool inside = x / 70 + y / 50 < 1;
      EXPECT_EQ(scene->TerrainMap.Walkable(r, c), inside) << r << "," << c;
      EXPECT_EQ(scene->WalkMap.Walkable(r, c), inside) << r << "," << c;
    }
}

TEST(WalkGrid, PointToCellAndBack) {
  rt::Player player;
  SceneWorld w(player);
  Shaped(player, "Range", {Box(0, 0, 69, 49)});
  GameScene* scene = w.Room("CUARTO_A", {test::At(Kid("mcWalkRange", "Range"), 14, 10)});
  InitMap(w.engine, *scene);
  EXPECT_EQ(PointToCell(*scene, 14, 10), (Cell{0, 0}));
  EXPECT_EQ(PointToCell(*scene, 20.9, 14.9), (Cell{0, 0}));
  EXPECT_EQ(PointToCell(*scene, 21, 15), (Cell{1, 1}));   // a cell's right edge is the next one's
  EXPECT_EQ(PointToCell(*scene, 13, 9), (Cell{-1, -1}));  // left of and above the bounds
  EXPECT_EQ(CellToPoint(*scene, 2, 3), (rt::Point{14 + 3 * 7 + 3.5, 10 + 2 * 5 + 2.5}));
  scene->WalkMap.Set(0, 0, true);
  EXPECT_TRUE(IsWalkableCell(w.engine, scene->WalkMap, 0, 0));
  EXPECT_FALSE(IsWalkableCell(w.engine, scene->WalkMap, 0, 1));
  EXPECT_FALSE(IsWalkableCell(w.engine, scene->WalkMap, -1, 0));
  EXPECT_FALSE(IsWalkableCell(w.engine, scene->WalkMap, 0, 10));
  w.engine.IgnoreTerrain = true;
  EXPECT_TRUE(IsWalkableCell(w.engine, scene->WalkMap, -1, 0));
  w.engine.IgnoreTerrain = false;
  w.main.SetRootVar("FastTesting", true);
  EXPECT_TRUE(IsWalkableCell(w.engine, scene->WalkMap, 0, 1));
}

// Helpers and tests see one scene's geometry each: a second scene with other bounds does
// not shift the first one's cells.
TEST(WalkGrid, HelpersUseTheGeometryOfTheirOwnScene) {
  rt::Player player;
  SceneWorld w(player);
  Shaped(player, "Range", {Box(0, 0, 69, 49)});
  GameScene* a = w.Room("CUARTO_A", {test::At(Kid("mcWalkRange", "Range"), 0, 0)});
  GameScene* b = w.Room("CUARTO_B", {test::At(Kid("mcWalkRange", "Range"), 35, 25)});
  b->CellWidth = 4;
  b->CellHeight = 3;
  w.engine.curScene = b;
  EXPECT_EQ(PointToCell(*a, 36, 26), (Cell{5, 5}));
  EXPECT_EQ(PointToCell(*b, 36, 26), (Cell{0, 0}));
}

struct TapRoom {
  explicit TapRoom(rt::Player& player) : w(player) {
    Shaped(player, "Range", {Box(0, 0, 139, 49)});
    Shaped(player, "Zone", {Box(0, 0, 20, 20, 0)});
    Shaped(player, "Graph", {Box(-5, -10, 10, 10)});
    Shaped(player, "Foot", {Box(-10, -4, 20, 8, 0)});
    Shaped(player, "Prop", {}, {Kid("mcGraph", "Graph"), Kid("mcBase", "Foot")});
    scene =
        w.Room("CUARTO_A", {Kid("mcWalkRange", "Range"), test::At(Kid("mcBlockWalk", "Zone"), 0, 0),
                            test::At(Kid("mcBlockWalk1", "Zone"), 30, 0),
                            test::At(Kid("mcBlockWalk3", "Zone"), 60, 0),  // no 2: never read
                            test::At(Kid("mcProp1", "Prop"), 100, 30),
                            test::At(Kid("mcProp2", "Prop"), 120, 30),
                            test::At(Kid("mcProp3", "Prop"), 80, 30)});
    w.Item(scene, "mcWalkRange", "TERRENO", "T");
    prop1 = w.Item(scene, "mcProp1", "PROP1");
    prop2 = w.Item(scene, "mcProp2", "PROP2");
    prop3 = w.Item(scene, "mcProp3", "PROP3");
    w.Scan(*scene);
    // The room stands elsewhere on the stage than its own origin.
    scene->Movie->X = 200;
    scene->Movie->Y = 100;
  }
  bool Walkable(double roomX, double roomY, bool useBlockWalk = true) {
    return PointIsWalkable(w.engine, *scene, roomX + 200, roomY + 100, useBlockWalk);
  }
  SceneWorld w;
  GameScene* scene;
  SceneItem *prop1, *prop2, *prop3;
};

TEST(PointIsWalkable, BlockWalkClipsUpToTheFirstMissingNumber) {
  rt::Player player;
  TapRoom room(player);
  EXPECT_TRUE(room.Walkable(20, 40));
  EXPECT_FALSE(room.Walkable(10, 10));
  EXPECT_TRUE(
      room.w.Logged("¡¡¡WARNING!!! El BlockWalk contiene el punto deseado, no es caminable"));
  EXPECT_FALSE(room.Walkable(40, 10));
  EXPECT_TRUE(room.w.Logged(
      "¡¡¡WARNING!!! El BlockWalk=mcBlockWalk1 contiene el punto deseado, no es caminable"));
  EXPECT_TRUE(room.Walkable(70, 10));         // number 3 follows a gap
  EXPECT_TRUE(room.Walkable(10, 10, false));  // walks to objects ignore the areas
  // The clips stay visible at alpha 0; a room opens an area by hiding it.
  rt::Node* zone = room.scene->Movie->ChildByName("mcBlockWalk");
  EXPECT_EQ(zone->Alpha, 0);
  EXPECT_FALSE(zone->MouseEnabled);
  zone->Visible = false;
  EXPECT_TRUE(room.Walkable(10, 10));
}

TEST(PointIsWalkable, BlockedBasesOfOtherVisibleItemsRefuse) {
  rt::Player player;
  TapRoom room(player);
  // Beside the base, the cell under it is blocked as well; the base answers first.
  EXPECT_FALSE(room.Walkable(100, 29));
  EXPECT_TRUE(room.w.Logged(
      "¡¡¡WARNING!!! El item =PROP1 tiene su base en el punto deseado, no es caminable"));
  // The current character's own base never refuses its own tap.
  room.scene->CurCharacter = "PROP1";
  EXPECT_FALSE(room.Walkable(100, 29));
  EXPECT_TRUE(room.w.Logged("¡¡¡WARNING!!! El punto no es caminable según el arreglo de terreno"));
  // Nor do invisible items, always-walkable items or bases that do not block taps: only
  // the grid decides then.
  room.prop2->mc->Visible = false;
  room.prop3->BlockWalkOnBase = false;
  room.w.log.clear();
  EXPECT_FALSE(room.Walkable(120, 29));
  EXPECT_FALSE(room.Walkable(80, 29));
  for (const std::string& line : room.w.log)
    EXPECT_EQ(line.find("tiene su base"), std::string::npos);
  // Outside the grid.
  EXPECT_FALSE(room.Walkable(150, 10));
  room.w.main.SetRootVar("FastTesting", true);
  EXPECT_TRUE(room.Walkable(150, 10));
}

TEST(PointIsWalkable, RepeatedBaseWarningsAreLoggedOnce) {
  rt::Player player;
  TapRoom room(player);
  room.w.main.LogEnabled = true;
  room.w.main.SaveLog = true;
  room.Walkable(100, 29);
  room.Walkable(100, 29);
  const Logger& logger = room.w.engine.TheLogger;
  const std::string all = logger.LoadingLog + logger.GameLog;
  ASSERT_NE(all.find("tiene su base"), std::string::npos);
  EXPECT_EQ(all.find("tiene su base"), all.rfind("tiene su base"));
}

struct OpenGrid {
  explicit OpenGrid(rt::Player& player) : w(player) {
    Shaped(player, "Range", {Box(0, 0, 34, 24)});  // 5 x 5 cells
    scene = w.Room("CUARTO_A", {Kid("mcWalkRange", "Range")});
    InitMap(w.engine, *scene);
    scene->TerrainMap = test::FromRows({"1111.", "11111", "11111", ".1111", "11111"});
    scene->WalkMap = test::FromRows({"1.11.", "1..11", "1.1.1", "..111", "11.11"});
  }
  SceneWorld w;
  GameScene* scene;
};

TEST(FreeTargetPoint, OpensTheTargetsRowAndColumnWhereTheGroundAllows) {
  rt::Player player;
  OpenGrid g(player);
  // The centre of cell (2, 1).
  EXPECT_TRUE(FreeTargetPoint(g.w.engine, *g.scene, 7 * 1.5, 5 * 2.5));
  EXPECT_EQ(Rows(g.scene->WalkMap),
            (std::vector<std::string>{"1111.", "11.11", "11111", ".1111", "11.11"}));
  // Opened: the target, then below, above, right and left of it; newest first.
  EXPECT_EQ(*g.scene->FreedRows, (std::vector<int>{2, 0, 1, 3, 2}));
  EXPECT_EQ(*g.scene->FreedCols, (std::vector<int>{3, 1, 1, 1, 1}));
  RestoreFreedCells(*g.scene);
  EXPECT_EQ(Rows(g.scene->WalkMap),
            (std::vector<std::string>{"1.11.", "1..11", "1.1.1", "..111", "11.11"}));
  EXPECT_TRUE(g.scene->FreedRows->empty());
}

TEST(FreeTargetPoint, AWalkableOrOutsideTargetChangesNothing) {
  rt::Player player;
  OpenGrid g(player);
  const std::vector<std::string> before = Rows(g.scene->WalkMap);
  EXPECT_FALSE(FreeTargetPoint(g.w.engine, *g.scene, 3, 3));  // cell (0, 0) is walkable
  EXPECT_FALSE(FreeTargetPoint(g.w.engine, *g.scene, -3, 3));
  EXPECT_FALSE(FreeTargetPoint(g.w.engine, *g.scene, 3, 100));
  EXPECT_EQ(Rows(g.scene->WalkMap), before);
  EXPECT_FALSE(g.scene->FreedRows.has_value());
  RestoreFreedCells(*g.scene);  // nothing to restore
  EXPECT_EQ(Rows(g.scene->WalkMap), before);
}

TEST(MapToString, MarksTheCharacterAndThePoint) {
  rt::Player player;
  OpenGrid g(player);
  g.scene->WalkMap = test::FromRows({"1.", ".1"});
  // Without a current character the point's walkable cell is marked "O".
  EXPECT_EQ(MapToString(*g.scene, rt::Point{3, 3}), "O1X\rX1\r");
  EXPECT_EQ(MapToString(*g.scene, rt::Point{10, 3}), "1ØX\rX1\r");
  Shaped(player, "Walker", {});
  rt::Node* walker = g.scene->Movie->AddChild(player.CreateClip("Walker", "mcWalker"));
  walker->X = 10;
  walker->Y = 3;
  g.scene->Personaje = walker;
  EXPECT_EQ(MapToString(*g.scene, rt::Point{10, 3}), "1■ØX\rX1\r");
  walker->X = 3;
  EXPECT_EQ(MapToString(*g.scene), "▒1X\rX1\r");
}

TEST(BakedFill, DecodesBothListsAndMarksTheStartStateBases) {
  rt::Player player;
  SceneWorld w(player);
  Shaped(player, "Range", {Box(0, 0, 20, 9)});  // 3 x 2 cells
  Shaped(player, "Foot", {Box(0, 0, 5, 4, 0)});
  Shaped(player, "Prop", {}, {Kid("mcGraph", "Blank"), Kid("mcBase", "Foot")});
  GameScene* scene = w.Room(
      "CUARTO_A", {Kid("mcWalkRange", "Range"), Kid("mcProp1", "Prop"), Kid("mcProp2", "Prop"),
                   Kid("mcProp3", "Prop", false), Kid("mcProp4", "Prop"), Kid("mcFlecha", "Prop")});
  SceneItem* terrain = w.Item(scene, "mcWalkRange", "TERRENO", "T");
  SceneItem* cached = w.Item(scene, "mcProp1", "CACHED");
  SceneItem* plain = w.Item(scene, "mcProp2", "PLAIN");
  SceneItem* hidden = w.Item(scene, "mcProp3", "HIDDEN");
  SceneItem* current = w.Item(scene, "mcProp4", "CURRENT");
  SceneItem* arrow = w.Item(scene, "mcFlecha", "ARROW");
  cached->BaseCacheRows = {0};
  cached->BaseCacheCols = {0};
  scene->CurCharacter = "CURRENT";
  scene->WalkMapToggles = {2, 3, 5, -1};
  scene->TerrainMapToggles = {2, -1};
  FillSceneGrids(w.engine, *scene);
  EXPECT_EQ(Rows(scene->WalkMap), (std::vector<std::string>{".1.", ".11"}));
  EXPECT_EQ(Rows(scene->TerrainMap), (std::vector<std::string>{".11", "111"}));
  EXPECT_TRUE(scene->Scanned);
  EXPECT_TRUE(terrain->BaseBlocked);
  EXPECT_FALSE(terrain->BaseCached);
  EXPECT_TRUE(cached->BaseBlocked && cached->BaseCached);
  EXPECT_TRUE(plain->BaseBlocked);
  EXPECT_FALSE(plain->BaseCached);  // nothing cached
  EXPECT_FALSE(hidden->BaseBlocked);
  EXPECT_FALSE(current->BaseBlocked);
  EXPECT_TRUE(arrow->AlwaysWalkable);
  EXPECT_FALSE(arrow->BaseBlocked);
}

TEST(BakedFill, AWalkTableOutsideItsTerrainIsCutBackToIt) {
  rt::Player player;
  SceneWorld w(player);
  Shaped(player, "Range", {Box(0, 0, 20, 9)});
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcWalkRange", "Range")});
  scene->WalkMapToggles = {1, -1};
  scene->TerrainMapToggles = {4, -1};
  FillSceneGrids(w.engine, *scene);
  EXPECT_EQ(Rows(scene->WalkMap), (std::vector<std::string>{"...", "111"}));
  EXPECT_TRUE(
      w.Logged("WARNING: the walk table of CUARTO_A marks 3 cells walkable outside its "
               "terrain; they stay blocked"));
}

TEST(HideBlockWalk, LeavesTheAreasShownInTheMapView) {
  rt::Player player;
  SceneWorld w(player);
  SetMapViewOn(w.engine, true);
  Shaped(player, "Zone", {Box(0, 0, 20, 20)});
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcBlockWalk", "Zone"), Kid("mcBlockWalk1", "Zone")});
  EXPECT_EQ(scene->Movie->ChildByName("mcBlockWalk")->Alpha, 1);
  SetMapViewOn(w.engine, false);
  HideBlockWalk(w.engine, *scene);
  EXPECT_EQ(scene->Movie->ChildByName("mcBlockWalk")->Alpha, 0);
  EXPECT_EQ(scene->Movie->ChildByName("mcBlockWalk1")->Alpha, 0);
}

}  // namespace
}  // namespace eng
