#include "runtime/cached_path.h"

namespace rt {

CachedPath::CachedPath(std::string_view path) {
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    if (!part.empty()) parts_.emplace_back(part);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
}

Node* CachedPath::Find(Node* from) {
  if (!from) return nullptr;
  bool kept = from == from_ && from->Serial() == fromSerial_;
  // Each node checked is still alive: the one before it has kept its children, this one
  // among them.
  for (size_t k = 0; kept && k < steps_.size(); ++k)
    kept = steps_[k].Searched->ChildrenVersion() == steps_[k].Version;
  if (!kept) Resolve(from);
  return found_;
}

void CachedPath::Resolve(Node* from) {
  from_ = from;
  fromSerial_ = from->Serial();
  steps_.clear();
  Node* n = from;
  for (const std::string& part : parts_) {
    steps_.push_back({n, n->ChildrenVersion()});
    n = n->ChildByName(part);
    if (!n) break;
  }
  found_ = n;
}

}  // namespace rt
