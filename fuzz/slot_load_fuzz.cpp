// Fuzz target of the load of a saved game into a live world: the two-room game of the save
// tests plays, is saved, and each input edits that real slot (an entry's text replaced, or
// overwritten or added to at a place, or the whole slot replaced) before a fresh game over
// the same storage continues it. The load must either restore the game or refuse the slot
// by the road out (the slot kept aside, the incompatible page); never crash or play on a
// half-restored world.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "save/load_game.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "save/stored_text.h"
#include "tests/save/save_room_fixture.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// The storage after a save of the two-room game, and the saved slot's entries.
struct Saved {
  rt::ArtBundle Art = eng::test::SaveRoomGame::LoadArt();
  rt::MemoryStorage Storage;
  std::vector<eng::SlotEntry> Entries;
};

std::unique_ptr<Saved> Save() {
  auto saved = std::make_unique<Saved>();
  eng::test::SaveRoomGame game(&saved->Storage, &saved->Art);
  Require(game.Ready() && game.Play());
  Require(eng::SaveGame(game.e, eng::Engine::PlayerName) == eng::kSaved);
  saved->Entries = eng::SplitSlot(eng::ReadSlotFile(game.e));
  Require(saved->Entries.size() > 2);
  return saved;
}

const Saved* TheSave = nullptr;

std::string Join(const std::vector<eng::SlotEntry>& entries) {
  std::string out;
  for (const eng::SlotEntry& entry : entries) {
    if (entry.Name.empty() && entry.Text.empty()) continue;
    out += "_$#|_" + entry.Name + "_$|#_" + entry.Text;
  }
  return out + "_$#|_";
}

// The slot of this input: byte 0 picks the entry (255: the whole slot), byte 1 the edit
// (0 replace, 1 overwrite, 2 insert), bytes 2 and 3 the place; the rest is the new text.
std::string EditedSlot(std::string_view input) {
  if (input.size() < 4) return Join(TheSave->Entries);
  const auto byte = [&input](size_t k) { return static_cast<unsigned char>(input[k]); };
  const std::string_view text = input.substr(4);
  if (byte(0) == 255) return std::string(text);
  std::vector<eng::SlotEntry> entries = TheSave->Entries;
  std::string& entry = entries[1 + byte(0) % (entries.size() - 1)].Text;
  const size_t at = (byte(2) << 8 | byte(3)) % (entry.size() + 1);
  switch (byte(1) % 3) {
    case 0:
      entry = text;
      break;
    case 1:
      entry.replace(at, text.size(), text);
      break;
    default:
      entry.insert(at, text);
      break;
  }
  return Join(entries);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSave = Save().release();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::MemoryStorage storage = TheSave->Storage;
  const std::string slot = EditedSlot({reinterpret_cast<const char*>(data), size});
  storage.Write(eng::test::kStoredSlot, eng::EncodeStoredText(slot));

  eng::test::SaveRoomGame game(&storage, &TheSave->Art);
  Require(game.Ready());
  game.PlayUntilLoaded();
  game.Frames(3);
  // A refused slot stops the engine: nothing of it is played.
  Require(!game.main.RootVar("LoadAborted").AsBool() || game.e.GameOver);
  return 0;
}
