// Display nodes: the tree that the game is drawn from and that routes the pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/events.h"
#include "runtime/geometry.h"
#include "runtime/shape.h"
#include "runtime/symbol.h"
#include "runtime/value.h"

namespace rt {

class Player;
class Node;
class Clip;
class TextField;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node(Player& player, NodeKind kind);
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind Kind() const { return kind_; }
  // Unique among the nodes of its player for the whole run, where an address may be reused
  // by a later node.
  uint64_t Serial() const { return serial_; }
  Player& Owner() const { return *player_; }
  Clip* AsClip();
  TextField* AsText();
  const Clip* AsClip() const { return const_cast<Node*>(this)->AsClip(); }
  const TextField* AsText() const { return const_cast<Node*>(this)->AsText(); }
  // The symbol class this node was made from ("" for code-made nodes).
  virtual const std::string& ClassName() const;

  std::string Name;
  double X = 0, Y = 0, ScaleX = 1, ScaleY = 1, Alpha = 1;
  bool Visible = true;
  bool MouseEnabled = true, MouseChildren = true, ButtonMode = false, UseHandCursor = true;

  // Tree. Index-based operations ignore out-of-range indices (logged).
  Node* Parent() const { return parent_; }
  int NumChildren() const { return static_cast<int>(children_.size()); }
  Node* ChildAt(int index) const;
  Node* ChildByName(std::string_view name) const;
  int ChildIndex(const Node* child) const;  // -1 when not a child
  Node* AddChild(NodePtr child);
  Node* AddChildAt(NodePtr child, int index);
  NodePtr RemoveChild(Node* child);
  NodePtr RemoveChildAt(int index);
  void SwapChildren(Node* a, Node* b);
  void SwapChildrenAt(int i, int j);
  void SetChildIndex(Node* child, int index);
  bool Contains(const Node* n) const;  // n is this node or a descendant
  bool OnStage() const;
  NodePtr Self() { return shared_from_this(); }
  // Resolves "a.b.c" through child names from this node.
  Node* FindPath(std::string_view dottedPath) const;
  // Changes whenever this node gains, loses or reorders a child: a lookup through its
  // children holds until then (CachedPath).
  uint32_t ChildrenVersion() const { return childrenVersion_; }
  std::string PathFromRoot() const;

  // Geometry.
  Transform LocalTransform() const { return {ScaleX, ScaleY, X, Y}; }
  Transform ToStage() const;  // local -> stage
  Point LocalToGlobal(Point p) const { return ToStage().Apply(p); }
  Point GlobalToLocal(Point p) const { return ToStage().ApplyInverse(p); }
  // Bounds of this node and its subtree in the space of `space` (nullptr: the stage).
  // Invisible descendants count, as they do for hit tests.
  Rect GetBounds(const Node* space) const;
  double Width() const;
  double Height() const;
  void SetWidth(double w);
  void SetHeight(double h);
  // Shape-accurate test of a stage point against this subtree; ignores visibility and alpha.
  bool HitTestPoint(double stageX, double stageY, bool shapeFlag = true) const;
  // Bounding boxes of the two subtrees overlap (stage space).
  bool HitTestObject(const Node& other) const;

  // Mask: only the parts under the mask's shapes are drawn and take the pointer.
  Node* Mask() const;
  void SetMask(Node* mask);

  // Drawing: own shapes (authored for the current frame, then code drawing).
  Graphics& Draw() { return graphics_; }
  const Graphics& Draw() const { return graphics_; }
  template <class F>
  void ForEachOwnShape(F&& f) const {
    ForEachAuthoredShape(f);
    for (const Shape& s : graphics_.Shapes()) f(s);
  }
  bool OwnShapesHit(Point local) const;

  // Property bag and named operations.
  Value GetProp(std::string_view name) const;
  void SetProp(std::string_view name, Value v);
  bool HasProp(std::string_view name) const;
  void RemoveProp(std::string_view name);
  // The names of the properties set, in name order.
  std::vector<std::string> PropNames() const;
  bool HasOperation(std::string_view name) const;
  Value Call(std::string_view name, std::span<const Value> args = {});
  void SetOperation(std::string_view name, Operation op);

  // Events. A listener added with a key replaces nothing and is ignored when the same
  // (type, key) is already attached, so attaching a handler twice has no effect.
  ListenerId AddEventListener(EventType type, Listener fn, const void* key = nullptr);
  void RemoveEventListener(ListenerId id);
  void RemoveEventListener(EventType type, const void* key);
  bool HasEventListener(EventType type) const;
  // Delivers to this node only (no bubbling). Listeners attached or removed during the
  // dispatch do not disturb it: added ones wait for the next event, removed ones are skipped.
  void DeliverEvent(Event& e);
  // Delivers along the target's ancestor chain when the type bubbles.
  void DispatchEvent(Event& e);

  // Timeline hooks; plain nodes have none.
  virtual void ForEachAuthoredShape(const std::function<void(const Shape&)>&) const {}

 protected:
  friend class Player;
  friend class Clip;
  virtual void OnAddedToStage();
  void NotifyStage(bool added);
  void InsertChild(NodePtr child, int index);
  void DetachChild(int index);
  // Adds to the count of playing clips of this node's subtree and of every ancestor's.
  void AddPlaying(int delta) {
    for (Node* n = this; n; n = n->parent_) n->playing_ += delta;
  }

  Player* player_;
  NodeKind kind_;
  uint64_t serial_;
  Node* parent_ = nullptr;
  std::vector<NodePtr> children_;
  // The clips of the subtree, this node included, that play on from frame to frame: the
  // frame pass leaves a subtree without one alone, as it would advance nothing there.
  int playing_ = 0;
  uint32_t childrenVersion_ = 0;
  Graphics graphics_;
  std::weak_ptr<Node> mask_;
  // A node holds a few properties, read on every frame: a short list searched in place
  // costs less than hashing the name.
  using PropList = std::vector<std::pair<std::string, Value>>;
  std::unique_ptr<PropList> props_;
  const Value* FindProp(std::string_view name) const;
  struct NameIndex;
  mutable std::unique_ptr<NameIndex> names_;
  // Counts a lookup by name and builds the index when it is due; whether it is there.
  bool NameIndexReady() const;
  Node* IndexedChild(std::string_view name) const;
  std::unique_ptr<std::unordered_map<std::string, Operation>> ops_;
  struct ListenerEntry {
    EventType Type;
    ListenerId Id;
    const void* Key;
    std::shared_ptr<Listener> Fn;
  };
  std::vector<ListenerEntry> listeners_;
  ListenerId nextListener_ = 1;  // never reused, so a removed listener stays removed
  bool onStage_ = false;
};

}  // namespace rt
