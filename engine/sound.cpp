#include "engine/sound.h"

#include "engine/engine.h"

namespace eng {

// The probe comes with sound and music; until then only forced sounds play.
void DetectAudio(Engine&) {}

void SetRootVolume(Engine& e, double volume) {
  e.Player.Sound().SetClipVolume(volume);
}

void StopMenuMusic(Engine&) {}

}  // namespace eng
