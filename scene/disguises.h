// Disguises: sub-clips of items and characters (a mask, a hair style, an open door) shown
// exactly while a condition on the actions holds, re-applied whenever the story moves on.
// The engine's condition-list test of dialogue blocks shares their condition form.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/cached_path.h"
#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct GameScene;
struct MovieCharacter;
struct SceneItem;

struct Disfraz : rt::Object {
  // Keeps the path and the condition text and parses the condition.
  Disfraz(std::string path, std::string condition);

  std::string MoviePath;  // the variant clip inside the owner's clip, parts joined by "/"
  std::string Action;     // the condition as the owner received it
  int nConditions = 0;
  // 1-based (keyword, argument) terms; the argument is upper case.
  std::vector<std::pair<std::string, std::string>> Conditions{{}};

  // Terms split at ";", each split at "@"; a bare name stands for "HAVE@" and the name.
  void ParseConditions();

  // The variant clip as last found in each clip it is looked for in: the owner's own clip,
  // its twin in the previous room, and a held item's two inventory copies. Every refresh
  // looks, so the path is followed by name only when those clips' children have changed.
  rt::CachedPath InOwner, InTwin, InCopies[2];
};

// The disguise's condition: "HAVE" and "DONTHAVE" on the actions, `SCALE_SIGN` on the
// owner clip's mirror (an item passes no clip, so the term fails), any other keyword holds.
bool CheckCondition(const Engine& e, const Disfraz& d, const rt::Node* clip);
// The condition list of dialogue blocks and options: "" holds; "HAVE" and "DONTHAVE" on
// the upper-cased argument; other keywords hold.
bool CheckCondition(const Engine& e, std::string_view text);

// Registers a disguise; the authors write the path with "." between levels. An item
// without a clip gets none (logged).
void AddDisfraz(Engine& e, SceneItem& item, std::string_view path, std::string_view condition);
void AddDisfraz(Engine& e, MovieCharacter& character, std::string_view path,
                std::string_view condition);
// The registries of disguised owners, each owner listed once.
void AddDisfrazItem(Engine& e, SceneItem& item);
void AddDisfrazItem(GameScene& scene, SceneItem& item);
void AddDisfrazCharacter(Engine& e, MovieCharacter& character);

// Shows or hides every variant clip of the owner by its condition: in the item's clip (and
// the previous room's twin of a character item), or in both inventory copies of a held
// item; in the character's current clip and its twin in the previous room.
void ApplyDisfraces(Engine& e, SceneItem& item);
void ApplyDisfraces(Engine& e, MovieCharacter& character);

// With a character, that character's disguises; else with an item, that item's; else every
// registered item and character whose clip plays (all of them with `force`). The reason
// names the occasion and changes nothing.
void RefreshDisfraces(Engine& e, std::string_view reason, bool force = false,
                      MovieCharacter* character = nullptr, SceneItem* item = nullptr);
// With an item, its disguises; else those of every disguised item of the scene.
void RefreshDisfraces(Engine& e, GameScene& scene, std::string_view reason,
                      SceneItem* item = nullptr);

}  // namespace eng
