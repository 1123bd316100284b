// Talk, balloon, screen and menu tasks: each shows something and stays running until the
// thing shown closes it (a dialogue's end, a balloon's time, a screen's button, a menu
// choice), except the panels that finish at once.
#include "flow/text_tasks.h"

#include <exception>
#include <span>
#include <string>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/logger.h"
#include "engine/menus.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "ui/balloons.h"
#include "ui/block_admin.h"
#include "ui/context_menus.h"
#include "ui/phrases.h"

namespace eng {
namespace {

constexpr std::string_view kCancel = "CANCEL";
constexpr std::string_view kCancelMain = "CANCEL_MAIN";
constexpr std::string_view kCancelFree = "CANCEL_FREE";

bool InFreeFlow(const Task& t) {
  return t.Flow && t.Flow->FreeFlow;
}

using taskutil::Expand;

// The current character's head back on its normal look, remembered on its clip.
void NormalExpression(Engine& e, Task& t) {
  SceneItem* character = e.curScene ? e.curScene->CurCharacterItem : nullptr;
  if (character) ApplyExpression(e, t, character->NormalExpresion, true, character);
}

// What `Init` of a screen clip reports: nothing, or its error text.
std::string CallInit(rt::Node& clip, const std::string& label) {
  try {
    rt::Value arg(label);
    rt::Value result = clip.Call("Init", std::span<const rt::Value>(&arg, 1));
    return result.IsText() ? result.AsText() : std::string();
  } catch (const std::exception& ex) {
    return ex.what()[0] ? ex.what() : "the operation failed";
  }
}

Task* HeldTask(const rt::Node* clip) {
  return clip ? clip->GetProp("Task").As<Task>() : nullptr;
}

void LinkTask(rt::Node& clip, Task* task) {
  clip.SetProp("Task", rt::Value(static_cast<rt::Object*>(task)));
}

}  // namespace

void PerformTalk(Engine& e, Task& t) {
  bool free = InFreeFlow(t);
  if (free ? e.mcPopUp2_visible : e.mcPopUp_visible)
    Log(e, free ? "1.HidePopUp desde PerformTalk" : "2.HidePopUp desde PerformTalk");
  // The dialogue takes the balloon: a panel text there ends with its task.
  if (free ? e.mcPopUp2_visible || e.PanelTaskFreeFlow : e.mcPopUp_visible || e.PanelTask)
    ReleasePanelText(e, free);
  RemoveAction(e, "DIALOG_CANCELED");
  LockDialogs(e, t.Talk().LockDialog);
  e.DialogTask = &t;
  ApplyExpression(e, t);
  svc::ShowPointer(e);
  BlockAdmin* manager = e.DialogManager;
  if (!manager) {
    Log(e, "WARNING: there is no dialogue manager yet; the talk task " + t.ID + " ends");
    t.Finish(e);
    return;
  }
  manager->MainMovie = e.curScene ? e.curScene->Personaje : nullptr;
  manager->BlockName = t.Talk().BlockName.value_or("");
  manager->Started = false;
}

void PerformPanel(Engine& e, Task& t) {
  const std::string& sub = t.SubType;
  if (sub == kCancel || sub == kCancelMain || sub == kCancelFree) {
    bool free = sub == kCancelFree || (sub == kCancel && InFreeFlow(t));
    free ? ClosePanelTaskFreeFlow(e, false) : ClosePanelTask(e, false);
    t.Finish(e);
    return;
  }
  if (t.Talk().PhrasePoolName) {
    PhrasePool* pool = FindPhrasePool(e, *t.Talk().PhrasePoolName);
    if (Phrase* phrase = pool ? pool->GetPhrase() : nullptr) {
      t.Expresion = phrase->Expresion;
      t.Position = phrase->Position;
      t.EditTalk().PanelText = phrase->Texto;
    } else {
      Log(e, "WARNING: the phrase pool " + *t.Talk().PhrasePoolName + " of the panel task " + t.ID +
                 " has no phrase; the task's own text is shown");
    }
  }
  if (!t.Position.empty()) {
    if (t.ItemCharacter && t.ItemCharacter->Scene)
      svc::StandCharacter(e, *t.ItemCharacter->Scene, t.ItemCharacter, t.Position, false);
    else if (e.curScene)
      svc::StandCharacter(e, *e.curScene, e.curScene->CurCharacterItem, t.Position, false);
  }
  ApplyExpression(e, t);
  bool speakerless = !t.ItemCharacter && !t.Item && !t.ItemName;
  ShowTaskPopUp(e, t);
  // A later showing speaks with whoever is the current character then. Set after the
  // balloon, which tells the current character's own text apart by the missing name.
  if (speakerless) t.ItemName = std::string(kw::CURRENT_CHARACTER);
  if (sub == kw::ASYNC) t.Finish(e);
}

void PerformScreen(Engine& e, Task& t) {
  const std::string& sub = t.SubType;
  if (sub == kw::END) {
    // The screen of the task that showed it closes with it, so that task's flow goes on.
    if (Task* shown = e.ScreenTask; shown && shown != &t) shown->Finish(e);
    t.Finish(e);
    return;
  }
  if (!sub.empty() && sub != kw::START) {
    Log(e, "WARNING: the screen task " + t.ID + " has the unknown subtype " + sub +
               "; it ends at once");
    t.Finish(e);
    return;
  }
  if (t.Talk().ScreenCloseFrames > 0) {
    t.CurScreenDelay = 0;
    t.State = 10;
  }
  svc::ShowPointer(e);
  ReleasePanelText(e);
  e.ScreenTask = &t;
  bool shown = ShowScreen(e, t);
  if (t.Talk().SaveSceneView && e.curScene) SaveView(e, *e.curScene);
  if (t.Talk().HideInventory) svc::ShowInventory(e, false);
  // Without its clip the screen cannot be closed by anyone: its flow goes on at once.
  if (!shown) t.Finish(e);
}

bool ShowScreen(Engine& e, Task& t) {
  if (t.Talk().ShowBackground) SetVisible(e.RootChild("mcFondo"), true);
  if (rt::Clip* before = e.curMovieScreen; before && before->Visible) {
    before->Visible = false;
    Task* held = HeldTask(before);
    // Unlinked first: the finish of the earlier task must not hide the new screen's
    // backdrop, and must leave the screen slot to this task.
    LinkTask(*before, e.NullTask);
    e.curMovieScreen = nullptr;
    if (held && held != &t) held->Finish(e);
    e.ScreenTask = &t;
  }
  rt::Node* node = e.RootChild(t.MovieName);
  rt::Clip* clip = node ? node->AsClip() : nullptr;
  if (!clip) {
    Log(e, "WARNING: the screen clip " + t.MovieName + " of the task " + t.ID +
               " does not exist; nothing is shown");
    return false;
  }
  e.curMovieScreen = clip;
  LinkTask(*clip, &t);
  std::string label = Expand(e, t.Label, t);
  if (!label.empty()) {
    if (clip->TotalFrames() > 1 && clip->CurrentFrame() != 1) clip->GotoAndStop(1);
    if (clip->HasLabel(label)) {
      clip->GotoAndStop(label);
    } else {
      Log(e, "El Screen: " + clip->Name + " no tiene el label: " + label);
      Log(e, "the clip " + clip->Name + " has no frame labelled " + label);
    }
  }
  if (clip->HasOperation("Init")) {
    std::string error = CallInit(*clip, label);
    if (!error.empty()) {
      Log(e, "Fallo en el Init del Screen: " + clip->Name + " para el label: " + label);
      Log(e, error);
    }
  }
  LinkTask(*clip, &t);
  clip->Visible = true;
  e.LastMovieScreen = clip;
  e.TraceEvent("screen", clip->Name + " " + label);
  return true;
}

void HideScreen(Engine& e) {
  rt::Clip* clip = e.curMovieScreen;
  Task* held = HeldTask(clip);
  if (!clip || !held || !held->HideScreenAtEnd) return;
  clip->Visible = false;
  SetVisible(e.RootChild("mcFondo"), false);
}

void PerformMenuScene(Engine& e, Task& t) {
  svc::ShowPointer(e);
  e.MenuSceneTask = &t;
  ReleasePanelText(e);
  NormalExpression(e, t);
  ShowMenuScene(e, t.Flow ? t.Flow->TargetItem : nullptr, t);
}

void PerformMenuInv(Engine& e, Task& t) {
  svc::ShowPointer(e);
  e.MenuInvTask = &t;
  ReleasePanelText(e);
  NormalExpression(e, t);
  ShowMenuInv(e, t.Flow, t);
}

void PerformXFilesText(Engine& e, Task& t) {
  rt::Node* panel = e.RootChild("mcXFiles");
  if (!panel) {
    Log(e, "WARNING: the text clip mcXFiles does not exist; the text task " + t.ID + " ends");
    t.Finish(e);
    return;
  }
  panel->Alpha = 0;
  panel->Visible = true;
  if (rt::Node* field = panel->ChildByName("txtTexto1"); field && field->AsText())
    field->AsText()->SetText("");
  t.TextoXFilesCurDelay = 0;
  t.curCharXFiles = -1;
  t.CharXFileCurDelay = 0;
  t.State = 10;
}

void ShowSkipIntro(Engine& e) {
  e.ProcessScoreTimer = false;
  SetVisible(e.RootChild("mcSkipIntroText"), true);
  e.SkipIntroVisible = true;
}

void HideSkipIntro(Engine& e) {
  e.ProcessScoreTimer = true;
  SetVisible(e.RootChild("mcSkipIntroText"), false);
  e.SkipIntroVisible = false;
}

void OnSkipIntroClick(Engine& e) {
  e.CharacterAlwaysForward = false;
  e.ProcessScoreTimer = true;
  SetVisible(e.RootChild("mcSkipIntroText"), false);
  SetVisible(e.RootChild("txtVersion"), true);
  e.SkipIntroVisible = false;
  GameScene* scene = e.curScene;
  if (rt::Node* clip = scene ? scene->Personaje : nullptr) {
    std::string normal =
        scene->CurCharacterItem ? scene->CurCharacterItem->NormalExpresion : std::string("Normal");
    clip->SetProp("Expresion", normal);
    rt::Node* head = clip->ChildByName("mcCabeza");
    if (rt::Clip* c = head ? head->AsClip() : nullptr; c && c->HasLabel(normal))
      c->GotoAndStop(normal);
  }
  if (e.DialogTask && e.DialogManager) e.DialogManager->CancelDialog(e);
  SetVisible(e.RootChild("mcXFiles"), false);
  // A flow stopped here may already have queued the next part of the opening; left
  // pending, it would start as that flow ends, in place of the skip flow. So it goes first.
  e.FriendToLunch = nullptr;
  e.curFramesDelay = e.TotalFramesDelay = 0;
  StopAllTasks(e);
  StartFlow(e, e.SkipIntroFlow);
}

}  // namespace eng
