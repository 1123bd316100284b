/*
 * Holds the common ground of the save's record format: on saving it turns a value into a checked
 * field line, on loading it cuts an entry into records and those into lines. The format escapes
 * nothing, so a text that holds one of its separators is refused when saved instead of being
 * misread later. Refusals go through `CannotSave` on the way out and `NotFit` on the way in; both
 * log and return false, which callers pass straight up.
 */
#include "save/record_table.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/node.h"
#include "save/slot.h"

namespace eng {
namespace {

// Either character alone is enough for a refusal, because `RecordLines` later counts them one by
// one.
constexpr std::string_view kLineEnds[] = {"\r", "\n"};
constexpr std::string_view kListItem[] = {Engine::ArrayItemSeparator};

// Null is readable. List items come without a property name, so for them the exception for a node
// named like its property does not apply.
bool IsUnreadableNode(const rt::Node* n, std::optional<std::string_view> property) {
  if (!n || (n->Kind() != rt::NodeKind::Text && n->Kind() != rt::NodeKind::Button)) return false;
  return !property || n->Name != *property;  // a "DESIGN" verdict reads back as unset anyway
}

// Why the value would not read back as it is, or "".
std::string Unreadable(const SavedValue& v, std::optional<std::string_view> property, bool inList) {
  // The search goes one level deep: items are checked with `inList` set, so a list among them is
  // reported at once and not entered. The first reason found is the one returned.
  if (rt::Node* const* n = v.Get<rt::Node*>(); n && IsUnreadableNode(*n, property))
    return "a text field or button reads back as another kind";
  if (const auto* list = v.Get<std::shared_ptr<SavedList>>(); list && *list) {
    if (inList) return "a list inside a list reads back flat";
    for (const SavedValue& item : **list)
      if (std::string why = Unreadable(item, std::nullopt, true); !why.empty()) return why;
  }
  return {};
}

}  // namespace

// A `Number` of 0 stands for the entry as a whole: 12 gives "Tasks.txt record 12", 0 just
// "Tasks.txt".
std::string PlaceName(const RecordPlace& place) {
  std::string name(place.Entry);
  if (place.Number > 0) name += " record " + std::to_string(place.Number);
  return name;
}

bool NotFit(Engine& e, std::string_view entry, std::string_view field, std::string_view what) {
  std::string line = "CRITICAL ERROR: saved game does not fit: " + std::string(entry);
  if (!field.empty()) line += " " + std::string(field);
  Log(e, line + ": " + std::string(what));
  return false;
}

bool NotFit(Engine& e, const RecordPlace& place, std::string_view field, std::string_view what) {
  return NotFit(e, PlaceName(place), field, what);
}

// This logs but undoes nothing; the save stops because the callers hand the failure on.
bool CannotSave(Engine& e, std::string_view where, std::string_view what) {
  Log(e, "CRITICAL ERROR: the game cannot be saved: " + std::string(where) + ": " +
             std::string(what) + "; nothing is saved and the previous save stays");
  return false;
}

// The result is the first match in the order of `separators`, not the earliest in the text:
// "a\nb\r" checked against `kLineEnds` gives "\r". It views the separator list and not `text`.
// Empty separators are skipped, since an empty string is found in any text.
std::string_view FindSeparator(std::string_view text,
                               std::span<const std::string_view> separators) {
  for (std::string_view sep : separators)
    if (!sep.empty() && text.find(sep) != std::string_view::npos) return sep;
  return {};
}

// A line break is named in words, as the character itself would split the log line.
std::string SeparatorName(std::string_view separator) {
  if (separator == "\r" || separator == "\n" || separator == "\r\n") return "a line break";
  return "\"" + std::string(separator) + "\"";
}

bool AppendFieldLine(Engine& e, std::string& out, const SavedValue& value, const char* field,
                     const RecordPlace& place) {
  // Marks where this line begins, so that `LineFits` can look at it alone and cut it off again.
  const size_t start = out.size();
  if (std::string why = Unreadable(value, field, false); !why.empty()) {
    // The save goes on with the verdict in place of the value. One unreadable item costs the whole
    // list, not just that item.
    Log(e, "WARNING: " + PlaceName(place) + " " + field + " is saved as ERROR: " + why);
    out += kErrorVerdict;
  } else {
    // Must come before the items are joined, for in the finished line a "#" from a text looks like
    // one between items: the texts "a#b" and "c" would be read back as three items.
    if (const auto* list = value.Get<std::shared_ptr<SavedList>>(); list && *list)
      for (const SavedValue& item : **list)
        if (const std::string* s = item.Get<std::string>(); s && !ListTextFits(e, *s, field, place))
          return false;
    AppendValueText(e, out, value, field);
  }
  // Numbers, flags and record references print no separator; texts, lists and clip paths
  // may hold one.
  const bool plain = value.IsUnset() || value.Get<double>() || value.Get<bool>() ||
                     value.Get<SavedValue::Record>();
  // `Get` returns a pointer, so the test is on the value's kind: a stored 0 or false counts as
  // plain too.
  if (!plain && !LineFits(e, out, start, field, place)) return false;
  // Added after the check, which would otherwise take the line's own end for a break inside its
  // text.
  out += Engine::LineSeparator;
  return true;
}

bool LineFits(Engine& e, std::string& out, size_t start, const char* field,
              const RecordPlace& place) {
  const std::string_view line = std::string_view(out).substr(start);
  std::string_view sep = FindSeparator(line, kLineEnds);
  if (sep.empty()) sep = FindSeparator(line, place.Framing);
  if (sep.empty()) return true;
  // Takes the refused line out of `out` and leaves the earlier ones. `sep` stays valid, as it
  // views the separator lists and not `out`.
  out.resize(start);
  return CannotSave(e, PlaceName(place) + " " + field, "its text holds " + SeparatorName(sep));
}

bool ListTextFits(Engine& e, const std::string& text, const char* field, const RecordPlace& place) {
  const std::string_view sep = FindSeparator(text, kListItem);
  return sep.empty() || CannotSave(e, PlaceName(place) + " " + field,
                                   "a text in the list holds " + SeparatorName(sep));
}

bool ReadFieldFailed(Engine& e, const SavedValue& v, const char* field, std::string_view line,
                     const RecordPlace& place) {
  // Tells a well-formed reference whose object does not exist from a line that does not suit the
  // field.
  if (const auto* bad = std::get_if<SavedValue::BadRef>(&v.V))
    return NotFit(e, place, field, "a reference to nothing: " + bad->Text);
  return NotFit(e, place, field, "a line of the wrong kind: " + std::string(line));
}

// Either character counts, even as part of a whole line end, so the line must already be cut free
// of its own.
bool HoldsLoneLineBreak(std::string_view line) {
  // One look at each character: a line is short, and read for every field of a load.
  for (const char c : line)
    if (c == '\r' || c == '\n') return true;
  return false;
}

bool LoneLineBreakRefused(Engine& e, const char* field, const RecordPlace& place) {
  return NotFit(e, place, field, "its text holds a line break, which no save writes");
}

// Drops the answer about stray line breaks; a caller that needs it uses the other form. The lines
// are views, so `text` must outlive them.
std::vector<std::string_view> RecordLines(std::string_view text) {
  std::vector<std::string_view> lines;
  RecordLines(text, lines);
  return lines;
}

// True means that some line holds a stray break. With | as the line end, "a||b|" gives "a", "" and
// "b": empty lines inside are kept, but the last end opens no further line. "a|b\rc|" has five
// break characters against 2 * 2 = 4, so it returns true.
bool RecordLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  const std::string_view end = Engine::LineSeparator;
  size_t ends = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t at = text.find(end, start);
    if (at == std::string_view::npos) {
      // A last line without an end is still a line, but does not raise `ends`.
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
    ++ends;
  }
  // Each line end holds one of each; any other is a line's own.
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\r') +
                             std::count(text.begin(), text.end(), '\n')) != 2 * ends;
}

bool CountFits(Engine& e, const RecordPlace& place, const char* field, int count, size_t length,
               const char* list) {
  // The sign is tested before the cast, which would turn -1 into the largest `size_t`.
  if (count >= 0 && static_cast<size_t>(count) == length) return true;
  return NotFit(e, place, field,
                std::to_string(count) + " does not count the " + std::to_string(length) +
                    " entries of " + list);
}

std::optional<int> WholeIn(std::string_view text, int low, int high) {
  const double n = rt::TextToNumber(text);
  // Written as a negated range so that NaN, for which both comparisons are false, is refused.
  // Passing the range first also means the cast below cannot overflow. Between 1 and 10, "7"
  // passes and "7.5" fails against its floor.
  if (!(n >= low && n <= high) || n != std::floor(n)) return std::nullopt;
  return static_cast<int>(n);
}

int PutEntry(Engine& e, std::string_view entry, std::string_view text) {
  return WriteEntry(e, e.PlayerFolder, entry, text) ? kSaved : kSaveWriteFailed;
}

std::optional<std::string_view> RequiredEntry(Engine& e, std::string_view name) {
  std::optional<std::string_view> text = ReadEntry(e, e.PlayerFolder, name);
  if (!text) NotFit(e, name, "", "the slot has no such entry");
  return text;
}

// With ; as the separator, "a;;b;" gives "a", "" and "b". Inner empty pieces are kept so that
// callers can count places, the end of the last record adds none, and an empty text gives no
// pieces.
std::vector<std::string_view> RecordPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  const std::string_view sep = Engine::RecordSeparator;
  for (size_t start = 0;;) {
    const size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

}  // namespace eng
