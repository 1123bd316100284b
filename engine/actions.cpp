/*
 * Keeps the game's flags as a list of distinct names and reapplies disguises after each add or
 * remove request, first for the current scene and then for disguised characters. The list of
 * walking characters is separate and 1-based, with entries from 1 to its count.
 */
#include "engine/actions.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "flow/event_checks.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// Every change of the flags makes the visible disguises follow at once.
void RefreshAfterActions(Engine& e) {
  if (!e.curScene) return;
  RefreshDisfraces(e, *e.curScene, "SCENE");
  ReapplyCharacterDisguises(e);
}

}  // namespace

void AddAction(Engine& e, std::string_view name) {
  // A name already set stops here, so RouteActionToEvents is asked only about names not in the
  // list; one it takes is not stored.
  if (std::find(e.Actions.begin(), e.Actions.end(), name) == e.Actions.end() &&
      !RouteActionToEvents(e, name)) {
    e.Actions.emplace_back(name);
    e.nActions = static_cast<int>(e.Actions.size());
    e.TraceEvent("action+", name);
  }
  RefreshAfterActions(e);
}

void RemoveAction(Engine& e, std::string_view name) {
  auto it = std::find(e.Actions.begin(), e.Actions.end(), name);
  if (it != e.Actions.end()) {
    e.Actions.erase(it);
    e.nActions = static_cast<int>(e.Actions.size());
    e.TraceEvent("action-", name);
  }
  RefreshAfterActions(e);
}

bool HasAction(const Engine& e, std::string_view name) {
  return !name.empty() && std::find(e.Actions.begin(), e.Actions.end(), name) != e.Actions.end();
}

void AddWalkingMovieCharacter(Engine& e, MovieCharacter& character) {
  // Characters are compared by MovieName, so a second object with the same name is not added.
  for (int k = 1; k <= e.nWalkingMovieCharacters; ++k)
    if (e.WalkingMovieCharacters[k]->MovieName == character.MovieName) return;
  Append(e.WalkingMovieCharacters, e.nWalkingMovieCharacters, &character);
}

void RemoveWalkingMovieCharacter(Engine& e, MovieCharacter& character, std::string_view tag) {
  (void)tag;
  for (int k = 1; k <= e.nWalkingMovieCharacters; ++k) {
    if (e.WalkingMovieCharacters[k]->MovieName != character.MovieName) continue;
    // Slot 0 is a filler, so k is also the offset from begin(). The loop must end here, because
    // the erase shifts later entries down.
    e.WalkingMovieCharacters.erase(e.WalkingMovieCharacters.begin() + k);
    --e.nWalkingMovieCharacters;
    return;
  }
}

void ReapplyCharacterDisguises(Engine& e) {
  if (!e.curScene) return;
  for (int k = 1; k <= e.nDisfrazCharacters; ++k) {
    MovieCharacter* mc = e.DisfrazCharacters[k];
    rt::Node* clip = mc ? mc->CurMovie : nullptr;
    if (!clip || !clip->Visible) continue;
    // The clip's Parent property leads to its scene item, and scenes are matched by name.
    auto* item = clip->GetProp("Parent").As<SceneItem>();
    if (item && item->Scene && item->Scene->Name == e.curScene->Name) ApplyDisfraces(e, *mc);
  }
}

}  // namespace eng
