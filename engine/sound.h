// Sound and music: library sounds by class name, the audio probe, the music channels and
// the two volumes.
#pragma once

namespace eng {

struct Engine;

// Starts the audio probe; unforced sounds wait for it.
void DetectAudio(Engine& e);
// The root clip's own volume (the sounds that clips play from their frames).
void SetRootVolume(Engine& e, double volume);
// Stops the title music.
void StopMenuMusic(Engine& e);

}  // namespace eng
