// The engine's store: every engine-wide field, registry and switch of one game run.
//
// One Engine per run, made by the app (and by each test); nothing here is global. The
// operations of each subsystem live in their own headers as free functions taking the
// engine, so the store stays one list of fields. Registries are 1-based (index 0 holds
// nothing) with a count field beside them, except `Actions`, which is 0-based. Records
// are created once, owned by the engine and never freed during a run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/logger.h"
#include "engine/utils.h"
#include "runtime/player.h"

namespace eng {

struct Document;
struct GameScene;
struct SceneItem;
struct MovieCharacter;
struct Friend;
struct Task;
struct LanguageInfo;
struct SceneGroup;
struct ItemFamily;
struct DepthSortRule;
struct Voice;
struct VoiceDialog;
struct Gesture;
struct Phrase;
struct PhrasePool;
struct DropCounter;
struct Inventario;
struct Tips;
struct Key;
struct Data;
struct Minigame;
class BlockAdmin;

// Unset text fields are told apart from empty ones.
using OptText = std::optional<std::string>;

// Item ID -> global item index; looked up with string views without copying.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ItemIndexMap = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;

// The display time of a panel text: a number of frames, or no time-out at all (an `ASYNC`
// panel, which only a click, a replacement, a panel hide or its flow's end takes away).
// Saved as the number or as "ASYNC".
class DisplayTime {
 public:
  DisplayTime(int frames = 0) : frames_(frames) {}
  static DisplayTime NoTimeOut() {
    DisplayTime t;
    t.frames_.reset();
    return t;
  }
  bool TimesOut() const { return frames_.has_value(); }
  int Frames() const { return frames_.value_or(0); }
  // The counter value that marks the text as expired.
  int Expired() const { return Frames() + 1; }
  std::string Text() const { return frames_ ? std::to_string(*frames_) : "ASYNC"; }
  bool operator==(const DisplayTime&) const = default;

 private:
  std::optional<int> frames_;
};

struct Engine {
  Engine(rt::Player& player, Document& main);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  rt::Player& Player;
  Document& TheMain;
  rt::Clip* Root() const;                            // the main timeline, or null
  rt::Node* RootChild(std::string_view name) const;  // a stage clip by name, or null

  // Creates a record owned by the engine for the rest of the run.
  template <class T, class... A>
  T* Make(A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = p.get();
    owned_.push_back(std::move(p));
    return raw;
  }

  // ------------------------------------------------------------ constants
  static constexpr int GAME_MENU = 100, GAME_PLAYING = 101, GAME_PAUSED = 102;
  static constexpr int nLoadStages = 13;
  static constexpr int ScenesPerPage = 5;
  static constexpr int ItemsPerPage = 80;
  static constexpr int RowsPerScan = 5;
  static constexpr double HiddenSceneY = -3000;
  static constexpr int DelayFramesPerSecond = 15;
  int SecondsAutoSave = 5 * 60;        // travels in the saved game, unchanged
  int AutoSaveToleranciaSeconds = 60;  // likewise
  static constexpr int AdTimeoutSeconds = 15;
  static constexpr const char* PlayerName = "Player1";
  static constexpr const char* LineBreak = "\r\n";

  // ------------------------------------------------------------ registries
  std::vector<GameScene*> Scenes{nullptr};
  int nScenes = 0;
  std::vector<SceneItem*> Items{nullptr};
  int nItems = 0;
  std::vector<Friend*> Friends{nullptr};
  int nFriends = 0;
  std::vector<Task*> Tasks{nullptr};
  int nTasks = 0;
  std::vector<MovieCharacter*> MovieCharacters{nullptr};
  int nMovieCharacters = 0;
  std::vector<Voice*> Voices{nullptr};
  int nVoices = 0;
  std::vector<VoiceDialog*> Dialogs{nullptr};
  int nDialogs = 0;
  std::vector<Gesture*> Gestures{nullptr};
  int nGestures = 0;
  std::vector<DepthSortRule*> SortRules{nullptr};
  int nSortRules = 0;
  std::vector<Friend*> FreeFlows{nullptr};
  int nFreeFlows = 0;
  std::vector<std::string> DynamicVars{""};
  std::vector<std::string> DynamicVarsValue{""};
  int nDynamicVars = 0;
  std::vector<std::string> Actions;  // 0-based
  int nActions = 0;
  std::vector<LanguageInfo*> Languages{nullptr};
  int nLanguages = 0;
  std::vector<SceneGroup*> SceneGroups{nullptr};
  int nSceneGroups = 0;
  std::vector<ItemFamily*> ItemFamilies{nullptr};
  int nItemFamilies = 0;
  std::vector<GameScene*> EventScenes{nullptr};
  int nEventScenes = 0;
  std::vector<MovieCharacter*> WalkingMovieCharacters{nullptr};
  int nWalkingMovieCharacters = 0;
  std::vector<MovieCharacter*> DisfrazCharacters{nullptr};
  int nDisfrazCharacters = 0;
  std::vector<SceneItem*> DisfrazItems{nullptr};
  int nDisfrazItems = 0;
  std::vector<Task*> SoundTasks{nullptr};
  int nSoundTasks = 0;
  std::vector<rt::Clip*> PlayingMovies{nullptr};
  std::vector<int> PlayingMoviesFrame{0};
  int nPlayingMovies = 0;
  std::vector<rt::Node*> MaskedMovies{nullptr};
  std::vector<rt::Node*> MaskMovies{nullptr};
  int nMaskedMovies = 0;
  std::vector<std::string> AllowedItems{""};
  int nAllowedItems = 0;
  std::vector<std::string> TableKeys{""};
  std::vector<double> TableValues{0};
  int nTableValues = 0;
  std::vector<Data*> DataElements{nullptr};
  int nDataElements = 0;
  std::vector<Minigame*> Minigames{nullptr};
  int nMinigames = 0;
  std::vector<PhrasePool*> PhrasePools;  // 0-based, no count

  // ------------------------------------------------------------ run state
  int GameState = GAME_MENU;
  bool Started = false;
  int LoadStage = 1;
  bool ContinueGame = false;
  bool LoadingGame = false;
  bool GameOver = false;
  bool FatalBuildError = false;
  int NewVersion = 0;
  int NewVersionSaved = 0;
  int NewVersion2 = 0;
  bool ProcessScoreTimer = true;
  double SecondsSinceSave = 0;
  bool AutoSaveAvailable = false;  // the class initialiser sets it (constructor)
  bool AutoSaving = false;
  bool LocalStorageEnabled = false;
  bool CanProcessExitFrame = false;
  bool CanProcessExitFrame3 = false;
  bool ProcessingExitFrame = false;
  bool JustProcessMiniGames = false;
  bool CheckVisibilityEnterFrame = false;
  bool VisibilityDisabled = false;
  int LastCheckEventDelayFrame = 0;
  bool SkipIntroVisible = false;
  std::string LastSceneGroupUsed;

  // ------------------------------------------------------------ pause control and back key
  bool BackPressed = false;  // a pause or resume request waits for the next frame
  int BackStep = 0;
  bool BackPausing = false;
  bool BackResuming = false;
  bool DeactivatePending = false;
  int PausePhase = 0;
  bool BackKeyHeld = false;
  double LastBackKeyDown = 0;  // clock milliseconds
  bool FullPause = false;
  bool PauseByTestButton = false;
  std::vector<int> PauseFrames1{0}, PauseFrames2{0};
  int nPauseFrames = 0;
  // The clips of the first snapshot and whether each was playing, beside `PauseFrames1`:
  // the second snapshot matches clips by identity, not by their place in the tree.
  std::vector<std::weak_ptr<rt::Node>> PauseMovies1{{}};
  std::vector<bool> PausePlaying1{false};
  bool PauseDetachedMouse = false;            // the pause took the root mouse handlers away
  std::optional<double> TitlePanelFrameRate;  // the stage rate when the title panel opened

  // ------------------------------------------------------------ current pointers of play
  GameScene* curScene = nullptr;
  GameScene* NewScene = nullptr;
  GameScene* PrevScene = nullptr;
  Friend* curFlowFriend = nullptr;
  Friend* FriendToLunch = nullptr;
  int curFramesDelay = 0;
  int TotalFramesDelay = 0;
  Task* WalkTask = nullptr;
  Task* DialogTask = nullptr;
  Task* ScreenTask = nullptr;
  Task* PanelTask = nullptr;
  Task* PanelTaskFreeFlow = nullptr;
  Task* MenuSceneTask = nullptr;
  Task* MenuInvTask = nullptr;
  Task* SceneChangeTask = nullptr;
  Task* SoundTask = nullptr;
  Task* DelayTask = nullptr;
  Task* TimerTask = nullptr;
  Task* RestrictionTask = nullptr;
  Task* ShowAdTask = nullptr;
  Task* RequestAdTask = nullptr;
  Task* FacebookShareTask = nullptr;
  Friend* SkipIntroFlow = nullptr;
  Friend* NoFriendHandle = nullptr;
  GameScene* ActivatedScene = nullptr;
  rt::Clip* curMovieScreen = nullptr;
  rt::Clip* LastMovieScreen = nullptr;
  rt::Clip* CurWalkingMovie = nullptr;
  MovieCharacter* LastActiveMovieChar = nullptr;
  Friend* CanceledDelayFlow = nullptr;
  SceneItem* TouchedItem = nullptr;
  OptText StartSceneName;
  std::string StartCharacterMovie;
  OptText EndSceneName;
  OptText EndText;
  BlockAdmin* DialogManager = nullptr;
  rt::Node* DialogWindow = nullptr;
  Tips* TipsManager = nullptr;
  Task* NullTask = nullptr;
  Phrase* EmptyPhrase = nullptr;

  // ------------------------------------------------------------ walking and dragging
  bool swWalking = false;
  int curWalking = -1;
  std::string curWalkMode;
  int VWalkCounter = 0, HWalkCounter = 0;
  std::optional<double> DeltaX, DeltaY;  // no value until the first placement or step
  int i = 0, j = 0;                      // loop counters that the saved game carries
  int StartRow = 0, StartCol = 0, EndRow = 0, EndCol = 0;
  double MouseX = 0, MouseY = 0;
  double ReleaseXMouse = 0, ReleaseYMouse = 0;
  bool swDrag = false;
  bool SobreItem = false;

  // ------------------------------------------------------------ depth sorting
  bool MultiCharacterMode = false;
  bool CharacterAlwaysForward = false;
  bool CharacterAlwaysBackward = false;

  // ------------------------------------------------------------ input locks and lists
  bool MouseBlocked = false;
  bool MouseDisabled = false;
  bool WalkBlocked = false;
  bool MenuSceneBlocked = false;
  std::string EnabledMenuItems, DisabledMenuItems;
  bool InventoryBlocked = false;
  std::string DraggableItems, NotDraggableItems;
  bool SceneDragBlocked = false;
  std::string EnabledSceneDragItems, DisabledSceneDragItems;
  bool InventoryDragBlocked = false;
  std::string EnabledInventoryDragItems, DisabledInventoryDragItems;
  bool DialogsLocked = false;
  bool MouseStateCharacterMode = false;

  // ------------------------------------------------------------ settings (settings file)
  bool AmbientalSoundEnabled = true;
  bool SoundEffectsEnabled = true;
  int TextTime = 1;  // 0 short, 1 normal, 2 long reading time
  bool AutoSave = true;
  double SavedVolume = 1;
  std::optional<double> PrevVolume;

  // ------------------------------------------------------------ sound and music
  bool AudioDetected = false;
  bool PlayingSceneMusic = false;
  std::string PrevAmbSound;
  bool PlayingMenuMusic = false;
  std::optional<rt::SoundSystem::ChannelId> SceneMusicChannel;
  std::optional<rt::SoundSystem::ChannelId> MenuMusicChannel;
  static constexpr double SilentTransform = 0;  // the volume of a sound played unheard

  // ------------------------------------------------------------ languages
  int CurLanguageIndex = 0;
  std::string CurLanguageLetter;

  // ------------------------------------------------------------ switches set by the app shell
  bool UseTerrainCache = true;
  bool IgnoreTerrain = false;
  bool SceneFadeEnabled = true;
  bool TouchMode = false;
  bool DirectArrowWalk = true;
  bool CheckProximity = true;
  bool FromPage = true;
  std::optional<double> GameFrameRate;

  // ------------------------------------------------------------ test and debug switches
  bool FastPanel = false;
  bool FastTestingChosen = false;
  bool AbortFlowRequested = false;
  bool LogSlotsEnabled = false;
  bool LogVisibilityEnabled = false;
  bool MapShown = false;

  // ------------------------------------------------------------ loading cursors
  int ScenePage = 0;
  int nScenePages = 0;
  int ItemPage = 0;
  int nItemPages = 0;
  int ScanSceneIndex = 1;
  int nScannedItems = 0;
  rt::Node* LoaderBarMovie = nullptr;
  double LoaderBarFullWidth = 0;
  double LoaderBarStep = 0;
  rt::Node* StartButtonMovie = nullptr;
  bool DialogManagerPending = true;
  std::optional<ItemIndexMap> ItemKeyIndex;  // built once, after the room scripts
  std::vector<std::string> EvalStack;
  bool AnyItemAdded = false;
  bool ItemBaseUploadStarted = false;
  int TerrainUploadState = 0;
  int TerrainUploadScene = 1;
  int ItemBaseUploadState = 0;
  int ItemBaseUploadScene = 1;
  int UploadIndex = 0;
  std::vector<int> TerrainUploadLoaders;   // pending requests by scene index
  std::vector<int> ItemBaseUploadLoaders;  // likewise
  // Sends one scene's table file to the development web server; its reply reaches the
  // upload's handlers on a later frame. Only the design-time export sets it: the game sends
  // nothing, and a request without it cannot be sent.
  std::function<void(Engine&, int sceneIndex, bool terrain, const std::string& file,
                     const std::string& data)>
      SendTableFile;
  bool FastTestingLoader = false;

  // ------------------------------------------------------------ advert state
  std::optional<int> AdTimer;  // the one-shot timer's id
  bool AdTimedOut = false;
  bool AdShowing = false;
  bool PauseBeganDuringAd = false;      // the running pause came while an advert showed
  bool FacebookShareAvailable = false;  // set by the share panel once it can share

  // ------------------------------------------------------------ balloons and captions
  double PopUpTextWidth = 0, PopUp2TextWidth = 0;
  rt::Node* GraphAux = nullptr;
  rt::Point AuxGlobalPoint;
  std::string LastPopUpSource, LastPopUpSourceFreeFlow;
  DisplayTime curDelay, curDelayFreeFlow;
  int curDelayTexto = 0, curDelayTextoFreeFlow = 0;
  // The recorded balloons have no values until a balloon is first shown.
  bool mcPopUp_visible = false;
  std::optional<double> mcPopUp_x, mcPopUp_y, mcPopUp_height, mcPopUp_width;
  OptText mcPopUp_fondo;
  std::optional<bool> mcPopUp_rounded;
  OptText mcPopUp_texto;
  std::optional<double> mcPopUp_font_size;
  std::optional<bool> mcPopUp_shadow;
  bool mcPopUp2_visible = false;
  std::optional<double> mcPopUp2_x, mcPopUp2_y, mcPopUp2_height, mcPopUp2_width;
  std::optional<bool> mcPopUp2_rounded;
  OptText mcPopUp2_fondo;
  OptText mcPopUp2_texto;
  std::optional<double> mcPopUp2_font_size;
  std::optional<bool> mcPopUp2_shadow;

  // ------------------------------------------------------------ timer panel
  bool mcTimerVisible = false, mcTimerVisible2 = false;
  std::string mcTimerText, mcTimerText2;
  bool btnAlcanzarVisible = false, btnPausarVisible = false, btnContinuarVisible = false;
  bool TimerRunning = false;

  // ------------------------------------------------------------ code entry
  std::string TextoIngresoCodigo, CodigoIngresado;

  // ------------------------------------------------------------ phrase pools and failed drops
  std::vector<Phrase*> Phrases{nullptr};
  int nPhrases = 0;
  bool PoolState = false, PoolCounterState = false;
  DropCounter* FailedDropCounter = nullptr;  // made with the store

  // ------------------------------------------------------------ score
  double Puntaje = 0;
  double pais = 0;

  // ------------------------------------------------------------ save and load
  int curSceneIndex = 0;
  double SavedGameVersion = -1;  // the major version in the version file; -1 for none
  std::vector<std::string> SavedGames{""};
  int nSavedGames = 0;
  // The stored slot could not be read at start-up (the title says so); the slot's bytes were
  // kept aside as "slot1.aborted.txt" (by that, by a refused load or by the title's refusal
  // of another version's save).
  bool SavedGameUnreadable = false;
  bool SlotKeptAside = false;
  bool SingleSaveFile = true;
  bool EncodeFiles = true;
  bool FirstLogSave = true;
  double TimingStart = 0;
  std::string BaseFolder, GameFolder, PlayerFolder, PathSeparator = "/";
  std::string SlotBuffer;
  std::vector<std::string> SlotContents{""};
  std::vector<std::string> SlotNames{""};
  int nSlotEntries = 0;
  std::string SceneBuffer;
  int SaveDepth = 0;
  int nTopChildren = 0;
  int SaveFrameCounter = 0;
  bool SavingFromPause = false;
  // The last save asked for on the pause panel could not be written: the panel says so, and
  // its exit and save-and-exit then close the app without trying again.
  bool SaveFailed = false;
  // The window was closed during play: the app exits once the save before it has run,
  // written or not.
  bool ClosingApp = false;
  bool ExitAfterSave = false;
  bool ExitRequested = false;
  int ExitFrameCounter = 0;
  static constexpr const char* LineSeparator = LineBreak;
  static constexpr const char* SlotEntrySeparator = "_$#|_";
  static constexpr const char* SlotNameSeparator = "_$|#_";
  static constexpr const char* ValueSeparator = "%";
  static constexpr const char* ArrayValueSeparator = "&";
  static constexpr const char* ArrayItemSeparator = "#";
  static constexpr const char* IndexSeparator = "%&%";
  static constexpr const char* RecordSeparator = "#@&";
  static constexpr const char* SignatureSeparator = "\xC2\xB0";  // the degree sign

  // ------------------------------------------------------------ chance
  RandomSource Random;  // seeded from the device at start; a test seeds it to replay draws

  // ------------------------------------------------------------ companions
  Logger TheLogger;                             // `Logger`
  MapView TheMapView;                           // `MapView`
  std::unique_ptr<Key> Keys;                    // `Key`
  std::unique_ptr<Inventario> Inventory;        // `Inventario`
  std::unique_ptr<rt::ClipContract> ClipLinks;  // the engine's side of the clips' frame actions

  // ------------------------------------------------------------ test tooling
  // When set, the frame pass names each step it runs.
  std::function<void(const char*)> TraceStep;
  // When set, sees actions added ("action+") and removed ("action-"), scene changes
  // ("scene"), flows started ("flow+") and ended ("flow-"), and fatal and critical log
  // lines ("log").
  std::function<void(std::string_view kind, std::string_view text)> OnTraceEvent;
  void MarkStep(const char* name) const {
    if (TraceStep) TraceStep(name);
  }
  void TraceEvent(std::string_view kind, std::string_view text) const {
    if (OnTraceEvent) OnTraceEvent(kind, text);
  }

 private:
  std::vector<std::unique_ptr<rt::Object>> owned_;
};

// Bounds-checked access to a 1-based registry; null outside 1 .. n.
template <class T>
T* At(const std::vector<T*>& reg, int index) {
  return index >= 1 && index < static_cast<int>(reg.size()) ? reg[index] : nullptr;
}

// Appends to a 1-based registry, raising its count and writing the record's `Index`.
template <class T>
T* Register(std::vector<T*>& reg, int& count, T* rec) {
  ++count;
  if (static_cast<int>(reg.size()) <= count) reg.resize(count + 1, nullptr);
  reg[count] = rec;
  if constexpr (requires { rec->Index; }) rec->Index = count;
  return rec;
}

// Appends to a 1-based list that is not the record's own registry (its `Index` stays).
template <class T>
T* Append(std::vector<T*>& list, int& count, T* rec) {
  ++count;
  if (static_cast<int>(list.size()) <= count) list.resize(count + 1, nullptr);
  list[count] = rec;
  return rec;
}

// Pages of `size` entries over 1 .. count: page p (1-based) covers the returned range.
struct PageRange {
  int First, Last;
};
inline PageRange Page(int page, int size, int count) {
  int first = size * (page - 1) + 1;
  int last = size * page < count ? size * page : count;
  return {first, last};
}
inline int PageCount(int count, int size) {
  return count <= 0 ? 0 : (count + size - 1) / size;
}

}  // namespace eng
