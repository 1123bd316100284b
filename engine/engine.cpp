/*
 * Sets up the engine's store around the player and the document it is given, and looks up clips by
 * name on the stage.
 */
#include "engine/engine.h"

#include <random>

#include "engine/document.h"
#include "engine/data_slots.h"
#include "engine/input.h"
#include "engine/minigames.h"
#include "flow/clip_contract.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"
#include "ui/phrases.h"

namespace eng {

Engine::Engine(rt::Player& player, Document& main)
    : Player(player),
      TheMain(main),
      Keys(std::make_unique<Key>()),
      Inventory(std::make_unique<Inventario>()) {
  AutoSaveAvailable = true;
  std::random_device device;
  // Two 32-bit draws fill the high and the low half of the 64-bit seed.
  Random.Seed((static_cast<uint64_t>(device()) << 32) | device());
  // `Make` appends to `owned_`, the last member constructed, so it can run only from the body.
  FailedDropCounter = Make<DropCounter>();
  ClipLinks = MakeClipContract(*this);
}

Engine::~Engine() = default;

rt::Clip* Engine::Root() const {
  return TheMain.Root();
}

rt::Node* Engine::RootChild(std::string_view name) const {
  rt::Node* root = Player.Root();
  return root ? root->ChildByName(name) : nullptr;
}

}  // namespace eng
