/*
 * Turns walk grids and base-cell lists into one-line table text and reads such text back, without
 * touching the engine. Line parsing moves one cursor, `pos`, from left to right: each reader steps
 * past what it accepts or leaves a message, and the first failure ends the line. Base cells travel
 * as "row;col;count" runs joined by "|", and there a bad run is reported while the others still
 * count. The last functions build the file names and the percent-encoded query that carries the
 * text.
 */
#include "scene/terrain_tables.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "runtime/services.h"

namespace eng {

namespace {

// Independent of the locale and, unlike std::isdigit, well defined for negative char values.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the decimal digits at `pos` as a non-negative int; false when there are none or the
// value does not fit. `pos` moves past the digits either way.
bool ReadDecimal(std::string_view s, size_t& pos, int& value) {
  size_t start = pos;
  long long v = 0;
  bool fits = true;
  while (pos < s.size() && IsDigit(s[pos])) {
    // Once past INT_MAX the value stops growing, so no number of digits can overflow the long
    // long. 2147483647 still fits; 2147483648 does not.
    if (fits) {
      v = v * 10 + (s[pos] - '0');
      if (v > INT_MAX) fits = false;
    }
    ++pos;
  }
  // Callers tell the two failures apart by `pos`: unmoved means no digits, moved means too large.
  if (pos == start || !fits) return false;
  value = static_cast<int>(v);
  return true;
}

// A piece of outside text as it can stand in a log line: control bytes escaped, long texts
// cut, so a bad table cannot forge or flood log lines.
std::string Shown(std::string_view s) {
  return "\"" + rt::PrintableText(s, 48) + "\"";
}

// Positions count from 0 in the code and from 1 in messages.
std::string At(size_t pos) {
  return " at column " + std::to_string(pos + 1);
}

// A line without its one optional line end.
std::string_view WithoutLineEnd(std::string_view line) {
  // CR LF is tried first, because such a line also ends in LF and would keep its CR. A lone CR
  // stays and is later reported as unexpected text.
  if (line.ends_with("\r\n")) {
    line.remove_suffix(2);
  } else if (line.ends_with('\n')) {
    line.remove_suffix(1);
  }
  return line;
}

// Reads "'KEY'" at `pos` into `key`.
bool ReadKey(std::string_view s, size_t& pos, const char* what, std::string& key,
             std::string& error) {
  // The format has no escapes, so the first quote ends the key.
  size_t end = s.find('\'', pos);
  if (end == std::string_view::npos) {
    error = std::string(what) + " has no closing quote" + At(pos);
    return false;
  }
  std::string_view k = s.substr(pos, end - pos);
  if (!IsTableKey(k)) {
    error = std::string(what) + " " + Shown(k) + At(pos) +
            (k.empty() ? " is empty" : " holds a quote, backslash or control byte");
    return false;
  }
  key = std::string(k);
  pos = end + 1;
  return true;
}

// `pos` must not lie beyond the end of `s`, or substr throws. The readers here only step over
// characters they have found, which keeps this true.
bool Expect(std::string_view s, size_t& pos, std::string_view token, std::string& error) {
  if (s.substr(pos).starts_with(token)) {
    pos += token.size();
    return true;
  }
  error = "expected \"" + std::string(token) + "\"" + At(pos) + ", found " +
          Shown(s.substr(pos, token.size() + 8));
  return false;
}

// Reads "[a,b,...,-1]" at `pos`, keeping the -1.
bool ReadToggleList(std::string_view s, size_t& pos, const char* what, std::vector<int>& list,
                    std::string& error) {
  // The list's name goes in front, since the message from Expect would not tell the walk list from
  // the terrain list.
  if (!Expect(s, pos, "[", error)) {
    error = std::string(what) + ": " + error;
    return false;
  }
  // Starting from 0 lets the one test below refuse both a first ordinal of 0 and any ordinal that
  // fails to increase.
  int previous = 0;
  while (true) {
    // Looked for before the digits, as ReadDecimal takes no sign. "[2,4,-1]" reads as 2, 4, -1,
    // and "[-1]" is the shortest valid list.
    if (s.substr(pos).starts_with("-1")) {
      pos += 2;
      if (pos < s.size() && s[pos] == ']') {
        ++pos;
        list.push_back(-1);
        return true;
      }
      error = std::string(what) + ": -1 must end the list" + At(pos - 2);
      return false;
    }
    size_t start = pos;
    int value = 0;
    if (!ReadDecimal(s, pos, value)) {
      error = std::string(what) + ": " +
              (pos > start ? "ordinal too large" : "expected an ordinal or -1") + At(start) +
              ", found " + Shown(s.substr(start, 12));
      return false;
    }
    if (value <= previous) {
      error = std::string(what) + ": ordinal " + std::to_string(value) + At(start) +
              (value == 0 ? " is not a cell" : " does not follow " + std::to_string(previous)) +
              " (ordinals start at 1 and increase)";
      return false;
    }
    // A comma must follow every ordinal, so "[2,4]" fails at the bracket: only -1 may close the
    // list.
    if (pos >= s.size() || s[pos] != ',') {
      error = std::string(what) + ": expected \",\" after ordinal" + At(pos);
      return false;
    }
    ++pos;
    list.push_back(value);
    previous = value;
  }
}

void AppendToggleList(std::string& out, const std::vector<int>& list) {
  out += '[';
  for (int v : list) {
    // Stops at a -1 and writes its own, so {2,4} and {2,4,-1} both give "[2,4,-1]".
    if (v == -1) break;
    out += std::to_string(v);
    out += ',';
  }
  out += "-1]";
}

// One run "row;col;count" into cells; a text naming the fault when it is malformed.
bool UnzipRun(std::string_view run, std::vector<Cell>& cells, std::string& why) {
  int fields[3] = {0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (pos >= run.size() || run[pos] != ';') {
        why = "not three non-negative decimal integers joined by \";\"";
        return false;
      }
      ++pos;
    }
    size_t start = pos;
    if (!ReadDecimal(run, pos, fields[i])) {
      why = pos > start ? "a number too large"
                        : "not three non-negative decimal integers joined by \";\"";
      return false;
    }
  }
  if (pos != run.size()) {
    why = "not three non-negative decimal integers joined by \";\"";
    return false;
  }
  const int row = fields[0], col = fields[1];
  // A count of 0 is read as 1, so a run yields at least one cell: "3;4;0" gives (3,4), and "3;4;2"
  // gives (3,4) and (3,5).
  const long long count = fields[2] > 1 ? fields[2] : 1;
  // The sum is made in long long, so the check cannot overflow itself.
  if (col + count - 1 > INT_MAX) {
    why = "columns beyond any grid";
    return false;
  }
  // The limit covers the cells of earlier runs too. Both checks stand before the first push, so a
  // refused run adds nothing.
  if (cells.size() + static_cast<size_t>(count) > kMaxBaseCacheCells) {
    why = "more than " + std::to_string(kMaxBaseCacheCells) + " cells in all";
    return false;
  }
  for (long long i = 0; i < count; ++i) cells.push_back({row, static_cast<int>(col + i)});
  return true;
}

constexpr char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

// ---------------------------------------------------------------- toggle lists

std::vector<int> EncodeToggles(const Grid& grid) {
  // Lists the 1-based ordinals at which the state flips, counting from "blocked". The cells
  // 0,1,1,0 give 2,4,-1; a grid with no walkable cell gives just -1.
  std::vector<int> toggles;
  bool state = false;
  for (size_t i = 0; i < grid.Cells.size(); ++i) {
    const bool walkable = grid.Cells[i] != 0;
    if (walkable != state) {
      toggles.push_back(static_cast<int>(i + 1));
      state = walkable;
    }
  }
  toggles.push_back(-1);
  return toggles;
}

// Undoes EncodeToggles: with 2,4,-1 the state turns on at cell 2 and off at cell 4, giving
// 0,1,1,0. Only ones are written, so the grid must come in zeroed and in its final size. The
// closing -1 matches no ordinal, and ordinals beyond the grid have no effect.
void DecodeToggles(const std::vector<int>& toggles, Grid& grid) {
  bool state = false;
  size_t k = 0;
  for (size_t i = 0; i < grid.Cells.size(); ++i) {
    if (k < toggles.size() && static_cast<long long>(toggles[k]) == static_cast<long long>(i + 1)) {
      state = !state;
      ++k;
    }
    if (state) grid.Cells[i] = 1;
  }
}

// ---------------------------------------------------------------- table keys

bool IsTableKey(std::string_view key) {
  if (key.empty()) return false;
  // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 text, pass instead of looking
  // negative and failing the first test.
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7f || c == '\'' || c == '\\') return false;
  return true;
}

// ---------------------------------------------------------------- AddTerrainMap lines

std::string FormatTerrainLine(const std::string& sceneKey, const std::vector<int>& walk,
                              const std::vector<int>& terrain) {
  // The key is inserted as it is; the caller checks it with IsTableKey first, as TerrainMapLine
  // does.
  std::string out = "AddTerrainMap('" + sceneKey + "',";
  AppendToggleList(out, walk);
  out += ',';
  AppendToggleList(out, terrain);
  out += ");";
  return out;
}

TerrainLine ParseTerrainLine(std::string_view line) {
  TerrainLine result;
  const std::string_view s = WithoutLineEnd(line);
  size_t pos = 0;
  std::string& error = result.Error;
  // The || chain stops at the first reader that fails, so `error` keeps that reader's message. The
  // key and lists may be partly filled by then; use them only when `Ok` is set.
  if (!Expect(s, pos, "AddTerrainMap('", error) ||
      !ReadKey(s, pos, "scene key", result.SceneKey, error) || !Expect(s, pos, ",", error) ||
      !ReadToggleList(s, pos, "walk list", result.Walk, error) || !Expect(s, pos, ",", error) ||
      !ReadToggleList(s, pos, "terrain list", result.Terrain, error) ||
      !Expect(s, pos, ");", error)) {
    return result;
  }
  if (pos != s.size()) {
    error = "unexpected text after \");\"" + At(pos) + ": " + Shown(s.substr(pos));
    return result;
  }
  result.Ok = true;
  return result;
}

// ---------------------------------------------------------------- item-base cells

std::string ZipBaseCache(const std::vector<Cell>& cells) {
  std::string out;
  if (cells.empty()) return out;
  // Cells are taken in the order given, without sorting: (3,4),(3,5),(4,4) become "3;4;2|4;4;1". A
  // repeated cell or a step back starts a new run, so the order survives the way back.
  int count = 1;
  out = std::to_string(cells[0].Row) + ";" + std::to_string(cells[0].Col);
  for (size_t i = 1; i < cells.size(); ++i) {
    const Cell& before = cells[i - 1];
    if (cells[i].Row == before.Row && cells[i].Col == before.Col + 1) {
      ++count;
    } else {
      out += ";" + std::to_string(count) + "|" + std::to_string(cells[i].Row) + ";" +
             std::to_string(cells[i].Col);
      count = 1;
    }
  }
  // The loop writes a count only when the next run begins, so the last run is closed here.
  out += ";" + std::to_string(count);
  return out;
}

BaseCache UnzipBaseCache(std::string_view text) {
  BaseCache result;
  if (text.empty()) return result;
  size_t start = 0;
  // `index` numbers the runs from 1 for the messages. The loop ends at the run with no bar after
  // it, so a trailing "|" leaves an empty last run, which is reported as malformed.
  for (int index = 1;; ++index) {
    const size_t bar = text.find('|', start);
    const std::string_view run =
        text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    std::string why;
    if (!UnzipRun(run, result.Cells, why))
      result.Errors.push_back("run " + std::to_string(index) + " " + Shown(run) + ": " + why);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return result;
}

// Returns how many cells were dropped; the rest keep their order.
size_t KeepCellsInGrid(std::vector<Cell>& cells, const Grid& grid) {
  return std::erase_if(cells, [&grid](const Cell& c) { return !grid.Inside(c.Row, c.Col); });
}

// ---------------------------------------------------------------- AddItemBaseCache lines

std::string FormatItemBaseLine(const std::string& id, const std::string& runs) {
  return "AddItemBaseCache('" + id + "','" + runs + "');\r\n";
}

ItemBaseLine ParseItemBaseLine(std::string_view line) {
  ItemBaseLine result;
  const std::string_view s = WithoutLineEnd(line);
  size_t pos = 0;
  std::string& error = result.Error;
  if (!Expect(s, pos, "AddItemBaseCache('", error) ||
      !ReadKey(s, pos, "item ID", result.Id, error) || !Expect(s, pos, ",'", error)) {
    return result;
  }
  // Empty runs text, as in `'ID',''`, is accepted. Only bytes unfit for a quoted text are refused
  // below; whether the runs make sense is left to UnzipBaseCache.
  const size_t close = s.find('\'', pos);
  if (close == std::string_view::npos) {
    error = "runs text has no closing quote" + At(pos);
    return result;
  }
  const std::string_view runs = s.substr(pos, close - pos);
  for (size_t i = 0; i < runs.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(runs[i]);
    if (c < 0x20 || c == 0x7f || c == '\\') {
      error = "runs text holds a backslash or control byte" + At(pos + i);
      return result;
    }
  }
  result.Runs = std::string(runs);
  pos = close + 1;
  if (!Expect(s, pos, ");", error)) return result;
  if (pos != s.size()) {
    error = "unexpected text after \");\"" + At(pos) + ": " + Shown(s.substr(pos));
    return result;
  }
  result.Ok = true;
  return result;
}

// ---------------------------------------------------------------- the export request

std::string TerrainFileName(const std::string& sceneKey) {
  return sceneKey + "_terrain.txt";
}

std::string ItemBaseFileName(const std::string& sceneKey) {
  return sceneKey + "_item_base.txt";
}

std::string PercentEncode(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  // Works on unsigned bytes, so the shift below gives an index from 0 to 15 for bytes above 0x7f
  // too. A space becomes "%20" and a CR "%0D".
  for (unsigned char c : value) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

std::string ExportQuery(const std::string& game, const std::string& file, const std::string& data,
                        int64_t timeMs) {
  // Every value is encoded, so an "&" or "=" inside the data cannot be taken for a field
  // separator.
  return "game=" + PercentEncode(game) + "&file=" + PercentEncode(file) +
         "&data=" + PercentEncode(data) + "&time=" + PercentEncode(std::to_string(timeMs));
}

}  // namespace eng
