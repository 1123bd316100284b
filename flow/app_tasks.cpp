// Advert, share, test and score tasks. Until they are built, each finishes at once ("DATA" never
// does).
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformRequestAd(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformShowAd(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformFacebookShare(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformTestMode(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformScoreTimer(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformPool(Engine& e, Task& t) {
  t.Finish(e);
}

// "DATA" has no effect and never finishes.
void PerformData(Engine&, Task&) {}

}  // namespace eng
