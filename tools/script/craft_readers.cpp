#include "tools/script/craft_readers.h"

#include <string>

#include "rooms/blockworld/crafting_screen.h"

namespace rt {

void AddCraftReaders(ScriptPlayer& script, eng::Engine& engine) {
  using Reading = std::optional<std::string>;
  using rooms::blockworld::CraftingScreen;
  using rooms::blockworld::FindCraftingScreen;
  eng::Engine& e = engine;
  script.AddReader(
      "craftmode",
      [&e](const std::string&) -> Reading {
        const CraftingScreen* screen = FindCraftingScreen(e);
        if (!screen) return std::nullopt;
        return screen->Mode;
      },
      false);
  script.AddReader(
      "craftresult",
      [&e](const std::string&) -> Reading {
        const CraftingScreen* screen = FindCraftingScreen(e);
        if (!screen) return std::nullopt;
        return std::to_string(screen->ResultFrame) + "/" + std::to_string(screen->ResultCount);
      },
      false);
}

}  // namespace rt
