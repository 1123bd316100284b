// The per-frame steps of the screen and text tasks: a screen that closes by itself after
// its frames, and the typewriter text that types a caption, holds it and fades it out.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "runtime/text.h"

namespace eng {
namespace {

// The characters of a text, whole: a letter of several bytes is typed at once.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

void ProcessScreen(Engine& e, Task& t) {
  if (t.Talk().ScreenCloseFrames <= 0) return;
  if (t.CurScreenDelay >= t.Talk().ScreenCloseFrames)
    t.Finish(e);
  else
    ++t.CurScreenDelay;
}

void ProcessXFilesText(Engine& e, Task& t) {
  rt::Node* panel = e.RootChild("mcXFiles");
  if (!panel) {
    t.Finish(e);
    return;
  }
  rt::Node* fieldNode = panel->ChildByName("txtTexto1");
  rt::TextField* field = fieldNode ? fieldNode->AsText() : nullptr;
  std::vector<std::string> letters = Characters(t.Effect().XFilesText.value_or(""));
  int last = static_cast<int>(letters.size()) - 1;
  int& next = t.curCharXFiles.emplace(t.curCharXFiles.value_or(-1));
  int& held = t.TextoXFilesCurDelay.emplace(t.TextoXFilesCurDelay.value_or(0));

  if (next == -1 && panel->Alpha < 1) panel->Alpha = 1;
  if (next <= last) {
    if (t.CharXFileCurDelay >= t.CharXFileDelay) {
      // The first step only shows the panel: index -1 types nothing.
      if (next >= 0 && field) field->SetText(field->Text() + letters[static_cast<size_t>(next)]);
      if (next == last) held = 0;
      ++next;
      t.CharXFileCurDelay = 0;
    } else {
      ++t.CharXFileCurDelay;
    }
    return;
  }
  if (held < t.Effect().XFilesHoldFrames.value_or(40)) {
    ++held;
    return;
  }
  if (panel->Alpha <= 0) {
    panel->Alpha = 0;
    t.Finish(e);
  } else {
    panel->Alpha -= t.DeltaAlpha.value_or(10) / 100;
  }
}

}  // namespace eng
