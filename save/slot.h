// The save slot "slot1.txt" of the player folder: named entries framed by marks,
//   "_$#|_" NAME "_$|#_" TEXT ... "_$#|_"
// built in `SlotBuffer` entry by entry and written in one piece. An empty slot is no saved
// game. The time utilities of the save code sit here too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Engine;

inline constexpr const char* kSlotFile = "slot1.txt";
// Where a slot that this build cannot read or continue is kept, the latest one.
inline constexpr const char* kAbortedSlotFile = "slot1.aborted.txt";

// Appends an entry to `SlotBuffer`. An entry whose name or text holds a mark would break
// the framing: it is refused with a CRITICAL ERROR line, and false returned. The folder
// is not used while the game keeps one slot file.
bool WriteEntry(Engine& e, std::string_view folder, std::string_view name, std::string_view text);
// An entry written straight into `SlotBuffer`, after its mark and name, rather than built
// apart and copied in: `Text` is the buffer to append the entry's text to. `Close` checks
// the entry as `WriteEntry` does; an entry refused, or never closed, is taken back out.
class SlotEntryWriter {
 public:
  SlotEntryWriter(Engine& e, std::string_view name);
  ~SlotEntryWriter();
  SlotEntryWriter(const SlotEntryWriter&) = delete;
  SlotEntryWriter& operator=(const SlotEntryWriter&) = delete;

  std::string& Text();
  // Whether the entry is kept (false, logged, when its name or text holds a mark).
  bool Close();

 private:
  Engine& e_;
  std::string_view name_;
  size_t start_, text_;
  bool closed_ = false;
};
// The text of the parsed slot's entry of that name, or nothing; it lasts as long as the
// parse.
std::optional<std::string_view> ReadEntry(const Engine& e, std::string_view folder,
                                          std::string_view name);
// Writes `SlotBuffer` and the final mark to the slot file; only once it is written does
// the autosave count its period from now. Whether it was written.
bool FlushSlot(Engine& e);
// The pieces of a slot text between its entry marks, each split at its first name mark
// (a piece without one is all name), the nameless text before the first mark included and
// the piece after the last mark left out.
struct SlotEntry {
  std::string Name, Text;
};
std::vector<SlotEntry> SplitSlot(std::string_view slot);
// Reads the slot file into `SlotBuffer` and parses it.
void ReadSlot(Engine& e);
// Splits `SlotBuffer` into `SlotNames` and `SlotContents` (0-based; entry 0 is the
// nameless text before the first mark); `nSlotEntries` counts the pieces, the last one
// (after the final mark) unread.
void ParseSlot(Engine& e);
// Lets go of the slot's text and its parse, as before any slot was read: a save, a load and
// the start-up's check hold them only while they run, and the rest of the game keeps
// neither.
void ForgetSlotText(Engine& e);
// The same when it goes out of scope, however the save or load ends.
struct SlotTextForgetter {
  Engine& E;
  ~SlotTextForgetter() { ForgetSlotText(E); }
};
// The first parsed entry whose name is exactly `name`, or nothing.
std::optional<std::string_view> FindSlotEntry(const Engine& e, std::string_view name);

// The stored slot's text ("" without one).
std::string ReadSlotFile(Engine& e);
// Whether a slot text is a saved game: not empty and framed by entry marks. A text that
// is neither empty nor framed is logged and counts as none (the file is kept).
bool HoldsSavedGame(Engine& e, std::string_view slot);
// The start-up check: `nSavedGames` is 1 when the stored slot holds a saved game. A slot
// that is there but cannot be read (damaged bytes, or a text that is no saved game) is kept
// aside and emptied, before anything could write over it, and `SavedGameUnreadable` set.
void DetectSavedGames(Engine& e);
// Copies the slot file's bytes, as they are, to `kAbortedSlotFile` beside it and sets
// `SlotKeptAside` (logged with `why`). Whether the slot may now be emptied without losing
// anything: its bytes are kept, or it held none; false when they could not be kept.
bool KeepSlotAside(Engine& e, std::string_view why);
// Keeps the slot aside and then empties it; a slot whose bytes could not be kept is left as
// it is.
void MoveSlotAside(Engine& e, std::string_view why);
// Empty the slot (a stream of the empty text), keeping the file, its folder and the
// version file: once the game is won, and from the title (which also forgets the save).
void GlobalSaveFinishGame(Engine& e);
void DeleteSavedGame(Engine& e);

// Notes the time in `TimingStart`; the milliseconds since a time noted so.
void StartTiming(Engine& e);
double GetElapsedTime(Engine& e, double since);

}  // namespace eng
