#include "save/load_game.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "scene/game_scene.h"

namespace eng {
namespace {

std::string SlotFile(std::string_view playerName) {
  return std::string(playerName) + "/slot1.txt";
}

}  // namespace

// Saved games come with the save layer; until then there is nothing to restore.
int LoadGame(Engine&, std::string_view) {
  return 0;
}

void AbortLoadAndExit(Engine& e) {
  StopEngine(e);
}

int UpdateGraphRects(Engine& e) {
  for (int k = 1; k <= e.nScenes; ++k)
    if (GameScene* scene = e.Scenes[k]; scene && UpdateGraphRects(e, *scene) == -2) return -2;
  return 0;
}

// Until the save layer: the slot holds one entry with the frame counter, written in one
// piece, so that a failed write keeps the previous slot and is reported.
int SaveGame(Engine& e, std::string_view playerName) {
  if (e.LocalStorageEnabled) {
    std::string slot = std::string(Engine::SlotEntrySeparator) + "Engine.txt" +
                       Engine::SlotNameSeparator + std::to_string(e.NewVersion) +
                       Engine::SlotEntrySeparator;
    if (!e.Player.GetStorage().Write(SlotFile(playerName), slot)) return kSaveWriteFailed;
  }
  e.NewVersionSaved = e.NewVersion;
  e.AutoSaving = false;
  return kSaved;
}

void GlobalSaveFinishGame(Engine& e) {
  if (e.LocalStorageEnabled) e.Player.GetStorage().Write(SlotFile(Engine::PlayerName), "");
}

// Settings, the log file and the storage folders come with the save layer.
void SaveSettings(Engine&) {}
void SaveLog(Engine&) {}
void OpenStorageFolders(Engine&) {}

}  // namespace eng
