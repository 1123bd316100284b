// Toggle lists, base-cell runs, the two table line formats and the export query.
#include "scene/terrain_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>

namespace eng {
namespace {

// A grid from rows of '1' (walkable) and '.' (blocked).
Grid MakeGrid(std::initializer_list<const char*> rows) {
  Grid g;
  std::vector<const char*> lines(rows);
  // Width comes from the first row alone, so the other rows must be at least that long: the loop
  // below indexes each by the same columns. An empty list gives a 0 x 0 grid without touching
  // lines[0].
  g.Reset(static_cast<int>(lines.size()), lines.empty() ? 0 : static_cast<int>(strlen(lines[0])));
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Cols; ++c) g.Set(r, c, lines[r][c] == '1');
  return g;
}

// The cells in ordinal order as '1' and '.'.
std::string Picture(const Grid& g) {
  std::string s;
  for (uint8_t v : g.Cells) s += v ? '1' : '.';
  return s;
}

// The cursor moves on only when the walk over the cells reaches the ordinal it points at, and each
// hit flips the state. With {2, 5, -1} cell 2 switches on and cell 5 off, leaving 2 to 4 walkable.
// With {3, 2, 6, -1} the cursor sticks at 2, a cell already passed, so the 6 is never looked at
// and the run lasts to the end.
TEST(DecodeToggles, ReadsTheListOnlyAtItsCursor) {
  struct Case {
    std::vector<int> List;
    const char* Cells;  // 2 x 3 grid, ordinals 1..6
  };
  const Case cases[] = {
      {{2, 5, -1}, ".111.."},     // pairs: cells 2 to 4
      {{4, -1}, "...111"},        // odd count: the tail stays on
      {{1, 3, 5, -1}, "11..11"},  // odd count after a closed run
      {{-1}, "......"},           // no ordinal: nothing walkable
      {{1, -1}, "111111"},        // every cell
      {{}, "......"},             // no terminator either
      {{3, 2, 6, -1}, "..1111"},  // 2 is never reached, nor anything after it
      {{2, 2, 5, -1}, ".11111"},  // a repeated ordinal stops the list the same way
      {{0, 2, -1}, "......"},     // 0 is no cell: the list is never entered
      {{7, -1}, "......"},        // beyond the last cell
      {{6, -1}, ".....1"},        // the last cell alone
  };
  for (const Case& c : cases) {
    Grid g;
    // A list carries no dimensions, so the grid must have its size before decoding; that size also
    // decides where an unclosed run ends.
    g.Reset(2, 3);
    DecodeToggles(c.List, g);
    EXPECT_EQ(Picture(g), c.Cells) << ::testing::PrintToString(c.List);
  }
}

// Decoding adds walkable cells to what the grid already holds and clears none. Code that wants
// exactly the cells of the list must start from a blocked grid.
TEST(DecodeToggles, OnlyEverSetsCells) {
  Grid g = MakeGrid({"1..1", "..11"});
  DecodeToggles({2, 3, 6, -1}, g);  // makes cells 2, 6, 7 and 8 walkable
  // Cells 1 and 4 lie outside both runs and keep their earlier state; 3 and 5 were blocked and
  // stay so.
  EXPECT_EQ(Picture(g), "11.1.111");
  Grid all = MakeGrid({"111", "111"});
  DecodeToggles({-1}, all);
  EXPECT_EQ(Picture(all), "111111");
}

// The state before the first cell counts as blocked, so a walkable cell 1 writes a 1. After that
// an ordinal is written wherever a cell differs from the one before it: ".11" over "1.." changes
// at 2 and again at 5.
TEST(EncodeToggles, WritesEveryChangeOfStateAndTheTerminator) {
  struct Case {
    Grid G;
    std::vector<int> List;
  };
  const Case cases[] = {
      {MakeGrid({"...", "..."}), {-1}},
      {MakeGrid({"111", "111"}), {1, -1}},
      {MakeGrid({".11", "1.."}), {2, 5, -1}},
      {MakeGrid({"...", ".11"}), {5, -1}},  // the last cell walkable: no closing toggle
      {MakeGrid({"1.1", ".1."}), {1, 2, 3, 4, 5, 6, -1}},
      {Grid{}, {-1}},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeToggles(c.G), c.List) << Picture(c.G);
}

TEST(Toggles, RandomGridsRoundTripThroughListAndLine) {
  // A fixed seed gives the same grids on each run with the same standard library, so the trial
  // number in a failure message is enough to find the grid again.
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 300; ++trial) {
    // Both bounds are inclusive, so grids with no rows or no columns turn up too and must survive
    // the round trip as a bare terminator.
    const int rows = std::uniform_int_distribution<int>(0, 12)(rng);
    const int cols = std::uniform_int_distribution<int>(0, 15)(rng);
    // From sparse to dense, and long runs as real rooms have them.
    const double density = std::uniform_real_distribution<double>(0, 1)(rng);
    // Odd trials repeat the previous cell's state nine times in ten, which gives long runs; even
    // trials draw each cell on its own at the trial's density.
    const double keep = trial % 2 ? 0.9 : 0.0;
    Grid g;
    g.Reset(rows, cols);
    bool last = false;
    for (uint8_t& v : g.Cells) {
      const bool on =
          std::bernoulli_distribution(keep)(rng) ? last : std::bernoulli_distribution(density)(rng);
      v = on ? 1 : 0;
      last = on;
    }
    const std::vector<int> list = EncodeToggles(g);
    ASSERT_EQ(list.back(), -1);
    // The bound i + 1 < size leaves the terminator out, since -1 is smaller than any ordinal
    // before it. Strictly rising ordinals matter twice: the decoder sticks on one that does not
    // rise, and the line parser refuses it.
    for (size_t i = 1; i + 1 < list.size(); ++i) ASSERT_LT(list[i - 1], list[i]);

    Grid back;
    // Same rows and columns as the source, because the list alone cannot tell a 2 x 6 grid from a
    // 3 x 4 one.
    back.Reset(rows, cols);
    DecodeToggles(list, back);
    ASSERT_EQ(back, g) << "trial " << trial;

    // The one list serves as both walk and terrain list, so each trial exercises the two list
    // fields of the line with the same data.
    const TerrainLine parsed = ParseTerrainLine(FormatTerrainLine("ROOM", list, list));
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    EXPECT_EQ(parsed.Walk, list);
    EXPECT_EQ(parsed.Terrain, list);
  }
}

TEST(TerrainLine, FormatsByteForByte) {
  EXPECT_EQ(FormatTerrainLine("CUARTO_MAPA", {1, 14, 15, 28, -1}, {1, 14, -1}),
            "AddTerrainMap('CUARTO_MAPA',[1,14,15,28,-1],[1,14,-1]);");
  // The terminator is written once whether or not the list carries it.
  EXPECT_EQ(FormatTerrainLine("CUARTO_PATO", {42, 46}, {1}),
            "AddTerrainMap('CUARTO_PATO',[42,46,-1],[1,-1]);");
  // An empty list and a lone terminator are written alike, so an empty list does not come back
  // empty: it parses as {-1}.
  EXPECT_EQ(FormatTerrainLine("CUARTO_LEYENDA", {-1}, {}),
            "AddTerrainMap('CUARTO_LEYENDA',[-1],[-1]);");
}

TEST(TerrainLine, ParsesWhatTheExportWrites) {
  // No line end, a line feed and a carriage return with line feed are all accepted, so a line can
  // be parsed with or without the end it had in its file.
  for (const char* end : {"", "\n", "\r\n"}) {
    const TerrainLine t =
        ParseTerrainLine(std::string("AddTerrainMap('CUARTO_MINA',[3,9,12,-1],[1,-1]);") + end);
    ASSERT_TRUE(t.Ok) << t.Error;
    EXPECT_EQ(t.SceneKey, "CUARTO_MINA");
    // Parsed lists keep their -1, so they can go straight to DecodeToggles or back to
    // FormatTerrainLine, which does not write a second one.
    EXPECT_EQ(t.Walk, (std::vector<int>{3, 9, 12, -1}));
    EXPECT_EQ(t.Terrain, (std::vector<int>{1, -1}));
    EXPECT_TRUE(t.Error.empty());
  }
}

TEST(TerrainLine, RefusesAnythingElseAndSaysWhat) {
  struct Case {
    const char* Line;
    const char* Error;  // a piece of the error text
  };
  // Columns count from 1. The opening text fills columns 1 to 15, so the key starts at 16; with
  // the key A, the first walk ordinal stands at 20, which is where the 0 is reported.
  const Case cases[] = {
      {"", "expected \"AddTerrainMap('\" at column 1"},
      {"addTerrainMap('A',[-1],[-1]);", "expected \"AddTerrainMap('\""},
      {" AddTerrainMap('A',[-1],[-1]);", "at column 1"},
      {"AddTerrainMap('',[-1],[-1]);", "scene key \"\" at column 16 is empty"},
      {"AddTerrainMap('A\\B',[-1],[-1]);", "backslash"},
      {"AddTerrainMap('A,[-1],[-1]);", "scene key has no closing quote"},
      {"AddTerrainMap(\"A\",[-1],[-1]);", "expected \"AddTerrainMap('\""},
      {"AddTerrainMap('A',[2,1,-1],[-1]);", "walk list: ordinal 1 at column 22 does not follow 2"},
      {"AddTerrainMap('A',[3,3,-1],[-1]);", "does not follow 3"},
      {"AddTerrainMap('A',[0,-1],[-1]);", "ordinal 0 at column 20 is not a cell"},
      {"AddTerrainMap('A',[-2,-1],[-1]);", "expected an ordinal or -1"},
      {"AddTerrainMap('A',[1, 2,-1],[-1]);", "expected an ordinal or -1 at column 22"},
      {"AddTerrainMap('A',[1,2],[-1]);", "expected \",\" after ordinal"},
      {"AddTerrainMap('A',[1,2,],[-1]);", "expected an ordinal or -1"},
      {"AddTerrainMap('A',[-1,3,-1],[-1]);", "-1 must end the list"},
      {"AddTerrainMap('A',[2147483648,-1],[-1]);", "ordinal too large"},
      {"AddTerrainMap('A',[1,-1],[5,4,-1]);", "terrain list: ordinal 4"},
      {"AddTerrainMap('A',[1,-1],-1]);", "terrain list: expected \"[\""},
      {"AddTerrainMap('A',[-1]);", "expected \",\""},
      {"AddTerrainMap('A',[-1],[-1])", "expected \");\""},
      {"AddTerrainMap('A',[-1],[-1]);;", "unexpected text after \");\" at column 30"},
      {"AddTerrainMap('A',[-1],[-1]);\r\n\r\n", "unexpected text"},
      {"AddTerrainMap('A',[-1],[-1]);\x1b[2J", "\"\\x1b[2J\""},  // shown escaped in a log line
  };
  for (const Case& c : cases) {
    const TerrainLine t = ParseTerrainLine(c.Line);
    EXPECT_FALSE(t.Ok) << c.Line;
    // Only a piece of the message is compared, so the text around it may change, but the pieces
    // listed above, column numbers included, are fixed by this test.
    EXPECT_NE(t.Error.find(c.Error), std::string::npos) << c.Line << "\n  gave: " << t.Error;
  }
}

// A run is "row;first column;count" and grows only while the next cell is in the same row and
// exactly one column further. Columns 3, 4, 5 and 9 of row 5 therefore give "5;3;3|5;9;1". Cells
// are neither sorted nor merged, so {1, 5} followed by {1, 4} stays two runs.
TEST(ZipBaseCache, BreaksRunsAtRowChangesAndGaps) {
  struct Case {
    std::vector<Cell> Cells;
    const char* Runs;
  };
  const Case cases[] = {
      {{}, ""},
      {{{0, 0}}, "0;0;1"},
      {{{5, 3}, {5, 4}, {5, 5}, {5, 9}}, "5;3;3|5;9;1"},
      {{{2, 7}, {3, 8}}, "2;7;1|3;8;1"},  // the next column, but another row
      {{{0, 27}, {0, 28}, {0, 29}, {0, 30}, {0, 31}, {0, 32}, {0, 33}, {0, 34}, {0, 35}}, "0;27;9"},
      {{{4, 10}, {4, 10}}, "4;10;1|4;10;1"},  // cells taken as given, repeats too
      {{{1, 5}, {1, 4}}, "1;5;1|1;4;1"},
      {{{17, 56}, {17, 57}, {17, 112}, {18, 0}}, "17;56;2|17;112;1|18;0;1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZipBaseCache(c.Cells), c.Runs);
    const BaseCache back = UnzipBaseCache(c.Runs);
    // The comparison includes order and repeats, so unzipping must give back the very sequence
    // that was zipped, not just the same set of cells.
    EXPECT_EQ(back.Cells, c.Cells) << c.Runs;
    EXPECT_TRUE(back.Errors.empty()) << c.Runs;
  }
}

TEST(UnzipBaseCache, ExpandsRuns) {
  const BaseCache mask = UnzipBaseCache("0;27;9");
  ASSERT_EQ(mask.Cells.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(mask.Cells[i], (Cell{0, 27 + i}));

  // A count of 0 or 1 gives the one cell.
  EXPECT_EQ(UnzipBaseCache("3;4;0").Cells, (std::vector<Cell>{{3, 4}}));
  EXPECT_EQ(UnzipBaseCache("3;4;1").Cells, (std::vector<Cell>{{3, 4}}));
  // Leading zeros are read as decimal padding.
  EXPECT_EQ(UnzipBaseCache("03;004;2").Cells, (std::vector<Cell>{{3, 4}, {3, 5}}));

  const BaseCache door = UnzipBaseCache("0;45;14|1;46;13|2;48;9|3;50;4");
  EXPECT_TRUE(door.Errors.empty());
  ASSERT_EQ(door.Cells.size(), 14u + 13 + 9 + 4);
  EXPECT_EQ(door.Cells.front(), (Cell{0, 45}));
  // The first run fills indices 0 to 13, so index 14 is the first cell of the second run. The last
  // run starts at column 50 with 4 cells and so ends at 53.
  EXPECT_EQ(door.Cells[14], (Cell{1, 46}));
  EXPECT_EQ(door.Cells.back(), (Cell{3, 53}));

  // Empty text means no runs and is no error, whereas a lone "|" below is two empty runs and gives
  // two errors.
  const BaseCache none = UnzipBaseCache("");
  EXPECT_TRUE(none.Cells.empty());
  EXPECT_TRUE(none.Errors.empty());
}

TEST(UnzipBaseCache, SkipsAndNamesEachMalformedRunKeepingTheGoodOnes) {
  struct Case {
    const char* Text;
    std::vector<Cell> Cells;
    std::vector<const char*> Errors;  // a piece of each error text, in order
  };
  // Runs are numbered from 1 and split at each "|", so a trailing one leaves an empty run that is
  // reported. Fields take digits only: signs, spaces and decimals spoil their run. Two cells from
  // column 2147483647 would pass the largest int, one does not. The run refused for its 2000000
  // cells uses up none of the limit, so the run after it is still read.
  const Case cases[] = {
      {"1;2;3|x|4;5;1", {{1, 2}, {1, 3}, {1, 4}, {4, 5}}, {"run 2 \"x\""}},
      {"1;2", {}, {"run 1 \"1;2\": not three"}},
      {"1;2;3;4", {}, {"run 1"}},
      {"-1;2;3|2;2;1", {{2, 2}}, {"run 1 \"-1;2;3\""}},
      {"1; 2;3", {}, {"run 1"}},
      {"1;2;+3", {}, {"run 1"}},
      {"1;2;3.0", {}, {"run 1"}},
      {";;", {}, {"run 1"}},
      {"1;2;1|", {{1, 2}}, {"run 2 \"\""}},
      {"|", {}, {"run 1 \"\"", "run 2 \"\""}},
      {"a|b|0;0;1", {{0, 0}}, {"run 1 \"a\"", "run 2 \"b\""}},
      {"1;2;99999999999", {}, {"a number too large"}},
      {"0;2147483647;2", {}, {"columns beyond any grid"}},
      {"0;2147483647;1", {{0, 2147483647}}, {}},  // the grid filter drops it, not the parser
      // A corrupt count is refused before anything is allocated for it.
      {"0;0;2000000|1;1;1", {{1, 1}}, {"more than 1048576 cells in all"}},
      {"1;2;3\n", {}, {"run 1 \"1;2;3\\x0a\""}},
  };
  for (const Case& c : cases) {
    const BaseCache b = UnzipBaseCache(c.Text);
    EXPECT_EQ(b.Cells, c.Cells) << c.Text;
    // The sizes must match before the loop, which indexes the actual errors by the expected count.
    ASSERT_EQ(b.Errors.size(), c.Errors.size()) << c.Text;
    for (size_t i = 0; i < c.Errors.size(); ++i)
      EXPECT_NE(b.Errors[i].find(c.Errors[i]), std::string::npos)
          << c.Text << "\n  gave: " << b.Errors[i];
  }
}

TEST(KeepCellsInGrid, DropsCellsOutsideAndKeepsTheOrder) {
  Grid g;
  g.Reset(4, 6);
  std::vector<Cell> cells = {{0, 0}, {3, 5}, {4, 0}, {0, 6}, {-1, 2}, {2, -1}, {1, 3}, {9, 9}};
  // The return value is the number of cells dropped, not kept. Rows and columns count from 0,
  // unlike the ordinals of the toggle lists, so in a 4 x 6 grid {3, 5} is the last cell while {4,
  // 0} and {0, 6} are already outside.
  EXPECT_EQ(KeepCellsInGrid(cells, g), 5u);
  EXPECT_EQ(cells, (std::vector<Cell>{{0, 0}, {3, 5}, {1, 3}}));

  // A grid that was never sized has no cells, so even {0, 0} falls outside it.
  Grid none;
  std::vector<Cell> some = {{0, 0}};
  EXPECT_EQ(KeepCellsInGrid(some, none), 1u);
  EXPECT_TRUE(some.empty());
}

TEST(ItemBaseLine, FormatsAndParsesByteForByte) {
  // The carriage return and line feed are part of the formatted line here, whereas
  // FormatTerrainLine writes no line end.
  EXPECT_EQ(FormatItemBaseLine("MASCARA_INV", "0;27;9"),
            "AddItemBaseCache('MASCARA_INV','0;27;9');\r\n");
  EXPECT_EQ(FormatItemBaseLine("MALLA_LEON", "17;56;4|17;112;2"),
            "AddItemBaseCache('MALLA_LEON','17;56;4|17;112;2');\r\n");
  EXPECT_EQ(FormatItemBaseLine("X", ""), "AddItemBaseCache('X','');\r\n");
  // ParseItemBaseLine refuses this text, as the first case of the next test shows, so a reader has
  // to tell it apart from an item line itself.
  EXPECT_EQ(kNoItemBaseLines, ";\r\n");

  const std::string line = FormatItemBaseLine("PUERTA", "0;45;14|1;46;13");
  // Cutting two characters removes the line end, which gives the same three endings the terrain
  // line accepts.
  for (const std::string& l :
       {line, line.substr(0, line.size() - 2), line.substr(0, line.size() - 2) + "\n"}) {
    const ItemBaseLine p = ParseItemBaseLine(l);
    ASSERT_TRUE(p.Ok) << p.Error;
    EXPECT_EQ(p.Id, "PUERTA");
    EXPECT_EQ(p.Runs, "0;45;14|1;46;13");
  }

  // A bad run does not cost the line: it is the runs codec's to skip and report.
  const ItemBaseLine bad = ParseItemBaseLine("AddItemBaseCache('GOMA','1;2;2|oops|3;4;1');\r\n");
  ASSERT_TRUE(bad.Ok) << bad.Error;
  const BaseCache cells = UnzipBaseCache(bad.Runs);
  EXPECT_EQ(cells.Cells, (std::vector<Cell>{{1, 2}, {1, 3}, {3, 4}}));
  EXPECT_EQ(cells.Errors.size(), 1u);
}

TEST(ItemBaseLine, RefusesAnythingElseAndSaysWhat) {
  struct Case {
    const char* Line;
    const char* Error;
  };
  // Where the stray byte stands decides the error: inside the ID it is a control byte, but after
  // the closing quote the parser is already looking for the separator. Likewise a doubled quote
  // ends the runs text at the first one and fails on the second.
  const Case cases[] = {
      {";\r\n", "expected \"AddItemBaseCache('\""},
      {"AddTerrainMap('A',[-1],[-1]);", "expected \"AddItemBaseCache('\""},
      {"AddItemBaseCache('','0;0;1');", "item ID \"\" at column 19 is empty"},
      {"AddItemBaseCache('A'\x01','0;0;1');", "expected \",'\""},
      {"AddItemBaseCache('A\x01','0;0;1');", "control byte"},
      {"AddItemBaseCache('A',0;0;1);", "expected \",'\""},
      {"AddItemBaseCache('A','0;0;1);", "runs text has no closing quote"},
      {"AddItemBaseCache('A','0;0;1'');", "expected \");\""},
      {"AddItemBaseCache('A','0;0\\';1');", "backslash"},
      {"AddItemBaseCache('A','0;0;1')", "expected \");\""},
      {"AddItemBaseCache('A','0;0;1'); x", "unexpected text after \");\""},
      {"AddItemBaseCache('A','0;0;1');\r\n\r\n", "unexpected text"},
  };
  for (const Case& c : cases) {
    const ItemBaseLine p = ParseItemBaseLine(c.Line);
    EXPECT_FALSE(p.Ok) << c.Line;
    EXPECT_NE(p.Error.find(c.Error), std::string::npos) << c.Line << "\n  gave: " << p.Error;
  }
}

// Keys are written between single quotes on a single line with no escaping, so a quote, a
// backslash or a line break would spoil the line. Bytes from 0x80 up are allowed, which lets UTF-8
// letters through.
TEST(TableKeys, AllowPlainKeysOnly) {
  EXPECT_TRUE(IsTableKey("CUARTO_PREVIO_MINOTAURO"));
  EXPECT_TRUE(IsTableKey("HERRADURA_CABALLO_INV1"));
  EXPECT_TRUE(IsTableKey("NI\xc3\x91O"));
  for (const char* bad : {"", "A'B", "A\\B", "A\nB", "A\rB", "A\x7f"})
    EXPECT_FALSE(IsTableKey(bad)) << bad;
}

TEST(ExportQuery, EncodesEveryValueAndKeepsTheKeyOrder) {
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"'\"", "%27%22"},
      {"a&b=c", "a%26b%3Dc"},
      {"100%", "100%25"},
      {"line\r\n", "line%0D%0A"},
      {"+/@*", "%2B%2F%40%2A"},  // escape() would keep these; a query value may not
      {"?#[],;()", "%3F%23%5B%5D%2C%3B%28%29"},
      {"ni\xc3\xb1o \xe2\x82\xac", "ni%C3%B1o%20%E2%82%AC"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.In), c.Out) << c.In;
  // The explicit length is needed because the text starts with a zero byte; built from the bare
  // literal, the string would be empty.
  EXPECT_EQ(PercentEncode(std::string("\0\x7f\xff", 3)), "%00%7F%FF");

  const std::string line = FormatTerrainLine("CUARTO_MAPA", {1, 14, -1}, {-1});
  // An empty value still writes its key, as "game=" shows. The data keeps its digits, letters,
  // underscores and minus signs, while quotes, brackets, commas, parentheses and the semicolon are
  // encoded.
  EXPECT_EQ(ExportQuery("", TerrainFileName("CUARTO_MAPA"), line, 1700000000123),
            "game=&file=CUARTO_MAPA_terrain.txt"
            "&data=AddTerrainMap%28%27CUARTO_MAPA%27%2C%5B1%2C14%2C-1%5D%2C%5B-1%5D%29%3B"
            "&time=1700000000123");
  // The "&" and "=" inside the game name are encoded, so they cannot start a parameter of their
  // own.
  EXPECT_EQ(ExportQuery("my game&x=1", "f", "", 0), "game=my%20game%26x%3D1&file=f&data=&time=0");
  EXPECT_EQ(ItemBaseFileName("CUARTO_ZOO"), "CUARTO_ZOO_item_base.txt");
  EXPECT_EQ(kExportPath, "save_terrain_data.php");
  EXPECT_EQ(kExportSuccess, "SUCCESS");
}

TEST(ExportQuery, EveryByteComesBackFromItsEncoding) {
  std::string all;
  // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
  // not end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string enc = PercentEncode(all);
  std::string back;
  for (size_t i = 0; i < enc.size(); ++i) {
    const char c = enc[i];
    if (c == '%') {
      // Both hex digits must still be there. The subtraction cannot wrap, as the loop body runs
      // only when enc has at least one character.
      ASSERT_LE(i + 2, enc.size() - 1);
      const std::string hex = enc.substr(i + 1, 2);
      // Checked before std::stoi, which throws on text that is no number and would let a leading
      // space or sign pass. It also pins the digits to upper case.
      ASSERT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
      back += static_cast<char>(std::stoi(hex, nullptr, 16));
      i += 2;
    } else {
      // The cast keeps bytes from 0x80 up from reaching isalnum as negative values, for which its
      // behaviour is undefined.
      ASSERT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
                  c == '~')
          << c;
      back += c;
    }
  }
  EXPECT_EQ(back, all);
}

}  // namespace
}  // namespace eng
