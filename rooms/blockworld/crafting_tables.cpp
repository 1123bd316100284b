/*
 * Reads the crafting tables from text and looks up the pattern on the nine slots in them. Bad rows
 * are collected as errors rather than ending the reading, and the checks that link frames, recipes
 * and uniques wait for the last row, so rows of different kinds may come in any order. A single
 * error empties the tables. For a lookup the slots become a grid, the grid a key, and the key is
 * compared with each recipe's in turn.
 */
#include "rooms/blockworld/crafting_tables.h"

#include <fstream>
#include <set>
#include <sstream>

namespace rooms::blockworld {
namespace {

// A whole number from `lo` to `hi`, or -1.
int Whole(std::string_view text, int lo, int hi) {
  // At most three characters keep n below 1000, so it cannot overflow. Callers ask for a lower
  // bound of 1 or more, which leaves -1 free to mean failure.
  if (text.empty() || text.size() > 3) return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= lo && n <= hi ? n : -1;
}

// Extraction skips every run of white space, carriage returns included, so CRLF line ends do no
// harm though the file is opened as binary.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Gives one part more than there are separators, empty ones included: "a;b;" gives "a", "b" and
// "". The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (size_t at; (at = text.find(sep, from)) != std::string_view::npos; from = at + 1)
    out.push_back(text.substr(from, at - from));
  out.push_back(text.substr(from));
  return out;
}

std::string ThreeDigits(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), '0') + s;
}

// An empty text when the key is nine codes each followed by ";", else what is wrong.
std::string CheckKey(std::string_view key) {
  // Nine codes each closed by ";" split into ten parts, the last one empty.
  std::vector<std::string_view> cells = Split(key, ';');
  if (cells.size() != 10 || !cells.back().empty())
    return "the key " + std::string(key) + " is not nine codes each followed by \";\"";
  for (size_t k = 0; k < 9; ++k)
    if (Whole(cells[k], 1, kItemCodes) < 0)
      return "the key's cell " + std::to_string(k + 1) + " \"" + std::string(cells[k]) +
             "\" is no code from 1 to 48";
  return {};
}

}  // namespace

TablesRead ParseCraftingTables(std::string_view text, const std::string& file) {
  TablesRead out;
  CraftingTables& t = out.Tables;
  // The filler at index 0 lets an item code index the vector directly and makes its size the
  // number of the frame due next.
  t.ItemIdByFrame.assign(1, "");
  std::set<std::string> keys;
  std::vector<int> uniqueLines;
  int lineNo = 0;
  for (std::string_view rest = text; !rest.empty() || lineNo == 0;) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    ++lineNo;
    auto fail = [&](const std::string& what) {
      out.Errors.push_back("FATAL ERROR: " + file + ": line " + std::to_string(lineNo) + ": " +
                           what);
    };
    if (const size_t c = line.find("//"); c != std::string_view::npos) line = line.substr(0, c);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) {
      if (rest.empty()) break;
      continue;
    }
    if (w[0] == "frame") {
      const int n = w.size() == 3 ? Whole(w[1], 1, kItemCodes) : -1;
      // A refused frame row is not added and its number stays due: after a bad frame 5, frame 6 is
      // reported too, as coming where 5 is due.
      const int expected = static_cast<int>(t.ItemIdByFrame.size());
      if (n < 0) {
        fail("a frame row is \"frame N ID\" with N from 1 to 48");
      } else if (n != expected) {
        fail("frame " + w[1] + " comes where frame " + std::to_string(expected) + " is due");
      } else if (w[2] != kBlank && !w[2].ends_with("_" + ThreeDigits(n))) {
        fail("frame " + w[1] + " names " + w[2] + ", which does not end in _" + ThreeDigits(n));
      } else {
        t.ItemIdByFrame.push_back(w[2]);
      }
    } else if (w[0] == "recipe") {
      std::vector<std::string_view> f =
          w.size() == 2 ? Split(w[1], '|') : std::vector<std::string_view>{};
      if (f.size() != 3) {
        fail("a recipe row is \"recipe KEY|RESULT|COUNT\"");
        continue;
      }
      const std::string bad = CheckKey(f[0]);
      const int result = Whole(f[1], 2, kItemCodes);
      const int count = Whole(f[2], 1, 99);
      // Only the first failing check is reported. The key is entered last, so a recipe refused for
      // another reason does not claim it.
      if (!bad.empty())
        fail(bad);
      else if (result < 0)
        fail("the result \"" + std::string(f[1]) + "\" is no object code from 2 to 48");
      else if (count < 0)
        fail("the count \"" + std::string(f[2]) + "\" is no whole number from 1 to 99");
      else if (!keys.insert(std::string(f[0])).second)
        fail("the key " + std::string(f[0]) + " is an earlier recipe's");
      else
        t.Recipes.push_back({std::string(f[0]), result, count});
    } else if (w[0] == "unique") {
      if (w.size() != 3) {
        fail("a unique row is \"unique ID ACTION\"");
        continue;
      }
      t.Uniques.push_back({w[1], w[2]});
      uniqueLines.push_back(lineNo);
    } else {
      fail("\"" + w[0] + "\" begins no row (frame, recipe, unique)");
    }
  }
  const int frames = static_cast<int>(t.ItemIdByFrame.size()) - 1;
  if (frames != kItemCodes)
    out.Errors.push_back("FATAL ERROR: " + file + ": line " + std::to_string(lineNo) + ": " +
                         std::to_string(frames) + " frames named, not 48");
  // A result may be as high as 48, so it is a valid index only once all 48 frames were read.
  for (size_t k = 0; k < t.Recipes.size() && frames == kItemCodes; ++k)
    if (t.ItemIdByFrame[static_cast<size_t>(t.Recipes[k].Result)] == kBlank)
      out.Errors.push_back("FATAL ERROR: " + file + ": recipe " + std::to_string(k + 1) +
                           ": the result " + std::to_string(t.Recipes[k].Result) +
                           " is a frame of no object");
  for (size_t k = 0; k < t.Uniques.size(); ++k) {
    bool made = false;
    for (const Recipe& r : t.Recipes)
      made = made || (frames == kItemCodes &&
                      t.ItemIdByFrame[static_cast<size_t>(r.Result)] == t.Uniques[k].Id);
    if (!made)
      out.Errors.push_back("FATAL ERROR: " + file + ": line " + std::to_string(uniqueLines[k]) +
                           ": the unique " + t.Uniques[k].Id + " is the result of no recipe");
  }
  if (!out.Ok()) out.Tables = {};
  return out;
}

TablesRead ReadCraftingTables(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    TablesRead out;
    out.Errors.push_back("FATAL ERROR: " + path + ": cannot be read");
    return out;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseCraftingTables(text.str(), path);
}

Grid ReadSlots(const SlotFrames& slots, bool build) {
  Grid grid;
  for (int i = 1; i <= 9; ++i) {
    // Slot 7 has row (7 + 2) / 3 = 3 and column 1, which is grid[2][0].
    const int row = (i + 2) / 3;
    const int column = i % 3 == 0 ? 3 : i % 3;
    grid[row - 1][column - 1] = slots[static_cast<size_t>(i - 1)];
  }
  if (build) {
    // The rows are copied from the top down, so each is read before it is overwritten; the freed
    // last row gets 1, the empty slot.
    auto shiftUp = [&grid] {
      if (grid[0][0] != 1 || grid[0][1] != 1 || grid[0][2] != 1) return false;
      for (int c = 0; c < 3; ++c) {
        grid[0][c] = grid[1][c];
        grid[1][c] = grid[2][c];
        grid[2][c] = 1;
      }
      return true;
    };
    auto shiftLeft = [&grid] {
      if (grid[0][0] != 1 || grid[1][0] != 1 || grid[2][0] != 1) return false;
      for (int r = 0; r < 3; ++r) {
        grid[r][0] = grid[r][1];
        grid[r][1] = grid[r][2];
        grid[r][2] = 1;
      }
      return true;
    };
    // Two moves are the most that three rows can need: an object alone in slot 9 goes up to slot
    // 3, then left to slot 1. Gaps between objects stay.
    shiftUp();
    shiftUp();
    shiftLeft();
    shiftLeft();
  }
  return grid;
}

std::string KeyOf(const Grid& grid) {
  std::string key;
  // Nine codes of at most two digits and nine ";" make 27 characters.
  key.reserve(27);
  for (const auto& row : grid)
    for (int code : row) {
      key += std::to_string(code);
      key += ';';
    }
  return key;
}

int FindRecipe(const std::vector<Recipe>& recipes, std::string_view key) {
  for (size_t k = 0; k < recipes.size(); ++k)
    if (recipes[k].Key == key) return static_cast<int>(k);
  return -1;
}

}  // namespace rooms::blockworld
