#include "flow/task.h"

#include <cmath>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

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

void MenuOption::AddMessage(const Engine& e, std::string text) {
  ++nMessages;
  if (static_cast<int>(Messages.size()) <= nMessages) Messages.resize(nMessages + 1);
  Messages[nMessages] = std::move(text);
  if (nMessages == e.CurLanguageIndex || nMessages == 1) Caption = Messages[nMessages];
}

Task::Task(std::string id, std::string type, std::string subType, rt::Value param, Friend* flow,
           std::string_view parent)
    : ID(std::move(id)),
      Type(std::move(type)),
      SubType(std::move(subType)),
      Flow(flow),
      val(std::move(param)) {
  if (!parent.empty()) {
    IsStartTask = parent == kw::START || parent == kw::START_INV;
    if (!IsStartTask) AddParentName(std::string(parent));
    Mode = kw::NORMAL;
  } else {
    Mode = kw::MANUAL;
  }
  std::string p = Param();
  if (p == kw::POSITIVE || p == kw::NEGATIVE) ScaleSign = p;

  auto firstText = [this, &p] {
    nMessages = 1;
    Messages.assign({"", p});
  };
  if (Type == kw::DELAY) {
    // A param that reads as no number waits no frames rather than for ever.
    double seconds = rt::Value(p).AsNumber();
    if (std::isfinite(seconds)) DelayFrames = seconds * Engine::DelayFramesPerSecond;
    FriendToLunch.reset();
  }
  if (Type == kw::PANEL) {
    double frames = rt::Value(SubType).AsNumber();
    PanelDelay = std::isfinite(frames) ? frames : 0;
  }
  if (Type == kw::REMOVE_EVENTS) ItemName = p;
  if (Type == kw::ORIENTATION) Position = p;
  if (!val.IsEmpty()) SceneName = p;
  if (Type == kw::ITEM && SubType == kw::CHANGE_INFO) firstText();
  if (Type == kw::PANEL) {
    PanelText = p;
    firstText();
    UnblockMouseAtStart = true;
    EndFlowOnClick = false;
  }
  if (Type == kw::XFILESTEXT) {
    XFilesText = p;
    XFilesHoldFrames = 40;
    TextoXFilesCurDelay = 0;
    firstText();
    DeltaAlpha = 10;
  }
  ActionList = p;
  InventoryOperation = p;
  VisibleValue = val;
  FlowName = p;
  if (Type == kw::ITEM) {
    ItemSubType = SubType;
    GraphLabel = p;
  }
  if (Type == kw::TALK) BlockName = p;
  if (Type == kw::EXPRESION) Expresion = p;
  if (Type == kw::MOUSE_STATE) MouseStateValue = p;
  if (Type == kw::CHARACTER && SubType == kw::ACTIVATE) CharacterMovieName = p;
  if (Type == kw::FINISH_GAME) EndText = p;
  InitRefreshTerrain();
}

void Task::InitRefreshTerrain() {
  bool refresh =
      Type == kw::MOVE || Type == kw::ORIENTATION || Type == kw::WALK || Type == kw::CHARACTER;
  if (Type == kw::ITEM)
    for (std::string_view s : kRefreshingItemSubtypes) refresh = refresh || SubType == s;
  pRefreshTerrain = refresh;
  WaitTerrainUntilFinish = Type == kw::WALK;
}

std::string Task::Param() const {
  return val.IsEmpty() ? std::string() : val.AsText();
}

void Task::AddParentName(std::string name) {
  ++nParents;
  ParentNames.push_back(std::move(name));
  Mode = kw::NORMAL;
}

void Task::AddFinishParentName(std::string name) {
  ++nFinishParents;
  FinishParentNames.push_back(std::move(name));
  Mode = kw::NORMAL;
}

void Task::SetSkipFlows(std::string text) {
  SkipFlowList = SplitList(text);
  SkipFlows = std::move(text);
}

void Task::SetSkipItems(std::string text) {
  SkipItemList = SplitList(text);
  SkipItems = std::move(text);
}

void Task::SetAllowedFlows(std::string text) {
  AllowedFlowList = SplitList(text);
  AllowedFlows = std::move(text);
}

bool Task::IsSkipFlow(const Engine& e) const {
  return e.curFlowFriend && Holds(SkipFlowList, e.curFlowFriend->Name);
}

bool Task::IsSkipItem(const Engine& e) const {
  return e.curFlowFriend && e.curFlowFriend->Item && Holds(SkipItemList, e.curFlowFriend->Item->ID);
}

bool Task::IsAllowedFlow(const Engine& e) const {
  return e.curFlowFriend && Holds(AllowedFlowList, e.curFlowFriend->Name);
}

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
