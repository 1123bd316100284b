/*
 * Builds a task record from its type, subtype and param, then keeps the lists and filters that
 * rooms add to it. The constructor copies the param into the fields that the type reads, so which
 * optional parts exist depends on the type and sometimes on the param's text. Later calls add
 * parent names, which also turn a manual task into a normal one, and set the event filters, which
 * are tested against the engine's current flow. Dynamic-variable params are resolved separately,
 * after construction.
 */
#include "flow/task.h"

#include <cmath>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// Empty pieces are kept: "a;b" gives "a" and "b", while "a;" gives "a" and "". Empty text gives no
// list at all, so it can't match an empty name.
std::optional<std::vector<std::string>> SplitList(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t end = text.find(';', start);
    pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

bool Holds(const std::optional<std::vector<std::string>>& list, std::string_view value) {
  if (!list) return false;
  for (const std::string& piece : *list)
    if (piece == value) return true;
  return false;
}

// The item subtypes that change the clip's footprint.
constexpr std::string_view kRefreshingItemSubtypes[] = {
    kw::RESIZE_DIRECT, kw::RESIZE,        kw::GOTOANDSTOP, kw::GOTOANDPLAY,
    kw::GOTOANDPLAYMC, kw::GOTOANDSTOPMC, kw::VISIBLE,     kw::RESTORE_VISUAL_PROPERTIES,
    kw::ALIGN_SINCRO};

}  // namespace

// The constructor already filled slot 1, so the first call writes slot 2. With language index 3
// and only two texts, the caption stays the first one.
void MenuOption::AddMessage(const Engine& e, std::string text) {
  ++nMessages;
  if (static_cast<int>(Messages.size()) <= nMessages) Messages.resize(nMessages + 1);
  Messages[nMessages] = std::move(text);
  if (nMessages == e.CurLanguageIndex || nMessages == 1) Caption = Messages[nMessages];
}

Task::Task(std::string id, std::string type, std::string subType, rt::Value param, Friend* flow,
           std::string_view parent)
    : val(std::move(param)),
      ID(std::move(id)),
      Type(std::move(type)),
      SubType(std::move(subType)),
      Flow(flow) {
  // A start keyword only sets the flag and is not stored as a parent name, so no task is looked up
  // under it.
  if (!parent.empty()) {
    IsStartTask = parent == kw::START || parent == kw::START_INV;
    if (!IsStartTask) AddParentName(std::string(parent));
    Mode = task_texts::kNormal;
  } else {
    Mode = task_texts::kManual;
  }
  // The param's text, held once by every field that starts with it. Each type's own
  // fields start with it only in that type's part, so no other task makes the part.
  const rt::SharedText text(Param());
  const std::string& p = text.str();
  // Tested for every type, so an `ITEM` task with the param "POSITIVE" ends up holding two parts,
  // the scene change and the clip.
  if (p == kw::POSITIVE || p == kw::NEGATIVE) EditSceneChange().ScaleSign = text;

  // Makes the param the text of language 1; slot 0 stays unused because the indexes are 1-based.
  auto firstText = [this, &p] {
    nMessages = 1;
    Messages.assign({"", p});
  };
  if (Type == kw::DELAY) {
    // A param that reads as no number waits no frames rather than for ever.
    double seconds = rt::Value(p).AsNumber();
    // A param of "2" gives 30 frames at 15 per second.
    if (std::isfinite(seconds))
      EditFlowChange().DelayFrames = seconds * Engine::DelayFramesPerSecond;
    FriendToLunch.reset();
  }
  if (Type == kw::PANEL) {
    // The subtype carries the frames here, since the param is the panel's text. A subtype that is
    // no number counts as 0.
    double frames = rt::Value(SubType.str()).AsNumber();
    EditTalk().PanelDelay = std::isfinite(frames) ? frames : 0;
  }
  if (Type == kw::REMOVE_EVENTS) ItemName = text;
  if (Type == kw::ORIENTATION) Position = text;
  // Without a param the name stays unset, which differs from being set to "".
  if (!val.IsEmpty()) SceneName = text;
  if (Type == kw::ITEM && SubType == kw::CHANGE_INFO) firstText();
  if (Type == kw::PANEL) {
    EditTalk().PanelText = text;
    firstText();
    UnblockMouseAtStart = true;
    EndFlowOnClick = false;
  }
  if (Type == kw::XFILESTEXT) {
    TaskEffect& effect = EditEffect();
    effect.XFilesText = text;
    effect.XFilesHoldFrames = 40;
    TextoXFilesCurDelay = 0;
    firstText();
    DeltaAlpha = 10;
  }
  if (Type == kw::ACTION) EditLogic().ActionList = text;
  if (Type == kw::INVENTORY) EditInventory().InventoryOperation = text;
  if (Type == kw::FLOW) EditClip().FlowName = text;
  if (Type == kw::ITEM) {
    TaskClip& clip = EditClip();
    clip.VisibleValue = val;
    clip.ItemSubType = SubType;
    clip.GraphLabel = text;
  }
  if (Type == kw::TALK) EditTalk().BlockName = text;
  if (Type == kw::EXPRESION) Expresion = text;
  if (Type == kw::MOUSE_STATE) EditLocks().MouseStateValue = text;
  if (Type == kw::CHARACTER && SubType == kw::ACTIVATE) CharacterMovieName = text;
  if (Type == kw::FINISH_GAME) EditEnd().EndText = text;
  InitRefreshTerrain();
}

// Writes the flag directly, not through `SetRefreshTerrain`, so `RefreshTerrainState` stays 1 and
// a room's own choice can still be told from this default.
void Task::InitRefreshTerrain() {
  bool refresh =
      Type == kw::MOVE || Type == kw::ORIENTATION || Type == kw::WALK || Type == kw::CHARACTER;
  if (Type == kw::ITEM)
    for (std::string_view s : kRefreshingItemSubtypes) refresh = refresh || SubType == s;
  pRefreshTerrain = refresh;
  WaitTerrainUntilFinish = Type == kw::WALK;
}

// Each `Made()` adds 0 or 1. A new part has to be added to this sum by hand.
int Task::PartsMade() const {
  return WalkPart.Made() + TalkPart.Made() + LocksPart.Made() + SceneChangePart.Made() +
         InventoryPart.Made() + LogicPart.Made() + SoundPart.Made() + TweenPart.Made() +
         ClipPart.Made() + EffectPart.Made() + EventPart.Made() + FlowChangePart.Made() +
         EndPart.Made();
}

std::string Task::Param() const {
  return val.IsEmpty() ? std::string() : val.AsText();
}

// `nParents` must keep matching the list's size, so add names through here.
void Task::AddParentName(std::string name) {
  ++nParents;
  ParentNames.push_back(std::move(name));
  Mode = task_texts::kNormal;
}

// A finish parent alone is enough to take a task out of manual mode.
void Task::AddFinishParentName(std::string name) {
  ++nFinishParents;
  FinishParentNames.push_back(std::move(name));
  Mode = task_texts::kNormal;
}

// Replaces the earlier filter. The split comes before the move, which gives the text away.
void Task::SetSkipFlows(std::string text) {
  TaskEvent& event = EditEvent();
  event.SkipFlowList = SplitList(text);
  event.SkipFlows = std::move(text);
}

void Task::SetSkipItems(std::string text) {
  TaskEvent& event = EditEvent();
  event.SkipItemList = SplitList(text);
  event.SkipItems = std::move(text);
}

void Task::SetAllowedFlows(std::string text) {
  TaskEvent& event = EditEvent();
  event.AllowedFlowList = SplitList(text);
  event.AllowedFlows = std::move(text);
}

// Reads through `Event()`, so asking never makes the part.
bool Task::IsSkipFlow(const Engine& e) const {
  return e.curFlowFriend && Holds(Event().SkipFlowList, e.curFlowFriend->Name);
}

bool Task::IsSkipItem(const Engine& e) const {
  return e.curFlowFriend && e.curFlowFriend->Item &&
         Holds(Event().SkipItemList, e.curFlowFriend->Item->ID);
}

// False also when no list was set or no flow is current, so false alone doesn't mean that a filter
// excluded the flow.
bool Task::IsAllowedFlow(const Engine& e) const {
  return e.curFlowFriend && Holds(Event().AllowedFlowList, e.curFlowFriend->Name);
}

// For "*door" this looks up "door"; a variable without a value leaves "" in place of the raw
// "*door" set by the constructor. `val` keeps its text, so a later call reads the variable afresh.
void Task::ResolveValVar(Engine& e) {
  if (!val.IsText()) return;
  const std::string& p = val.AsText();
  if (!p.starts_with('*')) return;
  SceneName = GetDynamicVar(e, std::string_view(p).substr(1), this).value_or("");
}

void Task::LaunchTask(Engine& e, std::string_view id) {
  if (Flow) Flow->LaunchTask(e, id);
}

}  // namespace eng
