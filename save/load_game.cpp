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
#include "scene/scene_item.h"
#include "scene/walk_grid.h"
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

// A slot whose records each read but leave no world to play in: edited by hand, since every
// change of the stored bytes breaks their checksum. The game's own saves always have a
// current scene, and in a room with characters its current character on the room's floor.
bool WorldFits(Engine& e) {
  GameScene* scene = e.curScene;
  if (!scene) return NotFit(e, "Engine.txt", "curScene", "the saved game has no current scene");
  const RecordPlace place{"Scenes.txt", scene->Index};
  const rt::Node* character = scene->Personaje;
  bool hasCharacters = false;
  for (int k = 1; k <= scene->nItems && !hasCharacters; ++k)
    hasCharacters =
        scene->Items[static_cast<size_t>(k)] && scene->Items[static_cast<size_t>(k)]->IsCharacter;
  if (!hasCharacters) return true;  // a room without characters has no current one
  if (!scene->CurCharacterItem || !character)
    return NotFit(e, place, "CurCharacterItem", "the current scene has no current character");
  const Grid& floor = scene->TerrainMap;
  if (floor.Rows == 0 || floor.Cols == 0) return true;
  const Cell cell = PointToCell(*scene, character->X, character->Y);
  if (floor.Inside(cell.Row, cell.Col) && floor.Walkable(cell.Row, cell.Col)) return true;
  return NotFit(e, place, "CurCharacterItem",
                "the current character " + character->Name + " stands off the room's floor, at " +
                    std::to_string(cell.Row) + "," + std::to_string(cell.Col));
}

}  // namespace

int LoadGame(Engine& e, std::string_view playerName) {
  e.PlayerFolder = StoredPath(e.GameFolder, playerName);
  // Without a slot there is nothing to continue, and a world neither restored nor filled
  // from the baked tables must not be played.
  ReadSlot(e);
  // The slot's text and the copies of its entries are let go once they are read, for the
  // rest of the game and its next save.
  const SlotTextForgetter forget{e};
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
  if (!WorldFits(e)) return 2;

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
