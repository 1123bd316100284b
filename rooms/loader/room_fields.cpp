/*
 * Binds the field names used in room files to the members of the engine's records. Each record
 * type has one table of rows, and a row joins a name, the kind of value it takes and its permitted
 * words with either a member pointer or a setter function. FindField returns a row's description,
 * by which a value can be checked; SetField finds the same row and writes the value. The kind must
 * match before SetField is called, because the write takes the value out of its variant by that
 * kind and throws on another.
 */
#include "rooms/loader/room_fields.h"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/logger.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "runtime/json_dialect.h"
#include "scene/game_scene.h"
#include "scene/item_mouse.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "ui/block_admin.h"

namespace rooms {
namespace {

using OptText = std::optional<std::string>;

// A plain function pointer, so a setter can be a lambda without captures or a template instance,
// but can carry no state of its own.
template <class R>
using Setter = void (*)(eng::Engine&, R&, const FieldValue&);

// The kinds of member a row can point at. A field of another type, such as float, does not compile
// until it is added here, and KindOf and Assign must then learn it too, since both treat what they
// do not name as text.
template <class R>
using Member = std::variant<bool R::*, std::optional<bool> R::*, int R::*, std::optional<int> R::*,
                            double R::*, std::optional<double> R::*, std::string R::*, OptText R::*,
                            rt::SharedText R::*, rt::OptionalText R::*, Setter<R>>;

template <class R>
struct Row {
  // FindField hands out a pointer to this part, so rows must stay where they are once built.
  FieldInfo Info;
  Member<R> Ptr;
};

// An optional member has the kind of its plain type: a room file gives both in the same way, and
// only the engine can tell an unset one apart.
template <class M>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::optional<bool>>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<M, int> || std::is_same_v<M, std::optional<int>>)
    return FieldKind::Whole;
  else if constexpr (std::is_same_v<M, double> || std::is_same_v<M, std::optional<double>>)
    return FieldKind::Number;
  else
    return FieldKind::Text;
}

template <class R, class M>
Row<R> Field(std::string_view name, M R::*member, std::string_view words = {}) {
  return {{name, KindOf<M>(), words}, member};
}

// For a field that needs code run instead of a plain store. There is no member to take the kind
// from, so it is given by hand and must agree with the std::get inside the setter.
template <class R>
Row<R> Call(std::string_view name, FieldKind kind, Setter<R> set, std::string_view words = {}) {
  return {{name, kind, words}, set};
}

// The name is made from the member itself, so the two cannot drift apart. __VA_OPT__ puts in the
// second comma only when a word list follows.
#define F(R, name, ...) Field<R>(#name, &R::name __VA_OPT__(, ) __VA_ARGS__)

// The leading bar makes the first word of the list an empty one, ahead of LEFT.
constexpr std::string_view kFacing = "|LEFT|RIGHT|FRONT|BACK";
// Bars part the words; the semicolon belongs to the word, so "TOP;LEFT" is a single one.
constexpr std::string_view kPanelAlign =
    "TOP;LEFT|TOP;CENTER|TOP;RIGHT|MID;LEFT|MID;CENTER|MID;RIGHT|BOTTOM;LEFT|BOTTOM;CENTER|"
    "BOTTOM;RIGHT";

template <class T>
void Assign(T& out, const FieldValue& v) {
  // Every number arrives as a double, so a whole field is rounded to the nearest integer: 3.0
  // gives 3. Writing to an optional member always leaves it set; no value can clear it again. The
  // branches are chosen at compile time, as an assignment meant for one type need not compile for
  // another.
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::optional<bool>>)
    out = std::get<bool>(v);
  else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::optional<int>>)
    out = static_cast<int>(std::lround(std::get<double>(v)));
  else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, std::optional<double>>)
    out = std::get<double>(v);
  else
    out = std::get<std::string>(v);
}

template <class>
struct MemberType;
// Takes the member's type out of a pointer to member, so that PartField can work out the kind from
// the pointer alone.
template <class P, class M>
struct MemberType<M P::*> {
  using Type = M;
};

// A task field that one of the task's parts holds: setting it makes the part.
template <auto Edit, auto Member>
void SetInPart(eng::Engine&, eng::Task& t, const FieldValue& v) {
  // The inner parentheses are needed because a call binds tighter than .* does. Edit returns the
  // part by reference, so the value lands in the task and not in a copy.
  Assign((t.*Edit)().*Member, v);
}

// Both pointers are template arguments, not function arguments. That makes SetInPart a separate
// plain function for each field, which fits in Setter without captures.
template <auto Edit, auto Member>
Row<eng::Task> PartField(std::string_view name, std::string_view words = {}) {
  return {{name, KindOf<typename MemberType<decltype(Member)>::Type>(), words},
          &SetInPart<Edit, Member>};
}

// Part is pasted into two names: TP(Walk, HoldX) uses Task::EditWalk and TaskWalk::HoldX, so a new
// part must follow both patterns.
#define TP(Part, name, ...) \
  PartField<&eng::Task::Edit##Part, &eng::Task##Part::name>(#name __VA_OPT__(, ) __VA_ARGS__)

// Like the other tables, this is built on first use and then stays unchanged at one address. Find
// depends on that, as its index points into the rows.
const std::vector<Row<eng::GameScene>>& SceneRows() {
  using R = eng::GameScene;
  static const std::vector<Row<R>> rows = {
      F(R, MultiCharacterScene), F(R, ProximityPercent),         F(R, FineGrid),
      F(R, ReleaseNearBases),    F(R, FreeTargetPointIfBlocked), F(R, UseSortCharacters),
      F(R, SortOnStart),
  };
  return rows;
}

const std::vector<Row<eng::SceneItem>>& ItemRows() {
  using R = eng::SceneItem;
  static const std::vector<Row<R>> rows = {
      Call<R>("DisableEvents", FieldKind::Bool,
              [](eng::Engine& e, R& item, const FieldValue& v) {
                // Only true has an effect; false does not turn the events back on.
                if (std::get<bool>(v)) eng::DisableEvents(e, item);
              }),
      F(R, AlwaysForward),
      F(R, AlwaysBackward),
      F(R, AlwaysWalkable),
      F(R, HitFrontVisibility),
      F(R, AlwaysFirstInInventory),
      F(R, AlwaysSecondInInventory),
      F(R, AlwaysThirdInInventory),
      F(R, PanelAligment, kPanelAlign),
      F(R, AdjustPanelPosition),
      F(R, AdjustPanelWidth),
      F(R, Family),
      F(R, InvMultiple),
      F(R, SortType, "FRONT|BACK|AUTO"),
      F(R, PerformBaseScan),
      F(R, PerformBaseCache),
      F(R, BlockWalkOnBase),
      F(R, Owner),
      F(R, ForceOwner),
      F(R, SincroSize),
      F(R, SincroSizeFilter),
      F(R, UseComplexFrontLine),
      F(R, SortAsCharacter),
      F(R, FaceToFaceAction),
      F(R, ItemTable),
  };
  return rows;
}

// These rows store straight into the flow and run no further code.
const std::vector<Row<eng::Friend>>& FlowRows() {
  using R = eng::Friend;
  static const std::vector<Row<R>> rows = {
      F(R, SkipIntro),    F(R, AllowReverse),   F(R, ShowMessage),
      F(R, ShowMessage2), F(R, NoFriendHandle), F(R, BlockAllInput),
  };
  return rows;
}

// F rows write to the task itself, TP rows to one of its parts, and Call rows go through code.
// Room files see a single flat list of names, so a name may appear only once here, even when two
// parts have a member of that name.
const std::vector<Row<eng::Task>>& TaskRows() {
  using R = eng::Task;
  static const std::vector<Row<R>> rows = {
      // state, timing, finishing
      F(R, EndDelay),
      F(R, WaitFramesAtEnd),
      F(R, ResetTaskAtEnd),
      Call<R>("CanStop", FieldKind::Bool,
              [](eng::Engine&, R& t, const FieldValue& v) { t.SetCanStop(std::get<bool>(v)); }),
      F(R, ProcessVisibility),
      F(R, HideScreenAtEnd),
      Call<R>(
          "RefreshTerrain", FieldKind::Bool,
          [](eng::Engine&, R& t, const FieldValue& v) { t.SetRefreshTerrain(std::get<bool>(v)); }),
      F(R, WaitTerrainUntilFinish),
      // mouse and input profile
      F(R, UnblockMouseAtStart),
      F(R, EndFlowOnClick),
      F(R, UnblockMouseAtEnd),
      F(R, BlockMouseAtStart),
      F(R, BlockMouseAtEnd),
      F(R, KeepMouseAtEnd),
      F(R, KeepMouseAtStart),
      F(R, UnlockInputOnStart),
      TP(Locks, WalkBlocked),
      TP(Locks, MenuSceneBlocked),
      TP(Locks, InventoryBlocked),
      TP(Locks, EnabledMenuItems),
      TP(Locks, DraggableItems),
      TP(Locks, EnabledInventoryItems),
      TP(Locks, SceneDragBlocked),
      TP(Locks, EnabledSceneDragItems),
      TP(Locks, DisabledSceneDragItems),
      TP(Locks, InventoryDragBlocked),
      TP(Locks, EnabledInventoryDragItems),
      TP(Locks, DisabledInventoryDragItems),
      TP(Locks, DisabledMenuItems),
      TP(Locks, DisabledInventoryItems),
      // objects acted on
      F(R, MovieName),
      F(R, Label),
      F(R, ItemName),
      F(R, Position, kFacing),
      F(R, CharacterName),
      F(R, CharacterMovieName),
      // walk
      TP(Walk, WalkSpeed, "NORMAL|FAST|SLOW"),
      TP(Walk, BringToScene),
      TP(Walk, FaceToFace),
      TP(Walk, StandTarget),
      TP(Walk, ChooseSide),
      TP(Walk, RequireMargin),
      TP(Walk, UseTarget),
      TP(Walk, UseMargin),
      TP(Walk, HoldX),
      TP(Walk, HoldY),
      TP(Walk, LockX),
      TP(Walk, LockY),
      TP(Walk, FreezeX),
      TP(Walk, FreezeY),
      TP(Walk, StopIfUnreachable),
      TP(Walk, DirectWalk),
      TP(Walk, ForcedWalkMode),
      F(R, ReleaseNearBases),
      F(R, FreeTargetPointIfBlocked),
      F(R, TargetMovieCharacter),
      // talk, balloon, screen, menus
      TP(Talk, CodeLength),
      TP(Talk, PanelAligment, kPanelAlign),
      TP(Talk, PanelSide),
      TP(Talk, UsePanelMovie),
      TP(Talk, PhrasePoolName),
      TP(Talk, ShowPopUps),
      TP(Talk, UseVoice),
      TP(Talk, LockDialog),
      TP(Talk, AdjustPanelPosition),
      TP(Talk, AdjustPanelWidth),
      TP(Talk, PanelArrow),
      TP(Talk, PanelRounded),
      TP(Talk, SpeakerType),
      TP(Talk, ClickToClose),
      TP(Talk, NoClickClose),
      TP(Talk, MouthTask),
      TP(Talk, HandTask),
      TP(Talk, EyeTask),
      TP(Talk, TurnToTarget),
      TP(Talk, SaveSceneView),
      TP(Talk, ShowBackground),
      TP(Talk, HideInventory),
      TP(Talk, ScreenCloseFrames),
      TP(Talk, PanelMovie),
      TP(Talk, PanelShadow),
      TP(Talk, FontSize),
      TP(Talk, ExtraWidth),
      TP(Talk, PanelAnchored),
      // scene change
      TP(SceneChange, SetResumeSound),
      TP(SceneChange, SetAmbientalSound),
      TP(SceneChange, SceneGroupID),
      TP(SceneChange, Fade),
      TP(SceneChange, FadeSpeed),
      TP(SceneChange, CarryCharacterAlpha),
      TP(SceneChange, RunSceneStart),
      TP(SceneChange, SceneStartFlag),
      TP(SceneChange, ShowCharacterOnArrival),
      TP(SceneChange, CarryCharacter),
      F(R, SceneNameVar),
      // character and inventory
      TP(Inventory, InsertAfter),
      TP(Inventory, CharacterMoveFlag),
      TP(Inventory, MoveToFront),
      TP(Inventory, Owner),
      TP(Inventory, AllInstances),
      TP(Inventory, InvMultipleCount),
      TP(Inventory, ResetCount),
      // variables, actions, functions
      TP(Logic, FunctionPath),
      TP(Logic, DepthMovie1),
      TP(Logic, DepthMovie2),
      TP(Logic, VarName),
      TP(Logic, VarValue),
      // sound
      TP(Sound, StopAllSounds),
      TP(Sound, Loops),
      TP(Sound, SoundName),
      // moves and tweens
      TP(Tween, MoveType, "DIRECT|TWEEN"),
      TP(Tween, OffsetX),
      TP(Tween, OffsetY),
      TP(Tween, TargetMovieName),
      TP(Tween, TweenFrames),
      TP(Tween, AlphaType, "DIRECT|TWEEN"),
      TP(Tween, AlphaFrom),
      TP(Tween, AlphaTo),
      TP(Tween, ResizeWidth),
      TP(Tween, ResizeHeight),
      TP(Tween, ResizeFactorX),
      TP(Tween, ResizeFactorY),
      TP(Tween, ProcessProximity),
      F(R, DeltaAlpha),
      F(R, TargetX),
      F(R, TargetY),
      F(R, DeltaX),
      F(R, DeltaY),
      F(R, TargetWidth),
      F(R, TargetHeight),
      F(R, DeltaWidth),
      F(R, DeltaHeight),
      // clip tasks and flows
      TP(Clip, GraphMode),
      TP(Clip, WaitMode, "WAIT|NO_WAIT"),
      TP(Clip, FlowMessage),
      TP(Clip, SyncShadow),
      TP(Clip, UpdateInventory),
      // zoom, watch, rules, waits
      TP(Effect, MaxWaitForActionFrames),
      TP(Effect, SortRuleName),
      F(R, ZoomFrames),
      F(R, TargetCharacterMovieName),
      TP(Effect, XFilesHoldFrames),
      // event tasks and timers
      TP(Event, DisableAction),
      F(R, EnableAction),
      TP(Event, FiredAction),
      TP(Event, FiredActions),
      TP(Event, RequiredAction),
      TP(Event, ForbiddenAction),
      TP(Event, OnlyWithoutFlow),
      TP(Event, XValueMovie),
      TP(Event, XValue),
      TP(Event, ZoneMovie),
      TP(Event, HitMovie),
      TP(Event, HitZoneMovie),
      TP(Event, HitByPoint),
      TP(Event, OrientationMovie),
      TP(Event, OrientationSign),
      TP(Event, FrameMovie),
      TP(Event, FrameFrom),
      TP(Event, FrameTo),
      TP(Event, Family),
      TP(Event, TimerSeconds),
      // The countdown's display, a clip of the stage; a missing one, or one without its text
      // field, is said once and the countdown runs unseen.
      Call<R>("mcTimer", FieldKind::Text,
              [](eng::Engine& e, R& t, const FieldValue& v) {
                const std::string& name = std::get<std::string>(v);
                // A reference to the pointer inside the event part, so the next assignment stores
                // the display in the task.
                rt::Node*& mcTimer = t.EditEvent().mcTimer;
                // The clip is looked up when the field is set, so it must already be on the stage
                // by then.
                mcTimer = e.RootChild(name);
                // Rooms name their timers alike ("TIMER_TASK"): the flow tells them apart.
                const std::string timer = t.ID + (t.Flow ? " of " + t.Flow->Name : "");
                // Both cases are warnings only: the build error is not set, and the pointer keeps
                // what was found, null included.
                if (!mcTimer)
                  eng::Log(e, "WARNING: the timer " + timer + " has no display " + name +
                                  " on the stage; it counts unseen");
                else if (!mcTimer->ChildByName("txtTimer"))
                  eng::Log(e, "WARNING: the timer " + timer + "'s display " + name +
                                  " has no txtTimer; it counts unseen");
              }),
      F(R, PauseAction),
      TP(Event, AutoStart),
      Call<R>("SkipFlows", FieldKind::Text,
              [](eng::Engine&, R& t, const FieldValue& v) {
                // This field and the next two hand their text to a setter of the task, which
                // decides how it is kept.
                t.SetSkipFlows(std::get<std::string>(v));
              }),
      Call<R>("SkipItems", FieldKind::Text,
              [](eng::Engine&, R& t, const FieldValue& v) {
                t.SetSkipItems(std::get<std::string>(v));
              }),
      Call<R>("AllowedFlows", FieldKind::Text,
              [](eng::Engine&, R& t, const FieldValue& v) {
                t.SetAllowedFlows(std::get<std::string>(v));
              }),
      TP(Event, OnlyInParentScene),
      TP(Event, StopOnlyMainFlow),
      // delays and flow changes
      TP(FlowChange, ItemName2),
      TP(FlowChange, FlowName2),
      TP(FlowChange, StartTaskName),
      F(R, FriendToLunch),
      TP(FlowChange, AsFreeFlow),
      // orientation, expression, finish of the game
      TP(Walk, PositionType),
      F(R, Expresion),
      TP(End, EndSceneName),
  };
  return rows;
}

const std::vector<Row<eng::DepthSortRule>>& SortRuleRows() {
  using R = eng::DepthSortRule;
  static const std::vector<Row<R>> rows = {F(R, LookAhead), F(R, Enabled), F(R, Strict),
                                           F(R, ProcessAllItems)};
  return rows;
}

// Several names here, such as PanelAligment and FontSize, are also task fields. The record kind
// picks the table, so the two never meet.
const std::vector<Row<eng::Block>>& BlockRows() {
  using R = eng::Block;
  static const std::vector<Row<R>> rows = {
      F(R, PanelAligment, kPanelAlign),
      F(R, UsePanelMovie),
      F(R, AdjustPanelPosition),
      F(R, AdjustPanelWidth),
      F(R, ExtraWidth),
      F(R, DeltaX),
      F(R, DeltaY),
      F(R, FontSize),
      F(R, PanelSide),
      F(R, ClickToClose),
      F(R, NoClickClose),
      F(R, LockOnStart),
      F(R, UnlockOnEnd),
      F(R, FinishDialog),
      F(R, EndDialog),
      F(R, LineStartTask),
      F(R, TaskOnStart),
      F(R, LineEndTask),
      F(R, TaskOnEnd),
      F(R, EndFlowOnClick),
      F(R, VoiceDialogName),
      F(R, JumpCondition),
      F(R, JumpBlock),
      F(R, StartJumpCondition),
      F(R, StartJumpBlock),
      F(R, ActionToAdd),
      F(R, Action),
      F(R, SpeakerLabelStart),
      F(R, SpeakerLabelEnd),
      F(R, SpeakerExpresionStart),
      F(R, SpeakerExpresionEnd),
      F(R, AditionalDelay),
      F(R, InitialDelay),
  };
  return rows;
}

// Action, EndDialog, JumpCondition and JumpBlock exist for blocks too; here they are set on the
// single option.
const std::vector<Row<eng::DialogOption>>& OptionRows() {
  using R = eng::DialogOption;
  static const std::vector<Row<R>> rows = {F(R, ShowCondition), F(R, Action), F(R, EndDialog),
                                           F(R, JumpCondition), F(R, JumpBlock)};
  return rows;
}

#undef F
#undef TP

// Every key of every room file is looked up here (the task record alone has some two hundred
// fields), so each record's table, one per record type, is indexed by name once.
template <class R>
const Row<R>* Find(const std::vector<Row<R>>& rows, std::string_view name) {
  // There is one index for each record type R, filled from the rows of the first call. A later
  // call with another table of the same R would still search the first, so each type must keep to
  // one table. The keys are views of the names, which are string literals and last as long as the
  // program.
  static const std::unordered_map<std::string_view, const Row<R>*> index = [&rows] {
    std::unordered_map<std::string_view, const Row<R>*> byName;
    // emplace keeps the first row of a name; a second one with the same name would never be
    // reached.
    for (const Row<R>& row : rows) byName.emplace(row.Info.Name, &row);
    return byName;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

template <class R>
void Set(eng::Engine& e, const std::vector<Row<R>>& rows, R& target, std::string_view name,
         const FieldValue& value) {
  const Row<R>* row = Find(rows, name);
  // An unknown name is dropped without a word. A caller that wants to report it must ask FindField
  // first.
  if (!row) return;
  // The row's variant decides how the value is written: a setter is called with the engine and the
  // record, while a member pointer is applied to the record and assigned through.
  std::visit(
      [&](auto ptr) {
        if constexpr (std::is_same_v<decltype(ptr), Setter<R>>)
          ptr(e, target, value);
        else
          Assign(target.*ptr, value);
      },
      row->Ptr);
}

template <class R>
const FieldInfo* Info(const std::vector<Row<R>>& rows, std::string_view name) {
  const Row<R>* row = Find(rows, name);
  return row ? &row->Info : nullptr;
}

}  // namespace

// Null means that the record has no field of that name. Otherwise the result points into a static
// table, so it may be kept and must not be freed.
const FieldInfo* FindField(Record record, std::string_view name) {
  switch (record) {
    case Record::Scene:
      return Info(SceneRows(), name);
    case Record::Item:
      return Info(ItemRows(), name);
    case Record::Flow:
      return Info(FlowRows(), name);
    case Record::Task:
      return Info(TaskRows(), name);
    case Record::SortRule:
      return Info(SortRuleRows(), name);
    case Record::Block:
      return Info(BlockRows(), name);
    case Record::Option:
      return Info(OptionRows(), name);
  }
  return nullptr;
}

void SetField(eng::Engine& e, Record record, void* target, std::string_view name,
              const FieldValue& value) {
  // A null target is let pass, so fields declared before their object exists have no effect. The
  // casts below trust the caller: target must really be of the type that record names, as nothing
  // here can check it.
  if (!target) return;
  switch (record) {
    case Record::Scene:
      return Set(e, SceneRows(), *static_cast<eng::GameScene*>(target), name, value);
    case Record::Item:
      return Set(e, ItemRows(), *static_cast<eng::SceneItem*>(target), name, value);
    case Record::Flow:
      return Set(e, FlowRows(), *static_cast<eng::Friend*>(target), name, value);
    case Record::Task:
      return Set(e, TaskRows(), *static_cast<eng::Task*>(target), name, value);
    case Record::SortRule:
      return Set(e, SortRuleRows(), *static_cast<eng::DepthSortRule*>(target), name, value);
    case Record::Block:
      return Set(e, BlockRows(), *static_cast<eng::Block*>(target), name, value);
    case Record::Option:
      return Set(e, OptionRows(), *static_cast<eng::DialogOption*>(target), name, value);
  }
}

std::string FieldText(const FieldValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const double* d = std::get_if<double>(&value)) {
    // A whole number is written without a decimal point, so 3.0 gives "3". Infinity and NaN are
    // kept from the cast, which is undefined for them, and the bound of 1e15 keeps it well within
    // long long.
    if (std::isfinite(*d) && *d == std::floor(*d) && std::fabs(*d) < 1e15)
      return std::to_string(static_cast<long long>(*d));
    // std::to_string writes six decimals, and the zeros at the end are cut: 0.25 becomes
    // "0.250000", then "0.25".
    std::string s = std::to_string(*d);
    s.erase(s.find_last_not_of('0') + 1);
    return s;
  }
  // Dumped as JSON, text gets quotes and escapes, so the text "true" cannot be mistaken for the
  // boolean.
  return rt::OrderedJson(std::get<std::string>(value)).dump();
}

}  // namespace rooms
