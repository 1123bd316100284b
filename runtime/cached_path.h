// A dotted path of instance names followed from a node, kept from one lookup to the next.
// Code that finds the same clip by its path on every frame (a variant clip inside an item's
// art, a part inside a character) resolves it once; later lookups cost a comparison per
// level for as long as neither the node it starts from nor any node along the path has
// gained, lost or reordered a child, and are resolved afresh after that. Instance names are
// given when a node is made and never changed, so only a change of children can move a
// result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"

namespace rt {

class CachedPath {
 public:
  CachedPath() = default;
  explicit CachedPath(std::string_view dottedPath);

  // The node that from->FindPath(path) gives (from itself for an empty path); nothing
  // without a node to start from.
  Node* Find(Node* from);

 private:
  struct Step {
    const Node* Searched;  // a node whose children were looked through
    uint32_t Version;      // its ChildrenVersion then
  };
  void Resolve(Node* from);

  std::vector<std::string> parts_;  // the names, empty parts (which FindPath skips) left out
  const Node* from_ = nullptr;
  uint64_t fromSerial_ = 0;  // an address can be reused by a later node; its serial cannot
  std::vector<Step> steps_;
  Node* found_ = nullptr;
};

}  // namespace rt
