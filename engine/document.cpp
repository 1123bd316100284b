/*
 * Looks up the root node afresh on each call; without one, reads give null or an unset value and
 * writes are dropped.
 */
#include "engine/document.h"

namespace eng {

rt::Clip* Document::Root() const {
  rt::Node* root = Player.Root();
  return root ? root->AsClip() : nullptr;
}

rt::Value Document::RootVar(std::string_view name) const {
  rt::Node* root = Player.Root();
  return root ? root->GetProp(name) : rt::Value{};
}

void Document::SetRootVar(std::string_view name, rt::Value v) {
  if (rt::Node* root = Player.Root()) root->SetProp(name, std::move(v));
}

}  // namespace eng
