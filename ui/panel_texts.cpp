// The panel texts: how a panel task's text reaches its balloon, how long it stays (its
// reading time), and its end when the time is up.
#include <cmath>
#include <string>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/balloons.h"

namespace eng {
namespace {

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

// The length a text has for the reading time: UTF-16 code units, as the texts were
// measured when their times were tuned.
size_t Utf16Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t bytes = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xE  ? 3
                   : (c >> 3) == 0x1E ? 4
                                      : 1;
    n += bytes == 4 ? 2 : 1;
    i += bytes;
  }
  return n;
}

double ReadingFactor(int textTime) {
  if (textTime == 0) return 0.9;
  if (textTime == 2) return 2.2;
  return 1.4;  // the normal reading time, also for a setting out of range
}

std::string Evaluated(Engine& e, std::string_view text, Task* task) {
  rt::Value v = EvalText(e, std::string(text), task);
  return v.IsEmpty() ? std::string() : v.AsText();
}

// The anchor of a speaker item: its panel marker, else its graph, else (when allowed) its
// own clip.
rt::Node* AnchorOf(rt::Node* clip, bool orClip) {
  if (!clip) return nullptr;
  if (rt::Node* panel = clip->ChildByName("mcPanel")) return panel;
  if (rt::Node* graph = clip->ChildByName("mcGraph")) return graph;
  return orClip ? clip : nullptr;
}

struct Speaker {
  rt::Node* Anchor = nullptr;
  SceneItem* Item = nullptr;
  std::string Kind;
};

Speaker FindSpeaker(Engine& e, Task& task) {
  Speaker s;
  GameScene* scene = e.curScene;
  SceneItem* current = scene ? scene->CurCharacterItem : nullptr;
  if (!task.MovieName.empty()) {
    rt::Value path = EvalText(e, task.MovieName, &task);
    rt::Node* clip = path.AsNode();
    if (!clip && scene && scene->Movie) clip = eval(e, scene->Movie, path).Value.AsNode();
    if (!clip) clip = eval(e, e.Player.Root(), path).Value.AsNode();
    s.Anchor = clip;
  } else if (task.ItemCharacter) {
    s.Item = task.ItemCharacter;
    s.Anchor = AnchorOf(s.Item->mc, true);
    if (current && s.Item->ID == current->ID) s.Kind = "A";
  } else if (!task.ItemName || task.ItemName->empty()) {
    s.Item = current;
    s.Anchor = AnchorOf(scene ? scene->Personaje : nullptr, true);
    s.Kind = "A";
  } else {
    s.Item = FindItem(e, *task.ItemName, &task);
    s.Anchor = AnchorOf(s.Item ? s.Item->mc : nullptr, false);
  }
  return s;
}

std::optional<std::string> AlignmentOf(const Task& task, const SceneItem* speaker) {
  if (task.Talk().PanelAligment) return task.Talk().PanelAligment;
  if (!speaker) return std::nullopt;
  if (speaker->PanelAligment) return speaker->PanelAligment;
  if (speaker->IsCharacter && speaker->MovieCharacter)
    return speaker->MovieCharacter->PanelAligment;
  return std::nullopt;
}

// The display time of a task's text: none at all for a subtype that is no number (the
// `ASYNC` panel), else its frames, or its reading time for 0. A text that evaluates to
// nothing shows nothing and has no time to wait.
DisplayTime TimeOf(Engine& e, const Task& task, const std::string& shown) {
  if (shown.empty()) return 0;
  if (!std::isfinite(rt::TextToNumber(task.SubType))) return DisplayTime::NoTimeOut();
  double delay = task.Talk().PanelDelay.value_or(0);
  return delay == 0 ? GetTextDelay(e, shown) : static_cast<int>(std::floor(delay + 0.5));
}

void Count(Engine& e, bool freeFlow) {
  const Task* panel = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
  const DisplayTime& time = freeFlow ? e.curDelayFreeFlow : e.curDelay;
  int& count = freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto;
  if (Shows(e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp")) && panel && time.TimesOut() &&
      count < time.Frames())
    ++count;
}

// Ends the panel text of one balloon when its counter has reached its time; false while a
// text is still counting.
bool ExpireBalloon(Engine& e, bool freeFlow) {
  Task*& panel = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
  int& count = freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto;
  const DisplayTime time = freeFlow ? e.curDelayFreeFlow : e.curDelay;
  if (!Shows(e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp")) && !panel) return true;
  // A text without a time-out neither holds the check back nor ends here.
  if (!time.TimesOut()) return true;
  if (count < time.Frames()) return false;
  if (count == time.Frames()) {
    HidePopUp(e, popup::PANEL, freeFlow);
    if (Task* t = panel) {
      panel = nullptr;
      EndPanelTask(e, t);
    } else if (!freeFlow) {
      RefreshRollOver(e);
    }
    count = time.Expired();
  }
  return true;
}

}  // namespace

int GetTextDelay(Engine& e, std::string_view text) {
  double n = static_cast<double>(Utf16Length(Evaluated(e, text, nullptr)));
  return 50 + static_cast<int>(std::floor(n * ReadingFactor(e.TextTime) + 0.5));
}

void ShowTaskPopUp(Engine& e, Task& task, std::optional<bool> rounded) {
  const bool freeFlow = task.Flow && task.Flow->FreeFlow;
  Task*& slot = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
  // A task shown again keeps its slot; finishing it here would end the new showing.
  if (slot != &task) EndPanelTask(e, slot);
  slot = &task;

  const std::string text = task.Talk().PanelText.value_or("");
  (freeFlow ? e.curDelayFreeFlow : e.curDelay) = TimeOf(e, task, Evaluated(e, text, nullptr));

  Speaker speaker = FindSpeaker(e, task);
  if (!speaker.Anchor) {
    speaker.Anchor = e.curScene ? e.curScene->Movie : nullptr;
    Log(e, "NO HAY SPEAKER, SE USARA LA MISMA ESCENA COMO SPEAKER!!!!!");
  }
  if (task.Talk().SpeakerType) speaker.Kind = *task.Talk().SpeakerType;
  if (speaker.Kind == "A" && !rounded) rounded = true;
  (freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto) = 0;
  ShowPopUp(e, text, speaker.Anchor, popup::PANEL, speaker.Kind, &task, rounded, freeFlow,
            AlignmentOf(task, speaker.Item));
}

void CountPanelTexts(Engine& e) {
  Count(e, false);
  Count(e, true);
}

void CheckPopUpDelay(Engine& e) {
  // A main text still counting holds the free-flow text back for this frame.
  if (!ExpireBalloon(e, false)) return;
  ExpireBalloon(e, true);
}

void EndPanelTask(Engine& e, Task* task) {
  if (task && task->State != 3) task->Finish(e);
}

void ExpirePanelText(Engine& e, bool freeFlow) {
  (freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto) =
      (freeFlow ? e.curDelayFreeFlow : e.curDelay).Expired();
}

}  // namespace eng
