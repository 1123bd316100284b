// The room check: after a full load of the game, every label, expression, pose, guide,
// move target and body-part path that the registered rooms name is resolved to the clip
// that the interpreter would act on, by the interpreter's own lookups, and held to the
// clip placement rules (tools/check/clip_rules.h). Test and design-time tooling, not part
// of the game; it reads the engine and changes nothing that play would see.
//
// What it resolves as the interpreter does:
//   - object IDs by the first match in the game; "CURRENT_CHARACTER" (and `PLAYER`) as
//     each character the room starts with or activates: the start character in the start
//     room, the characters its own `CHARACTER` `ACTIVATE` tasks name, and those carried
//     in by scene changes from rooms where they are current;
//   - `MOVIE` clip names from the root, then from the room;
//   - "<VAR>" (and "*VAR") over every value that the rooms' `VARIABLE` tasks assign, and
//     the counts that they step (hearts, the manual's page, the tower shot) over their
//     whole ranges.
#pragma once

#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace eng {
struct Engine;
struct Friend;
struct GameScene;
struct SceneItem;
struct Task;
}  // namespace eng

namespace rt {
class Node;
}

namespace check {

struct RoomFinding {
  std::string Room;     // the scene key of the flow's owner ("" for none)
  std::string Flow;     // "" when no flow is concerned (the start set-up)
  std::string Task;     // the task ID, "" when none
  std::string Class;    // the clip class acted on, "" when there is no clip
  std::string Label;    // the label, expression, pose, guide or path
  std::string Problem;  // what is wrong, in words
  // "ROOM flow FLOW task TASK class CLASS label "LABEL": PROBLEM", without empty parts.
  std::string Text() const;
};

// How the findings name a measure and a place on the stage: in whole pixels, a rectangle
// as "(x,y wxh)".
std::string Whole(double v);
std::string Box(const rt::Rect& r);

// Every finding over the rooms registered in the engine, in registry order.
std::vector<RoomFinding> CheckRooms(eng::Engine& e);

// One road into a room: a `SCENE` change that carries a character, from a room its flow may
// run in, with the character it may carry there (his clip of the same name in the new room)
// and the entry clip the change puts him on (none when it names none the room holds).
struct Arrival {
  const eng::GameScene* From = nullptr;
  const eng::GameScene* To = nullptr;
  const eng::Friend* Flow = nullptr;
  const eng::Task* TheTask = nullptr;
  eng::SceneItem* Character = nullptr;
  rt::Node* Entry = nullptr;
};

// Every arrival of the registered rooms, found as the room check follows the current
// characters along the scene changes.
std::vector<Arrival> Arrivals(eng::Engine& e);

}  // namespace check
