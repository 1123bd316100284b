// The two balloons as far as the panel tasks need them: filling and placing a balloon,
// the display time of a panel text, and its end when the time is up. Their styles, arrows
// and the exact placement rules come with the balloon subsystem.
#include "ui/balloons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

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

// The anchor of a speaker item: its panel marker, else its graph, else (when allowed) its
// own clip.
rt::Node* AnchorOf(rt::Node* clip, bool orClip) {
  if (!clip) return nullptr;
  if (rt::Node* panel = clip->ChildByName("mcPanel")) return panel;
  if (rt::Node* graph = clip->ChildByName("mcGraph")) return graph;
  return orClip ? clip : nullptr;
}

std::string TextOf(Engine& e, std::string_view text, Task* task) {
  rt::Value v = EvalText(e, std::string(text), task);
  return v.IsEmpty() ? std::string() : v.AsText();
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
    std::string path = TextOf(e, task.MovieName, &task);
    rt::Node* clip = scene && scene->Movie ? eval(e, scene->Movie, path).Value.AsNode() : nullptr;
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
  if (task.PanelAligment) return task.PanelAligment;
  if (!speaker) return std::nullopt;
  if (speaker->PanelAligment) return speaker->PanelAligment;
  if (speaker->IsCharacter && speaker->MovieCharacter)
    return speaker->MovieCharacter->PanelAligment;
  return std::nullopt;
}

// The balloon above the middle of its speaker, kept inside the stage.
void Place(Engine& e, rt::Node& balloon, const rt::Node& speaker) {
  rt::Rect at = speaker.GetBounds(nullptr);
  double w = balloon.Width(), h = balloon.Height();
  double x = at.Left() + at.Width / 2 - w / 2;
  double y = at.Top() - h - 5;
  x = std::clamp(x, 0.0, std::max(0.0, e.Player.StageWidth() - w));
  y = std::clamp(y, 0.0, std::max(0.0, e.Player.StageHeight() - h));
  rt::Point local = balloon.Parent() ? balloon.Parent()->GlobalToLocal({x, y}) : rt::Point{x, y};
  balloon.X = local.X;
  balloon.Y = local.Y;
}

// Ends the panel text of one balloon when its counter has reached its time; false when a
// text is still counting.
bool ExpireBalloon(Engine& e, bool freeFlow) {
  Task*& panel = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
  int& count = freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto;
  int limit = freeFlow ? e.curDelayFreeFlow : e.curDelay;
  if (!Shows(e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp")) && !panel) return true;
  if (count < limit) return false;
  if (count == limit) {
    HidePopUp(e, kw::PANEL, freeFlow);
    if (Task* t = panel) {
      panel = nullptr;
      t->Finish(e);
    } else if (!freeFlow) {
      RefreshRollOver(e);
    }
    count = limit + 1;
  }
  return true;
}

}  // namespace

int GetTextDelay(Engine& e, std::string_view text) {
  double n = static_cast<double>(Utf16Length(TextOf(e, text, nullptr)));
  return 50 + static_cast<int>(std::floor(n * ReadingFactor(e.TextTime) + 0.5));
}

void ShowPopUp(Engine& e, std::string_view text, rt::Node* speaker, std::string_view source,
               std::string_view, Task*, bool, bool freeFlow, const std::optional<std::string>&) {
  if (text.empty()) return;
  rt::Node* balloon = e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp");
  if (!balloon) {
    Log(e, std::string("WARNING: the balloon ") + (freeFlow ? "mcPopUp2" : "mcPopUp") +
               " does not exist; the text is not shown: " + std::string(text));
    return;
  }
  if (rt::Node* field = balloon->ChildByName("txtPopUp"); field && field->AsText())
    field->AsText()->SetText(std::string(text));
  if (speaker) Place(e, *balloon, *speaker);
  balloon->Visible = true;
  if (freeFlow) {
    e.mcPopUp2_visible = true;
    e.mcPopUp2_texto = std::string(text);
    e.LastPopUpSourceFreeFlow = std::string(source);
  } else {
    e.mcPopUp_visible = true;
    e.mcPopUp_texto = std::string(text);
    e.LastPopUpSource = std::string(source);
  }
}

void ShowTaskPopUp(Engine& e, Task& task) {
  bool freeFlow = task.Flow && task.Flow->FreeFlow;
  Task*& slot = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
  // A task shown again keeps its slot; finishing it here would end the new showing.
  if (slot && slot != &task) slot->Finish(e);
  slot = &task;

  std::string text = task.PanelText.value_or("");
  int frames = 0;
  if (!text.empty()) {
    double delay = task.PanelDelay.value_or(0);
    frames = delay == 0 ? GetTextDelay(e, text) : static_cast<int>(std::floor(delay + 0.5));
  }
  (freeFlow ? e.curDelayFreeFlow : e.curDelay) = frames;

  Speaker speaker = FindSpeaker(e, task);
  if (!speaker.Anchor) {
    speaker.Anchor = e.curScene ? e.curScene->Movie : nullptr;
    Log(e, "NO HAY SPEAKER, SE USARA LA MISMA ESCENA COMO SPEAKER!!!!!");
  }
  if (task.SpeakerType) speaker.Kind = *task.SpeakerType;
  (freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto) = 0;
  ShowPopUp(e, text, speaker.Anchor, kw::PANEL, speaker.Kind, &task, false, freeFlow,
            AlignmentOf(task, speaker.Item));
}

void CheckPopUpDelay(Engine& e) {
  // A main text still counting holds the free-flow text back for this frame.
  if (!ExpireBalloon(e, false)) return;
  ExpireBalloon(e, true);
}

// The settings button's auto-hide comes with the balloons.
void AutoHideSetupButton(Engine&) {}

}  // namespace eng
