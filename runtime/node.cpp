/*
 * Keeps the display tree and answers questions about it: names and paths, bounds and hits,
 * properties, operations and events. A parent owns its children through shared pointers and a
 * child points back with a raw `parent_`, so the code that links or unlinks a child sets both
 * sides together. Adding and removing pass through `InsertChild` and `DetachChild`, which also
 * carry the playing count and the stage notice; reordering sends no events. These changes all
 * raise `childrenVersion_`, which tells the name index that it is out of date. Listeners may
 * change the tree while they run, so delivery works on snapshots and holds nodes alive.
 */
#include "runtime/node.h"

#include <algorithm>
#include <cmath>

#include "runtime/clip.h"
#include "runtime/player.h"
#include "runtime/text.h"

namespace rt {

// Serials rise in the order of creation among the nodes of one player.
Node::Node(Player& player, NodeKind kind)
    : player_(&player), kind_(kind), serial_(++player.nodeSerial_) {}

// A child can outlive its parent when someone else holds a pointer to it; clearing `parent_` keeps
// it from pointing at a destroyed node.
Node::~Node() {
  for (auto& c : children_)
    if (c->parent_ == this) c->parent_ = nullptr;
}

// A button is a clip too, so both kinds may be cast.
Clip* Node::AsClip() {
  return kind_ == NodeKind::Clip || kind_ == NodeKind::Button ? static_cast<Clip*>(this) : nullptr;
}

TextField* Node::AsText() {
  return kind_ == NodeKind::Text ? static_cast<TextField*>(this) : nullptr;
}

// The result is a reference, so the empty name has to be a static that outlives the call.
const std::string& Node::ClassName() const {
  static const std::string kNone;
  return kNone;
}

// ---------------------------------------------------------------- tree

Node* Node::ChildAt(int index) const {
  if (index < 0 || index >= NumChildren()) return nullptr;
  return children_[index].get();
}

namespace {

// A node with this many children gets an index of their names once it is looked up by name
// often enough between two changes of its children (the root, a room's clip).
constexpr size_t kIndexedChildren = 16;
// After a change of the children, lookups one to three scan the list, the fourth builds the index
// and uses it, and later ones use it as it is.
constexpr int kLookupsBeforeIndex = 4;

}  // namespace

// The first child of each name: the children's positions ordered by the hash of their
// names, and by position among equal hashes. Names are checked on every lookup, so a hash
// shared by two names finds the right child.
struct Node::NameIndex {
  // The `childrenVersion_` that the count and the index belong to.
  uint32_t Version = 0;
  int Lookups = 0;  // by name at Version; the index is built at the last one before it is used
  std::vector<std::pair<size_t, int32_t>> ByHash;
};

// Both ways give the first child of that name in child order, or null when there is none.
Node* Node::ChildByName(std::string_view name) const {
  if (children_.size() >= kIndexedChildren && NameIndexReady()) return IndexedChild(name);
  for (const auto& c : children_)
    if (c->Name == name) return c.get();
  return nullptr;
}

// True when the index may be used for the present children. A new version restarts the count, so a
// node whose children change between lookups does not pay for a sort each time.
bool Node::NameIndexReady() const {
  if (!names_) names_ = std::make_unique<NameIndex>();
  NameIndex& index = *names_;
  if (index.Version != childrenVersion_) {
    index.Version = childrenVersion_;
    index.Lookups = 0;
  }
  if (index.Lookups >= kLookupsBeforeIndex) return true;
  if (++index.Lookups < kLookupsBeforeIndex) return false;
  index.ByHash.clear();
  index.ByHash.reserve(children_.size());
  for (size_t k = 0; k < children_.size(); ++k)
    index.ByHash.emplace_back(std::hash<std::string_view>{}(children_[k]->Name),
                              static_cast<int32_t>(k));
  // Pairs sort by hash, then by position, which puts the first of several children with one name
  // ahead of the others.
  std::sort(index.ByHash.begin(), index.ByHash.end());
  return true;
}

// Positions start at 0, so searching for {hash, -1} lands on the first entry of that hash. With
// one name at positions 2 and 5, the entry for 2 is met first and returned. Call it only after
// `NameIndexReady` has returned true.
Node* Node::IndexedChild(std::string_view name) const {
  const NameIndex& index = *names_;
  const size_t hash = std::hash<std::string_view>{}(name);
  for (auto it = std::lower_bound(index.ByHash.begin(), index.ByHash.end(),
                                  std::pair<size_t, int32_t>{hash, -1});
       it != index.ByHash.end() && it->first == hash; ++it) {
    const Node* c = children_[static_cast<size_t>(it->second)].get();
    if (c->Name == name) return const_cast<Node*>(c);
  }
  return nullptr;
}

int Node::ChildIndex(const Node* child) const {
  for (int i = 0; i < NumChildren(); ++i)
    if (children_[i].get() == child) return i;
  return -1;
}

// A node contains itself; null is contained nowhere.
bool Node::Contains(const Node* n) const {
  for (; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

bool Node::OnStage() const {
  return onStage_;
}

// Expects a child without a parent and an index from 0 to `NumChildren()`; `AddChildAt` sees to
// both. The stage notice comes last because it runs listeners, which must find the child already
// in its place. `raw` is needed since `child` is empty after the move.
void Node::InsertChild(NodePtr child, int index) {
  ++childrenVersion_;
  child->parent_ = this;
  Node* raw = child.get();
  children_.insert(children_.begin() + index, std::move(child));
  if (raw->playing_) AddPlaying(raw->playing_);
  if (onStage_) raw->NotifyStage(true);
}

// The index must be valid. The local pointer keeps the child alive through the erase and the
// notice. By the time its RemovedFromStage listeners run, the child has no parent, while its own
// descendants are still attached to it.
void Node::DetachChild(int index) {
  ++childrenVersion_;
  NodePtr child = children_[index];
  children_.erase(children_.begin() + index);
  child->parent_ = nullptr;
  if (!player_->advanceLevels_.empty()) player_->KeepDetached(*this, child);
  if (child->playing_) AddPlaying(-child->playing_);
  if (child->onStage_) child->NotifyStage(false);
}

Node* Node::AddChild(NodePtr child) {
  return AddChildAt(std::move(child), -1);
}

// A negative or too large index appends a new child. For a node that is already a child here this
// is a mere reordering, without stage events, and a too large index is then logged and changes
// nothing.
Node* Node::AddChildAt(NodePtr child, int index) {
  if (!child) return nullptr;
  // Also catches adding a node to itself. Without this test the parent chain would become a loop,
  // and walks up it would not end.
  if (child->Contains(this)) {
    player_->Log("WARNING a node cannot be added inside itself: " + child->Name);
    return nullptr;
  }
  if (child->parent_ == this) {
    SetChildIndex(child.get(), index < 0 ? NumChildren() - 1 : index);
    return child.get();
  }
  if (child->parent_) child->parent_->RemoveChild(child.get());
  // Checked after the removal from the old parent, whose listeners may have changed the number of
  // children here.
  if (index < 0 || index > NumChildren()) index = NumChildren();
  Node* raw = child.get();
  InsertChild(std::move(child), index);
  return raw;
}

// A node that is not a child here gives null without a warning, unlike a bad index in
// `RemoveChildAt`.
NodePtr Node::RemoveChild(Node* child) {
  int i = ChildIndex(child);
  if (i < 0) return nullptr;
  return RemoveChildAt(i);
}

NodePtr Node::RemoveChildAt(int index) {
  if (index < 0 || index >= NumChildren()) {
    player_->Log("WARNING child index out of range: " + std::to_string(index));
    return nullptr;
  }
  // Held for the caller: dropping the result may destroy the node.
  NodePtr keep = children_[index];
  DetachChild(index);
  return keep;
}

// A node that is not a child has index -1, which `SwapChildrenAt` logs and refuses.
void Node::SwapChildren(Node* a, Node* b) {
  SwapChildrenAt(ChildIndex(a), ChildIndex(b));
}

void Node::SwapChildrenAt(int i, int j) {
  if (i < 0 || j < 0 || i >= NumChildren() || j >= NumChildren()) {
    player_->Log("WARNING swap of children out of range");
    return;
  }
  ++childrenVersion_;
  std::swap(children_[i], children_[j]);
}

// `index` is the place the child has afterwards; the nodes between shift by one. From A B C D,
// moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
void Node::SetChildIndex(Node* child, int index) {
  int from = ChildIndex(child);
  if (from < 0 || index < 0 || index >= NumChildren()) {
    player_->Log("WARNING child index out of range: " + std::to_string(index));
    return;
  }
  // The depth sort puts most clips where they already are, on every frame.
  if (from == index) return;
  // Reached only by a real move, so a call that changes nothing leaves the name index valid.
  ++childrenVersion_;
  const auto at = children_.begin();
  if (from < index)
    std::rotate(at + from, at + from + 1, at + index + 1);
  else
    std::rotate(at + index, at + from, at + from + 1);
}

// Empty parts are skipped: "a..b" finds what "a.b" finds, and an empty path gives this node. A
// missing name ends the walk with null.
Node* Node::FindPath(std::string_view path) const {
  const Node* n = this;
  while (n && !path.empty()) {
    size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    n = part.empty() ? n : n->ChildByName(part);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return const_cast<Node*>(n);
}

// The root's name is left out, so the root itself gives "". In a detached tree the topmost node's
// name is left out likewise.
std::string Node::PathFromRoot() const {
  std::vector<const Node*> chain;
  const Node* root = player_->Root();
  for (const Node* n = this; n && n != root && n->parent_; n = n->parent_) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += (*it)->Name;
  }
  return out;
}

void Node::NotifyStage(bool added) {
  // A listener may add a child while its parent is being notified; `InsertChild` notifies that
  // child itself, and this test stops a second notice.
  if (onStage_ == added) return;
  onStage_ = added;
  NodePtr keep = weak_from_this().lock();
  // Listeners of one child may add or remove others, so the loop runs over a copy and skips those
  // that have left. Children hear the notice before their parent does.
  std::vector<NodePtr> snapshot = children_;
  for (auto& c : snapshot)
    if (c->parent_ == this) c->NotifyStage(added);
  Event e;
  e.Type = added ? EventType::AddedToStage : EventType::RemovedFromStage;
  e.Target = this;
  // A node's listeners hear that it arrived before its first frame's actions run, so that
  // set-up waiting for the stage comes before the frame scripts that rely on it.
  DeliverEvent(e);
  // A listener may have taken the node off the stage again, hence the second look at the flag.
  if (added && onStage_) OnAddedToStage();
}

void Node::OnAddedToStage() {}

// ---------------------------------------------------------------- geometry

namespace {

// ForEachOwnShape without its callback object for a clip: bounds and hit tests go over
// whole subtrees on every frame, where a call through a function object per node costs
// more than the shapes' own tests.
template <class F>
void EachOwnShape(const Node& n, F&& f) {
  const Clip* clip = n.AsClip();
  if (!clip) return n.ForEachOwnShape(f);
  // A symbol's shape is visited only on the frames it contains; shapes from `Draw()` are visited
  // whatever the frame.
  if (const Symbol* symbol = clip->GetSymbol())
    for (const Shape& s : symbol->Shapes)
      if (s.Frames.Contains(clip->CurrentFrame())) f(s);
  for (const Shape& s : n.Draw().Shapes()) f(s);
}

}  // namespace

// `a.Then(b)` takes a point through `b` first and then `a`, so each ancestor goes on the left. The
// topmost node's own transform is included.
Transform Node::ToStage() const {
  Transform t = LocalTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->LocalTransform().Then(t);
  return t;
}

namespace {

void Accumulate(const Node& n, const Transform& toSpace, BoundsBuilder& b) {
  EachOwnShape(n, [&](const Shape& s) {
    if (s.Kind == ShapeKind::Label) return;
    Rect r = s.Box;
    // A stroke reaches half its width beyond the box on each side: a box 10 wide with a stroke of
    // 2 becomes 12 wide and starts 1 earlier. This is done before the transform, so the stroke
    // scales with the shape.
    if (s.Stroke.On) {
      double h = s.StrokeWidth / 2;
      r = {r.X - h, r.Y - h, r.Width + 2 * h, r.Height + 2 * h};
    }
    b.Add(toSpace.Apply(r));
  });
  if (const TextField* t = n.AsText())
    b.Add(toSpace.Apply(Rect{0, 0, t->FieldWidth(), t->FieldHeight()}));
  for (int i = 0; i < n.NumChildren(); ++i) {
    const Node* c = n.ChildAt(i);
    Accumulate(*c, toSpace.Then(c->LocalTransform()), b);
  }
}

}  // namespace

Rect Node::GetBounds(const Node* space) const {
  // In its own space a node's bounds do not go through its transform, which may be
  // degenerate (a scale of 0).
  Transform toSpace = space == this ? Transform{}
                      : space       ? space->ToStage().Inverse().Then(ToStage())
                                    : ToStage();
  BoundsBuilder b;
  Accumulate(*this, toSpace, b);
  // A subtree with nothing to measure still has a position: an empty rectangle where its origin
  // lands.
  if (b.Empty()) {
    Point o = toSpace.Apply(Point{0, 0});
    return {o.X, o.Y, 0, 0};
  }
  return b.Result();
}

// Measured in the parent's space, so the node's own scale counts but its ancestors' do not.
// Without a parent, the local box is put through the node's transform instead.
double Node::Width() const {
  return parent_ ? GetBounds(parent_).Width : LocalTransform().Apply(GetBounds(this)).Width;
}

double Node::Height() const {
  return parent_ ? GetBounds(parent_).Height : LocalTransform().Apply(GetBounds(this)).Height;
}

// A text field is resized, not scaled. Otherwise the scale comes from the unscaled width, so a
// node now at scale 0 can be given a width again; one with no width is left alone, as there is
// nothing to divide by.
void Node::SetWidth(double w) {
  if (auto* t = AsText()) return t->SetFieldWidth(w);
  double local = GetBounds(this).Width;
  if (local <= 0) return;
  // The sign of the old scale is kept, so a mirrored node stays mirrored: a local width of 50 set
  // to 100 at scale -1 gives -2. The sign of `w` has no effect.
  ScaleX = std::copysign(w / local, ScaleX);
}

void Node::SetHeight(double h) {
  if (auto* t = AsText()) return t->SetFieldHeight(h);
  double local = GetBounds(this).Height;
  if (local <= 0) return;
  ScaleY = std::copysign(h / local, ScaleY);
}

bool Node::OwnShapesHit(Point local) const {
  bool hit = false;
  EachOwnShape(*this, [&](const Shape& s) { hit = hit || s.Hit(local); });
  // A text field is hit anywhere in its rectangle, even between its letters.
  if (!hit && kind_ == NodeKind::Text) {
    auto* t = static_cast<const TextField*>(this);
    hit = Rect{0, 0, t->FieldWidth(), t->FieldHeight()}.Contains(local.X, local.Y);
  }
  return hit;
}

namespace {

// Stops at the first hit; the order of the children affects the cost, not the answer.
bool SubtreeHit(const Node& n, const Transform& toStage, Point stage) {
  if (n.OwnShapesHit(toStage.ApplyInverse(stage))) return true;
  for (int i = n.NumChildren() - 1; i >= 0; --i) {
    const Node* c = n.ChildAt(i);
    if (SubtreeHit(*c, toStage.Then(c->LocalTransform()), stage)) return true;
  }
  return false;
}

}  // namespace

// Without `shapeFlag` the box round the whole subtree decides. With children covering x 0 to 10
// and 20 to 30, a point at x 15 can hit that box while it misses the shapes.
bool Node::HitTestPoint(double x, double y, bool shapeFlag) const {
  if (!shapeFlag) return GetBounds(nullptr).Contains(x, y);
  return SubtreeHit(*this, ToStage(), {x, y});
}

// Compares boxes in stage space, so the two nodes need not share a parent; shapes may miss each
// other where their boxes meet.
bool Node::HitTestObject(const Node& other) const {
  return GetBounds(nullptr).Intersects(other.GetBounds(nullptr));
}

// The mask is held weakly: once its node is destroyed this gives null. The returned pointer does
// not keep it alive.
Node* Node::Mask() const {
  return mask_.lock().get();
}

// Null removes the mask; naming the node itself leaves the present mask as it was.
void Node::SetMask(Node* mask) {
  if (mask == this) return;
  mask_ = mask ? mask->weak_from_this() : std::weak_ptr<Node>{};
}

// ---------------------------------------------------------------- properties

const Value* Node::FindProp(std::string_view name) const {
  // The list exists only once a property has been set. The result points at the stored value, not
  // a copy, which lets `SetProp` write through it.
  if (props_)
    for (const auto& [key, value] : *props_)
      if (key == name) return &value;
  return nullptr;
}

// A missing property reads as a default `Value`; `HasProp` tells it from one stored with that
// value.
Value Node::GetProp(std::string_view name) const {
  const Value* v = FindProp(name);
  return v ? *v : Value{};
}

void Node::SetProp(std::string_view name, Value v) {
  if (const Value* found = FindProp(name)) {
    *const_cast<Value*>(found) = std::move(v);
    return;
  }
  if (!props_) props_ = std::make_unique<PropList>();
  props_->emplace_back(std::string(name), std::move(v));
}

bool Node::HasProp(std::string_view name) const {
  return FindProp(name) != nullptr;
}

void Node::RemoveProp(std::string_view name) {
  if (!props_) return;
  auto it = std::find_if(props_->begin(), props_->end(),
                         [name](const auto& entry) { return entry.first == name; });
  if (it != props_->end()) props_->erase(it);
}

std::vector<std::string> Node::PropNames() const {
  std::vector<std::string> names;
  if (!props_) return names;
  names.reserve(props_->size());
  for (const auto& [name, value] : *props_) names.push_back(name);
  // Sorted, so the result does not depend on the order in which properties were set.
  std::sort(names.begin(), names.end());
  return names;
}

bool Node::HasOperation(std::string_view name) const {
  if (ops_ && ops_->count(std::string(name))) return true;
  const Clip* clip = AsClip();
  const ClassBehaviour* b = clip ? clip->ClassCode() : nullptr;
  return b && b->Operations.count(std::string(name));
}

// The node's own operation hides one of the same name from its class. An unknown name is logged
// and gives a default `Value`.
Value Node::Call(std::string_view name, std::span<const Value> args) {
  std::string key(name);
  if (ops_) {
    auto it = ops_->find(key);
    if (it != ops_->end()) {
      Operation op = it->second;  // the operation may replace itself
      return op(*this, args);
    }
  }
  if (const ClassBehaviour* b = AsClip() ? AsClip()->ClassCode() : nullptr) {
    auto it = b->Operations.find(key);
    if (it != b->Operations.end()) return it->second(*this, args);
  }
  player_->Log("WARNING no operation " + key + " on " + Name);
  return {};
}

void Node::SetOperation(std::string_view name, Operation op) {
  if (!ops_) ops_ = std::make_unique<std::unordered_map<std::string, Operation>>();
  (*ops_)[std::string(name)] = std::move(op);
}

// ---------------------------------------------------------------- events

ListenerId Node::AddEventListener(EventType type, Listener fn, const void* key) {
  // Adding the same key again for a type returns the existing id and drops the new function.
  // Listeners without a key are not compared, so each call adds another.
  if (key)
    for (const auto& l : listeners_)
      if (l.Type == type && l.Key == key) return l.Id;
  ListenerId id = nextListener_++;
  // Shared, so that a delivery under way can hold the function after the listener is removed.
  listeners_.push_back({type, id, key, std::make_shared<Listener>(std::move(fn))});
  if (type == EventType::EnterFrame || type == EventType::ExitFrame)
    player_->RegisterBroadcast(this, type);
  return id;
}

void Node::RemoveEventListener(ListenerId id) {
  std::erase_if(listeners_, [&](const ListenerEntry& l) { return l.Id == id; });
}

// A null key removes all listeners of this type that were added without one.
void Node::RemoveEventListener(EventType type, const void* key) {
  std::erase_if(listeners_, [&](const ListenerEntry& l) { return l.Type == type && l.Key == key; });
}

bool Node::HasEventListener(EventType type) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const ListenerEntry& l) { return l.Type == type; });
}

// Listeners added during the delivery wait for the next event, and those removed before their turn
// are not called. Ids are not reused, so one removed and added again counts as new.
void Node::DeliverEvent(Event& e) {
  struct Pending {
    ListenerId Id;
    std::shared_ptr<Listener> Fn;
  };
  std::vector<Pending> snapshot;
  for (const auto& l : listeners_)
    if (l.Type == e.Type) snapshot.push_back({l.Id, l.Fn});
  if (snapshot.empty()) return;
  // A listener may drop the last outside pointer to this node, whose `listeners_` is still read
  // afterwards.
  NodePtr keep = weak_from_this().lock();
  e.CurrentTarget = this;
  for (const auto& p : snapshot) {
    bool attached = std::any_of(listeners_.begin(), listeners_.end(),
                                [&](const ListenerEntry& l) { return l.Id == p.Id; });
    if (!attached) continue;
    (*p.Fn)(e);
    if (e.ImmediateStopped()) break;
  }
}

// The path is fixed, and its nodes held alive, before the first listener runs, so moving nodes
// meanwhile does not change who is reached. A bubbling event goes from this node up to the top;
// others stay here. A target set by the caller is kept.
void Node::DispatchEvent(Event& e) {
  if (!e.Target) e.Target = this;
  std::vector<NodePtr> path;
  for (Node* n = this; n; n = EventBubbles(e.Type) ? n->parent_ : nullptr) {
    NodePtr p = n->weak_from_this().lock();
    if (p) path.push_back(std::move(p));
  }
  for (auto& n : path) {
    n->DeliverEvent(e);
    if (e.PropagationStopped()) break;
  }
}

}  // namespace rt
