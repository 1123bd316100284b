/*
 * Turns clicks on scene verbs, inventory options and dialogue rows into what they stand for: a
 * task launch, a drag or a step of the conversation. The Setup functions hang listeners on the
 * clips and keep an option's index as a property, which the click handlers read back. Verb and
 * inventory clicks find their task in the "Task" property of the menu clip around the control, so
 * it must be set before the click; dialogue clicks go to the manager's current block instead. The
 * rest runs once per frame and keeps drag hover, dialogue, tips and the characters' heads up to
 * date.
 */
#include "engine/menus.h"

#include <cmath>
#include <string>

#include "engine/actions.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "scene/disguises.h"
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

// Sends a clip to a label it has; a missing label is skipped.
void GotoLabelIfAny(rt::Node* n, const std::string& label) {
  rt::Clip* c = n ? n->AsClip() : nullptr;
  if (c && !label.empty() && c->FrameOfLabel(label) > 0) c->GotoAndStop(label);
}

// Puts a character clip's head on the item's locked expression, else on the clip's own.
void RefreshHead(rt::Node& clip) {
  // This is the property named "Parent", which holds the scene item, not the display parent that
  // Parent() returns.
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
  // Character slots count from 1, and an empty slot is skipped.
  for (int k = 1; k <= e.nMovieCharacters; ++k) {
    MovieCharacter* mc = e.MovieCharacters[k];
    if (!mc) continue;
    // Scenes are matched by name, so a character without a current scene is left out. With the
    // flag off, any character whose clip is found in the scene's movie is refreshed, wherever it
    // is now.
    if (onlyItsCharacters && !(mc->CurrentScene && mc->CurrentScene->Name == scene.Name)) continue;
    if (rt::Node* clip = scene.Movie->ChildByName(mc->MovieName)) RefreshHead(*clip);
  }
}

// The task that opened a menu is kept on the menu clip.
Task* MenuTask(rt::Node* control) {
  rt::Node* menu = control ? control->Parent() : nullptr;
  return menu ? menu->GetProp("Task").As<Task>() : nullptr;
}

// Stands the character clip toward a facing, mirrored by its lateral art's own side.
void StandToward(rt::Clip& clip, const MovieCharacter* mc, const std::string& facing) {
  // Without a character record the clip counts as having a single lateral pose whose art faces
  // left.
  bool single = !mc || mc->SingleLateral;
  bool artFacesRight = mc && mc->LateralSide == "RIGHT";
  // The sign is dropped first, so a clip that is already mirrored does not flip back on a second
  // call. With ScaleX -0.8 and art that faces right, RIGHT gives 0.8 and LEFT gives -0.8.
  double scale = std::fabs(clip.ScaleX);
  if (facing == "BACK" || facing == "FRONT") {
    clip.ScaleX = scale;
    clip.GotoAndStop(facing == "BACK" ? "Stand_Back" : "Stand_Front");
  } else if (facing == "RIGHT") {
    clip.GotoAndStop(single ? "Stand_Lateral" : "Stand_Lateral_D");
    clip.ScaleX = artFacesRight ? scale : -scale;
  } else if (facing == "LEFT") {
    clip.GotoAndStop(single ? "Stand_Lateral" : "Stand_Lateral_I");
    clip.ScaleX = artFacesRight ? -scale : scale;
  }
  clip.SetProp("IsPlaying", false);
}

// Adding and removing must pass the same key; the engine's address serves for both, so removal
// finds the listeners that setup added.
const void* ListenerKey(const Engine& e) {
  return &e;
}

}  // namespace

void SetupVerbButton(Engine& e, rt::Node* hotSpot) {
  if (!hotSpot) return;
  hotSpot->AddEventListener(
      rt::EventType::Click, [&e, hotSpot](rt::Event&) { OnVerbClick(e, hotSpot); }, ListenerKey(e));
}

void SetupMenuOption(Engine& e, rt::Node* option, int overFrame, int outFrame, int index) {
  if (!option) return;
  option->SetProp("OverFrame", overFrame);
  option->SetProp("OutFrame", outFrame);
  option->SetProp("OptionIndex", index);
  option->ButtonMode = true;
  option->MouseChildren = false;
  option->AddEventListener(
      rt::EventType::Click, [&e, option](rt::Event&) { OnMenuOptionClick(e, option); },
      ListenerKey(e));
}

void SetupOptionButton(Engine& e, rt::Node* row, int overFrame, int outFrame, int index) {
  if (!row) return;
  row->SetProp("OverFrame", overFrame);
  row->SetProp("OutFrame", outFrame);
  if (index > 0) row->SetProp("OptionIndex", index);  // else the dialogue manager numbers it
  // In touch mode just the linked button listens, and a row without one cannot be clicked. The
  // click handler then has to find the row from the button.
  if (e.TouchMode) {
    rt::Node* button = row->GetProp("mcButton").AsNode();
    if (!button) return;
    button->ButtonMode = true;
    button->AddEventListener(
        rt::EventType::Click, [&e, button](rt::Event&) { OnOptionClick(e, button); },
        ListenerKey(e));
    return;
  }
  // Over and out only rewrite the row's text, which the dialogue manager draws.
  row->AddEventListener(
      rt::EventType::RollOver, [](rt::Event&) {}, ListenerKey(e));
  row->AddEventListener(
      rt::EventType::RollOut, [](rt::Event&) {}, ListenerKey(e));
  row->AddEventListener(
      rt::EventType::Click, [&e, row](rt::Event&) { OnOptionClick(e, row); }, ListenerKey(e));
  row->ButtonMode = true;
  row->MouseChildren = false;
}

// Mirrors the two branches of SetupOptionButton, so TouchMode must have the same value here as at
// setup; otherwise the listeners stay on the other clip.
void RemoveOptionListeners(Engine& e, rt::Node* row, rt::Node* button) {
  if (e.TouchMode) {
    if (button) button->RemoveEventListener(rt::EventType::Click, ListenerKey(e));
    return;
  }
  if (!row) return;
  for (rt::EventType t : {rt::EventType::RollOver, rt::EventType::RollOut, rt::EventType::Click})
    row->RemoveEventListener(t, ListenerKey(e));
}

void InitDialogOptionFrames(Engine& e) {
  if (!e.DialogManager) return;
  e.DialogManager->OptionFrame1 = 3;
  e.DialogManager->OptionFrame2 = 4;
}

// Brings the character back to its normal expression and turns it to the target before the verb's
// task is launched. The menu's task finishes even if the hot spot's name matches no verb.
void OnVerbClick(Engine& e, rt::Node* hotSpot) {
  Task* task = MenuTask(hotSpot);
  if (!task) {
    Log(e, "WARNING: a verb of the scene menu was used while the menu had no task");
    return;
  }
  GameScene* scene = e.curScene;
  rt::Node* character = scene ? scene->Personaje : nullptr;
  SceneItem* item = scene ? scene->CurCharacterItem : nullptr;
  rt::Node* head = character ? character->ChildByName("mcCabeza") : nullptr;
  std::string normal = item ? item->NormalExpresion : std::string("Normal");
  if (character) {
    GotoLabelIfAny(head, normal);
    // RefreshHead reads this property when no expression is locked, so without it the frame pass
    // would put the head back on the old expression.
    character->SetProp("Expresion", normal);
    Friend* flow = task->Flow;
    std::optional<std::string> facing =
        GetFacingToTarget(e, character, flow ? flow->TargetItem : nullptr);
    rt::Clip* clip = character->AsClip();
    // A frozen item keeps its pose, though its expression has already been reset above. With no
    // flow or no target clip there is no facing, and so no turn.
    if (facing && clip && task->Talk().TurnToTarget && !(item && item->Frozen)) {
      MovieCharacter* mc = FindMovieCharacter(e, character->Name);
      StandToward(*clip, mc, *facing);
    }
    GotoLabelIfAny(head, normal);
  }
  const std::string& name = hotSpot->Name;
  if (name == "mcMouth" || name == "mcTouchMouth")
    task->LaunchTask(e, task->Talk().MouthTask);
  else if (name == "mcHand" || name == "mcTouchHand")
    task->LaunchTask(e, task->Talk().HandTask);
  else if (name == "mcEye" || name == "mcTouchEye")
    task->LaunchTask(e, task->Talk().EyeTask);
  task->Finish(e);
  if (character)
    if (MovieCharacter* mc = FindMovieCharacter(e, character->Name); mc && mc->nDisfraces > 0)
      ApplyDisfraces(e, *mc);
}

void OnMenuOptionClick(Engine& e, rt::Node* option) {
  Task* task = MenuTask(option);
  if (!task) return;
  int index = static_cast<int>(option->GetProp("OptionIndex").AsNumber());
  if (MenuOption* entry = At(task->MenuOptions, index)) {
    // The drag keyword stands in the place of a task name and picks up the flow's movie instead of
    // launching anything.
    if (entry->TargetTask == kw::DRAG)
      StartDrag(e, task->Flow ? task->Flow->DragMovie : nullptr, true);
    else
      task->LaunchTask(e, entry->TargetTask);
  }
  // Reached also when the index has no entry, so the click still ends the menu's task.
  task->Finish(e);
}

void OnOptionClick(Engine& e, rt::Node* clicked) {
  if (!clicked) return;
  rt::Node* row = clicked;
  if (!clicked->ChildByName("txtOpcion")) {
    // A button "mcOption1Button" stands for the row "mcOption1" beside it.
    rt::Node* parent = clicked->Parent();
    // The first nine characters are the row's name, which holds for row numbers of one digit.
    row = parent ? parent->ChildByName(clicked->Name.substr(0, 9)) : nullptr;
  }
  if (!row) return;
  ChooseDialogOption(e, static_cast<int>(row->GetProp("OptionIndex").AsNumber()));
}

// Carries out a choice in a fixed order: mark it, queue its action, then end the talk, jump to
// another block or say the option's next phrase.
void ChooseDialogOption(Engine& e, int index) {
  BlockAdmin* manager = e.DialogManager;
  Block* block = manager ? manager->curBlock : nullptr;
  if (!block) return;
  // Options are paged by three, with pages and rows counted from 1: row 1 on page 2 is option 3 *
  // (2 - 1) + 1 = 4.
  DialogOption* option = At(block->OptionList, 3 * (block->OptionPage - 1) + index);
  if (!option) {
    Log(e, "WARNING: the dialogue has no option " + std::to_string(index));
    return;
  }
  if (option->OnlyOnce && option->Used) return;  // a once-only choice is gone
  block->MessageSelected = option->OptionText;
  if (option->OnlyOnce) option->Used = true;
  if (!option->Action.empty()) AddAction(e, option->Action);
  // Either flag ends the talk, and the return keeps the jump below from opening another block. The
  // action queued above is kept.
  if (option->EndDialog || block->EndDialog) {
    block->HideOptions(e);
    block->ResetCounters();
    manager->EndConversation(e);
    return;
  }
  // A conditional jump wins; the option's plain next block is used only when the jump gives no
  // name.
  std::string next = block->GetJumpBlock(e, option->JumpCondition, option->JumpBlock);
  if (next.empty()) next = option->NextBlockName;
  if (!next.empty()) {
    block->HideOptions(e);
    manager->GotoNextBlock(e, next);
  } else if (!Shows(e.RootChild("mcPanel"))) {
    option->SayNextPhrase(e);
  }
}

void LockDialogs(Engine& e, bool locked) {
  e.DialogsLocked = locked;
  rt::Node* window = e.DialogWindow;
  if (!window) return;
  // Both language buttons are hidden first, so that unlocking shows just the one for the current
  // language.
  SetVisible(window->ChildByName("btnQuitDialogEnglish"), false);
  SetVisible(window->ChildByName("btnQuitDialogSpanish"), false);
  SetVisible(window->ChildByName("mcDialogHelp"), !locked);
  if (!locked)
    SetVisible(window->ChildByName("btnQuitDialog" + e.TheMain.RootVar("Language").AsText()), true);
}

std::optional<std::string> GetFacingToTarget(Engine& e, rt::Node* character,
                                             const SceneItem* target) {
  rt::Node* clip = target ? target->mc : nullptr;
  if (!clip) return std::nullopt;
  // The base marker is preferred, then the graphic, so that the rest of the clip does not widen
  // the bounds used for facing.
  rt::Node* marker = clip->ChildByName("mcBase");
  if (!marker) marker = clip->ChildByName("mcGraph");
  return GetFacingToTarget(e, character, marker ? marker : clip);
}

// Places the character's origin against the target's bounds on each axis, with Y growing downward.
// The answer is the side to look toward: a character left of the target faces RIGHT, one above it
// faces FRONT.
std::optional<std::string> GetFacingToTarget(Engine& e, rt::Node* character, rt::Node* target) {
  if (!character || !target) return std::nullopt;
  rt::Rect r = target->GetBounds(e.Player.Root());
  rt::Point p = character->LocalToGlobal({0, 0});
  double left = r.Left(), right = r.Right(), top = r.Top(), bottom = r.Bottom();
  int h = p.X < left ? -1 : p.X > right ? 1 : 0;  // left of, inside, right of
  int v = p.Y < top ? -1 : p.Y > bottom ? 1 : 0;  // above, inside, below
  // Inside the bounds the target's middle decides: an origin above it gives FRONT, one on or below
  // it BACK.
  if (h == 0 && v == 0) return top + r.Height / 2 > p.Y ? "FRONT" : "BACK";
  if (v == 0) return h < 0 ? "RIGHT" : "LEFT";
  if (h == 0) return v < 0 ? "FRONT" : "BACK";
  // At a corner the larger distance decides; a tie gives the vertical answer.
  double dx = std::fabs(p.X - (h < 0 ? left : right));
  // For bounds of X 100 to 200 and Y 50 to 90, an origin at (60, 120) has dx 40 and dy 30 and
  // gives RIGHT; at (70, 120) both are 30 and the tie gives BACK.
  double dy = std::fabs(p.Y - (v < 0 ? top : bottom));
  if (dx > dy) return h < 0 ? "RIGHT" : "LEFT";
  return v < 0 ? "FRONT" : "BACK";
}

// Does nothing while a flow is current. A drag takes the place of the box rollover check, and in
// touch mode it is not checked here.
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
  // Heads are left alone during a dialogue.
  if (e.DialogTask || !e.curScene) return;
  RefreshHeadsIn(e, *e.curScene, true);
  GameScene* prev = e.PrevScene;
  // The previous scene is refreshed as long as it is not fully transparent, and without the scene
  // filter, since its characters may already belong to the current one.
  if (prev && prev != e.curScene && prev->Movie && prev->Movie->Alpha > 0)
    RefreshHeadsIn(e, *prev, false);
}

}  // namespace eng
