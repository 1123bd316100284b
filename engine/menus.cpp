#include "engine/menus.h"

#include <string>

#include "engine/engine.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"
#include "ui/tips.h"

namespace eng {
namespace {

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

// Puts a character clip's head on the item's locked expression, else on the clip's own.
void RefreshHead(rt::Node& clip) {
  auto* item = clip.GetProp("Parent").As<SceneItem>();
  rt::Node* headNode = clip.ChildByName("mcCabeza");
  rt::Clip* head = headNode ? headNode->AsClip() : nullptr;
  if (!item || !head) return;
  std::string label =
      !item->LockedExpresion.empty() ? item->LockedExpresion : clip.GetProp("Expresion").AsText();
  int frame = label.empty() ? 0 : head->FrameOfLabel(label);
  // A label the head lacks is skipped; a head already on it is left alone so that its
  // frame actions do not run again every frame.
  if (frame > 0 && head->CurrentFrame() != frame) head->GotoAndStop(label);
}

void RefreshHeadsIn(Engine& e, GameScene& scene, bool onlyItsCharacters) {
  if (!scene.Movie) return;
  for (int k = 1; k <= e.nMovieCharacters; ++k) {
    MovieCharacter* mc = e.MovieCharacters[k];
    if (!mc) continue;
    if (onlyItsCharacters && !(mc->CurrentScene && mc->CurrentScene->Name == scene.Name)) continue;
    if (rt::Node* clip = scene.Movie->ChildByName(mc->MovieName)) RefreshHead(*clip);
  }
}

}  // namespace

// The controls' handlers come with the engine menus.
void SetupOptionButton(Engine&, rt::Node*, int, int, int) {}
void SetupMenuOption(Engine&, rt::Node*, int, int, int) {}
void SetupVerbButton(Engine&, rt::Node*) {}

void InitDialogOptionFrames(Engine& e) {
  if (!e.DialogManager) return;
  e.DialogManager->OptionFrame1 = 3;
  e.DialogManager->OptionFrame2 = 4;
}

void CheckDragHover(Engine& e) {
  if (e.curFlowFriend) return;
  if (e.Inventory->Dragging) {
    if (!e.TouchMode) CheckDragTarget(e);
  } else if (!Shows(e.RootChild("mcPopUp"))) {
    CheckBoxRollOver(e);
  }
}

void ProcessDialogs(Engine& e) {
  if (e.DialogManager && e.DialogTask) e.DialogManager->Perform(e);
}

void ProcessTips(Engine& e) {
  if (e.TipsManager) e.TipsManager->UpdateTips(e);
}

void RefreshCharacterHeads(Engine& e) {
  if (e.DialogTask || !e.curScene) return;
  RefreshHeadsIn(e, *e.curScene, true);
  GameScene* prev = e.PrevScene;
  if (prev && prev != e.curScene && prev->Movie && prev->Movie->Alpha > 0)
    RefreshHeadsIn(e, *prev, false);
}

}  // namespace eng
