// Fuzz target of the stored-file layer. The bytes are read back as a stored file; then,
// split at their first two NUL bytes, they are the texts of the settings file, the version
// file and the save slot, stored as the game stores them and read by the storage start-up
// (the saved-game check, the version and the settings) and the slot's parse. Besides
// crashes, it stops on a broken promise: a text read back from stored bytes stores and
// reads back as itself, and settings read once write the line they read when read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "save/settings.h"
#include "save/slot.h"
#include "save/storage.h"
#include "save/stored_text.h"
#include "tests/save/save_fixture.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// The piece before the next NUL byte, which it takes off the input.
std::string_view Piece(std::string_view& input) {
  const size_t nul = input.find('\0');
  std::string_view piece = input.substr(0, nul);
  input.remove_prefix(nul == std::string_view::npos ? input.size() : nul + 1);
  return piece;
}

std::string InGameFolder(const char* name) {
  return std::string(eng::test::kGameFolder) + "/" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  const eng::StoredText read = eng::DecodeStoredText(input);
  if (read.Damage.empty()) {
    const eng::StoredText again = eng::DecodeStoredText(eng::EncodeStoredText(read.Text));
    Require(again.Damage.empty() && again.Text == read.Text);
  }

  rt::MemoryStorage storage;
  const std::string_view settings = Piece(input), version = Piece(input), slot = input;
  storage.Write(InGameFolder(eng::kSettingsFile), eng::EncodeStoredText(settings));
  storage.Write(InGameFolder(eng::kVersionFile), eng::EncodeStoredText(version));
  storage.Write(InGameFolder("Player1/slot1.txt"), eng::EncodeStoredText(slot));

  eng::test::SaveWorld world(&storage);
  world.w.log.clear();
  world.Open();
  eng::Engine& e = world.e;
  Require(e.nSavedGames == 0 || e.nSavedGames == 1);
  eng::ReadSlot(e);
  (void)eng::FindSlotEntry(e, "Engine.txt");
  for (const eng::SlotEntry& entry : eng::SplitSlot(slot)) (void)entry;

  const std::string line = eng::SettingsText(e);
  Require(eng::SaveSettings(e));
  eng::LoadSettings(e);
  Require(eng::SettingsText(e) == line);
  return 0;
}
