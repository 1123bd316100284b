#include "engine/game_control.h"

#include "app/main_doc.h"
#include "engine/engine.h"
#include "engine/frame_driver.h"
#include "engine/input.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/sound.h"
#include "flow/scheduler.h"
#include "save/load_game.h"
#include "scene/game_scene.h"

namespace eng {

int BeginPlay(Engine& e) {
  e.PrevVolume = e.Player.Sound().MasterVolume();
  for (const char* name : {"mcGameLoader", "mcComenzar"})
    if (rt::Node* n = e.RootChild(name)) n->Visible = false;
  if (UpdateGraphRects(e) == -2) return -2;
  if (!e.ContinueGame) {
    e.NewVersion = 0;
    StartGame(e);
    if (e.SoundEffectsEnabled) SetRootVolume(e, 1);
  } else {
    // The pause snapshot, the music and the mouse-down handler of a continued game come
    // with the pause control.
    e.Player.Sound().SetMasterVolume(0);
    if (e.SoundEffectsEnabled) SetRootVolume(e, 1);
    RestartGame(e);
    e.ContinueGame = false;
  }
  e.GameState = Engine::GAME_PLAYING;
  return 0;
}

void StartGame(Engine& e) {
  // Hover state, disguises and the start sort come with their subsystems.
  GameScene* scene = e.StartSceneName ? FindScene(e, *e.StartSceneName) : nullptr;
  if (!scene) {
    Log(e, "FATAL ERROR!!!!!!!!!! ....Startgame ... no hay StartSceneName!!!");
    return;
  }
  e.curScene = scene;
  e.TraceEvent("scene", scene->Name);
  Start(e, *scene, !scene->AmbientalSound.empty());
  if (scene->HasStartFriend)
    StartFlow(e, scene->StartFriend);
  else
    e.MouseBlocked = false;
  Log(e, "1.Cambiamos frameRate a Main.InitialFrameRate");
  e.Player.SetFrameRate(e.TheMain.InitialFrameRate);
}

void StopEngine(Engine& e) {
  DetachFrameDriver(e);
  RemoveMouseListeners(e);
  e.Player.Stage().RemoveEventListener(rt::EventType::KeyDown, OnKeyDownKey(e));
  e.GameOver = true;
  SetAllBlocked(e, true);
}

void SetAllBlocked(Engine& e, bool blocked) {
  e.WalkBlocked = e.MenuSceneBlocked = e.InventoryBlocked = blocked;
  e.SceneDragBlocked = e.InventoryDragBlocked = blocked;
  for (std::string* list :
       {&e.EnabledMenuItems, &e.DisabledMenuItems, &e.DraggableItems, &e.NotDraggableItems,
        &e.EnabledSceneDragItems, &e.DisabledSceneDragItems, &e.EnabledInventoryDragItems,
        &e.DisabledInventoryDragItems})
    list->clear();
}

// The pause and its resume come with the pause control.
void RestartGame(Engine& e) {
  e.GameState = Engine::GAME_PLAYING;
}
void RemoveMouseListeners(Engine&) {}
void OnPauseGameClick(Engine&) {}

}  // namespace eng
