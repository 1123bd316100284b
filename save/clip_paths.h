// The three codes by which the save slot names clips, all walking up from the clip to the
// root clip of the main timeline, which is never part of a path:
//   dot path   the instance names from the root's child down to the clip, joined by "."
//   signature  "UNIQUE_CHILD" for an only child, else frame count "°" x "°" y
//   pipe path  one part per level from the root's child down, each followed by "|": the
//              instance name where it begins with "mc", else the level's signature
// Resolving follows child names and signatures only: nothing in a path calls code.
#pragma once

#include <string>
#include <string_view>

namespace rt {
class Node;
}

namespace eng {

struct Engine;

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

inline constexpr std::string_view kUniqueChild = "UNIQUE_CHILD";

// The node's signature among its siblings. A container counts one frame.
std::string ClipSignature(const rt::Node& node);
// The first child, from index 0 up, that is a clip or a container with the signature's
// frame count and stands within 0.01 of its x and y; nothing (logged) when none does.
rt::Node* FindChildBySignature(Engine& e, const rt::Node& parent, std::string_view signature);

// The node's pipe path; "" for a node that is not below the root.
std::string PipePathOf(const rt::Node* node, const rt::Node* root);
// What a pipe path leads to from a start clip, or nothing.
rt::Node* ResolvePipePath(Engine& e, rt::Node* start, std::string_view path);

// The 1-based position in `MaskedMovies` of the first masked clip whose pipe path is the
// clip's, or -1.
int FindMaskIndex(const Engine& e, const rt::Node* masked);

}  // namespace eng
