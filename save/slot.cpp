/*
 * Builds the save slot as one growing string in `SlotBuffer`, writes it through the stored-file
 * layer, and takes it apart again for loading. A save appends entries with `WriteEntry` or
 * `SlotEntryWriter` and ends with `FlushSlot`; a load runs `ReadSlot`, whose parse fills
 * `SlotNames` and `SlotContents` for `ReadEntry` to search. Both share the one buffer, so
 * `ReadSlot` replaces whatever a save had put there.
 */
#include "save/slot.h"

#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/services.h"
#include "save/storage.h"
#include "save/stored_text.h"

namespace eng {
namespace {

constexpr std::string_view kEntryMark = Engine::SlotEntrySeparator;
constexpr std::string_view kNameMark = Engine::SlotNameSeparator;

bool HoldsMark(std::string_view s) {
  return s.find(kEntryMark) != std::string_view::npos ||
         s.find(kNameMark) != std::string_view::npos;
}

bool MarkRefused(Engine& e, std::string_view name) {
  Log(e, "CRITICAL ERROR: the save entry " + std::string(name) +
             " holds a slot mark (_$#|_ or _$|#_) and would break the slot; nothing is saved");
  return false;
}

}  // namespace

bool WriteEntry(Engine& e, std::string_view, std::string_view name, std::string_view text) {
  if (HoldsMark(name) || HoldsMark(text)) return MarkRefused(e, name);
  std::string& slot = e.SlotBuffer;
  slot.reserve(slot.size() + kEntryMark.size() + name.size() + kNameMark.size() + text.size());
  slot += kEntryMark;
  slot += name;
  slot += kNameMark;
  slot += text;
  return true;
}

// `start_` is where the entry's own mark begins, the length to cut back to; `text_` is where its
// text begins, so `Close` can check the text without meeting the entry's own marks. `name_` is a
// view: the name's characters must outlive the writer.
SlotEntryWriter::SlotEntryWriter(Engine& e, std::string_view name)
    : e_(e), name_(name), start_(e.SlotBuffer.size()) {
  e_.SlotBuffer += kEntryMark;
  e_.SlotBuffer += name;
  e_.SlotBuffer += kNameMark;
  text_ = e_.SlotBuffer.size();
}

SlotEntryWriter::~SlotEntryWriter() {
  if (!closed_) e_.SlotBuffer.resize(start_);
}

std::string& SlotEntryWriter::Text() {
  return e_.SlotBuffer;
}

bool SlotEntryWriter::Close() {
  // Set before the check, so that the destructor leaves the buffer alone after a refusal too; a
  // second cut at `start_` would drop entries appended since.
  closed_ = true;
  if (!HoldsMark(name_) && !HoldsMark(std::string_view(e_.SlotBuffer).substr(text_))) return true;
  e_.SlotBuffer.resize(start_);
  return MarkRefused(e_, name_);
}

std::optional<std::string_view> ReadEntry(const Engine& e, std::string_view,
                                          std::string_view name) {
  return FindSlotEntry(e, name);
}

bool FlushSlot(Engine& e) {
  // The closing mark goes on the buffer for the write alone, rather than on a copy of it.
  e.SlotBuffer += kEntryMark;
  const bool written = WriteFile(e, e.PlayerFolder, kSlotFile, e.SlotBuffer);
  // Taken off whether or not the write worked: the buffer ends with the last entry again, and a
  // further entry does not meet a doubled mark.
  e.SlotBuffer.resize(e.SlotBuffer.size() - kEntryMark.size());
  if (!written) return false;
  e.NewVersionSaved = e.NewVersion;
  e.AutoSaving = false;
  return true;
}

void ReadSlot(Engine& e) {
  e.SlotBuffer = ReadSlotFile(e);
  ParseSlot(e);
}

std::vector<SlotEntry> SplitSlot(std::string_view slot) {
  std::vector<SlotEntry> entries;
  for (size_t start = 0;;) {
    const size_t end = slot.find(kEntryMark, start);
    // The text after the last mark is not pushed: "_$#|_a_$|#_x_$#|_" gives the pieces {"", ""}
    // and {"a", "x"}, and a slot without its closing mark loses its last entry.
    if (end == std::string_view::npos) return entries;
    const std::string_view piece = slot.substr(start, end - start);
    const size_t name = piece.find(kNameMark);
    if (name == std::string_view::npos) {
      entries.push_back({std::string(piece), {}});
    } else {
      const std::string_view text = piece.substr(name + kNameMark.size());
      entries.push_back(
          {std::string(piece.substr(0, name)), std::string(text.substr(0, text.find(kNameMark)))});
    }
    start = end + kEntryMark.size();
  }
}

void ParseSlot(Engine& e) {
  e.SlotNames.clear();
  e.SlotContents.clear();
  e.nSlotEntries = 0;
  if (e.SlotBuffer.empty()) return;
  for (SlotEntry& entry : SplitSlot(e.SlotBuffer)) {
    e.SlotNames.push_back(std::move(entry.Name));
    e.SlotContents.push_back(std::move(entry.Text));
  }
  e.nSlotEntries = static_cast<int>(e.SlotNames.size()) + 1;  // and the piece after the last mark
}

// Swapping with a temporary gives the memory back, which `clear` need not do. Both lists keep one
// empty string, so a lookup of the empty name finds an empty text here. Views handed out by
// `FindSlotEntry` dangle after this call.
void ForgetSlotText(Engine& e) {
  std::string().swap(e.SlotBuffer);
  std::vector<std::string>{""}.swap(e.SlotNames);
  std::vector<std::string>{""}.swap(e.SlotContents);
  e.nSlotEntries = 0;
}

std::optional<std::string_view> FindSlotEntry(const Engine& e, std::string_view name) {
  for (size_t k = 0; k < e.SlotNames.size() && k < e.SlotContents.size(); ++k)
    if (e.SlotNames[k] == name) return e.SlotContents[k];
  return std::nullopt;
}

std::string ReadSlotFile(Engine& e) {
  return ReadFile(e, e.PlayerFolder, kSlotFile);
}

bool HoldsSavedGame(Engine& e, std::string_view slot) {
  if (slot.empty()) return false;
  if (slot.starts_with(kEntryMark) && slot.ends_with(kEntryMark)) return true;
  Log(e, "WARNING: the save slot " + StoredPath(e.PlayerFolder, kSlotFile) +
             " does not begin and end with _$#|_; it is kept, but no saved game is offered");
  return false;
}

void DetectSavedGames(Engine& e) {
  std::string damage;
  e.SlotBuffer = ReadFile(e, e.PlayerFolder, kSlotFile, &damage);
  if (HoldsSavedGame(e, e.SlotBuffer)) {
    Log(e, "Hay un juego grabado");
    e.nSavedGames = 1;
    ForgetSlotText(e);
    return;
  }
  Log(e, "No hay juegos grabados");
  // An empty text alone does not tell a missing or emptied slot from a damaged one, since
  // `ReadFile` returns "" for both; `damage` makes the difference.
  if (damage.empty() && e.SlotBuffer.empty()) return;
  // The first save of the new game would write over the bytes: they go aside first.
  e.SavedGameUnreadable = true;
  const std::string why = damage.empty() ? "its text is no saved game" : damage;
  MoveSlotAside(e, "the saved game cannot be read (" + why + ")");
  ForgetSlotText(e);
}

bool KeepSlotAside(Engine& e, std::string_view why) {
  if (!e.LocalStorageEnabled) return false;
  rt::Storage& storage = e.Player.GetStorage();
  const std::string slot = StoredPath(e.PlayerFolder, kSlotFile);
  const std::string aside = StoredPath(e.PlayerFolder, kAbortedSlotFile);
  // Read and written through the storage itself: `ReadFile` would give "" for damaged bytes, and
  // `WriteFile` could encode them a second time.
  const std::optional<std::string> bytes = storage.Read(slot);
  // When files are encoded, an emptied slot is not zero bytes long but holds the stream of the
  // empty text, so that form counts as nothing to keep as well.
  if (!bytes || bytes->empty() || *bytes == EncodeStoredText("")) return true;
  if (!storage.Write(aside, *bytes)) {
    Log(e, "CRITICAL ERROR: " + std::string(why) + "; it could not be kept in " + aside +
               ", and the slot is left as it is");
    return false;
  }
  e.SlotKeptAside = true;
  Log(e, "WARNING: " + std::string(why) + "; it is kept in " + aside);
  return true;
}

void MoveSlotAside(Engine& e, std::string_view why) {
  if (KeepSlotAside(e, why)) WriteFile(e, e.PlayerFolder, kSlotFile, "");
}

void GlobalSaveFinishGame(Engine& e) {
  WriteFile(e, e.PlayerFolder, kSlotFile, "");
}

void DeleteSavedGame(Engine& e) {
  WriteFile(e, e.PlayerFolder, kSlotFile, "");
  e.nSavedGames = 0;
}

void StartTiming(Engine& e) {
  e.TimingStart = e.Player.GetClock().NowMs();
}

double GetElapsedTime(Engine& e, double since) {
  return e.Player.GetClock().NowMs() - since;
}

}  // namespace eng
