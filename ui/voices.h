// Voices: the lip-sync of a character item's spoken lines. No room creates one; the game
// pause and the dialogue skip reach them through these operations.
#pragma once

#include "runtime/value.h"

namespace eng {

struct Engine;
struct VoiceTrack;

struct Voice : rt::Object {
  VoiceTrack* CurDialog = nullptr;  // the line being spoken
  bool PlayingSound = false;

  // Stops the mouth clip and the line's sound, keeping its position.
  void Pause(Engine& e);
  // Plays the mouth clip and the line's sound on from the kept position.
  void Restart(Engine& e);
  // Cuts the line being spoken.
  void CancelDialog(Engine& e);
};

}  // namespace eng
