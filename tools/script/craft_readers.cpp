/*
 * Gives scripts three readings of the crafting screen, none of which takes an argument. Each looks
 * the screen up anew when it is read and fails the expression while there is none, so they can be
 * registered before the screen exists.
 */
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
      "craftgrid",
      [&e](const std::string&) -> Reading {
        const CraftingScreen* screen = FindCraftingScreen(e);
        if (!screen) return std::nullopt;
        std::string grid;
        // The separator goes before a slot: none for slot 1, "/" for slots 4 and 7, where slot % 3
        // is 1, and "," for the rest, so an empty grid reads "1,1,1/1,1,1/1,1,1".
        for (int slot = 1; slot <= 9; ++slot)
          grid += (slot == 1       ? ""
                   : slot % 3 == 1 ? "/"
                                   : ",") +
                  std::to_string(screen->SlotFrame(slot));
        return grid;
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
