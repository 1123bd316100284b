// Clip tasks. Until they are built, each finishes at once; the caption and graph changes of an item
// already work.
#include "engine/engine.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformMovie(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformFlow(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformMovieItem(Engine& e, Task& t) {
  std::string_view sub =
      t.ItemSubType ? std::string_view(*t.ItemSubType) : std::string_view(t.SubType);
  if (sub == kw::CHANGE_INFO || sub == kw::CHANGE_GRAPH) {
    PerformChangeInfo(e, t);
    if (sub == kw::CHANGE_INFO || t.WaitMode == kw::WAIT) return;
  }
  t.Finish(e);
}

// The clips are resolved when the clip tasks are built; until then a late call finds the
// clip the task holds.
bool ResolveItemMovie(Engine&, Task& t, bool) {
  return t.mcTarget != nullptr;
}
bool ResolveMovie(Engine&, Task& t, bool) {
  return t.CurrentMovie != nullptr;
}

}  // namespace eng
