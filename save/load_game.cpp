#include "save/load_game.h"

#include <string>

#include "engine/adverts.h"
#include "engine/engine.h"
#include "engine/load_restore.h"
#include "engine/logger.h"
#include "engine/menus.h"
#include "engine/minigames.h"
#include "engine/utils.h"
#include "flow/text_tasks.h"
#include "runtime/text.h"
#include "save/dialogue_records.h"
#include "save/display_state.h"
#include "save/engine_records.h"
#include "save/flow_records.h"
#include "save/record_table.h"
#include "save/slot.h"
#include "save/stage_lists.h"
#include "save/storage.h"
#include "save/world_records.h"
#include "scene/game_scene.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

// `LoadingGame` holds for the whole load, whichever way it ends.
struct LoadingMark {
  explicit LoadingMark(Engine& e) : e_(e) {
    Log(e_, "LoadingGame=true!!!!!");
    e_.LoadingGame = true;
  }
  ~LoadingMark() { e_.LoadingGame = false; }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;

 private:
  Engine& e_;
};

void SceneTakesPointer(Engine& e, bool on) {
  rt::Node* room = e.curScene ? e.curScene->Movie : nullptr;
  if (!room) return;
  room->MouseEnabled = on;
  room->MouseChildren = on;
}

// The entry readers in the order the load runs them.
constexpr bool (*kEntryReaders[])(Engine&) = {
    LoadSceneGroups,
    LoadSceneStates,
    LoadPlayingMovies,
    LoadMaskedMovies,
    LoadSceneDynVars,
    LoadEngine,
    LoadInventory,
    LoadTerrain,
    LoadItems,
    LoadMovieCharacters,
    LoadWalkingMovieCharacters,
    LoadScenes,
    LoadFriends,
    LoadVoices,
    LoadSortRules,
    LoadTasks,
    LoadBlockAdmin,
    LoadBlocks,
    LoadMinigames,
    LoadMinigameData,
    LoadDataElements,
};

}  // namespace

int LoadGame(Engine& e, std::string_view playerName) {
  e.PlayerFolder = StoredPath(e.GameFolder, playerName);
  // Without a slot there is nothing to continue, and a world neither restored nor filled
  // from the baked tables must not be played.
  ReadSlot(e);
  if (e.nSlotEntries == 0 || !HoldsSavedGame(e, e.SlotBuffer)) {
    Log(e, "CRITICAL ERROR: there is no saved game to continue in " +
               StoredPath(e.PlayerFolder, kSlotFile));
    return 2;
  }
  LoadingMark loading(e);
  HideScreen(e);
  Log(e, "Entra a LoadGame!!!!!!!!!");
  SceneTakesPointer(e, true);
  ResetMinigames(e);
  for (bool (*read)(Engine&) : kEntryReaders)
    if (!read(e)) return 2;

  RestoreWalkPaths(e);
  RestoreInventoryBar(e);
  RestorePopUps(e);
  RestoreSkipIntro(e);
  LoadItemsMouseEvents(e);
  RestoreDialogOptions(e);
  RestoreTimerDisplays(e);
  if (!LoadXFiles(e)) return 2;
  if (e.ScreenTask) ShowScreen(e, *e.ScreenTask);
  rt::Node* keypad = e.RootChild("mcIngresoCodigo");
  // A keypad with code of its own writes the text back as it keeps a typed one.
  if (keypad && keypad->HasOperation("RestoreText")) {
    const rt::Value text(e.TextoIngresoCodigo);
    keypad->Call("RestoreText", std::span<const rt::Value>(&text, 1));
  } else if (rt::Node* code = keypad ? keypad->ChildByName("txtCodigo") : nullptr) {
    if (rt::TextField* field = code->AsText()) field->SetText(e.TextoIngresoCodigo);
  }
  if (e.DialogWindow && e.DialogManager)
    e.DialogWindow->Visible = e.DialogManager->DialogWindowVisible;
  // The window's quit button and help label live outside the rooms' saved clips: they
  // follow the restored lock as a talk's start and end set them.
  LockDialogs(e, e.DialogsLocked);
  // No advert is coming for the advert tasks the game was saved waiting on.
  SettleAdvertsAfterLoad(e);
  SceneTakesPointer(e, false);
  return 0;
}

int UpdateGraphRects(Engine& e) {
  for (int k = 1; k <= e.nScenes; ++k)
    if (GameScene* scene = e.Scenes[k]; scene && UpdateGraphRects(e, *scene) == -2) return -2;
  return 0;
}

}  // namespace eng
