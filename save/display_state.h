// What of a room lives only in its clips: per scene i the display state "scene_i.txt" (the
// frames, visibility and alpha of its named clips, the place, scale and depth order of its
// top-level ones) and the run-time properties "scene_i_dynvar.txt" (the values code has hung
// on its clips). Both walk the room clip's tree depth first, each container's children from
// the topmost down, an object's line before its children's.
//
//   scene_i.txt         "NNN" (the room's direct children, three digits), one line per
//                       object: depth % name % index % kind [% frame$visible$alpha, and at
//                       depth 0 $height$rotation$scaleX$scaleY$width$x$y], then the room's
//                       own line -1 % visible$alpha$height$scaleX$scaleY$width$x$y
//   scene_i_dynvar.txt  one line per clip with properties: its dot path below the room (or
//                       SCENE for the room) @ name % typed value | ..., in name order
//
// Kinds: M clip, S shape, B button, T text field, P container. Only "mc" clips carry
// values; "instance" and "btn" clips are placeholders, any other clip name is an authoring
// error that stops the engine.
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct Engine;
struct GameScene;

// A room's entries' texts; `kSaved`, or the `SaveResult` that stops the save (logged).
int SceneStateText(Engine& e, GameScene& scene, std::string& out);
int SceneDynVarText(Engine& e, GameScene& scene, std::string& out);
// Every scene's entries, in scene order.
int SaveSceneStates(Engine& e);
int SaveSceneDynVars(Engine& e);

// Restores a room from its entries' texts; false (logged) when they do not fit the room.
bool LoadSceneState(Engine& e, GameScene& scene, std::string_view entry, std::string_view text);
bool LoadSceneDynVar(Engine& e, GameScene& scene, std::string_view entry, std::string_view text);
bool LoadSceneStates(Engine& e);
bool LoadSceneDynVars(Engine& e);

// "scene_" + i + ".txt", "scene_" + i + "_dynvar.txt".
std::string SceneStateEntry(int i);
std::string SceneDynVarEntry(int i);

}  // namespace eng
