#include "runtime/player.h"

#include <algorithm>
#include <cstdio>

namespace rt {
namespace {

// Pointer hit that only sees what is drawn: invisible subtrees are skipped.
bool VisibleHit(const Node& n, const Transform& toStage, Point p) {
  if (!n.Visible) return false;
  if (n.OwnShapesHit(toStage.ApplyInverse(p))) return true;
  for (int i = n.NumChildren() - 1; i >= 0; --i) {
    const Node* c = n.ChildAt(i);
    if (VisibleHit(*c, toStage.Then(c->LocalTransform()), p)) return true;
  }
  return false;
}

// The topmost node under p that takes the mouse. A subtree that yields no such node lets
// the pointer through to what lies beneath it; a container that keeps the mouse from its
// children takes hits on them itself.
Node* Pick(const Node& n, const Transform& toStage, Point p) {
  if (!n.Visible) return nullptr;
  if (Node* m = n.Mask(); m && !m->HitTestPoint(p.X, p.Y, true)) return nullptr;
  bool takes = n.Kind() != NodeKind::Shape && n.MouseEnabled;
  Node* self = const_cast<Node*>(&n);
  if (!n.MouseChildren) return takes && VisibleHit(n, toStage, p) ? self : nullptr;
  for (int i = n.NumChildren() - 1; i >= 0; --i) {
    const Node* c = n.ChildAt(i);
    Transform t = toStage.Then(c->LocalTransform());
    if (c->Kind() == NodeKind::Shape) {
      if (takes && VisibleHit(*c, t, p)) return self;
      continue;
    }
    if (Node* hit = Pick(*c, t, p)) return hit;
  }
  return takes && n.OwnShapesHit(toStage.ApplyInverse(p)) ? self : nullptr;
}

}  // namespace

Player::Player(PlayerServices s) {
  if (!s.TheClock) s.TheClock = (ownClock_ = std::make_unique<ManualClock>()).get();
  if (!s.TheMixer) s.TheMixer = (ownMixer_ = std::make_unique<FakeMixer>(*s.TheClock)).get();
  if (!s.TheStorage) s.TheStorage = (ownStorage_ = std::make_unique<MemoryStorage>()).get();
  if (!s.TheSystem) s.TheSystem = (ownSystem_ = std::make_unique<System>()).get();
  if (!s.TheFont) s.TheFont = (ownFont_ = std::make_unique<FixedFont>()).get();
  clock_ = s.TheClock;
  mixer_ = s.TheMixer;
  storage_ = s.TheStorage;
  system_ = s.TheSystem;
  memoFont_ = std::make_unique<MemoFont>(*s.TheFont);
  font_ = memoFont_.get();
  painter_ = s.ThePainter;
  sound_ = std::make_unique<SoundSystem>(*clock_, *mixer_);
  ads_ = std::make_unique<AdExtension>(*this);
  stage_ = std::make_shared<Node>(*this, NodeKind::Container);
  stage_->Name = "stage";
  stage_->onStage_ = true;
  app_ = std::make_shared<Node>(*this, NodeKind::Container);
  app_->Name = "app";
  loading_ = std::make_unique<LoadingInfo>(*this);
}

Player::~Player() {
  // Nodes may outlive nothing of the player: drop the tree while the player still exists.
  queue_.clear();
  timers_.clear();
  root_ = nullptr;
  stage_.reset();
  app_.reset();
}

// ---------------------------------------------------------------- library

void Player::AddSymbol(Symbol s) {
  std::string name = s.ClassName;
  symbols_[name] = std::make_shared<const Symbol>(std::move(s));
}

std::vector<std::shared_ptr<const Symbol>> Player::InstalledSymbols() const {
  std::vector<std::shared_ptr<const Symbol>> symbols;
  symbols.reserve(symbols_.size());
  for (const auto& [name, symbol] : symbols_) symbols.push_back(symbol);
  return symbols;
}

void Player::AddSymbols(const std::vector<std::shared_ptr<const Symbol>>& symbols) {
  for (const auto& symbol : symbols) symbols_[symbol->ClassName] = symbol;
}

const Symbol* Player::FindSymbol(std::string_view className) const {
  auto it = symbols_.find(std::string(className));
  return it == symbols_.end() ? nullptr : it->second.get();
}

ClassBehaviour& Player::Behaviour(std::string_view className) {
  auto [it, added] = behaviours_.try_emplace(std::string(className));
  if (added) ++behaviourClasses_;
  return it->second;
}

const ClassBehaviour* Player::FindBehaviour(std::string_view className) const {
  if (className.empty() || behaviours_.empty()) return nullptr;
  auto it = behaviours_.find(std::string(className));
  return it == behaviours_.end() ? nullptr : &it->second;
}

void Player::RegisterScriptClass(std::string_view name, ScriptClass fn) {
  scriptClasses_[std::string(name)] = std::move(fn);
}

const Player::ScriptClass* Player::FindScriptClass(std::string_view name) const {
  auto it = scriptClasses_.find(std::string(name));
  return it == scriptClasses_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- factories

std::string Player::MadeName(std::string name) {
  if (!name.empty()) return name;
  return "instance" + std::to_string(kFirstMadeInstance + madeInstances_++);
}

NodePtr Player::CreateContainer(std::string name) {
  auto n = std::make_shared<Node>(*this, NodeKind::Container);
  n->Name = MadeName(std::move(name));
  return n;
}

std::shared_ptr<Clip> Player::CreateClip(std::string_view symbol, std::string name) {
  const Symbol* s = FindSymbol(symbol);
  if (!s) {
    Log("WARNING unknown symbol: " + std::string(symbol));
    return nullptr;
  }
  if (instanceDepth_ >= kMaxInstanceDepth) {
    Log("CRITICAL ERROR symbols nested too deep at " + std::string(symbol));
    return nullptr;
  }
  ++instanceDepth_;
  auto clip =
      std::make_shared<Clip>(*this, s, s->Kind == NodeKind::Text ? NodeKind::Clip : s->Kind);
  --instanceDepth_;
  clip->Name = MadeName(std::move(name));
  if (const ClassBehaviour* b = FindBehaviour(s->ClassName); b && b->OnCreate) b->OnCreate(*clip);
  return clip;
}

std::shared_ptr<TextField> Player::CreateTextField(std::string name) {
  auto t = std::make_shared<TextField>(*this);
  t->Name = MadeName(std::move(name));
  return t;
}

NodePtr Player::Instantiate(const Placement& p, int number) {
  std::string name = p.Name.empty() ? "instance" + std::to_string(number) : p.Name;
  NodePtr n;
  if (p.TextField) {
    auto t = CreateTextField(std::move(name));
    t->Apply(*p.TextField);
    n = t;
  } else {
    n = CreateClip(p.Symbol, std::move(name));
  }
  if (!n) return nullptr;
  n->X = p.X;
  n->Y = p.Y;
  n->ScaleX = p.ScaleX;
  n->ScaleY = p.ScaleY;
  n->Alpha = p.Alpha;
  n->Visible = p.Visible;
  return n;
}

void Player::SetRoot(NodePtr root) {
  if (root_) stage_->RemoveChild(root_);
  root_ = root.get();
  if (root) stage_->AddChild(std::move(root));
}

void Player::SetFrameRate(double fps) {
  frameRate_ = std::clamp(fps, 0.01, 1000.0);
}

// ---------------------------------------------------------------- frame loop

void Player::Step() {
  ++frameCount_;
  // What the events post waits for the next frame. Most frames have none, and an empty
  // queue costs an allocation to make.
  if (!queue_.empty()) {
    std::deque<std::function<void()>> events;
    events.swap(queue_);
    for (auto& fn : events) fn();
  }
  RunTimers();
  sound_->Update();
  Broadcast(EventType::EnterFrame);
  inAdvance_ = true;
  AdvanceTree(*stage_);
  inAdvance_ = false;
  Broadcast(EventType::ExitFrame);
}

// Every child the node had when the pass reached it, and no other, is advanced, unless
// something took it off the node in the meantime or no clip plays on in its subtree.
void Player::AdvanceTree(Node& n) {
  if (n.kind_ == NodeKind::Clip || n.kind_ == NodeKind::Button) static_cast<Clip&>(n).Advance();
  // A subtree where no clip plays on has nothing to advance: most of the tree.
  if (n.playing_ == 0) return;
  const size_t count = n.children_.size();
  // No code runs before the first child is advanced, so the children are still those the
  // pass found up to there.
  size_t i = 0;
  while (i < count && n.children_[i]->playing_ == 0) ++i;
  if (i == count) return;
  // The children as found, by address: each stays alive until the loop ends, being either
  // still on the node or held by KeepDetached.
  const size_t first = advanceChildren_.size();
  for (const NodePtr& c : n.children_) advanceChildren_.push_back(c.get());
  advanceLevels_.push_back({&n, first, count, advanceKept_.size()});
  for (; i < count; ++i) {
    Node* c = advanceChildren_[first + i];
    if (c->parent_ == &n && c->playing_ > 0) AdvanceTree(*c);
  }
  const size_t keptFrom = advanceLevels_.back().KeptFrom;
  advanceLevels_.pop_back();
  advanceChildren_.resize(first);
  advanceKept_.erase(advanceKept_.begin() + static_cast<std::ptrdiff_t>(keptFrom),
                     advanceKept_.end());
}

void Player::KeepDetached(const Node& parent, const NodePtr& child) {
  for (const AdvanceLevel& level : advanceLevels_) {
    if (level.Parent != &parent) continue;
    const auto from = advanceChildren_.begin() + static_cast<std::ptrdiff_t>(level.First);
    if (std::find(from, from + static_cast<std::ptrdiff_t>(level.Count), child.get()) !=
        from + static_cast<std::ptrdiff_t>(level.Count))
      advanceKept_.push_back(child);
    return;
  }
}

void Player::RegisterBroadcast(Node* n, EventType t) {
  auto& list = broadcast_[t == EventType::EnterFrame ? 0 : 1];
  for (auto& w : list)
    if (w.lock().get() == n) return;
  std::weak_ptr<Node> w = n->weak_from_this();
  if (w.expired()) {
    Log("WARNING frame listener on a node that is not yet owned: " + n->Name);
    return;
  }
  list.push_back(std::move(w));
}

void Player::Broadcast(EventType type) {
  auto& list = broadcast_[type == EventType::EnterFrame ? 0 : 1];
  // The listeners as they were when the dispatch began: one added meanwhile goes to the
  // back and waits for the next frame, and none leaves the list before the dispatch ends.
  const size_t count = list.size();
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    NodePtr n = list[i].lock();
    if (!n || !n->HasEventListener(type)) continue;
    Event e;
    e.Type = type;
    e.Target = n.get();
    n->DeliverEvent(e);
  }
  std::erase_if(list, [&](const std::weak_ptr<Node>& w) {
    NodePtr n = w.lock();
    return !n || !n->HasEventListener(type);
  });
}

// ---------------------------------------------------------------- input

Node* Player::PickTarget(double x, double y) const {
  Node* hit = Pick(*stage_, stage_->LocalTransform(), {x, y});
  return hit ? hit : stage_.get();
}

Cursor Player::CursorAt(double x, double y) const {
  if (ads_->Showing()) return Cursor::Hand;
  for (const Node* n = PickTarget(x, y); n; n = n->Parent())
    if (n->ButtonMode && n->UseHandCursor) return Cursor::Hand;
  return Cursor::Arrow;
}

void Player::DeliverPointer(EventType type, double x, double y) {
  pointer_ = {x, y};
  NodePtr target = PickTarget(x, y)->Self();
  UpdateRollOver(target.get());
  Event e;
  e.Type = type;
  e.Target = target.get();
  e.StageX = x;
  e.StageY = y;
  target->DispatchEvent(e);
  if (type == EventType::MouseDown) {
    downTarget_ = target;
  } else if (type == EventType::MouseUp) {
    NodePtr down = downTarget_.lock();
    downTarget_.reset();
    if (down == target) {
      Event c;
      c.Type = EventType::Click;
      c.Target = target.get();
      c.StageX = x;
      c.StageY = y;
      target->DispatchEvent(c);
    }
  }
}

// Roll-over and roll-out go to each node that the pointer enters or leaves.
void Player::UpdateRollOver(Node* target) {
  std::vector<NodePtr> now;
  for (Node* n = target; n; n = n->Parent()) now.push_back(n->Self());
  auto in = [](const auto& chain, Node* n) {
    return std::any_of(chain.begin(), chain.end(), [&](const auto& c) { return c.get() == n; });
  };
  std::vector<NodePtr> before;
  for (auto& w : overChain_)
    if (NodePtr n = w.lock()) before.push_back(std::move(n));
  for (auto& n : before)
    if (!in(now, n.get())) {
      Event e;
      e.Type = EventType::RollOut;
      e.Target = n.get();
      e.StageX = pointer_.X;
      e.StageY = pointer_.Y;
      n->DeliverEvent(e);
    }
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (!in(before, it->get())) {
      Event e;
      e.Type = EventType::RollOver;
      e.Target = it->get();
      e.StageX = pointer_.X;
      e.StageY = pointer_.Y;
      (*it)->DeliverEvent(e);
    }
  overChain_.assign(now.begin(), now.end());
}

void Player::PostPointerDown(double x, double y) {
  queue_.push_back([this, x, y] {
    pointerDown_ = true;
    DeliverPointer(EventType::MouseDown, x, y);
  });
}

void Player::PostPointerMove(double x, double y) {
  queue_.push_back([this, x, y] { DeliverPointer(EventType::MouseMove, x, y); });
}

void Player::PostPointerUp(double x, double y) {
  queue_.push_back([this, x, y] {
    pointerDown_ = false;
    DeliverPointer(EventType::MouseUp, x, y);
  });
}

void Player::PostKey(bool down, int code) {
  queue_.push_back([this, down, code] {
    Event e;
    e.Type = down ? EventType::KeyDown : EventType::KeyUp;
    e.Target = stage_.get();
    e.KeyCode = code;
    stage_->DispatchEvent(e);
  });
}

void Player::PostBackKey(bool down) {
  queue_.push_back([this, down] {
    Event e;
    e.Type = down ? EventType::BackKeyDown : EventType::BackKeyUp;
    e.Target = app_.get();
    app_->DeliverEvent(e);
    // The device's own back action closes the app unless the game swallowed the key.
    if (down && !e.DefaultPrevented()) {
      Log("back key not handled: the app closes");
      system_->Exit(0);
    }
  });
}

void Player::PostLifecycle(EventType type) {
  queue_.push_back([this, type] {
    Event e;
    e.Type = type;
    e.Target = app_.get();
    app_->DeliverEvent(e);
    // A handler that cancels the exit closes the app itself, once it is ready.
    if (type == EventType::Exiting && !e.DefaultPrevented())
      system_->Exit(system_->ExitRequested() ? system_->ExitCode() : 0);
  });
}

void Player::Post(std::function<void()> fn) {
  queue_.push_back(std::move(fn));
}

bool Player::TakeRedrawRequest() {
  bool r = redrawRequested_;
  redrawRequested_ = false;
  return r;
}

// ---------------------------------------------------------------- timers

int Player::SetTimeout(double ms, std::function<void()> fn) {
  int id = nextTimer_++;
  timers_.push_back(
      {id, clock_->NowMs() + std::max(0.0, ms), ++timerSeq_, frameCount_, std::move(fn)});
  return id;
}

void Player::ClearTimeout(int id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.Id == id; });
}

void Player::RunTimers() {
  double now = clock_->NowMs();
  std::vector<Timer> due;
  for (const Timer& t : timers_)
    if (t.Due <= now && t.MadeInFrame < frameCount_) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.Due != b.Due ? a.Due < b.Due : a.Seq < b.Seq;
  });
  for (Timer& t : due) {
    auto it =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& x) { return x.Id == t.Id; });
    if (it == timers_.end()) continue;  // cleared by an earlier timer of this frame
    timers_.erase(it);
    t.Fn();
  }
}

void Player::Log(std::string_view msg) {
  if (logSink_)
    logSink_(msg);
  else
    std::fprintf(stderr, "%.*s\n", static_cast<int>(msg.size()), msg.data());
}

}  // namespace rt
