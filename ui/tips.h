// Tips: hints offered after a wait. The hint button "mcTipButton" fills a progress bar over
// some minutes of play and turns into an active button when it is full; the tips screen
// "mcTips" gives the first hint still due. A hint stops being due once one of its two
// actions is set, and the player may take only so many. No room of this game adds one, so
// the object (made on the first `AddTip`) never exists in play.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;

struct Tip : rt::Object {
  std::string TipID;  // kept, not read
  std::string TextSpanish;
  std::string TextEnglish;  // every language but Spanish
  std::string Action, Action2;
};

struct Tips : rt::Object {
  static constexpr const char* NoMoreTips = "NO_MORE_TIPS";

  // Takes the root's "mcTips" and "mcTipButton"; without either it logs the missing one and
  // stays inert.
  explicit Tips(Engine& e, int maxTips = 3, double minutes = 2);

  rt::Node* TipsScreen = nullptr;
  rt::Node* TipButton = nullptr;
  double ProgressFullWidth = 0;  // the width of a full bar
  int MaxTips = 3;
  double TipMinutes = 2;
  int TipFrames = 0;   // 25 x 60 x `TipMinutes`
  int TipCounter = 0;  // frames waited; starts full
  bool TipButtonShown = false;
  bool TipsStopped = false;
  int nTipsGiven = 0;
  std::string LastTipText, CurTipText;
  int CurTipIndex = 0;
  std::vector<Tip*> TipList{nullptr};  // 1-based, in the order added
  int nTips = 0;

  // Appends a hint; a missing second action is the first.
  void AddTip(Engine& e, std::string_view id, std::string_view spanish, std::string_view english,
              std::string_view action, std::string_view action2 = {});
  // The per-frame step: the bar fills while a waiting look shows and no tips screen is open;
  // the active button shows, once the wait is over, only between flows.
  void UpdateTips(Engine& e);
  // The text of the first hint still due, or "NO_MORE_TIPS".
  std::string GetNextTip(Engine& e);
  // Sends the tips screen to the frame for the next hint.
  void Init(Engine& e);
  // Starts the root's tips flow as the main flow when none runs.
  void RequestTip(Engine& e);

  void ShowActiveButton(Engine& e);
  void HideActiveButtons(Engine& e);
  void ShowDisabledButton(Engine& e);
  void HideDisabledButtons(Engine& e);
  void StopTips(Engine& e);
  void ShowTipButton();
  void HideTipButton();

 private:
  rt::Node* ButtonPart(std::string_view name) const;
  std::string Language(const Engine& e) const;
  bool ready_ = false;  // made with both clips
};

}  // namespace eng
