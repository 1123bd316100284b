// The crafting screen's tables as shipped and the matching over them: every recipe at every
// place the grid allows, its mirror, one cell off, the two modes apart; and the checks that
// keep a bad table from loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rooms/blockworld/crafting_tables.h"

namespace rooms::blockworld {
namespace {

const CraftingTables& Shipped() {
  static const TablesRead read = ReadCraftingTables(ROOMS_DIR "/blockworld/crafting_tables.txt");
  return read.Tables;
}

// A pattern as its nine codes, slot 1 first.
SlotFrames CellsOf(const Recipe& r) {
  SlotFrames cells{};
  size_t from = 0;
  for (int& c : cells) {
    const size_t semi = r.Key.find(';', from);
    c = std::stoi(r.Key.substr(from, semi - from));
    from = semi + 1;
  }
  return cells;
}

// The pattern moved `down` rows and `right` columns, or nothing when it would leave the grid.
std::optional<SlotFrames> Moved(const SlotFrames& cells, int down, int right) {
  SlotFrames out;
  out.fill(1);
  for (int k = 0; k < 9; ++k) {
    if (cells[static_cast<size_t>(k)] == 1) continue;
    const int r = k / 3 + down, c = k % 3 + right;
    if (r > 2 || c > 2) return std::nullopt;
    out[static_cast<size_t>(r * 3 + c)] = cells[static_cast<size_t>(k)];
  }
  return out;
}

SlotFrames Mirrored(const SlotFrames& cells) {
  SlotFrames out;
  for (int k = 0; k < 9; ++k)
    out[static_cast<size_t>(k)] = cells[static_cast<size_t>(k / 3 * 3 + 2 - k % 3)];
  return out;
}

struct RecipeCase {
  int Index;
  const Recipe* R;
};
void PrintTo(const RecipeCase& c, std::ostream* os) {
  *os << "recipe " << c.Index + 1 << " (" << c.R->Text() << ")";
}

std::vector<RecipeCase> AllRecipes() {
  std::vector<RecipeCase> out;
  for (size_t k = 0; k < Shipped().Recipes.size(); ++k)
    out.push_back({static_cast<int>(k), &Shipped().Recipes[k]});
  return out;
}

constexpr int kBuildRecipes = 23;

class RecipeTest : public testing::TestWithParam<RecipeCase> {};

// A build pattern matches wherever it lies in build mode and nowhere moved in melt mode; a
// melt pattern matches as it lies in melt mode and never in build mode.
TEST_P(RecipeTest, MatchesAtEveryPlaceTheGridAllowsInItsModeOnly) {
  const RecipeCase& c = GetParam();
  const bool build = c.Index < kBuildRecipes;
  const SlotFrames cells = CellsOf(*c.R);
  int places = 0;
  for (int down = 0; down < 3; ++down)
    for (int right = 0; right < 3; ++right) {
      const std::optional<SlotFrames> at = Moved(cells, down, right);
      if (!at) continue;
      SCOPED_TRACE(testing::Message() << "moved " << down << " down, " << right << " right");
      ++places;
      if (build) {
        EXPECT_EQ(FindRecipe(Shipped().Recipes, GridKey(*at, true)), c.Index);
        if (down + right > 0) {
          EXPECT_EQ(FindRecipe(Shipped().Recipes, GridKey(*at, false)), -1);
        }
      } else {
        EXPECT_EQ(FindRecipe(Shipped().Recipes, GridKey(*at, false)),
                  down + right == 0 ? c.Index : -1);
        EXPECT_EQ(FindRecipe(Shipped().Recipes, GridKey(*at, true)), -1);
      }
    }
  EXPECT_GE(places, 1);
}

// The mirror of a shape is the shape itself, or another recipe of the same result.
TEST_P(RecipeTest, ItsMirrorMatchesOnlyWhereTheListHoldsIt) {
  const RecipeCase& c = GetParam();
  if (c.Index >= kBuildRecipes) return;
  const int mirror = FindRecipe(Shipped().Recipes, GridKey(Mirrored(CellsOf(*c.R)), true));
  ASSERT_GE(mirror, 0);
  EXPECT_EQ(Shipped().Recipes[static_cast<size_t>(mirror)].Result, c.R->Result);
}

// Any cell changed to an object no recipe uses, or an object added in an empty cell, matches
// nothing.
TEST_P(RecipeTest, OneCellOffMatchesNothing) {
  const RecipeCase& c = GetParam();
  const bool build = c.Index < kBuildRecipes;
  const SlotFrames cells = CellsOf(*c.R);
  for (int k = 0; k < 9; ++k) {
    SlotFrames off = cells;
    off[static_cast<size_t>(k)] = 48;  // the guide book
    EXPECT_EQ(FindRecipe(Shipped().Recipes, GridKey(off, build)), -1) << "cell " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RecipeTest, testing::ValuesIn(AllRecipes()),
                         [](const testing::TestParamInfo<RecipeCase>& info) {
                           return "Recipe" + std::to_string(info.param.Index + 1);
                         });

TEST(CraftingTables, TheShippedTablesReadCleanInTheirOrder) {
  const TablesRead read = ReadCraftingTables(ROOMS_DIR "/blockworld/crafting_tables.txt");
  EXPECT_TRUE(read.Ok()) << (read.Errors.empty() ? "" : read.Errors.front());
  const CraftingTables& t = read.Tables;
  ASSERT_EQ(t.ItemIdByFrame.size(), 49u);
  EXPECT_EQ(t.ItemIdByFrame[1], "BLANK");
  EXPECT_EQ(t.ItemIdByFrame[3], "BLANK");
  EXPECT_EQ(t.ItemIdByFrame[4], "BLANK");
  EXPECT_EQ(t.ItemIdByFrame[2], "BLOQUE_MADERA_002");
  EXPECT_EQ(t.ItemIdByFrame[48], "LIBRO_048");
  ASSERT_EQ(t.Recipes.size(), 28u);
  EXPECT_EQ(t.Recipes.front().Text(), "14;1;1;1;1;1;1;1;1;|2|4");
  EXPECT_EQ(t.Recipes[9].Text(), "2;2;2;1;5;1;1;5;1;|11|1");
  EXPECT_EQ(t.Recipes.back().Text(), "1;20;1;1;1;1;1;14;1;|21|1");
  ASSERT_EQ(t.Uniques.size(), 15u);
  EXPECT_EQ(t.Uniques.front().Id, "PICO_MADERA_011");
  EXPECT_EQ(t.Uniques[2].Action, "TIENE_HORNO");
  EXPECT_EQ(t.Uniques.back().Action, "TIENE_RIEL");
}

TEST(CraftingGrid, SlotsReadRowByRowAndOnlyEmptyRowsAndColumnsMove) {
  EXPECT_EQ(GridKey({2, 3, 4, 5, 6, 7, 8, 9, 10}, true), "2;3;4;5;6;7;8;9;10;");
  // Slot 9 alone moves up twice and left twice.
  EXPECT_EQ(GridKey({1, 1, 1, 1, 1, 1, 1, 1, 14}, true), "14;1;1;1;1;1;1;1;1;");
  EXPECT_EQ(GridKey({1, 1, 1, 1, 1, 1, 1, 1, 14}, false), "1;1;1;1;1;1;1;1;14;");
  // A gap between two objects stays: only a wholly empty first row or column moves.
  EXPECT_EQ(GridKey({1, 1, 1, 2, 1, 1, 1, 1, 2}, true), "2;1;1;1;1;2;1;1;1;");
}

TEST(CraftingGrid, TwoWoodBlocksInAnyColumnAndEitherPairOfRowsGiveFourSticks) {
  for (int column = 0; column < 3; ++column)
    for (int top = 0; top < 2; ++top) {
      SlotFrames s;
      s.fill(1);
      s[static_cast<size_t>(top * 3 + column)] = 2;
      s[static_cast<size_t>((top + 1) * 3 + column)] = 2;
      const int k = FindRecipe(Shipped().Recipes, GridKey(s, true));
      ASSERT_EQ(k, 1) << "column " << column + 1 << ", rows from " << top + 1;
      EXPECT_EQ(Shipped().Recipes[1].Result, 5);
      EXPECT_EQ(Shipped().Recipes[1].Count, 4);
    }
}

TEST(CraftingGrid, InMeltModeTheTwoShownSlotsMatchOnlyMeltRecipes) {
  for (int top = 1; top <= 48; ++top)
    for (int bottom = 1; bottom <= 48; ++bottom) {
      SlotFrames s;
      s.fill(1);
      s[1] = top;
      s[7] = bottom;
      const int k = FindRecipe(Shipped().Recipes, GridKey(s, false));
      EXPECT_TRUE(k == -1 || k >= kBuildRecipes) << top << " above " << bottom;
      // The log above the ore matches nothing.
      if (top == 14 && bottom == 17) {
        EXPECT_EQ(k, -1);
      }
    }
}

TEST(CraftingTables, ABadRowIsAFatalErrorNamingFileAndLine) {
  std::string frames;
  for (int n = 1; n <= 48; ++n) frames += "frame " + std::to_string(n) + " BLANK\n";
  frames.replace(frames.find("frame 2 BLANK"), 13, "frame 2 BLOQUE_MADERA_002");
  struct Case {
    std::string Rows;
    std::string Error;
  } cases[] = {
      {"recipe 14;1;1;1;1;1;1;1;|2|4\n", "is not nine codes"},
      {"recipe 14;1;1;1;1;1;1;1;49;|2|4\n", "cell 9 \"49\" is no code"},
      {"recipe 14;1;1;1;1;1;1;1;1;|49|4\n", "the result \"49\""},
      {"recipe 14;1;1;1;1;1;1;1;1;|2|x\n", "the count \"x\""},
      {"recipe 14;1;1;1;1;1;1;1;1;|2|4\nrecipe 14;1;1;1;1;1;1;1;1;|2|1\n",
       "line 50: the key 14;1;1;1;1;1;1;1;1; is an earlier recipe's"},
      {"recipe 14;1;1;1;1;1;1;1;1;|5|4\n", "recipe 1: the result 5 is a frame of no object"},
      {"unique HORNO_007 TIENE_HORNO\n",
       "line 49: the unique HORNO_007 is the result of no recipe"},
      {"frame 49 X\n", "a frame row is"},
      {"receta 1\n", "\"receta\" begins no row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rows);
    const TablesRead read = ParseCraftingTables(frames + c.Rows, "tables.txt");
    ASSERT_FALSE(read.Ok());
    EXPECT_TRUE(read.Errors.front().starts_with("FATAL ERROR: tables.txt: "))
        << read.Errors.front();
    EXPECT_NE(read.Errors.front().find(c.Error), std::string::npos) << read.Errors.front();
    EXPECT_TRUE(read.Tables.Recipes.empty());
  }
  const TablesRead misnamed = ParseCraftingTables("frame 1 BLANK\nframe 2 TRONCO_014\n", "t.txt");
  ASSERT_FALSE(misnamed.Ok());
  EXPECT_EQ(misnamed.Errors.front(),
            "FATAL ERROR: t.txt: line 2: frame 2 names TRONCO_014, which does not end in _002");
  EXPECT_FALSE(ReadCraftingTables("/nonexistent/tables.txt").Ok());
}

}  // namespace
}  // namespace rooms::blockworld
