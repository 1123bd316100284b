#include "save/save_game.h"

#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/text.h"
#include "save/settings.h"
#include "save/slot.h"
#include "save/storage.h"

namespace eng {
namespace {

// The rows whose records come with the saved games write nothing yet.
int NothingYet(Engine&) {
  return kSaved;
}

// The keypad's code travels in the engine record.
void TakeKeypadCode(Engine& e) {
  rt::Node* keypad = e.RootChild("mcIngresoCodigo");
  rt::Node* field = keypad ? keypad->ChildByName("txtCodigo") : nullptr;
  if (rt::TextField* text = field ? field->AsText() : nullptr) e.TextoIngresoCodigo = text->Text();
}

const std::vector<SlotEntryRow>& Rows() {
  static const std::vector<SlotEntryRow> rows = {
      {"NAME_mg.txt, per minigame that is not idle and whose clip can save", NothingYet},
      {"NAME_cd.txt, per data slot", NothingYet},
      {"scene_I.txt, per scene", NothingYet},
      {"playing.txt", NothingYet},
      {"mask.txt", NothingYet},
      {"scene_I_dynvar.txt, per scene", NothingYet},
      {"terrain.txt", NothingYet},
      {"Engine.txt", NothingYet, TakeKeypadCode},
      {"Inventario.txt", NothingYet},
      {"SceneGroups.txt", NothingYet},
      {"Items.txt", NothingYet},
      {"MovieCharacters.txt", NothingYet},
      {"WalkingMovieCharacters.txt", NothingYet},
      {"Scenes.txt", NothingYet},
      {"Friends.txt", NothingYet},
      {"Voices.txt", NothingYet},
      {"SortRules.txt", NothingYet},
      {"Tasks.txt", NothingYet},
      {"BlockAdmin.txt", NothingYet},
      {"xFiles.txt", NothingYet},
      {"Blocks.txt", NothingYet},
      {"Minigames.txt", NothingYet},
  };
  return rows;
}

}  // namespace

std::span<const SlotEntryRow> SlotEntryRows() {
  return Rows();
}

int SaveGame(Engine& e, std::string_view playerName) {
  return SaveGameWith(e, playerName, SlotEntryRows());
}

int SaveGameWith(Engine& e, std::string_view playerName, std::span<const SlotEntryRow> rows) {
  StartTiming(e);
  // Nothing is deleted: the slot file is replaced whole once the new slot is complete.
  e.PlayerFolder = StoredPath(e.GameFolder, playerName);
  e.SlotBuffer.clear();
  for (const SlotEntryRow& row : rows) {
    if (row.Before) row.Before(e);
    const int result = row.Write(e);
    if (result == kSaveAuthoringError) return kSaveAuthoringError;
    if (result != kSaved) return kSaveWriteFailed;
  }
  // The version file goes first; when the slot then fails, the old version goes back.
  const std::string previousVersion = ReadFile(e, e.GameFolder, kVersionFile);
  if (!WriteGameVersion(e)) {
    Log(e, "WARNING: SaveGame could not write " + StoredPath(e.GameFolder, kVersionFile));
    return kSaveWriteFailed;
  }
  if (!FlushSlot(e)) {
    Log(e, "WARNING: SaveGame could not write " + StoredPath(e.PlayerFolder, kSlotFile));
    WriteFile(e, e.GameFolder, kVersionFile, previousVersion);
    return kSaveWriteFailed;
  }
  Log(e, "Termina SaveGame", true);
  return kSaved;
}

}  // namespace eng
