/*
 * Turns the engine's state into text for scripts and passes its trace events to the script player.
 * Readings of a walking character share one wrapper, which finds the character by clip name and
 * fails the expression for an unknown one. The others read the engine's fields directly. The
 * engine and the player are held by reference, so both must outlive the readers and the trace
 * hook.
 */
#include "tools/script/engine_readers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "flow/friend.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"

// Reads the engine's fields directly, calling none of the game's operations, so that a
// reading never changes what it reads.
namespace rt {

namespace {

// The walk-grid cell under the character's clip in its current scene, as the terrain click
// computes it: "ROW,COL", or "" without a clip or a grid.
std::string CellOf(const eng::MovieCharacter& c) {
  const eng::GameScene* scene = c.CurrentScene;
  const Node* clip = c.CurMovie;
  // Without bounds or with a cell size of zero or less there is no grid to divide by.
  if (!scene || !clip || !scene->BoundsTerreno || scene->CellWidth <= 0 || scene->CellHeight <= 0)
    return "";
  const Rect& b = *scene->BoundsTerreno;
  // Cells count from 0 at the top left of the bounds: with top 100, height 20 and Y 155 the row is
  // floor(2.75) = 2. Rounding down matters outside the bounds, where Y 95 gives -1 and a plain
  // cast would give 0. The result is not clamped to the grid.
  const int row = static_cast<int>(std::floor((clip->Y - b.Top()) / scene->CellHeight));
  const int col = static_cast<int>(std::floor((clip->X - b.Left()) / scene->CellWidth));
  return std::to_string(row) + "," + std::to_string(col);
}

}  // namespace

// The list is used from index 1, and the first character with a matching clip name wins.
eng::MovieCharacter* ScriptCharacter(const eng::Engine& e, const std::string& clipName) {
  for (int k = 1; k <= e.nMovieCharacters && k < static_cast<int>(e.MovieCharacters.size()); ++k)
    if (e.MovieCharacters[k] && e.MovieCharacters[k]->MovieName == clipName)
      return e.MovieCharacters[k];
  return nullptr;
}

void AddEngineReaders(ScriptPlayer& script, eng::Engine& e) {
  using Reading = std::optional<std::string>;
  // A character by its clip name; nothing (the expression fails) for an unknown one.
  auto character = [&e](auto read) {
    // `read` is copied into the reader because it must last beyond this call, until a script asks
    // for the reading.
    return [&e, read](const std::string& clipName) -> Reading {
      const eng::MovieCharacter* c = ScriptCharacter(e, clipName);
      if (!c) return std::nullopt;
      return read(*c);
    };
  };
  script.AddReader("cell", character([](const eng::MovieCharacter& c) { return CellOf(c); }));
  script.AddReader("facing", character([](const eng::MovieCharacter& c) -> std::string {
                     const Value v = c.CurMovie ? c.CurMovie->GetProp("Orientation") : Value();
                     // A clip whose Orientation is unset or not text reads as "", so the
                     // expression does not fail.
                     return v.IsText() ? v.AsText() : "";
                   }));
  script.AddReader("walking", character([](const eng::MovieCharacter& c) -> std::string {
                     return c.swWalking ? "true" : "false";
                   }));
  script.AddReader("walkmode", character([](const eng::MovieCharacter& c) -> std::string {
                     return c.curWalkMode;
                   }));
  // The closing false goes with readings that take no argument; those that need a name leave it
  // out.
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
    // An empty name reads as not set, even if the list holds an empty entry.
    bool set =
        !name.empty() && std::find(e.Actions.begin(), e.Actions.end(), name) != e.Actions.end();
    return set ? "true" : "false";
  });
  script.AddReader(
      "actions",
      [&e](const std::string&) -> Reading {
        std::string names;
        for (const std::string& a : e.Actions) names += (names.empty() ? "" : ";") + a;
        return names;
      },
      false);
  script.AddReader(
      "dynvars",
      [&e](const std::string&) -> Reading {
        std::string vars;
        // Both lists are used from index 1. A name beyond the end of the value list is still
        // written, with nothing after its "=".
        for (int k = 1; k <= e.nDynamicVars && k < static_cast<int>(e.DynamicVars.size()); ++k)
          vars += (k > 1 ? ";" : "") + e.DynamicVars[k] + "=" +
                  (k < static_cast<int>(e.DynamicVarsValue.size()) ? e.DynamicVarsValue[k] : "");
        return vars;
      },
      false);
  script.AddReader("dynvar", [&e](const std::string& name) -> Reading {
    for (int k = 1; k <= e.nDynamicVars; ++k)
      if (e.DynamicVars[k] == name) return e.DynamicVarsValue[k];
    // Failing here tells a variable that does not exist from one whose value is empty.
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
          // Slots within the count can be null; they are passed over and get no separator.
          if (!e.FreeFlows[k]) continue;
          if (!names.empty()) names += ';';
          names += e.FreeFlows[k]->Name;
        }
        return names;
      },
      false);
}

void TraceEngine(ScriptPlayer& script, eng::Engine& e) {
  // This replaces the hook that was set, without calling it, so a hook that chains to this one has
  // to be installed afterwards.
  e.OnTraceEvent = [&script](std::string_view kind, std::string_view text) {
    script.Trace(std::string(kind) + " " + std::string(text));
  };
}

}  // namespace rt
