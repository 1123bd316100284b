// Saved records: one typed value per line, closed by CR LF, fields in the fixed order of
// one table per record kind. The same table writes and reads a record, so the two can never
// disagree on the order. Nothing in the text names a field: the line's place is the field.
//
// A table row is a field's name (the property name the codec is given, which decides the
// "DESIGN" verdict) and its two accessors, built from the record's member by `Plain`, for a
// 1-based list beside its count by `OneBased`, for a line that never changes by `Fixed`, or
// written out by hand for the fields whose C++ form is not the saved one.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/field_lines.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "save/value_codec.h"

namespace eng {

struct Engine;

inline constexpr const char* kRecordLineEnd = "\r\n";  // the engine's line separator

// Where a record is written or read: its entry and place in it (for the log lines), and
// the separators of the list that frames it, which no line may hold.
struct RecordPlace {
  std::string_view Entry;
  int Number = 0;  // the record's position or index in its list; 0 for a single record
  std::span<const std::string_view> Framing = {};
};

template <class R>
struct RecordField {
  const char* Name;
  SavedValue (*Get)(const Engine&, const R&) = nullptr;
  // Puts a decoded value back; false when it is of a kind the field cannot hold.
  bool (*Set)(const Engine&, const SavedValue&, R&) = nullptr;
  // A line that is written as it stands and read back as nothing (the field never changes).
  const char* FixedLine = nullptr;
  // The field's whole line appended straight from the record, and read straight into it (a
  // line that holds no line break), as `Get` and `Set` would through the codec (logged alike
  // when it fails); rows written by hand leave them out and go through the codec.
  bool (*Write)(Engine&, const R&, const char* field, const RecordPlace&, std::string&) = nullptr;
  bool (*Read)(Engine&, std::string_view line, R&, const char* field, const RecordPlace&) = nullptr;
};

// The text of one field's line, closed by CR LF, appended; false (logged, nothing appended)
// when it holds a separator of its context. A text field, a button or a list inside a list
// would not read back as it was: the line is "ERROR", which reads as unset, and a warning
// is logged.
bool AppendFieldLine(Engine& e, std::string& out, const SavedValue& value, const char* field,
                     const RecordPlace& place);
// Whether the line appended to `out` from `start` holds no line break and no separator of
// its framing; when it does, it is taken back and the save refused (logged).
bool LineFits(Engine& e, std::string& out, size_t start, const char* field,
              const RecordPlace& place);
// Whether a text that a list item writes holds no item separator; refused (logged) when it does.
bool ListTextFits(Engine& e, const std::string& text, const char* field, const RecordPlace& place);

bool ReadFieldFailed(Engine& e, const SavedValue& v, const char* field, std::string_view line,
                     const RecordPlace& place);

// A line break that is not the line's end: the save refuses such a text, so no save of the
// game holds one, and a game that took it in could never be saved again.
bool HoldsLoneLineBreak(std::string_view line);
bool LoneLineBreakRefused(Engine& e, const char* field, const RecordPlace& place);

// A list's line written straight from its items: `each` hands every item in turn to the
// function it is given, null for an unset one.
template <class T, class Each>
bool WriteListLine(Engine& e, std::string& out, const char* field, const RecordPlace& place,
                   Each&& each) {
  using namespace field_detail;
  bool fits = true;
  each([&](const T* item) {
    if (const std::string* text = item && fits ? TextOf(*item) : nullptr)
      fits = ListTextFits(e, *text, field, place);
  });
  if (!fits) return false;
  const size_t start = out.size();
  Typed(out, 'A', '%');
  bool first = true;
  each([&](const T* item) {
    if (!first) out += '#';
    first = false;
    if (item)
      AppendDirect(e, out, *item, '&');
    else
      Typed(out, 'U', '&');
  });
  if (!LineFits(e, out, start, field, place)) return false;
  out.append(kRecordLineEnd, 2);
  return true;
}

// A member's line, written as `AppendFieldLine` writes the member's value.
template <class T>
bool WriteMemberLine(Engine& e, std::string& out, const T& member, const char* field,
                     const RecordPlace& place) {
  using namespace field_detail;
  if constexpr (IsShort<T>()) {
    char buf[kShortTextRoom + 2];
    size_t size = ShortText(e, member, '%', buf);
    buf[size++] = '\r';
    buf[size++] = '\n';
    out.append(buf, size);
    return true;
  } else if constexpr (IsDirect<T>()) {
    const size_t start = out.size();
    AppendDirect(e, out, member, '%');
    if (WritesText(member) && !LineFits(e, out, start, field, place)) return false;
    out.append(kRecordLineEnd, 2);
    return true;
  } else if constexpr (IsDirectList<T>()) {
    using Item = typename T::value_type;
    return WriteListLine<Item>(e, out, field, place, [&](auto&& item) {
      for (const auto& x : member) item(&static_cast<const Item&>(x));
    });
  } else {
    return AppendFieldLine(e, out, FieldValue(e, member), field, place);
  }
}

// A member read from its line, as the codec's value of the line would be read into it.
template <class T>
bool ReadMemberLine(Engine& e, std::string_view line, T& member, const char* field,
                    const RecordPlace& place) {
  using namespace field_detail;
  if constexpr (IsDirectlyRead<T>()) {
    if (ReadDirect(line, '%', member)) return true;
  } else if constexpr (IsDirectlyReadList<T>()) {
    T read;
    if (ReadDirectList(line, read, 0)) {
      member.swap(read);
      return true;
    }
  }
  const SavedValue v = StringToValue(e, line);
  if (!v.IsBadRef() && ReadField(e, v, member)) return true;
  return ReadFieldFailed(e, v, field, line, place);
}

namespace record_detail {
template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Record = R;
  using Type = T;
};
template <auto M>
using RecordOf = typename MemberOf<decltype(M)>::Record;
template <auto M>
using TypeOf = typename MemberOf<decltype(M)>::Type;
}  // namespace record_detail

// A field saved as its C++ value is.
template <auto M>
constexpr RecordField<record_detail::RecordOf<M>> Plain(const char* name) {
  using R = record_detail::RecordOf<M>;
  RecordField<R> f{
      name, [](const Engine& e, const R& r) { return FieldValue(e, r.*M); },
      [](const Engine& e, const SavedValue& v, R& r) { return ReadField(e, v, r.*M); }};
  f.Write = [](Engine& e, const R& r, const char* field, const RecordPlace& place,
               std::string& out) { return WriteMemberLine(e, out, r.*M, field, place); };
  f.Read = [](Engine& e, std::string_view line, R& r, const char* field, const RecordPlace& place) {
    return ReadMemberLine(e, line, r.*M, field, place);
  };
  return f;
}

// A 1-based list with an empty slot 0 and a count beside it: slot 0 is written unset
// whatever the C++ placeholder holds, then the slots 1 to the count (a slot the list does
// not reach as an empty one). Read back, slot 0 takes the placeholder again; whether the
// list's length fits the count is the record's check.
template <auto List, auto Count>
constexpr RecordField<record_detail::RecordOf<List>> OneBased(const char* name) {
  using R = record_detail::RecordOf<List>;
  using T = typename record_detail::TypeOf<List>::value_type;
  return {name,
          [](const Engine& e, const R& r) {
            const auto& list = r.*List;
            const int count = r.*Count;
            auto saved = std::make_shared<SavedList>();
            saved->reserve(static_cast<size_t>(count > 0 ? count : 0) + 1);
            saved->push_back({});
            for (int k = 1; k <= count; ++k)
              saved->push_back(k < static_cast<int>(list.size()) ? FieldValue(e, list[k])
                                                                 : FieldValue(e, T{}));
            return SavedValue::List(std::move(saved));
          },
          [](const Engine& e, const SavedValue& v, R& r) {
            const auto* saved = v.Get<std::shared_ptr<SavedList>>();
            if (!saved || !*saved) return false;
            std::vector<T> read(std::max<size_t>((*saved)->size(), 1));
            for (size_t k = 1; k < (*saved)->size(); ++k)
              if (!ReadField(e, (**saved)[k], read[k])) return false;
            (r.*List).swap(read);
            return true;
          },
          nullptr,
          [](Engine& e, const R& r, const char* field, const RecordPlace& place, std::string& out) {
            if constexpr (field_detail::IsDirect<T>()) {
              const auto& list = r.*List;
              const int count = r.*Count;
              const T none{};
              return WriteListLine<T>(e, out, field, place, [&](auto&& item) {
                item(nullptr);
                for (int k = 1; k <= count; ++k)
                  item(k < static_cast<int>(list.size()) ? &list[k] : &none);
              });
            } else {
              return AppendFieldLine(e, out, OneBased<List, Count>("").Get(e, r), field, place);
            }
          },
          [](Engine& e, std::string_view line, R& r, const char* field, const RecordPlace& place) {
            if constexpr (field_detail::IsDirectlyRead<T>()) {
              std::vector<T> read;
              // Slot 0 takes the placeholder whatever its saved item says.
              if (field_detail::ReadDirectList(line, read, 1)) {
                if (read.empty()) read.resize(1);
                (r.*List).swap(read);
                return true;
              }
            }
            const SavedValue v = StringToValue(e, line);
            if (!v.IsBadRef() && OneBased<List, Count>("").Set(e, v, r)) return true;
            return ReadFieldFailed(e, v, field, line, place);
          }};
}

// A run-time value field that holds a number, a text, a boolean or nothing.
template <auto M>
constexpr RecordField<record_detail::RecordOf<M>> Scalar(const char* name) {
  using R = record_detail::RecordOf<M>;
  return {name, [](const Engine& e, const R& r) { return FromRtValue(e, r.*M); },
          [](const Engine& e, const SavedValue& v, R& r) {
            if (!v.IsUnset() && !v.Get<double>() && !v.Get<std::string>() && !v.Get<bool>())
              return false;
            r.*M = ToRtValue(e, v);
            return true;
          }};
}

template <class R>
constexpr RecordField<R> Fixed(const char* name, const char* line) {
  RecordField<R> f{name};
  f.FixedLine = line;
  return f;
}

// "Items.txt record 12", or just the entry.
std::string PlaceName(const RecordPlace& place);

// A load that does not fit the running game: "CRITICAL ERROR: saved game does not fit:
// ENTRY FIELD: WHAT". Always false, for the readers to return.
bool NotFit(Engine& e, std::string_view entry, std::string_view field, std::string_view what);
bool NotFit(Engine& e, const RecordPlace& place, std::string_view field, std::string_view what);
// A save that cannot be written: "CRITICAL ERROR: ... cannot be saved: WHERE: WHAT". False.
bool CannotSave(Engine& e, std::string_view where, std::string_view what);

// The separator found in a text, or "".
std::string_view FindSeparator(std::string_view text, std::span<const std::string_view> separators);
// The name of a separator for a log line ("CR LF" for the line end).
std::string SeparatorName(std::string_view separator);

// Restores one field from its line: false (logged) for a line break in it, a bad reference
// or a line of the wrong kind. `ReadFieldLineAsItIs` is the same for a line known to hold no
// line break.
template <class R>
bool ReadFieldLine(Engine& e, const RecordField<R>& f, std::string_view line, R& r,
                   const RecordPlace& place);
template <class R>
bool ReadFieldLineAsItIs(Engine& e, const RecordField<R>& f, std::string_view line, R& r,
                         const RecordPlace& place);

// The lines of a record's text; the empty piece after the last CR LF is not a line.
std::vector<std::string_view> RecordLines(std::string_view text);
// The same into `lines`; whether a line holds a line break of its own.
bool RecordLines(std::string_view text, std::vector<std::string_view>& lines);

template <class R>
bool WriteRecord(Engine& e, std::span<const RecordField<R>> table, const R& r,
                 const RecordPlace& place, std::string& out) {
  const size_t start = out.size();
  for (const RecordField<R>& f : table) {
    bool ok;
    if (f.FixedLine) {
      out += f.FixedLine;
      out += kRecordLineEnd;
      ok = true;
    } else {
      ok = f.Write ? f.Write(e, r, f.Name, place, out)
                   : AppendFieldLine(e, out, f.Get(e, r), f.Name, place);
    }
    if (!ok) {
      out.resize(start);
      return false;
    }
  }
  return true;
}

// `lines` is room for the record's lines, kept by a caller that reads many records.
template <class R>
bool ReadRecord(Engine& e, std::span<const RecordField<R>> table, std::string_view text, R& r,
                const RecordPlace& place, std::vector<std::string_view>& lines) {
  // Most records hold no lone line break: their lines need no look for one each.
  const bool lineBreaks = RecordLines(text, lines);
  if (lines.size() < table.size())
    return NotFit(e, place, table[lines.size()].Name,
                  "the record has " + std::to_string(lines.size()) + " lines of " +
                      std::to_string(table.size()));
  for (size_t k = 0; k < table.size(); ++k) {
    const RecordField<R>& f = table[k];
    if (f.FixedLine) continue;
    if (lineBreaks && HoldsLoneLineBreak(lines[k])) return LoneLineBreakRefused(e, f.Name, place);
    if (!ReadFieldLineAsItIs(e, f, lines[k], r, place)) return false;
  }
  return true;
}

template <class R>
bool ReadRecord(Engine& e, std::span<const RecordField<R>> table, std::string_view text, R& r,
                const RecordPlace& place) {
  std::vector<std::string_view> lines;
  return ReadRecord(e, table, text, r, place, lines);
}

// The line read through the codec's value and the row's `Set`, as a row without `Read` is;
// the line is known to hold no line break.
template <class R>
bool ReadFieldLineThroughCodec(Engine& e, const RecordField<R>& f, std::string_view line, R& r,
                               const RecordPlace& place) {
  const SavedValue v = StringToValue(e, line);
  if (!v.IsBadRef() && f.Set(e, v, r)) return true;
  return ReadFieldFailed(e, v, f.Name, line, place);
}

template <class R>
bool ReadFieldLineAsItIs(Engine& e, const RecordField<R>& f, std::string_view line, R& r,
                         const RecordPlace& place) {
  return f.Read ? f.Read(e, line, r, f.Name, place)
                : ReadFieldLineThroughCodec(e, f, line, r, place);
}

template <class R>
bool ReadFieldLine(Engine& e, const RecordField<R>& f, std::string_view line, R& r,
                   const RecordPlace& place) {
  if (HoldsLoneLineBreak(line)) return LoneLineBreakRefused(e, f.Name, place);
  return ReadFieldLineAsItIs(e, f, line, r, place);
}

// A whole number from `low` to `high` read from a text, or nothing.
std::optional<int> WholeIn(std::string_view text, int low, int high);

// The text of an entry that the load needs; nothing (logged as a load that does not fit)
// when the slot lacks it.
std::optional<std::string_view> RequiredEntry(Engine& e, std::string_view name);

// A record list: the pieces between the record separators, the empty piece after the last
// one left out; each a record of the object at its position, from 1.
std::vector<std::string_view> RecordPieces(std::string_view text);

inline constexpr std::string_view kRecordListFraming[] = {"#@&"};

// Appends an entry to the slot being saved: `kSaved`, or `kSaveWriteFailed` (logged).
int PutEntry(Engine& e, std::string_view entry, std::string_view text);

// A record list entry: the records of the registry's objects 1 to `count`, each closed by
// the record separator ("" for none). `before` runs on each object before it is written.
template <class R>
int SaveRecordList(Engine& e, const char* entry, std::span<const RecordField<R>> table,
                   const std::vector<R*>& registry, int count,
                   void (*before)(Engine&, R&) = nullptr) {
  SlotEntryWriter writer(e, entry);
  std::string& text = writer.Text();
  for (int k = 1; k <= count; ++k) {
    R* r = k < static_cast<int>(registry.size()) ? registry[k] : nullptr;
    const RecordPlace place{entry, k, kRecordListFraming};
    if (!r)
      return CannotSave(e, PlaceName(place), "the registry holds nothing there"), kSaveWriteFailed;
    if (before) before(e, *r);
    if (!WriteRecord(e, table, *r, place, text)) return kSaveWriteFailed;
    text += kRecordListFraming[0];
  }
  return writer.Close() ? kSaved : kSaveWriteFailed;
}

// Reads a record list entry back into the registry's objects by position; an empty piece
// leaves its object as it is. False (logged) for more records than objects or a record
// that does not fit. `after` checks and completes each restored object.
template <class R>
bool LoadRecordList(Engine& e, const char* entry, std::span<const RecordField<R>> table,
                    const std::vector<R*>& registry, int count, std::string_view text,
                    bool (*after)(Engine&, R&, const RecordPlace&) = nullptr) {
  const std::vector<std::string_view> pieces = RecordPieces(text);
  if (static_cast<int>(pieces.size()) > count)
    return NotFit(
        e, entry, "",
        std::to_string(pieces.size()) + " records for " + std::to_string(count) + " objects");
  // A save writes every object's record; an older build's may lack the last ones, but no
  // save holds none at all.
  if (count > 0 && std::all_of(pieces.begin(), pieces.end(),
                               [](std::string_view piece) { return piece.empty(); }))
    return NotFit(e, entry, "", "no record for the game's " + std::to_string(count) + " objects");
  std::vector<std::string_view> lines;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].empty()) continue;
    const int position = static_cast<int>(k) + 1;
    R* r = position < static_cast<int>(registry.size()) ? registry[position] : nullptr;
    const RecordPlace place{entry, position, kRecordListFraming};
    if (!r) return NotFit(e, place, "", "the game has no object there");
    if (!ReadRecord(e, table, pieces[k], *r, place, lines)) return false;
    if (after && !after(e, *r, place)) return false;
  }
  return true;
}

// Whether a count fits the length of its list; logged when not.
bool CountFits(Engine& e, const RecordPlace& place, const char* field, int count, size_t length,
               const char* list);
// The length of a 1-based list: its slots past slot 0.
inline size_t OneBasedLength(size_t size) {
  return size > 0 ? size - 1 : 0;
}
// Whether every slot from `first` holds an object; logged when not.
template <class T>
bool NoEmptySlot(Engine& e, const RecordPlace& place, const char* field,
                 const std::vector<T*>& list, size_t first) {
  for (size_t k = first; k < list.size(); ++k)
    if (!list[k]) return NotFit(e, place, field, "slot " + std::to_string(k) + " holds nothing");
  return true;
}

}  // namespace eng
