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

struct Task : rt::Object {
  // The room API's `AddTask` is the one caller, with the alias types already rewritten.
  Task(std::string id, std::string type, std::string subType, rt::Value param, Friend* flow,
       std::string_view parent = {});

  // ---------------------------------------------------------------- identity, links, lists
  int Index = 0;  // 1-based in the engine's `Tasks`; saves refer to it
  std::string ID;
  std::string Type;             // after the alias rewrites
  std::string SubType;          // for `PANEL`, the display frames
  std::string Mode = "NORMAL";  // `NORMAL` or `MANUAL` (started only by name)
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
  std::string ResetTaskAtEnd;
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
  OptText MouseStateValue;  // `MOUSE_STATE`: "ENABLED" or "DISABLED"
  bool WalkBlocked = false;
  bool MenuSceneBlocked = false;
  bool InventoryBlocked = false;
  std::string EnabledMenuItems;
  std::string DraggableItems;
  std::string EnabledInventoryItems;
  bool SceneDragBlocked = false;
  std::string EnabledSceneDragItems;
  std::string DisabledSceneDragItems;
  bool InventoryDragBlocked = false;
  std::string EnabledInventoryDragItems;
  std::string DisabledInventoryDragItems;
  std::string DisabledMenuItems;
  std::string DisabledInventoryItems;

  // ---------------------------------------------------------------- objects acted on
  std::string MovieName;
  std::string Label;
  rt::Node* mcTarget = nullptr;
  rt::Node* CurrentMovie = nullptr;
  rt::Node* AniMovieTarget = nullptr;
  OptText ItemName;
  SceneItem* Item = nullptr;
  SceneItem* AsyncItem = nullptr;  // kept by saves; nothing uses it
  std::string Position;
  GameScene* Scene = nullptr;
  SceneItem* ItemCharacter = nullptr;
  std::string CharacterName;
  std::string CharacterMovieName;
  rt::Node* mcMenuInv = nullptr;  // kept by saves
  rt::Node* mcMenuScene = nullptr;
  rt::Point AuxPoint;

  // ---------------------------------------------------------------- walk
  std::string WalkSpeed = "NORMAL";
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
  OptText ForcedWalkMode;
  std::optional<bool> ReleaseNearBases;
  std::optional<bool> FreeTargetPointIfBlocked;
  OptText TargetMovieCharacter;
  rt::Node* TargetCharMovie = nullptr;

  // ---------------------------------------------------------------- talk, balloon, screen, menus
  std::optional<int> CodeLength;
  OptText PanelAligment;
  std::string PanelSide = "AUTO";
  bool UsePanelMovie = true;
  OptText PhrasePoolName;
  bool ShowPopUps = true;
  bool UseVoice = true;
  bool LockDialog = false;
  std::optional<bool> AdjustPanelPosition;
  bool AdjustPanelWidth = true;
  std::string PanelArrow = "none";
  std::optional<double> PanelDelay;  // `PANEL`: the subtype as frames; 0 computes them
  bool PanelRounded = true;
  OptText SpeakerType;
  bool ClickToClose = true;
  bool NoClickClose = false;
  std::string MouthTask, HandTask, EyeTask;
  bool TurnToTarget = true;
  OptText BlockName;  // `TALK`: the param
  bool SaveSceneView = true;
  bool ShowBackground = true;
  bool HideInventory = true;
  int ScreenCloseFrames = 0;
  OptText PanelMovie;
  std::optional<bool> PanelShadow;
  std::optional<double> FontSize;
  std::optional<double> ExtraWidth;
  bool PanelAnchored = false;
  OptText PanelText;  // `PANEL`: the param, then the current language's translation
  int CurScreenDelay = 0;

  // ---------------------------------------------------------------- scene change
  bool SetResumeSound = false;
  bool SetAmbientalSound = true;
  std::string SceneGroupID;
  OptText ScaleSign;  // "POSITIVE" or "NEGATIVE" when the param is one of them
  bool Fade = false;
  std::string FadeSpeed = "NORMAL";
  bool CarryCharacterAlpha = true;
  bool RunSceneStart = true;
  bool SceneStartFlag = true;
  bool ShowCharacterOnArrival = true;
  bool CarryCharacter = true;
  OptText SceneName;  // the param (unset without one), or a dynamic variable's value ("*" + name)
  OptText SceneNameVar;

  // ---------------------------------------------------------------- character and inventory
  OptText InsertAfter;
  std::string InventoryOperation;  // the param
  bool CharacterMoveFlag = true;
  std::optional<bool> MoveToFront;
  OptText Owner;
  bool AllInstances = true;
  OptText InvMultipleCount;  // variable references allowed
  bool ResetCount = false;

  // ---------------------------------------------------------------- variables, actions, functions
  OptText FunctionPath;
  std::string DepthMovie1, DepthMovie2;
  std::string ActionList;  // the param
  std::string VarName;
  std::string VarValue;

  // ---------------------------------------------------------------- sound
  std::optional<bool> StopAllSounds;
  std::optional<rt::SoundSystem::ChannelId> SoundChannel;
  int StalledFrames = 0;
  double LastSoundPosition = -1;
  int Loops = 1;
  std::string SoundName;
  int SilentFrames = 0;
  bool PlayingSound = false;
  std::string PlayingSoundID;
  double PlayingSoundPosition = 0;

  // ---------------------------------------------------------------- moves and tweens
  std::string MoveType = "DIRECT";
  double OffsetX = 0, OffsetY = 0;
  OptText TargetMovieName;
  std::optional<double> TweenFrames;
  std::string AlphaType = "DIRECT";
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
  OptText ItemSubType;  // `ITEM`: the subtype given at creation
  OptText GraphLabel;   // `ITEM`: the param
  std::string GraphMode = "STOP";
  std::string WaitMode = "NO_WAIT";
  rt::Value VisibleValue;  // the param
  std::string FlowName;    // the param
  OptText FlowMessage;
  bool SyncShadow = false;
  bool UpdateInventory = true;

  // ---------------------------------------------------------------- zoom, watch, rules, waits
  int MaxWaitForActionFrames = 0;
  int CurWaitForActionFrames = 0;
  std::string SortRuleName;
  std::optional<double> ZoomFrames;
  std::optional<double> CurZoomFrame;
  double DeltaXScale = 0, DeltaYScale = 0, TargetXScale = 0, TargetYScale = 0;
  std::string TargetCharacterMovieName;
  OptText XFilesText;                   // "XFILESTEXT": the param, then its translation
  std::optional<int> XFilesHoldFrames;  // 40 for "XFILESTEXT"
  std::optional<int> TextoXFilesCurDelay;
  std::optional<int> curCharXFiles;
  int CharXFileDelay = 0, CharXFileCurDelay = 0;

  // ---------------------------------------------------------------- event tasks and timers
  std::string DisableAction;
  std::string EnableAction;
  std::string FiredAction, FiredActions;
  std::string RequiredAction;
  std::string ForbiddenAction;
  bool OnlyWithoutFlow = false;
  std::string XValueMovie;
  double XValue = 0;
  std::string ZoneMovie;
  std::string HitMovie, HitZoneMovie;
  bool HitByPoint = false;
  std::string OrientationMovie, OrientationSign;
  std::string FrameMovie;
  int FrameFrom = 0, FrameTo = 0;
  std::string Family;
  double TimerSeconds = 0;
  rt::Node* mcTimer = nullptr;
  std::string PauseAction;
  std::function<void()> OnTimer;
  bool AutoStart = false;
  std::string SkipFlows, SkipItems;
  std::optional<std::vector<std::string>> SkipFlowList, SkipItemList;
  std::string AllowedFlows;
  std::optional<std::vector<std::string>> AllowedFlowList;
  GameScene* ParentScene = nullptr;
  bool OnlyInParentScene = true;
  bool StopOnlyMainFlow = false;
  bool HasEnableAction = false, HasDisableAction = false;
  bool Waiting = false;
  int CheckCode = 0;
  std::string TimerState = "S";
  int TimerCounter = 0;
  int TimerFrameCounter = 0;
  rt::Point HitTestPoint;

  // ---------------------------------------------------------------- delays and flow changes
  std::string ItemName2, FlowName2;
  std::string StartTaskName;
  std::optional<double> DelayFrames;  // "DELAY": the param times 15
  OptText FriendToLunch;
  bool AsFreeFlow = false;

  // ---------------------------------------------------------------- orientation, expression
  OptText PositionType;
  OptText Expresion;  // `EXPRESION`: the param

  // ---------------------------------------------------------------- finish of the game
  OptText EndText;  // the param
  std::string EndSceneName = "Scene 2";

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
