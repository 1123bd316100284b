// Whether the stage would draw differently than it did: lets the window build skip drawing
// and presenting while nothing moves, which is most of the time in an adventure.
#pragma once

#include <cstdint>
#include <vector>

namespace rt {

class Player;
class Node;

// Keeps, from one call to the next, everything the drawing of the stage reads: for every
// node that is drawn, its place in the tree, transform, visibility, alpha, current frame,
// code drawing and text; for masks, their whole subtree and their place on the stage; and
// whether an advert covers the stage. Nodes that are not drawn (hidden, or of zero alpha
// down the tree) count only for themselves, not for their subtree.
class RedrawCheck {
 public:
  // True when the stage would look different from the last call; true on the first call.
  bool Changed(Player& player);

 private:
  void Record(const Node& n, double alpha, bool asMask);
  void Put(uint64_t v) { now_.push_back(v); }
  void Put(double v);

  std::vector<uint64_t> last_, now_;
  bool first_ = true;
};

}  // namespace rt
