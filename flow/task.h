// A step of a flow: one record class serves every task type; each type reads its fields.
// What every type uses is the task's own; the settings of some types only are in parts
// that a task holds only when it uses them. A field without a value until something
// assigns one is optional (or a null pointer).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/shared_text.h"
#include "runtime/sound.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct Friend;
struct GameScene;
struct SceneItem;
struct Task;

using OptText = std::optional<std::string>;

// One branch of a decision task: a condition and the task of the same flow it launches.
struct ConditionBranch : rt::Object {
  ConditionBranch(std::string condition, std::string target)
      : Condition(std::move(condition)), TargetTask(std::move(target)) {}

  std::string Condition;   // `ELSE`, or atoms joined by ";"
  std::string TargetTask;  // a task ID of the same flow
  std::string ItemName;    // the depth atoms' item
  OptText MovieName;       // the hit and pointer atoms' clip (a path from the root)
  OptText MovieName1;      // `MATCHXY_MOVIES`'s first clip; the second choice of the others
  OptText MovieName2;      // `MATCHXY_MOVIES`'s second clip
  double DeltaX = 20;
  double DeltaY = 20;
  std::string CharacterName;  // an item in place of the current character
  bool LiveMouse = false;     // the pointer atoms test the live pointer
};

// One entry of an inventory option menu.
struct MenuOption : rt::Object {
  MenuOption(std::string caption, std::string target)
      : Caption(caption), TargetTask(std::move(target)), Messages{"", std::move(caption)} {}

  std::string Caption;                // the text shown: the current language's, else the first
  std::string TargetTask;             // a task ID of the same flow, or `DRAG`
  std::vector<std::string> Messages;  // 1-based, by language index
  int nMessages = 1;

  // Appends the next translation; the current language's becomes the caption.
  void AddMessage(const Engine& e, std::string text);
};

namespace task_texts {
// The defaults every task starts with, held once for all of them.
inline const rt::SharedText::Fixed kAuto{"AUTO"};
inline const rt::SharedText::Fixed kManual{"MANUAL"};
inline const rt::SharedText::Fixed kDirect{"DIRECT"};
inline const rt::SharedText::Fixed kNoWait{"NO_WAIT"};
inline const rt::SharedText::Fixed kNone{"none"};
inline const rt::SharedText::Fixed kNormal{"NORMAL"};
inline const rt::SharedText::Fixed kS{"S"};
inline const rt::SharedText::Fixed kScene2{"Scene 2"};
inline const rt::SharedText::Fixed kStop{"STOP"};
}  // namespace task_texts

// ------------------------------------------------------------------ the parts of a task
// The settings that only some task types read live in parts, each made the first time its
// task writes one of them (its type's constructor defaults, a room's field, its handler's
// own state). Until then a part reads as its defaults, held once for every task, so a task
// costs only what its type uses.
template <class P>
class TaskPart {
 public:
  const P& Get() const { return p_ ? *p_ : kDefaults; }
  P& Edit() {
    if (!p_) p_ = std::make_unique<P>();
    return *p_;
  }
  bool Made() const { return p_ != nullptr; }

 private:
  static inline const P kDefaults{};
  std::unique_ptr<P> p_;
};

// The walk, and the facing of `ORIENTATION`.
struct TaskWalk {
  // Set by the room declaration's named hook.
  std::function<bool(double x, double y)> ValidateFunction;
  rt::SharedText WalkSpeed = task_texts::kNormal;
  rt::OptionalText ForcedWalkMode;
  rt::OptionalText PositionType;
  std::optional<bool> DirectWalk;
  bool BringToScene = true;
  bool FaceToFace = true;
  bool StandTarget = true;
  bool ChooseSide = true;
  bool RequireMargin = false;
  bool UseTarget = true;
  bool UseMargin = true;
  bool HoldX = false, HoldY = false;
  bool LockX = false, LockY = false;
  bool FreezeX = false, FreezeY = false;
  bool StopIfUnreachable = true;
};

// Talk, balloon, panel, screen and menus.
struct TaskTalk {
  rt::OptionalText PanelAligment;
  rt::SharedText PanelSide = task_texts::kAuto;
  rt::OptionalText PhrasePoolName;
  rt::SharedText PanelArrow = task_texts::kNone;
  std::optional<double> PanelDelay;  // `PANEL`: the subtype as frames; 0 computes them
  rt::OptionalText SpeakerType;
  rt::SharedText MouthTask, HandTask, EyeTask;
  rt::OptionalText BlockName;  // `TALK`: the param
  rt::OptionalText PanelMovie;
  std::optional<int> CodeLength;
  std::optional<double> FontSize;
  std::optional<double> ExtraWidth;
  rt::OptionalText PanelText;  // `PANEL`: the param, then the current language's translation
  int ScreenCloseFrames = 0;
  std::optional<bool> AdjustPanelPosition;
  std::optional<bool> PanelShadow;
  bool UsePanelMovie = true;
  bool ShowPopUps = true;
  bool UseVoice = true;
  bool LockDialog = false;
  bool AdjustPanelWidth = true;
  bool PanelRounded = true;
  bool ClickToClose = true;
  bool NoClickClose = false;
  bool TurnToTarget = true;
  bool SaveSceneView = true;
  bool ShowBackground = true;
  bool HideInventory = true;
  bool PanelAnchored = false;
};

// The lock profile that `MOUSE_STATE` gives the engine or a character.
struct TaskLocks {
  rt::OptionalText MouseStateValue;  // `MOUSE_STATE`: "ENABLED" or "DISABLED"
  rt::SharedText EnabledMenuItems;
  rt::SharedText DraggableItems;
  rt::SharedText EnabledInventoryItems;
  rt::SharedText EnabledSceneDragItems;
  rt::SharedText DisabledSceneDragItems;
  rt::SharedText EnabledInventoryDragItems;
  rt::SharedText DisabledInventoryDragItems;
  rt::SharedText DisabledMenuItems;
  rt::SharedText DisabledInventoryItems;
  bool WalkBlocked = false;
  bool MenuSceneBlocked = false;
  bool InventoryBlocked = false;
  bool SceneDragBlocked = false;
  bool InventoryDragBlocked = false;
};

// The scene change.
struct TaskSceneChange {
  rt::SharedText SceneGroupID;
  rt::OptionalText ScaleSign;  // "POSITIVE" or "NEGATIVE" when the param is one of them
  rt::SharedText FadeSpeed = task_texts::kNormal;
  bool SetResumeSound = false;
  bool SetAmbientalSound = true;
  bool Fade = false;
  bool CarryCharacterAlpha = true;
  bool RunSceneStart = true;
  bool SceneStartFlag = true;
  bool ShowCharacterOnArrival = true;
  bool CarryCharacter = true;
};

// Characters and the inventory.
struct TaskInventory {
  rt::OptionalText InsertAfter;
  rt::SharedText InventoryOperation;  // `INVENTORY`: the param
  rt::OptionalText Owner;
  rt::OptionalText InvMultipleCount;  // variable references allowed
  std::optional<bool> MoveToFront;
  bool CharacterMoveFlag = true;
  bool AllInstances = true;
  bool ResetCount = false;
};

// Variables, actions and functions.
struct TaskLogic {
  rt::OptionalText FunctionPath;
  rt::SharedText DepthMovie1, DepthMovie2;
  rt::SharedText ActionList;  // `ACTION`: the param
  rt::SharedText VarName;
  rt::SharedText VarValue;
};

// Sound.
struct TaskSound {
  std::optional<rt::SoundSystem::ChannelId> SoundChannel;
  rt::SharedText SoundName;
  double LastSoundPosition = -1;
  int StalledFrames = 0;
  int Loops = 1;
  int SilentFrames = 0;
  std::optional<bool> StopAllSounds;
};

// Moves and tweens: their settings (their running state is saved, so the task holds it).
struct TaskTween {
  rt::SharedText MoveType = task_texts::kDirect;
  rt::SharedText AlphaType = task_texts::kDirect;
  rt::OptionalText TargetMovieName;
  std::optional<double> TweenFrames;
  std::optional<double> ResizeFactorX, ResizeFactorY;
  double OffsetX = 0, OffsetY = 0;
  double AlphaFrom = 0;
  double AlphaTo = 100;
  double ResizeWidth = 10, ResizeHeight = 10;
  rt::Point AuxPoint;
  std::optional<bool> ProcessProximity;
};

// Clip tasks and flows.
struct TaskClip {
  rt::Value VisibleValue;        // `ITEM`: the param
  rt::OptionalText ItemSubType;  // `ITEM`: the subtype given at creation
  rt::OptionalText GraphLabel;   // `ITEM`: the param
  rt::SharedText GraphMode = task_texts::kStop;
  rt::SharedText WaitMode = task_texts::kNoWait;
  rt::SharedText FlowName;  // `FLOW`: the param
  rt::OptionalText FlowMessage;
  SceneItem* AsyncItem = nullptr;  // nothing uses it
  bool SyncShadow = false;
  bool UpdateInventory = true;
};

// Zoom, watch, sort rules, waits and the typewriter text.
struct TaskEffect {
  rt::SharedText SortRuleName;
  rt::OptionalText XFilesText;          // "XFILESTEXT": the param, then its translation
  std::optional<int> XFilesHoldFrames;  // 40 for "XFILESTEXT"
  int MaxWaitForActionFrames = 0;
};

// Event tasks and timers.
struct TaskEvent {
  rt::SharedText DisableAction;
  rt::SharedText FiredAction, FiredActions;
  rt::SharedText RequiredAction;
  rt::SharedText ForbiddenAction;
  rt::SharedText XValueMovie;
  rt::SharedText ZoneMovie;
  rt::SharedText HitMovie, HitZoneMovie;
  rt::SharedText OrientationMovie, OrientationSign;
  rt::SharedText FrameMovie;
  rt::SharedText Family;
  rt::SharedText SkipFlows, SkipItems;
  rt::SharedText AllowedFlows;
  std::optional<std::vector<std::string>> SkipFlowList, SkipItemList;
  std::optional<std::vector<std::string>> AllowedFlowList;
  std::function<void()> OnTimer;
  rt::Node* mcTimer = nullptr;
  GameScene* ParentScene = nullptr;
  rt::Point HitTestPoint;
  double XValue = 0;
  double TimerSeconds = 0;
  int FrameFrom = 0, FrameTo = 0;
  bool OnlyWithoutFlow = false;
  bool HitByPoint = false;
  bool AutoStart = false;
  bool OnlyInParentScene = true;
  bool StopOnlyMainFlow = false;
};

// Delays and flow changes.
struct TaskFlowChange {
  rt::SharedText ItemName2, FlowName2;
  rt::SharedText StartTaskName;
  std::optional<double> DelayFrames;  // "DELAY": the param times 15
  bool AsFreeFlow = false;
};

// The finish of the game.
struct TaskEnd {
  rt::OptionalText EndText;  // the param
  rt::SharedText EndSceneName = task_texts::kScene2;
};

struct Task : rt::Object {
  // The room API's `AddTask` is the one caller, with the alias types already rewritten.
  Task(std::string id, std::string type, std::string subType, rt::Value param, Friend* flow,
       std::string_view parent = {});

  // What every task holds: its identity, links and lists, state and timing, the mouse
  // profile that every task applies, the objects it acts on, and every field a save
  // keeps. Members are grouped by their alignment, so none pads another.

  // ---------------------------------------------------------------- identity, links, lists
  rt::Value val;                               // the parameter
  std::vector<Task*> Parents;                  // resolved at start-up; unresolved are null
  std::vector<std::string> ParentNames;        // 0-based
  std::vector<Task*> FinishParents;            // likewise
  std::vector<std::string> FinishParentNames;  // 0-based
  // 1-based, by language index; empty until the first text (as if it held only the
  // unused slot 0).
  std::vector<std::string> Messages;
  std::vector<ConditionBranch*> Conditions;  // 0-based, tested in order
  std::vector<MenuOption*> MenuOptions;      // 1-based; empty until the first option
  rt::SharedText ID;
  rt::SharedText Type;                        // after the alias rewrites
  rt::SharedText SubType;                     // for `PANEL`, the display frames
  rt::SharedText Mode = task_texts::kNormal;  // `NORMAL` or `MANUAL` (started only by name)
  Friend* Flow = nullptr;

  // ---------------------------------------------------------------- state, timing, finishing
  rt::SharedText ResetTaskAtEnd;

  // ---------------------------------------------------------------- objects acted on
  rt::SharedText MovieName;
  rt::SharedText Label;
  rt::Node* mcTarget = nullptr;
  rt::Node* CurrentMovie = nullptr;
  rt::Node* AniMovieTarget = nullptr;
  rt::OptionalText ItemName;
  SceneItem* Item = nullptr;
  rt::SharedText Position;
  GameScene* Scene = nullptr;
  SceneItem* ItemCharacter = nullptr;
  rt::SharedText CharacterName;
  rt::SharedText CharacterMovieName;
  rt::Node* mcMenuInv = nullptr;  // kept by saves
  rt::Node* mcMenuScene = nullptr;

  // ---------------------------------------------------------------- walk
  rt::OptionalText TargetMovieCharacter;
  rt::Node* TargetCharMovie = nullptr;

  // ---------------------------------------------------------------- scene change
  rt::OptionalText
      SceneName;  // the param (unset without one), or a dynamic variable's value ("*" + name)
  rt::OptionalText SceneNameVar;

  // ---------------------------------------------------------------- sound
  rt::SharedText PlayingSoundID;
  double PlayingSoundPosition = 0;

  // ---------------------------------------------------------------- moves and tweens
  std::optional<double> DeltaAlpha;
  rt::Node* MovingClip = nullptr;
  double DistanceX = 0, DistanceY = 0;
  std::optional<double> TargetX, TargetY;
  double DeltaX = 0, DeltaY = 0;
  double CurrentX = 0, CurrentY = 0;
  rt::Node* TargetMovie = nullptr;
  std::optional<double> TargetWidth, TargetHeight, DeltaWidth, DeltaHeight;

  // ---------------------------------------------------------------- zoom, watch
  std::optional<double> ZoomFrames;
  std::optional<double> CurZoomFrame;
  double DeltaXScale = 0, DeltaYScale = 0, TargetXScale = 0, TargetYScale = 0;
  rt::SharedText TargetCharacterMovieName;

  // ---------------------------------------------------------------- event tasks and timers
  rt::SharedText EnableAction;
  rt::SharedText PauseAction;
  rt::SharedText TimerState = task_texts::kS;

  // ---------------------------------------------------------------- delays, expression
  rt::OptionalText FriendToLunch;
  rt::OptionalText Expresion;  // `EXPRESION`: the param

  // ---------------------------------------------------------------- the parts
  TaskPart<TaskWalk> WalkPart;
  TaskPart<TaskTalk> TalkPart;
  TaskPart<TaskLocks> LocksPart;
  TaskPart<TaskSceneChange> SceneChangePart;
  TaskPart<TaskInventory> InventoryPart;
  TaskPart<TaskLogic> LogicPart;
  TaskPart<TaskSound> SoundPart;
  TaskPart<TaskTween> TweenPart;
  TaskPart<TaskClip> ClipPart;
  TaskPart<TaskEffect> EffectPart;
  TaskPart<TaskEvent> EventPart;
  TaskPart<TaskFlowChange> FlowChangePart;
  TaskPart<TaskEnd> EndPart;

  // ---------------------------------------------------------------- 4-byte members
  int Index = 0;  // 1-based in the engine's `Tasks`; saves refer to it
  int nParents = 0;
  int nFinishParents = 0;
  int nMessages = 0;
  int nConditions = 0;
  int nMenuOptions = 0;
  int State = 0;  // 0 waiting, 1 running, 2 refresh due, 3 finished, 4 end frames, 10, 20
  int EndDelay = 0;
  int WaitFramesAtEnd = 0;
  int CanStopState = 1;  // 2 once `CanStop` was assigned
  int curWaitFramesAtEnd = 0;
  int StartFrame = 0;
  int RefreshTerrainState = 1;  // 2 once a room assigned `RefreshTerrain`
  int CurScreenDelay = 0;
  int CurWaitForActionFrames = 0;
  std::optional<int> TextoXFilesCurDelay;
  std::optional<int> curCharXFiles;
  int CharXFileDelay = 0, CharXFileCurDelay = 0;
  int CheckCode = 0;
  int TimerCounter = 0;
  int TimerFrameCounter = 0;

  // ---------------------------------------------------------------- 1-byte members
  bool IsStartTask = false;
  bool pCanStop = false;  // read and set through `CanStop`, `SetCanStop`
  bool ProcessVisibility = true;
  bool HideScreenAtEnd = true;
  bool pRefreshTerrain = false;  // read and set through `RefreshTerrain`, `SetRefreshTerrain`
  bool WaitTerrainUntilFinish = false;
  // the mouse and input profile
  bool UnblockMouseAtStart = false;
  bool EndFlowOnClick = false;
  bool UnblockMouseAtEnd = false;
  bool BlockMouseAtStart = false;
  bool BlockMouseAtEnd = false;
  std::optional<bool> KeepMouseAtEnd;    // set to anything: `ApplyMouseAtEnd` does nothing
  std::optional<bool> KeepMouseAtStart;  // set to anything: the start flags are ignored
  bool UnlockInputOnStart = false;
  // the walk, sound and event state that saves keep
  std::optional<bool> ReleaseNearBases;
  std::optional<bool> FreeTargetPointIfBlocked;
  bool PlayingSound = false;
  bool HasEnableAction = false, HasDisableAction = false;
  bool Waiting = false;

  // ---------------------------------------------------------------- the parts' readers
  // A reader of a part that was never made gives its defaults; an `Edit` makes it.
  const TaskWalk& Walk() const { return WalkPart.Get(); }
  TaskWalk& EditWalk() { return WalkPart.Edit(); }
  const TaskTalk& Talk() const { return TalkPart.Get(); }
  TaskTalk& EditTalk() { return TalkPart.Edit(); }
  const TaskLocks& Locks() const { return LocksPart.Get(); }
  TaskLocks& EditLocks() { return LocksPart.Edit(); }
  const TaskSceneChange& SceneChange() const { return SceneChangePart.Get(); }
  TaskSceneChange& EditSceneChange() { return SceneChangePart.Edit(); }
  const TaskInventory& Inventory() const { return InventoryPart.Get(); }
  TaskInventory& EditInventory() { return InventoryPart.Edit(); }
  const TaskLogic& Logic() const { return LogicPart.Get(); }
  TaskLogic& EditLogic() { return LogicPart.Edit(); }
  const TaskSound& Sound() const { return SoundPart.Get(); }
  TaskSound& EditSound() { return SoundPart.Edit(); }
  const TaskTween& Tween() const { return TweenPart.Get(); }
  TaskTween& EditTween() { return TweenPart.Edit(); }
  const TaskClip& Clip() const { return ClipPart.Get(); }
  TaskClip& EditClip() { return ClipPart.Edit(); }
  const TaskEffect& Effect() const { return EffectPart.Get(); }
  TaskEffect& EditEffect() { return EffectPart.Edit(); }
  const TaskEvent& Event() const { return EventPart.Get(); }
  TaskEvent& EditEvent() { return EventPart.Edit(); }
  const TaskFlowChange& FlowChange() const { return FlowChangePart.Get(); }
  TaskFlowChange& EditFlowChange() { return FlowChangePart.Edit(); }
  const TaskEnd& End() const { return EndPart.Get(); }
  TaskEnd& EditEnd() { return EndPart.Edit(); }
  // How many parts the task holds.
  int PartsMade() const;

  // ---------------------------------------------------------------- accessors
  bool RefreshTerrain() const { return pRefreshTerrain; }
  void SetRefreshTerrain(bool v) {
    pRefreshTerrain = v;
    RefreshTerrainState = 2;
  }
  bool CanStop() const { return pCanStop; }
  void SetCanStop(bool v) {
    pCanStop = v;
    CanStopState = 2;
  }
  // The constructor's choice of the walk-grid refresh.
  void InitRefreshTerrain();
  // The param as text ("" when it is none).
  std::string Param() const;

  // ---------------------------------------------------------------- lists
  void AddParentName(std::string name);
  void AddFinishParentName(std::string name);
  // The event filters: the text and its ";" pieces (no list for "").
  void SetSkipFlows(std::string text);
  void SetSkipItems(std::string text);
  void SetAllowedFlows(std::string text);
  bool IsSkipFlow(const Engine& e) const;
  bool IsSkipItem(const Engine& e) const;
  bool IsAllowedFlow(const Engine& e) const;

  // ---------------------------------------------------------------- lifecycle
  // A param "*" + name makes `SceneName` that dynamic variable's value.
  void ResolveValVar(Engine& e);
  // Resolves the parent names (-2 for a parent that may not be one, engine stopped).
  int LinkParents(Engine& e);
  void LinkFinishParents(Engine& e);
  // Starts the task's work: its type's handler, then the running state.
  void Perform(Engine& e, bool tickOnly = false);
  // Ends the task. The placeholder task `NullTask` ignores it, so clips that hold no task
  // of their own can always call it.
  void Finish(Engine& e, bool interrupted = false);
  // The mouse profile applied when the task counts as finished.
  void ApplyMouseAtEnd(Engine& e);
  // Performs the task of the same flow with that ID; an unknown ID does nothing.
  void LaunchTask(Engine& e, std::string_view id);
};

}  // namespace eng
