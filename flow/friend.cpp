/*
 * Looks up a flow's tasks and captions, and ties flows to their trigger items at start-up.
 * PrepareFriends evens out the end delays and registers special flows with the engine, InitFriends
 * links each flow to the item its name refers to, and InitFriendTasks resolves task parents
 * through LinkTasks. Triggers are found by item ID, so the items must be registered before
 * InitFriends runs. A result of -2 ends the last pass at once and is handed up to the caller.
 */
#include "flow/friend.h"

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// With n = 2, language 2 reads entry 2 and language 3 falls back to entry 1. An unset entry gives
// an empty text, not the first language. The view points into the list, so it must not outlive it.
std::string_view Caption(const std::vector<std::optional<std::string>>& messages, int n,
                         int language) {
  int k = language >= 1 && n >= language ? language : 1;
  return k < static_cast<int>(messages.size()) && messages[k] ? std::string_view(*messages[k])
                                                              : std::string_view();
}

bool PlaysSegment(const Task& t) {
  return t.SubType == kw::GOTOANDPLAY || t.SubType == kw::GOTOANDPLAYMC || t.SubType == kw::PLAY;
}

}  // namespace

bool Friend::HasTask(std::string_view type, std::optional<std::string_view> subType) const {
  for (const Task* t : Tasks)
    if (t->Type == type && (!subType || t->SubType == *subType)) return true;
  return false;
}

Task* Friend::FindTask(std::string_view id) const {
  for (Task* t : Tasks)
    if (t->ID == id) return t;
  return nullptr;
}

std::string_view Friend::Message(const Engine& e) const {
  return Caption(Messages, nMessages, e.CurLanguageIndex);
}

std::string_view Friend::Message2(const Engine& e) const {
  return Caption(Messages2, nMessages, e.CurLanguageIndex);
}

void Friend::LaunchTask(Engine& e, std::string_view id) {
  if (Task* t = FindTask(id)) t->Perform(e);
}

void Friend::PauseAnimations(Engine&, bool pause) {
  for (Task* t : Tasks) {
    // Tasks in state 0 or 3 are passed over. IsPlaying is not changed on pause, which is how the
    // resuming call finds the same clips again.
    if (t->State == 0 || t->State == 3 || !t->AniMovieTarget || !PlaysSegment(*t)) continue;
    rt::Node* clip = t->AniMovieTarget;
    rt::Clip* c = clip->AsClip();
    if (!c || !clip->GetProp("IsPlaying").AsBool()) continue;
    if (pause)
      c->Stop();
    else
      c->Play();
  }
}

int Friend::LinkTasks(Engine& e) {
  GameScene* scene = Item ? Item->Scene : nullptr;
  for (Task* t : Tasks) {
    // Returns at once, so later tasks stay unlinked.
    if (t->LinkParents(e) == -2) return -2;
    t->LinkFinishParents(e);
    if (t->Type == kw::WALK) {
      // The room's setting is used only where the task's own tests false.
      if (!t->ReleaseNearBases) t->ReleaseNearBases = scene && scene->ReleaseNearBases;
      if (!t->FreeTargetPointIfBlocked)
        t->FreeTargetPointIfBlocked = scene && scene->FreeTargetPointIfBlocked;
    }
    if (t->Type == kw::CHECKTASK) {
      // A check without an item name, or with CURRENT_DELAY, refers to the flow's owner.
      if (!t->ItemName || t->ItemName->empty() || *t->ItemName == kw::CURRENT_DELAY)
        t->ItemName = Item ? Item->ID : std::string();
      // The stored enable action lets the check be armed without another task.
      if (t->Event().AutoStart) AddAction(e, t->EnableAction);
      if (t->Event().mcTimer)
        t->Event().mcTimer->SetProp("Parent", rt::Value(static_cast<rt::Object*>(t)));
    }
  }
  return 0;
}

void PrepareFriends(Engine& e, SceneItem& item) {
  for (Friend* flow : item.Friends) {
    if (flow->SkipIntro) e.SkipIntroFlow = flow;
    if (flow->NoFriendHandle) e.NoFriendHandle = flow;
    for (Task* t : flow->Tasks) {
      // A positive EndDelay wins: 5 and 2 become 5 and 5, while 0 and 2 become 2 and 2.
      if (t->EndDelay > 0)
        t->WaitFramesAtEnd = t->EndDelay;
      else
        t->EndDelay = t->WaitFramesAtEnd;
    }
  }
}

void InitFriends(Engine& e, SceneItem& item) {
  for (Friend* flow : item.Friends) {
    // The flow's name serves as an item ID; a flow with no such item gets no link.
    SceneItem* trigger = FindItem(e, flow->Name);
    if (!trigger) continue;
    if (trigger->Tipo == kw::TYPE_MOUSE) item.MouseFriend = flow;
    if (trigger->Tipo == kw::TYPE_INVENTORY) item.InventoryFriend = flow;
    AddFriendLink(e, *trigger, &item, flow);
    flow->DragItem = trigger;
    flow->TargetItem = &item;
  }
}

int InitFriendTasks(Engine& e, SceneItem& item) {
  for (Friend* flow : item.Friends)
    if (flow->LinkTasks(e) == -2) return -2;
  return 0;
}

void AddFriendLink(Engine& e, SceneItem& trigger, SceneItem* target, Friend* flow) {
  trigger.FriendLinks.push_back(e.Make<FriendLink>(target, &trigger, flow));
  trigger.nFriendLinks = static_cast<int>(trigger.FriendLinks.size());
}

}  // namespace eng
