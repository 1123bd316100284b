// Delay, free-flow, map and flow-change tasks: control handed from one flow to another,
// an item's captions or graph changed, rooms marked on the map.
#include <cmath>
#include <span>
#include <string>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/conditions.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

constexpr const char* kBang = "!!!!!!!!!!!!!!!!!!!!!!";
constexpr const char* kInverted = "¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡";

using taskutil::Expand;

// Overwrites both targets on each call; a null source clears them, so nothing is left over from an
// earlier run of the receiving flow.
void CopyTargets(Friend& to, const Friend* from) {
  to.TargetItem = from ? from->TargetItem : nullptr;
  to.DragItem = from ? from->DragItem : nullptr;
}

// A graph clip (or a copy's) goes to the label and stops or plays; false when the clip
// has no such label.
bool GoTo(rt::Node* graph, std::string_view label, bool play) {
  // A null node, a node that is no clip and an unknown label all give false, and the clip stays on
  // its frame.
  rt::Clip* clip = graph ? graph->AsClip() : nullptr;
  if (!clip || !clip->HasLabel(label)) return false;
  if (play)
    clip->GotoAndPlay(label);
  else
    clip->GotoAndStop(label);
  // PauseAnimations in friend.cpp reads this property to tell which clips to stop and play on, so
  // it has to change together with the clip.
  graph->SetProp("IsPlaying", play);
  return true;
}

// Shows a label on the item's "mcGraph" clip, on its inventory copies, or on both. The task is not
// finished here or by PerformChangeInfo.
void ChangeGraph(Engine& e, Task& t, SceneItem& item) {
  bool toFront = t.Inventory().MoveToFront.value_or(false);
  if (toFront) svc::MoveToFront(e, item);
  std::string label = Expand(e, t.Clip().GraphLabel.value_or(""), t);
  // Recorded before the label is looked up, so the item remembers the name even when no clip has
  // it.
  item.curGraphFrame = label;
  t.CurrentMovie = item.mc;
  if (item.mc) item.mc->SetProp("Parent", rt::Value(static_cast<rt::Object*>(&item)));
  rt::Node* graph = item.mc ? item.mc->ChildByName("mcGraph") : nullptr;
  bool stop = t.Clip().GraphMode == kw::STOP;
  if (stop) {
    if (!GoTo(graph, label, false))
      Log(e, "WARNING!!!!! El item: " + item.ID + " no tiene definido el label: " + label +
                 " tal vez hay dos graphs distintos para escena y para inventario .. revisar");
    // The inventory draws copies of the item's clip, so each copy has to be moved to the label as
    // well; a null copy counts as one without the label.
    if (item.InInventory) {
      for (rt::Node* copy : svc::InventoryCopies(e, item))
        if (!GoTo(copy ? copy->ChildByName("mcGraph") : nullptr, label, false))
          Log(e, "El item: " + item.ID + " no tiene definido el label: " + label);
    } else if (!GoTo(graph, label, false)) {
      Log(e, "El item: " + item.ID + " no tiene definido el label: " + label);
    }
  } else if (item.InInventory && item.BoxIndex) {
    // In play mode an item shown in a box plays only its copies, and any other item plays its own
    // clip. A missing label is not logged here.
    for (rt::Node* copy : svc::InventoryCopies(e, item))
      GoTo(copy ? copy->ChildByName("mcGraph") : nullptr, label, true);
  } else {
    GoTo(graph, label, true);
  }
  if (toFront) svc::RefreshInventory(e);
  if (t.Clip().WaitMode == kw::WAIT && graph) {
    // Links the clip and the task both ways: the clip can reach its task, and AniMovieTarget tells
    // the task which clip it waits on. This is the item's own graph, even when only the copies
    // were moved.
    graph->SetProp("Task", rt::Value(static_cast<rt::Object*>(&t)));
    t.AniMovieTarget = graph;
  }
}

}  // namespace

// Hands over to another flow and sets the frame delay. A flow without AsFreeFlow is only stored in
// FriendToLunch, while a free flow starts at once, beside the current one.
void PerformDelay(Engine& e, Task& t) {
  if (t.Type == kw::CHECKTASK) e.LastCheckEventDelayFrame = e.NewVersion;
  std::string itemName = Expand(e, t.ItemName.value_or(""), t);
  std::string flowName = Expand(e, t.FriendToLunch.value_or(""), t);
  SceneItem* item = FindItem(e, itemName, &t);
  Friend* flow = item ? FindFriend(*item, flowName) : nullptr;
  if (flow && !t.FlowChange().AsFreeFlow) {
    e.FriendToLunch = flow;
    // The targets come from this task's own flow; the current main flow only decides whether they
    // are passed on.
    if (e.curFlowFriend && e.curFlowFriend->TargetItem) CopyTargets(*flow, t.Flow);
  } else if (flow) {
    CopyTargets(*flow, t.Flow);
    StartFlow(e, flow, {}, nullptr, true);
  } else if (item) {
    Log(e, "FATAL ERROR .....No se encontró el Flujo: " + flowName + " para el item: " + itemName +
               kBang);
  } else {
    Log(e, "FATAL ERROR .....No se encontró el item: " + itemName + kBang);
  }
  // The countdown restarts even when the item or the flow was not found.
  e.curFramesDelay = 0;
  double frames = t.FlowChange().DelayFrames.value_or(0);
  // Rounds to the nearest frame, halves upwards: 2.5 becomes floor(3.0) = 3 and 2.4 becomes 2. The
  // finite test comes first because casting infinity or NaN to int is undefined.
  e.TotalFramesDelay = std::isfinite(frames) ? static_cast<int>(std::floor(frames + 0.5)) : 0;
  t.Finish(e);
}

// Starts or ends a flow beside the main one. Names are used as written, without the Expand step of
// PerformDelay, and a missing item or flow finishes the task and stops the engine.
void PerformFreeFlow(Engine& e, Task& t) {
  std::string itemName = t.ItemName.value_or("");
  SceneItem* item = FindItem(e, itemName, &t);
  if (!item) {
    Log(e, std::string(kInverted) + "FATAL ERROR!!!!!!! .... el item : " + itemName +
               " no está definido");
    t.Finish(e);
    StopEngine(e);
    return;
  }
  std::string flowName = t.FriendToLunch.value_or("");
  Friend* flow = FindFriend(*item, flowName);
  if (!flow) {
    Log(e, std::string(kInverted) + "FATAL ERROR!!!!!!! .... el nombre del flujo : " + flowName +
               " no está definido");
    Log(e, std::string(kInverted) + "REVISAR!!!!!!! .... el nombre del flujo : " + flowName +
               " no está definido");
    t.Finish(e);
    StopEngine(e);
    return;
  }
  if (t.SubType == kw::START) {
    CopyTargets(*flow, t.Flow);
    StartFlow(e, flow, {}, nullptr, true);
  } else if (t.SubType == kw::END && IsFreeFlowRunning(e, flow)) {
    // Reached only while the flow is running, so an END for an idle flow does nothing but finish
    // the task.
    FinishFlow(e, flow, true);
  }
  t.Finish(e);
}

void PerformFinishMainFlow(Engine& e, Task& t) {
  // Finishes itself before the flow's tasks are stopped. With no main flow there are no tasks to
  // stop, and only a drag is cancelled.
  t.Finish(e);
  if (e.curFlowFriend)
    StopAllTasks(e, e.curFlowFriend);
  else
    svc::CancelDrag(e);
}

// Replaces the task's own flow with another. The upper-cased names are written back to the task,
// and the lookup, the start and the warning all use them.
void PerformChangeFlow(Engine& e, Task& t) {
  t.EditFlowChange().ItemName2 = ToUpper(t.FlowChange().ItemName2);
  t.EditFlowChange().FlowName2 = ToUpper(t.FlowChange().FlowName2);
  SceneItem* item = FindItem(e, t.FlowChange().ItemName2, &t);
  Friend* next = item ? FindFriend(*item, t.FlowChange().FlowName2) : nullptr;
  // The own flow and its successor are both fetched before anything is finished. The own flow ends
  // even when there is no successor.
  Friend* own = t.Flow;
  t.Finish(e);
  FinishFlow(e, own);
  // The start test asks nothing further: a flow that exists may start.
  if (!next) {
    Log(e, "WARNING: the flow " + t.FlowChange().FlowName2 + " of the item " +
               t.FlowChange().ItemName2 + " does not exist; no flow starts");
    return;
  }
  CopyTargets(*next, own);
  StartFlow(e, next, t.FlowChange().StartTaskName);
}

// Updates the map clip by child names built from the room's name without "CUARTO_": "mcSigno" +
// word, "mcEquis" + word and "mc" + word + "Mapa". Without a map clip the task just finishes.
void PerformMap(Engine& e, Task& t) {
  rt::Node* map = e.RootChild("mcCuartoMapa");
  if (map) {
    std::string word = ToCamelCase(ReplaceAll(t.Param(), "CUARTO_", ""));
    const std::string& sub = t.SubType;
    auto child = [map](const std::string& name) { return map->ChildByName(name); };
    // SHOW_UPDATE passes through this block and the UPDATE block below, so it reveals the room and
    // also moves the marker.
    if (sub == kw::SHOW || sub == kw::SHOW_UPDATE) {
      SetVisible(child("mcSigno" + word), false);
      SetVisible(child("mc" + word + "Mapa"), true);
    }
    if (sub == kw::SHOW_X) {
      SetVisible(child("mcEquis" + word), true);
      SetVisible(child("mc" + word + "Mapa"), true);
      SetVisible(child("mcSigno" + word), false);
    }
    if (sub == kw::UPDATE || sub == kw::SHOW_UPDATE) {
      if (map->HasOperation("HideRoomMarkers")) map->Call("HideRoomMarkers");
      if (e.PrevScene) {
        // The marker goes to the previous scene's room, not to the room named in the task's
        // parameter. Without a previous scene the old markers are hidden and none is shown.
        std::string previous = ToCamelCase(ReplaceAll(e.PrevScene->Name, "CUARTO_", ""));
        // The map clip knows which of its children are markers; a room without one shows
        // none.
        if (map->HasOperation("ShowRoomMarker")) {
          // The span points at this local value, so the value has to outlive the call.
          rt::Value name("mc" + previous);
          map->Call("ShowRoomMarker", std::span<const rt::Value>(&name, 1));
        } else if (rt::Node* marker = child("mc" + previous)) {
          marker->Visible = true;
          if (rt::Clip* c = marker->AsClip()) c->GotoAndPlay(1);
        }
      }
    }
  }
  t.Finish(e);
}

void PerformChangeInfo(Engine& e, Task& t) {
  // An unset or empty name means the item that owns this task's flow.
  SceneItem* item = t.ItemName && !t.ItemName->empty() ? FindItem(e, *t.ItemName, &t)
                                                       : (t.Flow ? t.Flow->Item : nullptr);
  // ItemSubType, when set, takes precedence over the task's own SubType.
  std::string sub = t.Clip().ItemSubType.value_or(t.SubType);
  if (!item) {
    Log(e, "WARNING: the task " + t.ID + " changes the item " + t.ItemName.value_or("") +
               ", which does not exist");
    if (sub == kw::CHANGE_INFO) t.Finish(e);
    return;
  }
  if (sub == kw::CHANGE_INFO) {
    item->nMessages = t.nMessages;
    item->Messages.assign(t.Messages.begin(), t.Messages.end());
    // Keeps at least one entry in the list, even when the task brings no captions.
    if (item->Messages.empty()) item->Messages.emplace_back();
    t.Finish(e);
  } else if (sub == kw::CHANGE_GRAPH) {
    ChangeGraph(e, t, *item);
  }
}

}  // namespace eng
