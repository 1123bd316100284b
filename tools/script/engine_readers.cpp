#include "tools/script/engine_readers.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "flow/friend.h"
#include "scene/game_scene.h"

// Reads the engine's fields directly: this library links below the game's, so it calls
// none of the game's operations.
namespace rt {

void AddEngineReaders(ScriptPlayer& script, eng::Engine& e) {
  using Reading = std::optional<std::string>;
  script.AddReader(
      "scene", [&e](const std::string&) -> Reading { return e.curScene ? e.curScene->Name : ""; },
      false);
  script.AddReader(
      "gamestate", [&e](const std::string&) -> Reading { return std::to_string(e.GameState); },
      false);
  script.AddReader(
      "loadstage", [&e](const std::string&) -> Reading { return std::to_string(e.LoadStage); },
      false);
  script.AddReader("action", [&e](const std::string& name) -> Reading {
    bool set =
        !name.empty() && std::find(e.Actions.begin(), e.Actions.end(), name) != e.Actions.end();
    return set ? "true" : "false";
  });
  script.AddReader("dynvar", [&e](const std::string& name) -> Reading {
    for (int k = 1; k <= e.nDynamicVars; ++k)
      if (e.DynamicVars[k] == name) return e.DynamicVarsValue[k];
    return std::nullopt;
  });
  script.AddReader(
      "mainflow",
      [&e](const std::string&) -> Reading { return e.curFlowFriend ? e.curFlowFriend->Name : ""; },
      false);
  script.AddReader(
      "freeflows",
      [&e](const std::string&) -> Reading {
        std::string names;
        for (int k = 1; k <= e.nFreeFlows; ++k) {
          if (!e.FreeFlows[k]) continue;
          if (!names.empty()) names += ';';
          names += e.FreeFlows[k]->Name;
        }
        return names;
      },
      false);
}

void TraceEngine(ScriptPlayer& script, eng::Engine& e) {
  e.OnTraceEvent = [&script](std::string_view kind, std::string_view text) {
    script.Trace(std::string(kind) + " " + std::string(text));
  };
}

}  // namespace rt
