// Sound and music: library sounds by class name, the audio probe, the two music channels
// (scene music and title music) and the two volumes.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/sound.h"

namespace eng {

struct Engine;

// The one playback call. Unforced sounds other than the probe wait for the probe; a sound
// with no library class is logged. Without a loop count the sound plays once from its
// start; with one it plays that many times from `startMs`. With `silentWhenEffectsOff`
// and sound effects off it plays unheard, so whatever waits for its end still gets it.
// The channel, or nothing when refused.
std::optional<rt::SoundSystem::ChannelId> PlaySound(Engine& e, std::string_view className,
                                                    std::optional<int> loops = {},
                                                    bool force = false, double startMs = 0,
                                                    bool silentWhenEffectsOff = false);
// Stops every channel and forgets that any music should play.
void StopAllSounds(Engine& e);
// Starts the audio probe; unforced sounds wait for it.
void DetectAudio(Engine& e);
// Starts the title music once per run.
void PlayMenuMusic(Engine& e);
void StopMenuMusic(Engine& e);
// Stop and restart the music around a pause, an advert or a mute; the music that should
// play is remembered.
void StopMusic(Engine& e);
void ResumeMusic(Engine& e);
// The master volume of all sound (a setting).
void SetVolume(Engine& e, double volume);
// The root clip's own volume (the sounds that clips play from their frames).
void SetRootVolume(Engine& e, double volume);

}  // namespace eng
