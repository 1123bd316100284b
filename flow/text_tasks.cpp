// Talk, balloon, screen and menu tasks. Until the balloons, the dialogue manager and the
// screens take these tasks over, each finishes at once, so that its flow goes on.
#include "flow/text_tasks.h"

#include "engine/engine.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformTalk(Engine& e, Task& t) {
  t.Finish(e);
}
void PerformPanel(Engine& e, Task& t) {
  t.Finish(e);
}
void PerformScreen(Engine& e, Task& t) {
  t.Finish(e);
}
void PerformMenuScene(Engine& e, Task& t) {
  t.Finish(e);
}
void PerformMenuInv(Engine& e, Task& t) {
  t.Finish(e);
}
void PerformXFilesText(Engine& e, Task& t) {
  t.Finish(e);
}

void HidePopUp(Engine& e, std::string_view source, bool freeFlow) {
  const std::string& shown = freeFlow ? e.LastPopUpSourceFreeFlow : e.LastPopUpSource;
  if (shown == kw::PANEL && source != kw::PANEL) return;
  // A panel's own request also expires its display time, so the time-out will not fire.
  if (source == kw::PANEL) {
    if (freeFlow)
      e.curDelayTextoFreeFlow = e.curDelayFreeFlow + 1;
    else
      e.curDelayTexto = e.curDelay + 1;
  }
  HidePopUpNow(e, freeFlow);
}

void HidePopUpNow(Engine& e, bool freeFlow) {
  if (rt::Node* balloon = e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp")) balloon->Visible = false;
  if (freeFlow) {
    e.mcPopUp2_visible = false;
    e.LastPopUpSourceFreeFlow.clear();
  } else {
    e.mcPopUp_visible = false;
    e.LastPopUpSource.clear();
  }
}

// The screens and the skip-intro button come with their tasks.
void HideScreen(Engine&) {}
void ShowSkipIntro(Engine& e) {
  e.SkipIntroVisible = true;
}
void HideSkipIntro(Engine& e) {
  e.SkipIntroVisible = false;
}

}  // namespace eng
