#include "save/save_game.h"

#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/text.h"
#include "save/dialogue_records.h"
#include "save/display_state.h"
#include "save/engine_records.h"
#include "save/flow_records.h"
#include "save/settings.h"
#include "save/slot.h"
#include "save/stage_lists.h"
#include "save/storage.h"
#include "save/world_records.h"

namespace eng {
namespace {

// The keypad's code travels in the engine record.
void TakeKeypadCode(Engine& e) {
  rt::Node* keypad = e.RootChild("mcIngresoCodigo");
  rt::Node* field = keypad ? keypad->ChildByName("txtCodigo") : nullptr;
  if (rt::TextField* text = field ? field->AsText() : nullptr) e.TextoIngresoCodigo = text->Text();
}

const std::vector<SlotEntryRow>& Rows() {
  static const std::vector<SlotEntryRow> rows = {
      {"NAME_mg.txt, per minigame that is not idle and whose clip can save", SaveMinigameData},
      {"NAME_cd.txt, per data slot", SaveDataElements},
      {"scene_I.txt, per scene", SaveSceneStates},
      {"playing.txt", SavePlayingMovies},
      {"mask.txt", SaveMaskedMovies},
      {"scene_I_dynvar.txt, per scene", SaveSceneDynVars},
      {"terrain.txt", SaveTerrain},
      {"Engine.txt", SaveEngine, TakeKeypadCode},
      {"Inventario.txt", SaveInventory},
      {"SceneGroups.txt", SaveSceneGroups},
      {"Items.txt", SaveItems},
      {"MovieCharacters.txt", SaveMovieCharacters},
      {"WalkingMovieCharacters.txt", SaveWalkingMovieCharacters},
      {"Scenes.txt", SaveScenes},
      {"Friends.txt", SaveFriends},
      {"Voices.txt", SaveVoices},
      {"SortRules.txt", SaveSortRules},
      {"Tasks.txt", SaveTasks},
      {"BlockAdmin.txt", SaveBlockAdmin},
      {"xFiles.txt", SaveXFiles},
      {"Blocks.txt", SaveBlocks},
      {"Minigames.txt", SaveMinigames},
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
  // The slot's text is held while it is built and written, not for the rest of the game.
  ForgetSlotText(e);
  const SlotTextForgetter forget{e};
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
