#include "runtime/clip.h"

#include <algorithm>

#include "runtime/player.h"

namespace rt {
namespace {

// A frame action that jumps its own clip back onto the same frame would recurse without
// end; past this depth the jump is refused and logged.
constexpr int kMaxEnterDepth = 24;

const std::vector<Label> kNoLabels;

}  // namespace

int Symbol::FrameOfLabel(std::string_view name, std::string_view scene) const {
  int first = 1, last = TotalFrames;
  if (!scene.empty()) {
    auto it = std::find_if(Scenes.begin(), Scenes.end(),
                           [&](const TimelineScene& s) { return s.Name == scene; });
    if (it == Scenes.end()) return 0;
    first = it->First;
    auto next = std::next(it);
    last = next == Scenes.end() ? TotalFrames : next->First - 1;
  }
  for (const Label& l : Labels)
    if (l.Name == name && l.Frame >= first && l.Frame <= last) return l.Frame;
  return 0;
}

Clip::Clip(Player& player, const Symbol* symbol, NodeKind kind)
    : Node(player, kind), symbol_(symbol) {
  if (kind == NodeKind::Button) ButtonMode = true;
  if (IsPlaying()) playing_ = 1;
  if (!symbol_) return;
  timeline_.reserve(symbol_->Children.size());
  for (const Placement& p : symbol_->Children) {
    NodePtr child = player.Instantiate(p, static_cast<int>(timeline_.size()) + 1);
    timeline_.push_back(child);
    if (child && p.Frames.Contains(frame_)) InsertChild(child, NumChildren());
  }
}

const std::string& Clip::ClassName() const {
  return symbol_ ? symbol_->ClassName : Node::ClassName();
}

int Clip::TotalFrames() const {
  return symbol_ ? std::max(1, symbol_->TotalFrames) : 1;
}

const std::vector<Label>& Clip::Labels() const {
  return symbol_ ? symbol_->Labels : kNoLabels;
}

int Clip::FrameOfLabel(std::string_view label, std::string_view scene) const {
  return symbol_ ? symbol_->FrameOfLabel(label, scene) : 0;
}

std::string Clip::CurrentSceneName() const {
  std::string name;
  if (symbol_)
    for (const TimelineScene& s : symbol_->Scenes)
      if (s.First <= frame_) name = s.Name;
  return name;
}

std::string Clip::CurrentLabel() const {
  int sceneFirst = 1;
  if (symbol_)
    for (const TimelineScene& s : symbol_->Scenes)
      if (s.First <= frame_) sceneFirst = std::max(sceneFirst, s.First);
  const Label* best = nullptr;
  for (const Label& l : Labels())
    if (l.Frame <= frame_ && l.Frame >= sceneFirst && (!best || l.Frame > best->Frame)) best = &l;
  return best ? best->Name : std::string();
}

std::string Clip::CurrentFrameLabel() const {
  for (const Label& l : Labels())
    if (l.Frame == frame_) return l.Name;
  return {};
}

Node* Clip::TimelineChild(std::string_view name) const {
  for (const auto& c : timeline_)
    if (c && c->Name == name) return c.get();
  return nullptr;
}

void Clip::ForEachAuthoredShape(const std::function<void(const Shape&)>& f) const {
  if (!symbol_) return;
  for (const Shape& s : symbol_->Shapes)
    if (s.Frames.Contains(frame_)) f(s);
}

// ---------------------------------------------------------------- playhead

void Clip::GotoAndStop(int frame) {
  JumpToNumber(frame, false);
}
void Clip::GotoAndPlay(int frame) {
  JumpToNumber(frame, true);
}

bool Clip::GotoAndStop(std::string_view label, std::string_view scene) {
  return JumpToLabel(label, scene, false);
}

bool Clip::GotoAndPlay(std::string_view label, std::string_view scene) {
  return JumpToLabel(label, scene, true);
}

bool Clip::JumpToLabel(std::string_view label, std::string_view scene, bool play) {
  int f = FrameOfLabel(label, scene);
  if (f == 0) {
    Owner().Log("WARNING label not found: " + std::string(label) + " in " + Name + " (" +
                ClassName() + ")");
    return false;
  }
  // Set before the jump: a label jump made by the landing frame's actions is the later one.
  jumpLabel_ = label;
  Jump(f, play);
  return true;
}

void Clip::NextFrame() {
  JumpToNumber(std::min(frame_ + 1, TotalFrames()), false);
}
void Clip::PrevFrame() {
  JumpToNumber(std::max(frame_ - 1, 1), false);
}

void Clip::JumpToNumber(int frame, bool play) {
  if (std::clamp(frame, 1, TotalFrames()) != frame_) jumpLabel_.clear();
  Jump(frame, play);
}

void Clip::Jump(int frame, bool play) {
  frame = std::clamp(frame, 1, TotalFrames());
  SetPlays(play);
  if (Owner().InAdvance()) advancedStamp_ = Owner().AdvanceStamp();
  EnterFrame(frame);
}

void Clip::Advance() {
  if (advancedStamp_ == Owner().AdvanceStamp()) return;
  advancedStamp_ = Owner().AdvanceStamp();
  if (!IsPlaying()) return;
  EnterFrame(frame_ < TotalFrames() ? frame_ + 1 : 1);
}

void Clip::EnterFrame(int frame) {
  if (enterDepth_ >= kMaxEnterDepth) {
    Owner().Log("CRITICAL ERROR frame actions of " + Name + " jump without end; frame " +
                std::to_string(frame) + " not entered");
    return;
  }
  ++enterDepth_;
  NodePtr keep = weak_from_this().lock();
  frame_ = frame;
  SyncChildren(frame);
  if (constructed_) RunActions(frame);
  --enterDepth_;
}

// Authored children leave the display list when the playhead leaves their frame range
// and come back, at their authored depth, when it enters it again. Children that code
// moved or reordered inside their range stay where code put them.
void Clip::SyncChildren(int frame) {
  if (!symbol_) return;
  const auto& places = symbol_->Children;
  for (size_t i = 0; i < timeline_.size(); ++i) {
    Node* c = timeline_[i].get();
    if (!c) continue;
    bool want = places[i].Frames.Contains(frame);
    bool here = c->Parent() == this;
    if (here && !want) {
      RemoveChild(c);
    } else if (!here && want && !c->Parent()) {
      // Above the nearest authored sibling below it that is on the list.
      int at = 0;
      for (size_t j = i; j-- > 0;) {
        int idx = timeline_[j] ? ChildIndex(timeline_[j].get()) : -1;
        if (idx >= 0) {
          at = idx + 1;
          break;
        }
      }
      InsertChild(timeline_[i], at);
    }
  }
}

void Clip::OnAddedToStage() {
  if (constructed_) return;
  constructed_ = true;
  // A clip is first drawn on the frame it was made on; it moves from the next frame.
  advancedStamp_ = Owner().AdvanceStamp();
  ++enterDepth_;
  RunActions(frame_);
  --enterDepth_;
}

void Clip::RunActions(int frame) {
  if (const std::vector<FrameAction>* actions = symbol_ ? symbol_->ActionsAt(frame) : nullptr) {
    for (const FrameAction& a : *actions) {
      RunAction(a);
      if (frame_ != frame) return;  // the action jumped; the old frame's rest is void
    }
  }
  const ClassBehaviour* b = ClassCode();
  if (!b || b->FrameScripts.empty()) return;
  auto it = b->FrameScripts.find(frame);
  if (it != b->FrameScripts.end()) it->second(*this);
}

const ClassBehaviour* Clip::ClassCode() const {
  const uint64_t at = Owner().behaviourClasses_ + 1;
  if (classCodeAt_ != at) {
    classCode_ = Owner().FindBehaviour(ClassName());
    classCodeAt_ = at;
  }
  return classCode_;
}

// Stops on a frame from that frame's own action without entering it a second time.
void Clip::StopOn(int frame) {
  if (frame == frame_)
    Stop();
  else
    GotoAndStop(frame);
}

void Clip::RunAction(const FrameAction& a) {
  ClipContract& c = Owner().Contract();
  if (a.Guarded && c.LoadingGuard() && a.Kind != ActionKind::LanguageByFrame &&
      a.Kind != ActionKind::LanguageByLabel)
    return;
  switch (a.Kind) {
    case ActionKind::Stop:
      Stop();
      break;
    case ActionKind::StopUnlinked:
      if (GetProp("Task").IsEmpty()) Stop();
      break;
    case ActionKind::SegmentEnd:
      c.SegmentEnd(*this);
      break;
    case ActionKind::StopSegmentEnd:
      Stop();
      c.SegmentEnd(*this);
      break;
    case ActionKind::WalkLoopEnd:
      c.WalkLoopEnd(*this, a.Arg);
      break;
    case ActionKind::ChildStop:
    case ActionKind::ChildGotoStop: {
      // A dotted path reaches a grandchild: each name on the display list of the one before.
      Node* at = FindPath(a.Arg);
      Clip* child = at && at != this ? at->AsClip() : nullptr;
      if (!child) break;
      if (a.Kind == ActionKind::ChildStop)
        child->Stop();
      else
        child->GotoAndStop(a.Frame);
      break;
    }
    case ActionKind::LanguageByFrame: {
      std::string lang = c.Language();
      StopOn(lang == "Spanish" || lang == "English" ? 1 : 2);
      break;
    }
    case ActionKind::LanguageByLabel:
      c.GotoLanguageFrame(*this);
      break;
  }
}

void ClipContract::GotoLanguageFrame(Clip& clip) {
  const std::string language = Language();
  int f = clip.FrameOfLabel(language);
  if (f == 0) {
    clip.Owner().Log("WARNING label not found: " + language + " in " + clip.Name);
    f = clip.FrameOfLabel("English");
  }
  clip.StopOn(f == 0 ? clip.CurrentFrame() : f);
}

}  // namespace rt
