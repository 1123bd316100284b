// Animated clips: instances of authored symbols with a timeline numbered from 1.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/node.h"

namespace rt {

struct ClassBehaviour;

class Clip : public Node {
 public:
  Clip(Player& player, const Symbol* symbol, NodeKind kind = NodeKind::Clip);

  const Symbol* GetSymbol() const { return symbol_; }
  const std::string& ClassName() const override;

  int CurrentFrame() const { return frame_; }
  int TotalFrames() const;
  // The label on the current frame or the nearest one before it within the current
  // timeline scene; "" when there is none.
  std::string CurrentLabel() const;
  // The label exactly on the current frame, or "".
  std::string CurrentFrameLabel() const;
  std::string CurrentSceneName() const;
  bool IsPlaying() const { return plays_ && TotalFrames() > 1; }

  void Play() { SetPlays(true); }
  void Stop() { SetPlays(false); }
  // Jumps always enter their frame, even the current one: the landing frame's actions
  // run before the jump returns. Frames are clamped to the timeline.
  void GotoAndStop(int frame);
  void GotoAndPlay(int frame);
  // An unknown label is logged and changes nothing; returns whether the jump happened.
  // With a scene, the label is looked up in that timeline scene only.
  bool GotoAndStop(std::string_view label, std::string_view scene = {});
  bool GotoAndPlay(std::string_view label, std::string_view scene = {});
  void NextFrame();
  void PrevFrame();
  // Stops on the frame: a jump unless the playhead stands there already, so that a frame's
  // own action can stop on it without entering it again.
  void StopOn(int frame);

  int FrameOfLabel(std::string_view label, std::string_view scene = {}) const;  // 0: none
  bool HasLabel(std::string_view label) const { return FrameOfLabel(label) > 0; }
  // The label that the last jump by label went to. Several labels can share a frame, so
  // the frame alone cannot tell which one the clip was sent to. A jump by number to
  // another frame forgets it; playing on does not.
  const std::string& JumpLabel() const { return jumpLabel_; }
  const std::vector<Label>& Labels() const;

  // An authored child by instance name, whether or not its frame range shows it now.
  Node* TimelineChild(std::string_view name) const;

  void ForEachAuthoredShape(const std::function<void(const Shape&)>& f) const override;

  // The code of the clip's class, or null; found again only once the player has gained a
  // class.
  const ClassBehaviour* ClassCode() const;

 protected:
  void OnAddedToStage() override;

 private:
  friend class Player;
  void Jump(int frame, bool play);
  void JumpToNumber(int frame, bool play);
  bool JumpToLabel(std::string_view label, std::string_view scene, bool play);
  void EnterFrame(int frame);
  void SyncChildren(int frame);
  void RunActions(int frame);
  void RunAction(const FrameAction& a);
  void Advance();
  void SetPlays(bool plays) {
    const bool was = IsPlaying();
    plays_ = plays;
    if (IsPlaying() != was) AddPlaying(was ? -1 : 1);
  }

  const Symbol* symbol_;
  std::vector<NodePtr> timeline_;  // one per placement, in depth order
  int frame_ = 1;
  std::string jumpLabel_;
  bool plays_ = true;  // set by play, cleared by stop
  bool constructed_ = false;
  int enterDepth_ = 0;
  uint64_t advancedStamp_ = 0;
  mutable const ClassBehaviour* classCode_ = nullptr;
  mutable uint64_t classCodeAt_ = 0;  // the player's count of classes then, plus one; 0: never
};

// Code that a clip class carries beside its authored actions, registered by class name at
// start-up: set-up when an instance is created, scripts on given frames (run after the
// frame's authored actions) and named operations.
struct ClassBehaviour {
  std::function<void(Clip&)> OnCreate;
  std::unordered_map<int, std::function<void(Clip&)>> FrameScripts;
  std::unordered_map<std::string, Operation> Operations;
};

// The game's side of the authored frame actions that need game state.
class ClipContract {
 public:
  virtual ~ClipContract() = default;
  // While true, guarded actions do nothing (a saved game is being restored).
  virtual bool LoadingGuard() const { return false; }
  virtual void SegmentEnd(Clip& clip) { (void)clip; }
  virtual void WalkLoopEnd(Clip& clip, std::string_view direction) {
    (void)clip;
    (void)direction;
  }
  virtual std::string Language() const { return "Spanish"; }
  // The `language_by_label` action: the frame labelled with the current language, or the
  // "English" one when the clip has no such label; it stops there.
  virtual void GotoLanguageFrame(Clip& clip);
};

}  // namespace rt
