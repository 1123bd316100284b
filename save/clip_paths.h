// The dot path by which the save slot names a clip: the instance names from the root's
// child down to the clip, joined by ".". Resolving follows child names only.
#pragma once

#include <string>
#include <string_view>

namespace rt {
class Node;
}

namespace eng {

// The clip's dot path; "U" for a node that is not below the root (no parent, off the
// tree, or the root itself).
std::string DotPathOf(const rt::Node* node, const rt::Node* root);

// What a dot path leads to from a start clip: the node, or nothing when its last name names
// nothing; `Broken` when a name before the last names nothing.
struct DotPathTarget {
  rt::Node* Found = nullptr;
  bool Broken = false;
};
DotPathTarget ResolveDotPath(rt::Node* start, std::string_view path);

}  // namespace eng
