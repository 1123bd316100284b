// Item bases on the walk grid: the scan window and its six-row calls, blocking and
// releasing through the scan and through the cache, the refusals, and the release and
// re-block of overlapping bases.
#include "scene/item_base.h"

#include <gtest/gtest.h>

#include "app/main_doc.h"
#include "tests/scene/scene_fixture.h"

namespace eng {
namespace {

using test::At;
using test::Box;
using test::Kid;
using test::Poly;
using test::Rows;
using test::SceneWorld;
using test::Shaped;

std::vector<Cell> CacheOf(const SceneItem& item) {
  std::vector<Cell> cells;
  for (size_t k = 0; k < item.BaseCacheRows.size(); ++k)
    cells.push_back({item.BaseCacheRows[k], item.BaseCacheCols[k]});
  return cells;
}

// The cells of the grid whose centre lies inside the rectangle [x0, x1] x [y0, y1].
std::vector<Cell> CentresIn(const GameScene& s, double x0, double y0, double x1, double y1) {
  std::vector<Cell> cells;
  for (int r = 0; r < s.nRows; ++r)
    for (int c = 0; c < s.nCols; ++c) {
      const rt::Point p = CellToPoint(s, r, c);
      if (p.X > x0 && p.X < x1 && p.Y > y0 && p.Y < y1) cells.push_back({r, c});
    }
  return cells;
}

struct BaseRoom {
  explicit BaseRoom(rt::Player& player) : w(player) {
    // An L of ground over 20 x 10 cells: the bottom right quarter is no ground.
    Shaped(player, "Range", {Poly({{0, 0}, {140, 0}, {140, 25}, {70, 25}, {70, 50}, {0, 50}})});
    Shaped(player, "Foot", {Box(-20, -10, 40, 20, 0)});
    Shaped(player, "Prop", {}, {Kid("mcGraph", "Blank"), Kid("mcBase", "Foot")});
    Shaped(player, "Bare", {}, {Kid("mcGraph", "Blank")});
    scene = w.Room("CUARTO_A",
                   {Kid("mcWalkRange", "Range"), At(Kid("mcCorner", "Prop"), 70, 25),
                    At(Kid("mcFlecha", "Prop"), 20, 10), At(Kid("mcBare", "Bare"), 30, 30)});
    w.Item(scene, "mcWalkRange", "TERRENO", "T");
    corner = w.Item(scene, "mcCorner", "CORNER");
    arrow = w.Item(scene, "mcFlecha", "FLECHA");
    bare = w.Item(scene, "mcBare", "BARE");
    w.Scan(*scene);
  }
  SceneWorld w;
  GameScene* scene;
  SceneItem *corner, *arrow, *bare;
};

TEST(ItemBase, TheScanBlocksTheCellsUnderTheBaseAndCachesThem) {
  rt::Player player;
  BaseRoom room(player);
  GameScene& s = *room.scene;
  const std::vector<Cell> under = CentresIn(s, 50, 15, 90, 35);
  EXPECT_EQ(CacheOf(*room.corner), under);  // rows ascending, columns ascending in a row
  EXPECT_TRUE(room.corner->BaseBlocked);
  EXPECT_TRUE(room.corner->BaseCached);
  for (const Cell& c : under) EXPECT_FALSE(s.WalkMap.Walkable(c.Row, c.Col));
  // The arrow never blocks; a clip without base stands in the start state all the same.
  EXPECT_TRUE(room.arrow->AlwaysWalkable);
  EXPECT_FALSE(room.arrow->BaseBlocked);
  EXPECT_TRUE(s.WalkMap.Walkable(2, 2));
  EXPECT_TRUE(room.bare->BaseBlocked);
  EXPECT_FALSE(room.bare->BaseCached);
  // The terrain is the L alone.
  EXPECT_TRUE(s.TerrainMap.Walkable(9, 0));
  EXPECT_FALSE(s.TerrainMap.Walkable(9, 19));
}

TEST(ItemBase, AReleaseOpensOnlyTerrainCellsAndABlockUsesTheCache) {
  rt::Player player;
  BaseRoom room(player);
  GameScene& s = *room.scene;
  const std::vector<std::string> blocked = Rows(s.WalkMap);
  BlockItemBase(room.w.engine, s, *room.corner, false, true);
  EXPECT_FALSE(room.corner->BaseBlocked);
  EXPECT_EQ(Rows(s.WalkMap), Rows(s.TerrainMap));  // the quarter off the L stays blocked
  // The block goes through the cache: a clip moved since is not looked at ...
  room.corner->mc->X = 20;
  BlockItemBase(room.w.engine, s, *room.corner, true, true);
  EXPECT_TRUE(room.corner->BaseBlocked);
  EXPECT_EQ(Rows(s.WalkMap), blocked);
  // ... and a second block does nothing, until the base must be scanned again.
  BlockItemBase(room.w.engine, s, *room.corner, true, true);
  EXPECT_EQ(Rows(s.WalkMap), blocked);
  BlockItemBase(room.w.engine, s, *room.corner, false, true);
  room.corner->ReScanBase = true;
  BlockItemBase(room.w.engine, s, *room.corner, true, true);
  EXPECT_FALSE(room.corner->ReScanBase);
  const std::vector<Cell> moved = CentresIn(s, 0, 15, 40, 35);
  EXPECT_EQ(CacheOf(*room.corner), moved);  // rebuilt, nothing of the old cells left
  for (const Cell& c : moved) EXPECT_FALSE(s.WalkMap.Walkable(c.Row, c.Col));
  EXPECT_TRUE(s.WalkMap.Walkable(3, 11));  // its old place is open again
}

TEST(ItemBase, ACachingScanStartsFromAnEmptyCache) {
  rt::Player player;
  BaseRoom room(player);
  GameScene& s = *room.scene;
  const std::vector<Cell> cells = CacheOf(*room.corner);
  BlockItemBase(room.w.engine, s, *room.corner, false, true);
  room.corner->BaseCached = false;  // say a save left stale cells behind
  room.corner->BaseCacheRows.push_back(9);
  room.corner->BaseCacheCols.push_back(0);
  BlockItemBase(room.w.engine, s, *room.corner, true, true);
  EXPECT_EQ(CacheOf(*room.corner), cells);
  EXPECT_TRUE(s.WalkMap.Walkable(9, 0));
}

TEST(ItemBase, RequestsThatChangeNothing) {
  rt::Player player;
  BaseRoom room(player);
  GameScene& s = *room.scene;
  const std::vector<std::string> before = Rows(s.WalkMap);
  BlockItemBase(room.w.engine, s, *room.arrow, true, true);
  BlockItemBase(room.w.engine, s, *room.bare, false, true);
  EXPECT_TRUE(room.bare->BaseBlocked);  // no base to release
  room.w.main.SetRootVar("FastTesting", true);
  BlockItemBase(room.w.engine, s, *room.corner, false, true);
  EXPECT_TRUE(room.corner->BaseBlocked);
  room.w.main.SetRootVar("FastTesting", false);
  // A room without walk range has no grid to change.
  GameScene* empty = room.w.Room("CUARTO_B", {At(Kid("mcProp", "Prop"), 10, 10)});
  SceneItem* prop = room.w.Item(empty, "mcProp", "PROP");
  BlockItemBase(room.w.engine, *empty, *prop, true, true);
  EXPECT_FALSE(prop->BaseBlocked);
  EXPECT_EQ(Rows(s.WalkMap), before);
}

TEST(ItemBase, ABlockWaitsForTheEndOfAMoveOrAnAnimation) {
  struct Case {
    const char* Flag;
    const char* Log;
  } cases[] = {
      {"InMove",
       "WARNING: Se quiso bloquear la base de un item en MOVE, se omite porque al finalizar el "
       "MOVE se bloqueara!!!!!!!!!!!!!!"},
      {"IsPlaying",
       "WARNING: Se quiso bloquear la base de un item en ANIMACION, se omite porque al finalizar "
       "la ANIMACION se bloqueara!!!!!!!!!!!!!!"},
  };
  for (const Case& c : cases) {
    rt::Player player;
    BaseRoom room(player);
    GameScene& s = *room.scene;
    BlockItemBase(room.w.engine, s, *room.corner, false, true);
    room.corner->mc->SetProp(c.Flag, true);
    BlockItemBase(room.w.engine, s, *room.corner, true, true);
    EXPECT_TRUE(room.w.Logged(c.Log)) << c.Flag;
    EXPECT_FALSE(room.corner->BaseBlocked) << c.Flag;
    EXPECT_EQ(Rows(s.WalkMap), Rows(s.TerrainMap)) << c.Flag;
  }
}

TEST(ItemBase, TheWindowIsTheBaseWidenedByFourCellsScannedSixRowsACall) {
  rt::Player player;
  SceneWorld w(player);
  Shaped(player, "Range", {Box(0, 0, 139, 99)});  // 20 x 20 cells
  Shaped(player, "Tall", {Box(0, 0, 14, 79, 0)});
  Shaped(player, "Small", {Box(-10, -4, 20, 8, 0)});
  Shaped(player, "TallProp", {}, {Kid("mcGraph", "Blank"), Kid("mcBase", "Tall")});
  Shaped(player, "SmallProp", {}, {Kid("mcGraph", "Blank"), Kid("mcBase", "Small")});
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcWalkRange", "Range"), Kid("mcTall", "TallProp"),
                                         At(Kid("mcSmall", "SmallProp"), 70, 50)});
  SceneItem* tall = w.Item(scene, "mcTall", "TALL");
  SceneItem* small = w.Item(scene, "mcSmall", "SMALL");
  InitMap(w.engine, *scene);

  ASSERT_EQ(InitItemBaseRect(w.engine, *scene, *small), 0);
  EXPECT_EQ(small->BaseScanColMin, 5);   // rnd(61 / 7) - 4
  EXPECT_EQ(small->BaseScanColMax, 16);  // rnd(81 / 7) + 4
  EXPECT_EQ(small->BaseScanRowMin, 5);
  EXPECT_EQ(small->BaseScanRowMax, 15);

  // At the top left edge the window starts at row and column 0; rows 0 to 20 take four
  // calls: 0-5, 6-11, 12-17 and 18-20 (the grid ends at row 19).
  ASSERT_EQ(InitItemBaseRect(w.engine, *scene, *tall), 0);
  EXPECT_EQ(tall->BaseScanColMin, 0);
  EXPECT_EQ(tall->BaseScanRowMin, 0);
  EXPECT_EQ(tall->BaseScanRowMax, 20);
  EXPECT_EQ(tall->BaseScanMovie, tall->mc->ChildByName("mcBase"));
  struct Call {
    int Answer, NextRow;
    bool Scanning;
    size_t Cached;  // two covered columns per row, rows 0 to 15
  } calls[] = {{0, 6, true, 12}, {0, 12, true, 24}, {0, 18, true, 32}, {2, 24, false, 32}};
  for (const Call& c : calls) {
    EXPECT_EQ(ScanItemBase(w.engine, *scene, *tall, true), c.Answer);
    EXPECT_EQ(tall->BaseScanRow, c.NextRow);
    EXPECT_EQ(tall->ScanningBase, c.Scanning);
    EXPECT_EQ(tall->BaseCacheRows.size(), c.Cached);
  }
  EXPECT_EQ(ScanItemBase(w.engine, *scene, *tall, true), 2);

  SceneItem* clipless = w.Item(scene, "", "NOCLIP", "D");
  EXPECT_EQ(InitItemBaseRect(w.engine, *scene, *clipless), 1);
  EXPECT_EQ(InitItemBaseRect(w.engine, *scene, *w.Item(scene, "mcWalkRange", "T2", "W")), 2);
}

// A character whose feet stand on the box's base, a box whose base touches the door's,
// and a barrel apart.
struct Cluster {
  explicit Cluster(rt::Player& player, bool twoScenes = false) : w(player) {
    Shaped(player, "Range", {Box(0, 0, 139, 99)});
    Shaped(player, "Foot", {Box(-10, -5, 20, 10, 0)});
    Shaped(player, "Sole", {Box(-5, 20, 10, 10, 0)});  // well below the character's point
    Shaped(player, "Prop", {}, {Kid("mcGraph", "Blank"), Kid("mcBase", "Foot")});
    Shaped(player, "Walker", {},
           {Kid("mcBlock", "Blank"), Kid("mcGraph", "Blank"), Kid("mcBase", "Sole")});
    std::vector<rt::Placement> kids = {
        Kid("mcWalkRange", "Range"), At(Kid("mcBox", "Prop"), 40, 40),
        At(Kid("mcDoor", "Prop"), 58, 40), At(Kid("mcBarrel", "Prop"), 110, 80),
        At(Kid("mcWalker", "Walker"), 35, 38)};
    if (twoScenes) other = w.Room("CUARTO_OTRO", {Kid("mcWalkRange", "Range")});
    scene = w.Room("CUARTO_A", kids);
    w.Item(scene, "mcWalkRange", "TERRENO", "T");
    box = w.Item(scene, "mcBox", "BOX");
    door = w.Item(scene, "mcDoor", "DOOR");
    barrel = w.Item(scene, "mcBarrel", "BARREL");
    walker = w.Item(scene, "mcWalker", "WALKER");
    w.Scan(*scene);
    blocked = Rows(scene->WalkMap);
  }
  SceneWorld w;
  GameScene* other = nullptr;
  GameScene* scene;
  SceneItem *box, *door, *barrel, *walker;
  std::vector<std::string> blocked;
};

TEST(OverlappingBases, AReleaseOpensTheWholeClusterAndBlocksItAgainBeforeReturning) {
  rt::Player player;
  Cluster c(player);
  ASSERT_TRUE(c.walker->IsCharacter);
  BlockItemBase(c.w.engine, *c.scene, *c.walker, false, true);
  EXPECT_FALSE(c.walker->BaseBlocked);
  EXPECT_TRUE(c.box->BaseBlocked);
  EXPECT_TRUE(c.door->BaseBlocked);
  EXPECT_TRUE(c.barrel->BaseBlocked);
  for (const SceneItem* item : {c.box, c.door, c.barrel}) {
    EXPECT_FALSE(item->CheckingWalkItemBases);
    for (size_t k = 0; k < item->BaseCacheRows.size(); ++k)
      EXPECT_FALSE(c.scene->WalkMap.Walkable(item->BaseCacheRows[k], item->BaseCacheCols[k]));
  }
  EXPECT_TRUE(c.walker->WalkItemBases.empty());
  // Only the walker's own cells are open.
  const Cell sole = PointToCell(*c.scene, 35, 60);
  EXPECT_TRUE(c.scene->WalkMap.Walkable(sole.Row, sole.Col));
}

TEST(OverlappingBases, WithoutTheNearBaseFlagTheyWaitForTheReBlock) {
  rt::Player player;
  Cluster c(player);
  BlockItemBase(c.w.engine, *c.scene, *c.walker, false, false);
  EXPECT_FALSE(c.box->BaseBlocked);
  EXPECT_FALSE(c.door->BaseBlocked);  // through the box: the whole cluster
  EXPECT_TRUE(c.barrel->BaseBlocked);
  EXPECT_EQ(c.walker->WalkItemBases, (std::vector<SceneItem*>{c.box}));
  EXPECT_EQ(c.box->WalkItemBases, (std::vector<SceneItem*>{c.door}));
  const Cell doorCell = PointToCell(*c.scene, 58, 40);
  EXPECT_TRUE(c.scene->WalkMap.Walkable(doorCell.Row, doorCell.Col));

  ReBlockWalkItemBases(c.w.engine, *c.scene);
  EXPECT_TRUE(c.box->BaseBlocked);
  EXPECT_TRUE(c.door->BaseBlocked);
  EXPECT_FALSE(c.scene->WalkMap.Walkable(doorCell.Row, doorCell.Col));
  for (int k = 1; k <= c.scene->nItems; ++k) EXPECT_FALSE(c.scene->Items[k]->CheckingWalkItemBases);
}

// The scene of the release is re-blocked, whichever scene is current.
TEST(OverlappingBases, TheReBlockHappensInTheSceneOfTheRelease) {
  rt::Player player;
  Cluster c(player, true);
  c.w.engine.curScene = c.other;
  BlockItemBase(c.w.engine, *c.scene, *c.walker, false, true);
  EXPECT_TRUE(c.box->BaseBlocked);
  EXPECT_TRUE(c.door->BaseBlocked);
  const Cell doorCell = PointToCell(*c.scene, 58, 40);
  EXPECT_FALSE(c.scene->WalkMap.Walkable(doorCell.Row, doorCell.Col));
}

TEST(OverlappingBases, AnOverlapIsTestedOnlyAgainstVisibleBlockedBases) {
  rt::Player player;
  Cluster c(player);
  c.door->mc->Visible = false;
  BlockItemBase(c.w.engine, *c.scene, *c.box, false, false);
  EXPECT_TRUE(c.box->WalkItemBases.empty());
  EXPECT_TRUE(c.door->BaseBlocked);
}

}  // namespace
}  // namespace eng
