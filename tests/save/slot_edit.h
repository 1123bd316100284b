// Edits of a plain slot text for the load tests: an entry's text replaced or dropped, one
// line of a record replaced by its field's name in the record's table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/record_table.h"
#include "save/slot.h"

namespace eng::test {

inline constexpr const char* kEntryMark = "_$#|_";
inline constexpr const char* kNameMark = "_$|#_";

// A slot text of these entries, in this order.
inline std::string JoinSlot(const std::vector<SlotEntry>& entries) {
  std::string out;
  for (const SlotEntry& entry : entries) {
    if (entry.Name.empty() && entry.Text.empty()) continue;  // the nameless text before
    out += kEntryMark + entry.Name + kNameMark + entry.Text;
  }
  return out + kEntryMark;
}

inline std::string EntryOf(std::string_view slot, std::string_view name) {
  for (const SlotEntry& entry : SplitSlot(slot))
    if (entry.Name == name) return entry.Text;
  return {};
}

inline std::string WithEntry(std::string_view slot, std::string_view name, std::string text) {
  std::vector<SlotEntry> entries = SplitSlot(slot);
  for (SlotEntry& entry : entries)
    if (entry.Name == name) entry.Text = std::move(text);
  return JoinSlot(entries);
}

inline std::string WithoutEntry(std::string_view slot, std::string_view name) {
  std::vector<SlotEntry> entries = SplitSlot(slot);
  std::erase_if(entries, [name](const SlotEntry& entry) { return entry.Name == name; });
  return JoinSlot(entries);
}

// The pieces of a text split at `separator`, the piece after the last one included.
inline std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string_view::npos;
       from = at + separator.size())
    pieces.emplace_back(text.substr(from, at - from));
  pieces.emplace_back(text.substr(from));
  return pieces;
}
inline std::string JoinText(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (k) out += separator;
    out += pieces[k];
  }
  return out;
}

// The place of a field in its table.
template <class R>
size_t FieldIndex(std::span<const RecordField<R>> table, std::string_view field) {
  for (size_t k = 0; k < table.size(); ++k)
    if (field == table[k].Name) return k;
  ADD_FAILURE() << "no field " << field;
  return 0;
}

// A record's text with the line of `field` replaced. `record` is the record's place in a
// record list (1-based, each after an optional "INDEX%&%"), or 0 for a single record.
template <class R>
std::string WithLine(std::string_view text, std::span<const RecordField<R>> table,
                     std::string_view field, std::string_view line, int record = 0) {
  auto edit = [&](std::string piece) {
    std::string head;
    if (size_t index = piece.find("%&%"); index != std::string::npos && index < 6) {
      head = piece.substr(0, index + 3);
      piece = piece.substr(index + 3);
    }
    std::vector<std::string> lines = SplitText(piece, kRecordLineEnd);
    lines.at(FieldIndex(table, field)) = line;
    return head + JoinText(lines, kRecordLineEnd);
  };
  if (record == 0) return edit(std::string(text));
  std::vector<std::string> pieces = SplitText(text, kRecordListFraming[0]);
  pieces.at(static_cast<size_t>(record - 1)) = edit(pieces.at(static_cast<size_t>(record - 1)));
  return JoinText(pieces, kRecordListFraming[0]);
}

// The same inside an entry of a slot.
template <class R>
std::string WithSlotLine(std::string_view slot, std::string_view entry,
                         std::span<const RecordField<R>> table, std::string_view field,
                         std::string_view line, int record = 0) {
  return WithEntry(slot, entry, WithLine(EntryOf(slot, entry), table, field, line, record));
}

// Where two slot texts first differ: the entry and the line, with both lines; "" when they
// are equal.
inline std::string FirstDifference(std::string_view a, std::string_view b) {
  if (a == b) return {};
  const std::vector<SlotEntry> x = SplitSlot(a), y = SplitSlot(b);
  for (size_t k = 0; k < std::max(x.size(), y.size()); ++k) {
    if (k >= x.size() || k >= y.size()) return "one slot has more entries";
    if (x[k].Name != y[k].Name) return "entry " + x[k].Name + " against " + y[k].Name;
    if (x[k].Text == y[k].Text) continue;
    const std::vector<std::string> lx = SplitText(x[k].Text, kRecordLineEnd),
                                   ly = SplitText(y[k].Text, kRecordLineEnd);
    for (size_t n = 0; n < std::max(lx.size(), ly.size()); ++n) {
      const std::string l1 = n < lx.size() ? lx[n] : "(none)",
                        l2 = n < ly.size() ? ly[n] : "(none)";
      if (l1 != l2)
        return x[k].Name + " line " + std::to_string(n + 1) + ": \"" + l1 + "\" against \"" + l2 +
               "\"";
    }
  }
  return "the texts after the last entry";
}

}  // namespace eng::test
