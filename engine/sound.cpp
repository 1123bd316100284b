/*
 * Plays library sounds through one gate, PlaySound, and keeps the scene music and the title music
 * on a channel each. A `Playing...` flag says that a piece of music should be heard, and the
 * channel says that it is sounding now. StopMusic empties the channel but keeps the flag, and
 * ResumeMusic starts whatever has the flag without a channel. DetectAudio should run early, since
 * unforced sounds are refused until its probe has finished.
 */
#include "engine/sound.h"

#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "save/settings.h"

namespace eng {
namespace {

constexpr std::string_view kProbe = "detect_audio";
constexpr int kSceneMusicLoops = 9999;
constexpr int kTitleMusicLoops = 9999999;

// Chooses which music StopMusic and ResumeMusic act on; a visible "mcComenzar" counts as the title
// whatever the game state.
bool InTitleState(const Engine& e) {
  if (e.GameState == Engine::GAME_MENU) return true;
  rt::Node* start = e.RootChild("mcComenzar");
  return start && start->Visible;
}

}  // namespace

std::optional<rt::SoundSystem::ChannelId> PlaySound(Engine& e, std::string_view className,
                                                    std::optional<int> loops, bool force,
                                                    double startMs, bool silentWhenEffectsOff) {
  if (!force && !e.AudioDetected && className != kProbe) return std::nullopt;
  rt::SoundSystem& sound = e.Player.Sound();
  if (!sound.Exists(className)) {
    Log(e, "No se ha definido el sonido: " + std::string(className) +
               " debe incluirlo con el comando EditSounds");
    return std::nullopt;
  }
  double volume = silentWhenEffectsOff && !e.SoundEffectsEnabled ? Engine::SilentTransform : 1;
  // Without a loop count `startMs` is ignored and the sound starts at 0.
  if (!loops) return sound.Play(className, 1, 0, volume);
  return sound.Play(className, *loops, startMs, volume);
}

void StopAllSounds(Engine& e) {
  e.Player.Sound().StopAll();
  e.PlayingSceneMusic = false;
  e.PlayingMenuMusic = false;
}

void DetectAudio(Engine& e) {
  auto channel = PlaySound(e, kProbe);
  if (!channel) {
    Log(e, "WARNING: the audio probe detect_audio could not play; only forced sounds will play");
    return;
  }
  // The flag is set when the probe ends, not when it starts, so a probe that never completes keeps
  // unforced sounds off.
  e.Player.Sound().SetOnComplete(*channel, [&e] { e.AudioDetected = true; });
}

void PlayMenuMusic(Engine& e) {
  if (e.TheMain.RootVar("MusicStarted").AsBool()) return;
  e.TheMain.SetRootVar("MusicStarted", true);
  StopAllSounds(e);
  if (e.AmbientalSoundEnabled)
    e.MenuMusicChannel = PlaySound(e, e.TheMain.TitleMusic, kTitleMusicLoops, true);
  // Set even when ambient sound is off, so that ResumeMusic can start the title music later.
  e.PlayingMenuMusic = true;
}

// Unlike StopMusic this clears the flag too, so ResumeMusic will not bring the title music back.
void StopMenuMusic(Engine& e) {
  if (!e.MenuMusicChannel) return;
  e.Player.Sound().Stop(*e.MenuMusicChannel);
  e.MenuMusicChannel.reset();
  e.PlayingMenuMusic = false;
}

void StopMusic(Engine& e) {
  if (!e.AmbientalSoundEnabled) return;
  std::optional<rt::SoundSystem::ChannelId>& channel =
      InTitleState(e) ? e.MenuMusicChannel : e.SceneMusicChannel;
  bool playing = InTitleState(e) ? e.PlayingMenuMusic : e.PlayingSceneMusic;
  if (!playing || !channel) return;
  e.Player.Sound().Stop(*channel);
  channel.reset();
}

void ResumeMusic(Engine& e) {
  if (!e.AmbientalSoundEnabled) return;
  if (!InTitleState(e)) {
    // Scene music is not forced and so still depends on the probe; the title music below is.
    if (e.PlayingSceneMusic && !e.SceneMusicChannel)
      e.SceneMusicChannel = PlaySound(e, e.PrevAmbSound, kSceneMusicLoops);
  } else if (e.PlayingMenuMusic && !e.MenuMusicChannel) {
    e.MenuMusicChannel = PlaySound(e, e.TheMain.TitleMusic, kTitleMusicLoops, true);
  }
}

void SetVolume(Engine& e, double volume) {
  e.Player.Sound().SetMasterVolume(volume);
  // After the game is over the master volume still changes, but nothing is saved and the music is
  // left alone.
  if (e.GameOver) return;
  SaveSettings(e);
  if (volume == 0)
    StopMusic(e);
  else
    ResumeMusic(e);
}

void SetRootVolume(Engine& e, double volume) {
  e.Player.Sound().SetClipVolume(volume);
}

}  // namespace eng
