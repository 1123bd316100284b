// A step of a flow: one record class serves every task type; each type reads its fields.
// Fields are grouped by the role they play; a field without a value until something
// assigns one is optional (or a null pointer).
#pragma once

#include <functional>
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

struct Task : rt::Object {
  // The room API's `AddTask` is the one caller, with the alias types already rewritten.
  Task(std::string id, std::string type, std::string subType, rt::Value param, Friend* flow,
       std::string_view parent = {});

  // ---------------------------------------------------------------- identity, links, lists
  int Index = 0;  // 1-based in the engine's `Tasks`; saves refer to it
  rt::SharedText ID;
  rt::SharedText Type;                        // after the alias rewrites
  rt::SharedText SubType;                     // for `PANEL`, the display frames
  rt::SharedText Mode = task_texts::kNormal;  // `NORMAL` or `MANUAL` (started only by name)
  Friend* Flow = nullptr;
  int nParents = 0;
  bool IsStartTask = false;
  int nFinishParents = 0;
  int nMessages = 0;
  int nConditions = 0;
  int nMenuOptions = 0;
  int State = 0;  // 0 waiting, 1 running, 2 refresh due, 3 finished, 4 end frames, 10, 20
  rt::Value val;  // the parameter
  std::vector<Task*> Parents;                     // resolved at start-up; unresolved are null
  std::vector<std::string> ParentNames;           // 0-based
  std::vector<Task*> FinishParents;               // likewise
  std::vector<std::string> FinishParentNames;     // 0-based
  std::vector<std::string> Messages{""};          // 1-based, by language index
  std::vector<ConditionBranch*> Conditions;       // 0-based, tested in order
  std::vector<MenuOption*> MenuOptions{nullptr};  // 1-based

  // ---------------------------------------------------------------- state, timing, finishing
  int EndDelay = 0;
  int WaitFramesAtEnd = 0;
  rt::SharedText ResetTaskAtEnd;
  bool pCanStop = false;  // read and set through `CanStop`, `SetCanStop`
  int CanStopState = 1;   // 2 once `CanStop` was assigned
  bool ProcessVisibility = true;
  bool HideScreenAtEnd = true;
  int curWaitFramesAtEnd = 0;
  int StartFrame = 0;
  bool pRefreshTerrain = false;  // read and set through `RefreshTerrain`, `SetRefreshTerrain`
  int RefreshTerrainState = 1;   // 2 once a room assigned `RefreshTerrain`
  bool WaitTerrainUntilFinish = false;

  // ---------------------------------------------------------------- mouse and input profile
  bool UnblockMouseAtStart = false;
  bool EndFlowOnClick = false;
  bool UnblockMouseAtEnd = false;
  bool BlockMouseAtStart = false;
  bool BlockMouseAtEnd = false;
  std::optional<bool> KeepMouseAtEnd;    // set to anything: `ApplyMouseAtEnd` does nothing
  std::optional<bool> KeepMouseAtStart;  // set to anything: the start flags are ignored
  bool UnlockInputOnStart = false;
  rt::OptionalText MouseStateValue;  // `MOUSE_STATE`: "ENABLED" or "DISABLED"
  bool WalkBlocked = false;
  bool MenuSceneBlocked = false;
  bool InventoryBlocked = false;
  rt::SharedText EnabledMenuItems;
  rt::SharedText DraggableItems;
  rt::SharedText EnabledInventoryItems;
  bool SceneDragBlocked = false;
  rt::SharedText EnabledSceneDragItems;
  rt::SharedText DisabledSceneDragItems;
  bool InventoryDragBlocked = false;
  rt::SharedText EnabledInventoryDragItems;
  rt::SharedText DisabledInventoryDragItems;
  rt::SharedText DisabledMenuItems;
  rt::SharedText DisabledInventoryItems;

  // ---------------------------------------------------------------- objects acted on
  rt::SharedText MovieName;
  rt::SharedText Label;
  rt::Node* mcTarget = nullptr;
  rt::Node* CurrentMovie = nullptr;
  rt::Node* AniMovieTarget = nullptr;
  rt::OptionalText ItemName;
  SceneItem* Item = nullptr;
  SceneItem* AsyncItem = nullptr;  // kept by saves; nothing uses it
  rt::SharedText Position;
  GameScene* Scene = nullptr;
  SceneItem* ItemCharacter = nullptr;
  rt::SharedText CharacterName;
  rt::SharedText CharacterMovieName;
  rt::Node* mcMenuInv = nullptr;  // kept by saves
  rt::Node* mcMenuScene = nullptr;
  rt::Point AuxPoint;

  // ---------------------------------------------------------------- walk
  rt::SharedText WalkSpeed = task_texts::kNormal;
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
  std::function<bool(double x, double y)> ValidateFunction;
  bool StopIfUnreachable = true;
  std::optional<bool> DirectWalk;
  rt::OptionalText ForcedWalkMode;
  std::optional<bool> ReleaseNearBases;
  std::optional<bool> FreeTargetPointIfBlocked;
  rt::OptionalText TargetMovieCharacter;
  rt::Node* TargetCharMovie = nullptr;

  // ---------------------------------------------------------------- talk, balloon, screen, menus
  std::optional<int> CodeLength;
  rt::OptionalText PanelAligment;
  rt::SharedText PanelSide = task_texts::kAuto;
  bool UsePanelMovie = true;
  rt::OptionalText PhrasePoolName;
  bool ShowPopUps = true;
  bool UseVoice = true;
  bool LockDialog = false;
  std::optional<bool> AdjustPanelPosition;
  bool AdjustPanelWidth = true;
  rt::SharedText PanelArrow = task_texts::kNone;
  std::optional<double> PanelDelay;  // `PANEL`: the subtype as frames; 0 computes them
  bool PanelRounded = true;
  rt::OptionalText SpeakerType;
  bool ClickToClose = true;
  bool NoClickClose = false;
  rt::SharedText MouthTask, HandTask, EyeTask;
  bool TurnToTarget = true;
  rt::OptionalText BlockName;  // `TALK`: the param
  bool SaveSceneView = true;
  bool ShowBackground = true;
  bool HideInventory = true;
  int ScreenCloseFrames = 0;
  rt::OptionalText PanelMovie;
  std::optional<bool> PanelShadow;
  std::optional<double> FontSize;
  std::optional<double> ExtraWidth;
  bool PanelAnchored = false;
  rt::OptionalText PanelText;  // `PANEL`: the param, then the current language's translation
  int CurScreenDelay = 0;

  // ---------------------------------------------------------------- scene change
  bool SetResumeSound = false;
  bool SetAmbientalSound = true;
  rt::SharedText SceneGroupID;
  rt::OptionalText ScaleSign;  // "POSITIVE" or "NEGATIVE" when the param is one of them
  bool Fade = false;
  rt::SharedText FadeSpeed = task_texts::kNormal;
  bool CarryCharacterAlpha = true;
  bool RunSceneStart = true;
  bool SceneStartFlag = true;
  bool ShowCharacterOnArrival = true;
  bool CarryCharacter = true;
  rt::OptionalText
      SceneName;  // the param (unset without one), or a dynamic variable's value ("*" + name)
  rt::OptionalText SceneNameVar;

  // ---------------------------------------------------------------- character and inventory
  rt::OptionalText InsertAfter;
  rt::SharedText InventoryOperation;  // the param
  bool CharacterMoveFlag = true;
  std::optional<bool> MoveToFront;
  rt::OptionalText Owner;
  bool AllInstances = true;
  rt::OptionalText InvMultipleCount;  // variable references allowed
  bool ResetCount = false;

  // ---------------------------------------------------------------- variables, actions, functions
  rt::OptionalText FunctionPath;
  rt::SharedText DepthMovie1, DepthMovie2;
  rt::SharedText ActionList;  // the param
  rt::SharedText VarName;
  rt::SharedText VarValue;

  // ---------------------------------------------------------------- sound
  std::optional<bool> StopAllSounds;
  std::optional<rt::SoundSystem::ChannelId> SoundChannel;
  int StalledFrames = 0;
  double LastSoundPosition = -1;
  int Loops = 1;
  rt::SharedText SoundName;
  int SilentFrames = 0;
  bool PlayingSound = false;
  rt::SharedText PlayingSoundID;
  double PlayingSoundPosition = 0;

  // ---------------------------------------------------------------- moves and tweens
  rt::SharedText MoveType = task_texts::kDirect;
  double OffsetX = 0, OffsetY = 0;
  rt::OptionalText TargetMovieName;
  std::optional<double> TweenFrames;
  rt::SharedText AlphaType = task_texts::kDirect;
  double AlphaFrom = 0;
  double AlphaTo = 100;
  double ResizeWidth = 10, ResizeHeight = 10;
  std::optional<double> ResizeFactorX, ResizeFactorY;
  std::optional<bool> ProcessProximity;
  std::optional<double> DeltaAlpha;
  rt::Node* MovingClip = nullptr;
  double DistanceX = 0, DistanceY = 0;
  std::optional<double> TargetX, TargetY;
  double DeltaX = 0, DeltaY = 0;
  double CurrentX = 0, CurrentY = 0;
  rt::Node* TargetMovie = nullptr;
  std::optional<double> TargetWidth, TargetHeight, DeltaWidth, DeltaHeight;

  // ---------------------------------------------------------------- clip tasks and flows
  rt::OptionalText ItemSubType;  // `ITEM`: the subtype given at creation
  rt::OptionalText GraphLabel;   // `ITEM`: the param
  rt::SharedText GraphMode = task_texts::kStop;
  rt::SharedText WaitMode = task_texts::kNoWait;
  rt::Value VisibleValue;   // the param
  rt::SharedText FlowName;  // the param
  rt::OptionalText FlowMessage;
  bool SyncShadow = false;
  bool UpdateInventory = true;

  // ---------------------------------------------------------------- zoom, watch, rules, waits
  int MaxWaitForActionFrames = 0;
  int CurWaitForActionFrames = 0;
  rt::SharedText SortRuleName;
  std::optional<double> ZoomFrames;
  std::optional<double> CurZoomFrame;
  double DeltaXScale = 0, DeltaYScale = 0, TargetXScale = 0, TargetYScale = 0;
  rt::SharedText TargetCharacterMovieName;
  rt::OptionalText XFilesText;          // "XFILESTEXT": the param, then its translation
  std::optional<int> XFilesHoldFrames;  // 40 for "XFILESTEXT"
  std::optional<int> TextoXFilesCurDelay;
  std::optional<int> curCharXFiles;
  int CharXFileDelay = 0, CharXFileCurDelay = 0;

  // ---------------------------------------------------------------- event tasks and timers
  rt::SharedText DisableAction;
  rt::SharedText EnableAction;
  rt::SharedText FiredAction, FiredActions;
  rt::SharedText RequiredAction;
  rt::SharedText ForbiddenAction;
  bool OnlyWithoutFlow = false;
  rt::SharedText XValueMovie;
  double XValue = 0;
  rt::SharedText ZoneMovie;
  rt::SharedText HitMovie, HitZoneMovie;
  bool HitByPoint = false;
  rt::SharedText OrientationMovie, OrientationSign;
  rt::SharedText FrameMovie;
  int FrameFrom = 0, FrameTo = 0;
  rt::SharedText Family;
  double TimerSeconds = 0;
  rt::Node* mcTimer = nullptr;
  rt::SharedText PauseAction;
  std::function<void()> OnTimer;
  bool AutoStart = false;
  rt::SharedText SkipFlows, SkipItems;
  std::optional<std::vector<std::string>> SkipFlowList, SkipItemList;
  rt::SharedText AllowedFlows;
  std::optional<std::vector<std::string>> AllowedFlowList;
  GameScene* ParentScene = nullptr;
  bool OnlyInParentScene = true;
  bool StopOnlyMainFlow = false;
  bool HasEnableAction = false, HasDisableAction = false;
  bool Waiting = false;
  int CheckCode = 0;
  rt::SharedText TimerState = task_texts::kS;
  int TimerCounter = 0;
  int TimerFrameCounter = 0;
  rt::Point HitTestPoint;

  // ---------------------------------------------------------------- delays and flow changes
  rt::SharedText ItemName2, FlowName2;
  rt::SharedText StartTaskName;
  std::optional<double> DelayFrames;  // "DELAY": the param times 15
  rt::OptionalText FriendToLunch;
  bool AsFreeFlow = false;

  // ---------------------------------------------------------------- orientation, expression
  rt::OptionalText PositionType;
  rt::OptionalText Expresion;  // `EXPRESION`: the param

  // ---------------------------------------------------------------- finish of the game
  rt::OptionalText EndText;  // the param
  rt::SharedText EndSceneName = task_texts::kScene2;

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
