/*
 * Performs one task step: a sorted compile-time table maps the type keyword to a handler, and the
 * shared work happens around that call. Walk locks, values, item and character are settled first,
 * because a handler receives only the engine and the task. State and the input locks are settled
 * afterwards, even when no handler was found. Check tasks skip part of the preparation and bypass
 * the table, since they need the tick flag that a handler cannot take.
 */
#include "flow/dispatch.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

struct TypeRow {
  std::string_view Type;
  TaskHandler Handler;
};

// Adapts the three-argument check to the TaskHandler signature with a full, not tick-only, step.
// Task::Perform calls PerformCheckTask directly to pass its own flag on.
void PerformCheckTaskStep(Engine& e, Task& t) {
  PerformCheckTask(e, t, false);
}

// Kept in byte order of the keywords for the binary search below.
constexpr std::array kTypeTable{
    TypeRow{kw::ACTION, PerformAction},
    TypeRow{kw::ALIGN, PerformAlign},
    TypeRow{kw::CHANGE_FLOW, PerformChangeFlow},
    TypeRow{kw::CHARACTER, PerformCharacter},
    TypeRow{kw::CHARACTER_POSITION, PerformCharacterPosition},
    TypeRow{kw::CHECKTASK, PerformCheckTaskStep},
    TypeRow{kw::CHECKTASK_ENABLE, PerformCheckTaskEnable},
    TypeRow{kw::CONDITIONAL, PerformConditional},
    TypeRow{kw::DATA, PerformData},
    TypeRow{kw::DELAY, PerformDelay},
    TypeRow{kw::DISABLE_EVENTS, PerformDisableEvents},
    TypeRow{kw::DISFRAZ, PerformDisfraz},
    TypeRow{kw::DUMMY, PerformDummy},
    TypeRow{kw::ENABLE_EVENTS, PerformEnableEvents},
    TypeRow{kw::EXPRESION, PerformExpresion},
    TypeRow{kw::FACEBOOK_SHARE, PerformFacebookShare},
    TypeRow{kw::FINISH_GAME, PerformFinishGame},
    TypeRow{kw::FINISH_MAIN_FLOW, PerformFinishMainFlow},
    TypeRow{kw::FLOW, PerformFlow},
    TypeRow{kw::FRAME_RATE, PerformFrameRate},
    TypeRow{kw::FREEZE, PerformFreeze},
    TypeRow{kw::FREE_FLOW, PerformFreeFlow},
    TypeRow{kw::FUNCTION, PerformFunction},
    TypeRow{kw::INVENTORY, PerformInventory},
    TypeRow{kw::ITEM, PerformMovieItem},
    TypeRow{kw::ITEM_RESTRICTION, PerformItemRestriction},
    TypeRow{kw::LINK_YOUTUBE, PerformLinkYoutube},
    TypeRow{kw::LUNCHER, PerformLuncher},
    TypeRow{kw::MAP, PerformMap},
    TypeRow{kw::MASK, PerformMask},
    TypeRow{kw::MENUINV, PerformMenuInv},
    TypeRow{kw::MENUSCENE, PerformMenuScene},
    TypeRow{kw::MOUSE_STATE, PerformMouseState},
    TypeRow{kw::MOVE, PerformMove},
    TypeRow{kw::MOVIE, PerformMovie},
    TypeRow{kw::ORIENTATION, PerformOrientation},
    TypeRow{kw::PANEL, PerformPanel},
    TypeRow{kw::POOL, PerformPool},
    TypeRow{kw::PROXIMITY, PerformProximity},
    TypeRow{kw::REMOVE_EVENTS, PerformDisableEvents},
    TypeRow{kw::REQUEST_AD, PerformRequestAd},
    TypeRow{kw::SCENE, PerformScene},
    TypeRow{kw::SCORE_TIMER, PerformScoreTimer},
    TypeRow{kw::SCREEN, PerformScreen},
    TypeRow{kw::SHOW_AD, PerformShowAd},
    TypeRow{kw::SORT_RULE, PerformSortRule},
    TypeRow{kw::SOUND, PerformSound},
    TypeRow{kw::START_DRAG, PerformStartDrag},
    TypeRow{kw::TALK, PerformTalk},
    TypeRow{kw::TEST_MODE, PerformTestMode},
    TypeRow{kw::VARIABLE, PerformVariable},
    TypeRow{kw::VISIBILITY, PerformVisibility},
    TypeRow{kw::WAIT_FOR_ACTION, PerformWaitForAction},
    TypeRow{kw::WALK, PerformWalk},
    TypeRow{kw::WATCH, PerformWatch},
    TypeRow{kw::XFILESTEXT, PerformXFilesText},
    TypeRow{kw::ZOOM, PerformZoom},
};

// The strict comparison of neighbours rejects equal keywords as well as misplaced ones. Place new
// rows by byte value: an underscore (0x5F) sorts after every capital letter (Z is 0x5A).
constexpr bool TableSorted() {
  for (size_t k = 1; k < kTypeTable.size(); ++k)
    if (!(kTypeTable[k - 1].Type < kTypeTable[k].Type)) return false;
  return true;
}
static_assert(TableSorted(), "the task type table must stay sorted and free of duplicates");

// A task without a flow counts as not free.
bool IsFreeFlowTask(const Task& t) {
  return t.Flow && t.Flow->FreeFlow;
}

}  // namespace

TaskHandler FindTaskHandler(std::string_view type) {
  auto it =
      std::lower_bound(kTypeTable.begin(), kTypeTable.end(), type,
                       [](const TypeRow& row, std::string_view key) { return row.Type < key; });
  // lower_bound gives the first row not less than the key, so an unknown type lands on a later row
  // or on the end; only the equality test turns that into null.
  return it != kTypeTable.end() && it->Type == type ? it->Handler : nullptr;
}

// The flag `tickOnly` matters to check tasks alone. After game over, or for the null type, nothing
// on the task changes.
void Task::Perform(Engine& e, bool tickOnly) {
  if (e.GameOver || Type == kw::NULL_TASK) return;
  // Read first, so a task that holds no walk settings is not given them here.
  if (const TaskWalk& walk = Walk(); walk.HoldX || walk.FreezeX) EditWalk().LockX = true;
  if (const TaskWalk& walk = Walk(); walk.HoldY || walk.FreezeY) EditWalk().LockY = true;
  bool check = Type == kw::CHECKTASK;
  if (!check) {
    ResolveValVar(e);
    if (IsFreeFlowTask(*this))
      Log(e, "######Empieza la tarea:  " + ID + " de Tipo: " + Type + " y Subtipo:" + SubType);
    else
      Log(e, "---Empieza la tarea:  " + ID + " de Tipo: " + Type + " y Subtipo:" + SubType +
                 " State=" + std::to_string(State));
    // `Finish` tells a late segment end of a clip from one in the start frame by this.
    StartFrame = e.NewVersion;
  }
  // A task in state 3 starts again from 0, and the step after the handler turns a remaining 0 into
  // 1. A nonzero state set by the handler is kept. The log above still shows the 3.
  if (State == 3) State = 0;
  if (!ItemName && Item) ItemName = Item->ID;
  // The item stands in for a missing character name, and the name stays on the task for later
  // performs. Walk, watch and check tasks are left without one, so they skip the lookup below
  // unless they name a character themselves.
  if (Type != kw::WALK && Type != kw::WATCH && !check && ItemName && CharacterName.empty())
    CharacterName = *ItemName;
  if (!CharacterName.empty()) {
    ItemCharacter = FindItem(e, CharacterName, this);
    if (!ItemCharacter) Log(e, "1..El Item xxxx " + CharacterName + " NO EXISTE!!!");
  }

  // An open panel is finished before the new talk starts. Free flows have their own slot, so their
  // talk does not close the panel of the other flows.
  if (Type == kw::TALK) {
    Task* open = IsFreeFlowTask(*this) ? e.PanelTaskFreeFlow : e.PanelTask;
    if (open) open->Finish(e);
  }
  if (Type == kw::SOUND && !e.AudioDetected) {
    // The silent frames stand in for the sound of this perform only; they never pile up.
    if (Sound().SilentFrames > 0) WaitFramesAtEnd = EndDelay + Sound().SilentFrames;
    // Without audio the task finishes here and the sound handler is not called. With EndDelay 5
    // and SilentFrames 20 the wait is 25 on each perform.
    Finish(e);
  } else if (check) {
    PerformCheckTask(e, *this, tickOnly);
  } else if (TaskHandler handler = FindTaskHandler(Type)) {
    handler(e, *this);
  }

  if (State == 0) State = 1;
  if (Flow && Flow->BlockAllInput.value_or(false) && UnlockInputOnStart)
    e.MouseDisabled = e.MenuSceneBlocked = e.InventoryBlocked = e.WalkBlocked = false;
  // When both flags are set, the block is the last call made; KeepMouseAtStart suppresses both.
  if (!KeepMouseAtStart) {
    if (UnblockMouseAtStart) svc::UnblockMouse(e);
    if (BlockMouseAtStart) svc::BlockMouse(e);
  }
}

}  // namespace eng
