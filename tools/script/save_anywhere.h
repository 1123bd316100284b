// The save-anywhere property, played along with a script: a save the game itself writes
// always loads and continues the same game. Test tooling, not part of the game.
//
//   saveanywhere PART PARTS    a set-up line: this run takes the points numbered PART,
//                              PART + PARTS, PART + 2 PARTS, ... of each kind (from 0), so
//                              that PARTS runs share every point between them
//
// A quiet point is each place between two lines of play where the game plays and nothing
// moves: no flow, no delayed flow, no walk, no screen, no talk, no pause, no advert. There
// the game is saved from the pause panel as a player saves it, the app is started again and
// the saved game continued from the title's play button, the state read before and after is
// compared, and the script plays on in the continued game.
//
// A flow point is every 97th frame of play while flows run. There a copy of the process
// saves from the pause panel, continues the saved game in a fresh app and compares the
// state read in the settled pause with the state the continue brings back; the script plays
// on untouched, and the storage is put back as it was.
//
// The state compared: the scene and its current character, the inventory with each
// object's count and owner, the actions, the dynamic variables, the character's cell,
// facing and walk, the ambient sound, the inventory bar, the input blocks, the timer
// panels, the map's marks, the crafting screen's mode, grid and result, and the running
// flows. A save that is refused, a load that is refused or a state that differs fails the
// line at which it happened; at the end a line gives the count of points and that they held.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

class SaveAnywhere {
 public:
  // `engine` gives the engine of the game that plays now (null before there is one).
  SaveAnywhere(ScriptPlayer& script, HeadlessHost& host, std::function<eng::Engine*()> engine);
  ~SaveAnywhere();
  SaveAnywhere(const SaveAnywhere&) = delete;
  SaveAnywhere& operator=(const SaveAnywhere&) = delete;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace rt
