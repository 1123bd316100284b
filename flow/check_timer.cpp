// The countdown of a timer check: whole seconds of 26 frames, shown as "mm:ss" in the
// timer clip's text field "txtTimer".
#include <cmath>
#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "flow/event_checks.h"
#include "flow/task.h"
#include "runtime/text.h"

namespace eng {
namespace {

constexpr int kLastFrameOfSecond = 25;   // frames 0 .. 25 make one second
constexpr double kBorrowedAlpha = 0.35;  // the test build's stand-in display

std::string TwoDigits(int n) {
  return (n <= 9 && n >= 0 ? "0" : "") + std::to_string(n);
}

void ShowTime(Task& check) {
  rt::Node* field =
      check.Event().mcTimer ? check.Event().mcTimer->ChildByName("txtTimer") : nullptr;
  if (field && field->AsText()) field->AsText()->SetText(TimerText(check));
}

int WholeSeconds(double seconds) {
  return std::isfinite(seconds) ? static_cast<int>(std::floor(seconds + 0.5)) : 0;
}

}  // namespace

void ResetTimer(Engine&, Task& check) {
  check.TimerCounter = WholeSeconds(check.Event().TimerSeconds);
  check.TimerFrameCounter = 0;
  check.TimerState = "S";
}

void StartTimer(Engine& e, Task& check) {
  check.TimerCounter = WholeSeconds(check.Event().TimerSeconds);
  check.TimerFrameCounter = 0;
  // In the test build a timer without a display of its own shows faintly in the root's.
  if (e.TheMain.TestVersion && !check.Event().mcTimer) {
    rt::Node* borrowed = check.EditEvent().mcTimer = e.RootChild("mcTimer");
    if (borrowed) borrowed->Alpha = kBorrowedAlpha;
  }
  if (rt::Node* timer = check.Event().mcTimer) {
    timer->Visible = true;
    ShowTime(check);
  }
  check.TimerState = "E";
}

void PauseTimer(Engine&, Task& check) {
  check.TimerState = "P";
}

void ResumeTimer(Engine&, Task& check) {
  check.TimerState = "E";
}

void StopTimer(Engine&, Task& check) {
  check.TimerState = "S";
  rt::Node* timer = check.Event().mcTimer;
  if (!timer) return;
  timer->Visible = false;
  if (timer->Alpha < 1) {  // a borrowed display goes back as it was
    timer->Alpha = 1;
    check.EditEvent().mcTimer = nullptr;
  }
}

void TickTimer(Engine&, Task& check) {
  if (check.TimerState != "E" || check.TimerCounter <= 0) return;
  if (check.TimerFrameCounter < kLastFrameOfSecond) {
    ++check.TimerFrameCounter;
    return;
  }
  check.TimerFrameCounter = 0;
  --check.TimerCounter;
  ShowTime(check);
}

std::string TimerText(const Task& check) {
  int minutes = static_cast<int>(std::floor(check.TimerCounter / 60.0));
  int seconds = check.TimerCounter - 60 * minutes;
  return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

}  // namespace eng
