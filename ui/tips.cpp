/*
 * Moves the hint button from a waiting look with a bar to an active one, with one UpdateTips call
 * per frame. The counter runs only while a waiting look is visible. Whether the button is offered
 * depends on the counter, the main flow and the number of hints given. GetNextTip picks the text,
 * and Init turns it into a frame label of the tips screen.
 */
#include "ui/tips.h"

#include <cmath>

#include "engine/document.h"
#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "runtime/clip.h"

namespace eng {
namespace {

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

}  // namespace

Tips::Tips(Engine& e, int maxTips, double minutes) {
  TipsScreen = e.RootChild("mcTips");
  TipButton = e.RootChild("mcTipButton");
  if (!TipsScreen) {
    Log(e, "NO SE HA ENCONTRADO EL MOVIE: mcTips");
    return;
  }
  if (!TipButton) {
    Log(e, "NO SE HA ENCONTRADO EL MOVIE: mcTipButton");
    return;
  }
  // Set only with both clips at hand; without it the frame step returns at once.
  ready_ = true;
  if (rt::Node* bar = ButtonPart("mcProgressTip")) ProgressFullWidth = bar->Width();
  MaxTips = maxTips;
  TipMinutes = minutes;
  TipsScreen->Visible = false;
  if (rt::Clip* clip = TipsScreen->AsClip()) clip->GotoAndStop(1);
  for (const char* name : {"mcProgressTip", "mcProgressTipBorder", "mcShowTipDisabledSpanish",
                           "mcShowTipDisabledEnglish", "btnShowTipSpanish", "btnShowTipEnglish"})
    SetVisible(ButtonPart(name), false);
  // The default 2 minutes make 3000 frames; the counter starts there, so the first hint needs no
  // wait.
  TipFrames = static_cast<int>(25 * 60 * TipMinutes);
  TipCounter = TipFrames;
  TipsStopped = false;
}

rt::Node* Tips::ButtonPart(std::string_view name) const {
  return TipButton ? TipButton->ChildByName(name) : nullptr;
}

std::string Tips::Language(const Engine& e) const {
  return e.TheMain.RootVar("Language").AsText();
}

void Tips::AddTip(Engine& e, std::string_view id, std::string_view spanish,
                  std::string_view english, std::string_view action, std::string_view action2) {
  Tip* tip = e.Make<Tip>();
  tip->TipID = std::string(id);
  tip->TextSpanish = std::string(spanish);
  tip->TextEnglish = std::string(english);
  tip->Action = std::string(action);
  // Repeating the action spares GetNextTip a test for a missing one.
  tip->Action2 = std::string(action2.empty() ? action : action2);
  Register(TipList, nTips, tip);
}

void Tips::HideActiveButtons(Engine&) {
  SetVisible(ButtonPart("btnShowTipSpanish"), false);
  SetVisible(ButtonPart("btnShowTipEnglish"), false);
  TipButtonShown = false;
}

void Tips::HideDisabledButtons(Engine&) {
  SetVisible(ButtonPart("mcShowTipDisabledSpanish"), false);
  SetVisible(ButtonPart("mcShowTipDisabledEnglish"), false);
}

void Tips::ShowDisabledButton(Engine& e) {
  HideDisabledButtons(e);
  SetVisible(ButtonPart("mcShowTipDisabled" + Language(e)), true);
}

void Tips::ShowActiveButton(Engine& e) {
  HideActiveButtons(e);
  if (nTipsGiven >= MaxTips) return;
  SetVisible(ButtonPart("btnShowTip" + Language(e)), true);
  TipButtonShown = true;
  SetVisible(ButtonPart("mcProgressTip"), false);
  SetVisible(ButtonPart("mcProgressTipBorder"), false);
  // The disabled look stays on beside the active one: UpdateTips stops early without it and could
  // no longer hide the button when a flow starts.
  ShowDisabledButton(e);
}

void Tips::StopTips(Engine& e) {
  TipsStopped = true;
  HideDisabledButtons(e);
  HideActiveButtons(e);
}

void Tips::ShowTipButton() {
  SetVisible(TipButton, true);
}
void Tips::HideTipButton() {
  SetVisible(TipButton, false);
}

void Tips::UpdateTips(Engine& e) {
  if (!ready_) return;
  rt::Node* bar = ButtonPart("mcProgressTip");
  rt::Node* border = ButtonPart("mcProgressTipBorder");
  // StopTips leaves the bar alone; it goes here on the next step.
  if (TipsStopped && Shows(bar)) {
    SetVisible(bar, false);
    SetVisible(border, false);
  }
  if (nTipsGiven > MaxTips || Shows(TipsScreen)) return;
  if (nTipsGiven == MaxTips) {
    ++nTipsGiven;  // from now on the step does nothing
    HideActiveButtons(e);
    return;
  }
  if (!Shows(ButtonPart("mcShowTipDisabledSpanish")) &&
      !Shows(ButtonPart("mcShowTipDisabledEnglish")))
    return;
  if (TipCounter < TipFrames) {
    ++TipCounter;
    if (!Shows(bar) && !TipsStopped) {
      SetVisible(bar, true);
      SetVisible(border, true);
    }
    // A full width of 120 at 750 of 3000 frames gives 30.
    if (bar && TipFrames > 0) bar->SetWidth(std::floor(ProgressFullWidth * TipCounter / TipFrames));
  }
  // A running main flow hides the button but does not undo the wait: the counter keeps its value,
  // so the button can return when the flow ends.
  if (e.curFlowFriend) {
    if (TipButtonShown) HideActiveButtons(e);
  } else if (!TipButtonShown && TipCounter >= TipFrames && !TipsStopped) {
    ShowActiveButton(e);
  } else if (TipButtonShown && TipCounter < TipFrames) {
    HideActiveButtons(e);
  }
}

std::string Tips::GetNextTip(Engine& e) {
  // The first hint with neither action set wins; when none is left, CurTipIndex keeps its old
  // value.
  for (int k = 1; k <= nTips; ++k) {
    Tip* tip = TipList[k];
    if (HasAction(e, tip->Action) || HasAction(e, tip->Action2)) continue;
    CurTipIndex = k;
    return Language(e) == "Spanish" ? tip->TextSpanish : tip->TextEnglish;
  }
  return NoMoreTips;
}

void Tips::Init(Engine& e) {
  CurTipText = GetNextTip(e);
  // The order of the tests counts: a repeated text skips the confirmation, and until a hint has
  // been given the intro comes even when none is due.
  const char* label = CurTipText == LastTipText  ? "ShowTip"
                      : nTipsGiven == 0          ? "TipIntro"
                      : CurTipText == NoMoreTips ? "ShowTip"
                                                 : "ConfirmTip";
  if (rt::Clip* clip = TipsScreen ? TipsScreen->AsClip() : nullptr) clip->GotoAndStop(label);
}

void Tips::RequestTip(Engine& e) {
  if (e.curFlowFriend) return;
  const std::optional<std::string>& name = e.TheMain.TipsFlow;
  // A root without a flow name skips the loop and ends in the warning.
  for (int k = 1; name && k <= e.nFriends; ++k)
    if (Friend* flow = At(e.Friends, k); flow && flow->Name == *name) {
      StartFlow(e, flow);
      return;
    }
  Log(e, "WARNING: there is no tips flow " + name.value_or("") + " to start");
}

}  // namespace eng
