#include "app/main_doc.h"

namespace app {

Main::Main(rt::Player& player) : Player(player) {}

rt::Clip* Main::Root() const {
  rt::Node* root = Player.Root();
  return root ? root->AsClip() : nullptr;
}

rt::Value Main::RootVar(std::string_view name) const {
  rt::Node* root = Player.Root();
  return root ? root->GetProp(name) : rt::Value{};
}

void Main::SetRootVar(std::string_view name, rt::Value v) {
  if (rt::Node* root = Player.Root()) root->SetProp(name, std::move(v));
}

void Main::EnterStage() {
  IsMobileApp = true;
  InitialFrameRate = Player.FrameRate();
  Player.SetFrameRate(250);
}

}  // namespace app
