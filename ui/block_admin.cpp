#include "ui/block_admin.h"

#include <string>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "ui/balloons.h"
#include "ui/voices.h"

namespace eng {
namespace {

void HideWindow(BlockAdmin& manager) {
  if (manager.DialogWindow) manager.DialogWindow->Visible = false;
  manager.DialogWindowVisible = false;
}

// The current character looks as it normally does again, unless its look is locked.
void NormalHead(Engine& e) {
  GameScene* scene = e.curScene;
  rt::Node* clip = scene ? scene->Personaje : nullptr;
  SceneItem* item = scene ? scene->CurCharacterItem : nullptr;
  if (!clip || !item || !item->LockedExpresion.empty()) return;
  clip->SetProp("Expresion", item->NormalExpresion);
  rt::Node* head = clip->ChildByName("mcCabeza");
  rt::Clip* headClip = head ? head->AsClip() : nullptr;
  if (headClip && headClip->HasLabel(item->NormalExpresion))
    headClip->GotoAndStop(item->NormalExpresion);
}

}  // namespace

// Lines, options and jumps come with the dialogue subsystem; until then a dialogue starts
// only as far as finding its first block.
void BlockAdmin::Perform(Engine& e) {
  if (Started || BlockName.empty()) return;
  Started = true;
  curBlock = FindBlock(BlockName);
  if (curBlock) return;
  Log(e, "No se encontro el bloque de dialogo: " + BlockName + " se cancelará la tarea");
  BlockName.clear();
  HideWindow(*this);
  if (Task* talk = e.DialogTask) talk->Finish(e);
  StopAllTasks(e);
}

void BlockAdmin::UpdateDelays(Engine&) {}

void BlockAdmin::CancelDialog(Engine& e) {
  Task* talk = e.DialogTask;
  if (!talk) return;
  Block* block = curBlock;
  if (block && block->Voice && block->Voice->CurDialog) block->Voice->CancelDialog(e);
  HideWindow(*this);
  HidePopUp(e, kw::TALK, talk->Flow && talk->Flow->FreeFlow);
  NormalHead(e);
  curBlock = nullptr;
  BlockName.clear();
  AddAction(e, "DIALOG_CANCELED");
  talk->Finish(e);
  if (talk->Flow && (!block || block->EndFlowOnClick)) FinishFlow(e, talk->Flow);
}

void BlockAdmin::GotoNextBlock(Engine&, std::string_view blockName) {
  BlockName = std::string(blockName);
}

// The dialogue blocks are declared with the dialogue subsystem; until then no name
// finds one.
Block* BlockAdmin::FindBlock(std::string_view) const {
  return nullptr;
}

std::string Block::GetJumpBlock(Engine&, std::string_view, std::string_view) {
  return "";
}

void Block::HideOptions(Engine&) {}

void DialogOption::SayNextPhrase(Engine&) {}

}  // namespace eng
