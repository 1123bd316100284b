#include "save/clip_paths.h"

#include <vector>

#include "runtime/node.h"

namespace eng {

std::string DotPathOf(const rt::Node* node, const rt::Node* root) {
  std::vector<const rt::Node*> chain;
  for (const rt::Node* n = node; n != root; n = n->Parent()) {
    if (!n) return "U";
    chain.push_back(n);
  }
  if (chain.empty()) return "U";
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '.';
    path += (*it)->Name;
  }
  return path;
}

DotPathTarget ResolveDotPath(rt::Node* start, std::string_view path) {
  rt::Node* n = start;
  for (;;) {
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    n = n ? n->ChildByName(name) : nullptr;
    if (dot == std::string_view::npos) return {n, false};
    if (!n) return {nullptr, true};
    path.remove_prefix(dot + 1);
  }
}

}  // namespace eng
