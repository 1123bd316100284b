// The runtime: symbol library, stage, frame loop, input routing, timers and services.
// One Player per game run; nothing in the runtime is global.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ads.h"
#include "runtime/clip.h"
#include "runtime/loading.h"
#include "runtime/node.h"
#include "runtime/offscreen.h"
#include "runtime/services.h"
#include "runtime/sound.h"
#include "runtime/symbol.h"
#include "runtime/text.h"

namespace rt {

// What a backend hands to the player. Any service left null gets a fake: a manual clock,
// a fake mixer, storage in memory, a recording system object and fixed font metrics.
// The system pointer shapes the game asks for.
enum class Cursor { Arrow, Hand };

struct PlayerServices {
  Clock* TheClock = nullptr;
  Mixer* TheMixer = nullptr;
  Storage* TheStorage = nullptr;
  System* TheSystem = nullptr;
  Font* TheFont = nullptr;
  OffscreenPainter* ThePainter = nullptr;  // none: nothing can be drawn offscreen
};

class Player {
 public:
  static constexpr double kStageWidth = 800, kStageHeight = 480;
  // Symbols nested in one instance, counting its own; a deeper chain is cut (and logged).
  static constexpr int kMaxInstanceDepth = 64;

  explicit Player(PlayerServices services = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Symbols, code behaviours of clip classes, and room-script classes, by name.
  void AddSymbol(Symbol s);
  const Symbol* FindSymbol(std::string_view className) const;
  // The symbols as installed, to be shared by a later player of the same run: a symbol does
  // not change once a player holds it.
  std::vector<std::shared_ptr<const Symbol>> InstalledSymbols() const;
  bool HasSymbols() const { return !symbols_.empty(); }
  void AddSymbols(const std::vector<std::shared_ptr<const Symbol>>& symbols);
  ClassBehaviour& Behaviour(std::string_view className);
  const ClassBehaviour* FindBehaviour(std::string_view className) const;
  using ScriptClass = std::function<void()>;
  void RegisterScriptClass(std::string_view name, ScriptClass fn);
  const ScriptClass* FindScriptClass(std::string_view name) const;

  // Node factories. CreateClip logs and returns null for an unknown symbol. A node made
  // without a name is named "instance" + a number, as the save slot's paths expect of every
  // node: code-made nodes count from kFirstMadeInstance, so they never take the name of an
  // authored child; an authored child without a name takes its placement's number in its
  // parent symbol (1 for the bottom one), the same in every run.
  static constexpr uint64_t kFirstMadeInstance = 100000;
  NodePtr CreateContainer(std::string name = {});
  std::shared_ptr<Clip> CreateClip(std::string_view symbol, std::string name = {});
  std::shared_ptr<TextField> CreateTextField(std::string name = {});
  NodePtr Instantiate(const Placement& p, int number);

  // The stage holds one root: the main timeline.
  Node& Stage() { return *stage_; }
  Node* Root() const { return root_; }
  void SetRoot(NodePtr root);
  double StageWidth() const { return kStageWidth; }
  double StageHeight() const { return kStageHeight; }
  double FrameRate() const { return frameRate_; }
  void SetFrameRate(double fps);
  uint64_t FrameCount() const { return frameCount_; }

  // One display frame: queued events (input, timers, adverts, sound ends), enter-frame
  // listeners, clip playheads with their frame actions, exit-frame listeners. Drawing is
  // the backend's, after this returns.
  void Step();

  // Input from the backend, delivered at the start of the next frame.
  void PostPointerDown(double x, double y);
  void PostPointerMove(double x, double y);
  void PostPointerUp(double x, double y);
  void PostKey(bool down, int code);
  void PostBackKey(bool down);
  void PostLifecycle(EventType type);  // Activate, Deactivate or Exiting
  // Any work for the game thread at the start of the next frame.
  void Post(std::function<void()> fn);
  Point PointerPosition() const { return pointer_; }
  bool PointerDown() const { return pointerDown_; }
  // The node that a press at this stage point would reach, or null.
  Node* PickTarget(double x, double y) const;
  // The pointer's shape over a stage point: the hand when the node a press would reach, or
  // a node above it, is a button that shows the hand cursor (button mode and the hand
  // cursor on), and anywhere while an advert shows, since a tap closes it; else the arrow.
  Cursor CursorAt(double x, double y) const;
  // Asked by code that wants a redraw between frames (ignored by the headless build).
  void RequestRedraw() { redrawRequested_ = true; }
  bool TakeRedrawRequest();

  // The application object: back key and lifecycle events. Stage gets the other keys.
  Node& App() { return *app_; }

  // One-shot timers on the player's clock, fired on the game thread.
  int SetTimeout(double ms, std::function<void()> fn);
  void ClearTimeout(int id);

  Clock& GetClock() { return *clock_; }
  Storage& GetStorage() { return *storage_; }
  System& GetSystem() { return *system_; }
  Font& GetFont() { return *font_; }
  SoundSystem& Sound() { return *sound_; }
  AdExtension& Ads() { return *ads_; }
  // The loading information of the app's content (the preloader reads it).
  LoadingInfo& Loading() { return *loading_; }
  Mixer& GetMixer() { return *mixer_; }
  // The backend's offscreen drawing, or null without a backend.
  OffscreenPainter* Painter() const { return painter_; }

  ClipContract& Contract() { return *contract_; }
  void SetContract(ClipContract* c) { contract_ = c ? c : &defaultContract_; }

  // Runtime messages (unknown labels, bad indices); tests capture them.
  void Log(std::string_view msg);
  void SetLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }

  // Clip playheads advance in Step; a clip jumped during that phase is not advanced
  // again in the same frame.
  bool InAdvance() const { return inAdvance_; }
  uint64_t AdvanceStamp() const { return frameCount_; }

 private:
  friend class Node;
  friend class Clip;
  void Broadcast(EventType type);
  void AdvanceTree(Node& n);
  // A child taken off a node whose children the pass is advancing stays alive until they
  // are done, as it would in a copy of the children made when the pass reached them.
  void KeepDetached(const Node& parent, const NodePtr& child);
  void DeliverPointer(EventType type, double x, double y);
  void UpdateRollOver(Node* target);
  void RunTimers();
  void RegisterBroadcast(Node* n, EventType t);
  void UnregisterBroadcast(Node* n);

  std::unique_ptr<Clock> ownClock_;
  std::unique_ptr<Mixer> ownMixer_;
  std::unique_ptr<Storage> ownStorage_;
  std::unique_ptr<System> ownSystem_;
  std::unique_ptr<Font> ownFont_;
  std::unique_ptr<MemoFont> memoFont_;  // what the text fields measure with
  Clock* clock_;
  Mixer* mixer_;
  Storage* storage_;
  System* system_;
  Font* font_;
  OffscreenPainter* painter_;
  std::unique_ptr<SoundSystem> sound_;
  std::unique_ptr<AdExtension> ads_;
  std::unique_ptr<LoadingInfo> loading_;

  std::unordered_map<std::string, std::shared_ptr<const Symbol>> symbols_;
  std::unordered_map<std::string, ClassBehaviour> behaviours_;
  uint64_t behaviourClasses_ =
      0;  // classes ever given a behaviour: clips keep theirs until it grows
  std::unordered_map<std::string, ScriptClass> scriptClasses_;

  NodePtr stage_, app_;
  Node* root_ = nullptr;
  double frameRate_ = 24;
  uint64_t frameCount_ = 0;
  bool inAdvance_ = false;
  // The nodes whose children the pass is advancing, outermost first, each with its
  // children's addresses as the pass found them in advanceChildren_, and where its share of
  // advanceKept_ begins.
  struct AdvanceLevel {
    const Node* Parent;
    size_t First, Count, KeptFrom;
  };
  std::vector<AdvanceLevel> advanceLevels_;
  std::vector<Node*> advanceChildren_;
  std::vector<NodePtr> advanceKept_;
  int instanceDepth_ = 0;    // guards against a symbol that contains itself
  uint64_t nodeSerial_ = 0;  // the last serial handed to a node
  uint64_t madeInstances_ = 0;
  std::string MadeName(std::string name);

  std::deque<std::function<void()>> queue_;
  Point pointer_;
  bool pointerDown_ = false;
  std::weak_ptr<Node> downTarget_;
  std::vector<std::weak_ptr<Node>> overChain_;
  bool redrawRequested_ = false;

  struct Timer {
    int Id;
    double Due;
    uint64_t Seq;
    uint64_t MadeInFrame;  // a timer never fires in the frame that set it
    std::function<void()> Fn;
  };
  std::vector<Timer> timers_;
  int nextTimer_ = 1;
  uint64_t timerSeq_ = 0;

  // Nodes with enter- or exit-frame listeners, in the order they first listened.
  std::vector<std::weak_ptr<Node>> broadcast_[2];
  ClipContract defaultContract_;
  ClipContract* contract_ = &defaultContract_;
  std::function<void(std::string_view)> logSink_;
};

}  // namespace rt
