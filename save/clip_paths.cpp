/*
 * Turns a clip's place in the tree into path text and finds the clip again from such text. Chain
 * climbs from the node to the root, and both path writers build on its list. ResolvePipePath
 * undoes PipePathOf one level at a time, handing signature parts to FindChildBySignature, so
 * writer and reader must agree on the separators. FindMaskIndex compares clips by their path text.
 */
#include "save/clip_paths.h"

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/clip.h"
#include "runtime/node.h"

namespace eng {
namespace {

constexpr std::string_view kDegree = Engine::SignatureSeparator;
constexpr double kSignatureTolerance = 0.01;

// The levels from the root's child down to the node; empty when it is not below the root.
std::vector<const rt::Node*> Chain(const rt::Node* node, const rt::Node* root) {
  std::vector<const rt::Node*> chain;
  // Running out of parents before the root means the node hangs elsewhere; the root itself gives
  // an empty chain, since the loop body never runs.
  for (const rt::Node* n = node; n != root; n = n->Parent()) {
    if (!n) return {};
    chain.push_back(n);
  }
  return {chain.rbegin(), chain.rend()};
}

int FrameCount(const rt::Node& node) {
  const rt::Clip* clip = node.AsClip();
  return clip ? clip->TotalFrames() : 1;
}

bool IsTimelineNode(const rt::Node& node) {
  return node.Kind() == rt::NodeKind::Clip || node.Kind() == rt::NodeKind::Container;
}

}  // namespace

std::string DotPathOf(const rt::Node* node, const rt::Node* root) {
  const std::vector<const rt::Node*> chain = Chain(node, root);
  if (chain.empty()) return "U";
  std::string path;
  for (const rt::Node* n : chain) {
    if (!path.empty()) path += '.';
    path += n->Name;
  }
  return path;
}

DotPathTarget ResolveDotPath(rt::Node* start, std::string_view path) {
  rt::Node* n = start;
  for (;;) {
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    n = n ? n->ChildByName(name) : nullptr;
    // With mcA.mcB.mcC, a missing mcC gives Broken false and a missing mcB gives Broken true,
    // because a name is still left after it.
    if (dot == std::string_view::npos) return {n, false};
    if (!n) return {nullptr, true};
    path.remove_prefix(dot + 1);
  }
}

std::string ClipSignature(const rt::Node& node) {
  // An only child needs no position, so its signature holds wherever it stands; a 12-frame clip
  // with siblings at 100.5, -3 gives "12°100.5°-3".
  if (node.Parent() && node.Parent()->NumChildren() == 1) return std::string(kUniqueChild);
  return std::to_string(FrameCount(node)) + std::string(kDegree) + rt::NumberToText(node.X) +
         std::string(kDegree) + rt::NumberToText(node.Y);
}

rt::Node* FindChildBySignature(Engine& e, const rt::Node& parent, std::string_view signature) {
  const size_t a = signature.find(kDegree);
  const size_t b = a == std::string_view::npos ? a : signature.find(kDegree, a + kDegree.size());
  if (b != std::string_view::npos) {
    // A part that is no number reads as NaN, which compares false in the tests below, so no child
    // matches and the search ends in the log.
    const double frames = rt::TextToNumber(signature.substr(0, a));
    const double x = rt::TextToNumber(signature.substr(a + kDegree.size(), b - a - kDegree.size()));
    const double y = rt::TextToNumber(signature.substr(b + kDegree.size()));
    for (int k = 0; k < parent.NumChildren(); ++k) {
      rt::Node* child = parent.ChildAt(k);
      if (child && IsTimelineNode(*child) && FrameCount(*child) == frames &&
          std::abs(child->X - x) < kSignatureTolerance &&
          std::abs(child->Y - y) < kSignatureTolerance)
        return child;
    }
  }
  Log(e, "No se encontró el movie: " + std::string(signature) + "en " + parent.Name);
  return nullptr;
}

std::string PipePathOf(const rt::Node* node, const rt::Node* root) {
  std::string path;
  for (const rt::Node* n : Chain(node, root)) {
    path += n->Name.starts_with("mc") ? n->Name : ClipSignature(*n);
    path += '|';
  }
  return path;
}

rt::Node* ResolvePipePath(Engine& e, rt::Node* start, std::string_view path) {
  rt::Node* n = start;
  if (path.empty()) return nullptr;
  for (size_t from = 0; n;) {
    const size_t bar = path.find('|', from);
    // After the final "|" only the empty text; a part without its "|" is no path of ours.
    if (bar == std::string_view::npos) return from == path.size() ? n : nullptr;
    const std::string_view part = path.substr(from, bar - from);
    // This test comes first because UNIQUE_CHILD holds no degree sign and would otherwise be
    // looked up as a child's name.
    if (part == kUniqueChild)
      n = n->NumChildren() > 0 ? n->ChildAt(0) : nullptr;
    else if (part.size() > 1 && part.find(kDegree, 1) != std::string_view::npos)
      n = FindChildBySignature(e, *n, part);
    else
      n = n->ChildByName(part);
    from = bar + 1;
  }
  return n;
}

int FindMaskIndex(const Engine& e, const rt::Node* masked) {
  const rt::Node* root = e.Player.Root();
  const std::string path = PipePathOf(masked, root);
  // The empty path is turned away here, or a clip off the tree would match a masked clip that is
  // off the tree too.
  if (path.empty()) return -1;
  for (int k = 1; k <= e.nMaskedMovies; ++k)
    if (const rt::Node* m = At(e.MaskedMovies, k); m && PipePathOf(m, root) == path) return k;
  return -1;
}

}  // namespace eng
