// Sound and music: the probe gate, silent sounds, missing classes, the music channels
// across pauses and mutes, the title music and the volumes.
#include "engine/sound.h"

#include <gtest/gtest.h>

#include "tests/engine/play_fixture.h"

namespace eng {
namespace {

using test::PlayGame;

// Without a start the game stays at the title, so a test can watch the probe and the title music
// before any scene music plays.
PlayGame::Options Title() {
  PlayGame::Options o;
  o.Start = false;
  return o;
}

TEST(EngineSound, OnlyForcedSoundsPlayUntilTheProbeHasPlayedToItsEnd) {
  PlayGame g(Title());
  g.player.Sound().Register(rt::MakeTone("beep", 100, 880));
  // Detection starts the probe sound and returns. AudioDetected turns true when that sound has
  // ended, so a frame has to pass first.
  DetectAudio(g.e);
  EXPECT_FALSE(g.e.AudioDetected);
  EXPECT_FALSE(PlaySound(g.e, "beep"));  // dropped, not queued
  EXPECT_TRUE(PlaySound(g.e, "beep", {}, true));
  g.Frame();  // the probe's 10 ms are over
  EXPECT_TRUE(g.e.AudioDetected);
  EXPECT_TRUE(PlaySound(g.e, "beep"));
}

TEST(EngineSound, AMissingProbeOrClassIsLoggedAndGivesNoChannel) {
  PlayGame g(Title());
  // The sound is forced so that the probe gate cannot be what drops it; the missing name is.
  EXPECT_FALSE(PlaySound(g.e, "nada", {}, true));
  EXPECT_TRUE(
      g.w.Logged("No se ha definido el sonido: nada debe incluirlo con el comando EditSounds"));
  // This player has no probe sound registered, so detection logs a warning and the flag stays
  // false.
  rt::Player bare;
  test::World w(bare);
  DetectAudio(w.engine);
  EXPECT_TRUE(w.LoggedStart("WARNING: the audio probe detect_audio could not play"));
  EXPECT_FALSE(w.engine.AudioDetected);
}

TEST(EngineSound, ASilentSoundRunsItsWholeLengthUnheardAndStillReportsItsEnd) {
  PlayGame g;
  g.player.Sound().Register(rt::MakeTone("gana2", 100, 660));
  auto& mixer = static_cast<rt::FakeMixer&>(g.player.GetMixer());
  // With effects off the sound is still started, at volume 0, and not skipped. Code that waits for
  // the end of a sound would otherwise wait for a callback that does not come.
  for (bool effects : {true, false}) {
    g.e.SoundEffectsEnabled = effects;
    auto channel = PlaySound(g.e, "gana2", 1, false, 0, true);
    ASSERT_TRUE(channel);
    EXPECT_EQ(mixer.Calls().back().Volume, effects ? 1 : 0);
    bool ended = false;
    g.player.Sound().SetOnComplete(*channel, [&] { ended = true; });
    // Four frames outlast the 100 ms tone, so its end has to be reported by then.
    g.Frames(4);
    EXPECT_TRUE(ended) << effects;
  }
}

TEST(EngineSound, LoopsPlayFromTheStartPositionAndASingleTakeFromTheStart) {
  PlayGame g;
  auto& mixer = static_cast<rt::FakeMixer&>(g.player.GetMixer());
  // A start position of 1500 counts when a play count of 3 is given. Without a count the sound
  // plays once and the position is ignored, giving 0.
  PlaySound(g.e, "fondo_celda", {}, false, 1500);
  EXPECT_EQ(mixer.Calls().back().Plays, 1);
  EXPECT_EQ(mixer.Calls().back().StartMs, 0);
  PlaySound(g.e, "fondo_celda", 3, false, 1500);
  EXPECT_EQ(mixer.Calls().back().Plays, 3);
  EXPECT_EQ(mixer.Calls().back().StartMs, 1500);
}

TEST(EngineSound, TheSceneMusicStopsOverAPauseAndComesBackAfterIt) {
  PlayGame g;
  rt::SoundSystem& sound = g.player.Sound();
  ASSERT_TRUE(g.e.SceneMusicChannel);
  // The channel is copied because the pause empties SceneMusicChannel, and the old one is still
  // needed to check that it stopped.
  auto music = *g.e.SceneMusicChannel;
  auto effect = PlaySound(g.e, "fondo_celda", 1);
  g.PauseFully();
  EXPECT_FALSE(sound.IsPlaying(music));
  EXPECT_FALSE(sound.IsPlaying(*effect));  // every channel stops
  EXPECT_FALSE(g.e.SceneMusicChannel);
  EXPECT_TRUE(g.e.PlayingSceneMusic);  // remembered for the resume
  // In a paused game the back button resumes. The music returns on a new channel, while the effect
  // that was cut off is not started again.
  HandleBackPressed(g.e);
  g.Frame();
  ASSERT_TRUE(g.e.SceneMusicChannel);
  EXPECT_TRUE(sound.IsPlaying(*g.e.SceneMusicChannel));
  EXPECT_FALSE(sound.IsPlaying(*effect));
}

TEST(EngineSound, MutingStopsTheMusicAndUnmutingStartsItAgainFromTheBeginning) {
  PlayGame g;
  rt::SoundSystem& sound = g.player.Sound();
  // Five frames move the music away from its start, so a position of 0 after unmuting proves a
  // restart and not a continuation.
  g.Frames(5);
  SetVolume(g.e, 0);
  EXPECT_EQ(sound.MasterVolume(), 0);
  EXPECT_FALSE(g.e.SceneMusicChannel);
  SetVolume(g.e, 1);
  ASSERT_TRUE(g.e.SceneMusicChannel);
  EXPECT_EQ(sound.Position(*g.e.SceneMusicChannel), 0);
  // Once the game is over the volume changes and nothing else.
  g.e.GameOver = true;
  // The current channel is kept for comparison: after GameOver a mute lowers the master volume but
  // must leave this channel in place and playing.
  auto music = *g.e.SceneMusicChannel;
  SetVolume(g.e, 0);
  EXPECT_EQ(sound.MasterVolume(), 0);
  EXPECT_EQ(g.e.SceneMusicChannel, music);
  EXPECT_TRUE(sound.IsPlaying(music));
}

TEST(EngineSound, AfterStopAllSoundsResumingStartsNothing) {
  PlayGame g;
  StopAllSounds(g.e);
  EXPECT_FALSE(g.e.PlayingSceneMusic);
  // StopAllSounds clears the PlayingSceneMusic flag but leaves the old channel value behind.
  // ResumeMusic goes by the flag, so a channel that is still set does not mean music is playing.
  auto stale = g.e.SceneMusicChannel;
  ResumeMusic(g.e);
  EXPECT_EQ(g.e.SceneMusicChannel, stale);
  EXPECT_FALSE(g.player.Sound().IsPlaying(*stale));
}

TEST(EngineSound, TheTitleMusicStartsOncePerRunAndStopsForTheStartButton) {
  PlayGame g(Title());
  g.w.main.TitleMusic = "musica_titulo";
  g.player.Sound().Register(rt::MakeTone("musica_titulo", 5000, 330));
  PlayMenuMusic(g.e);  // forced: no need to wait for the probe
  ASSERT_TRUE(g.e.MenuMusicChannel);
  auto first = *g.e.MenuMusicChannel;
  EXPECT_TRUE(g.e.PlayingMenuMusic);
  // A second call while the title music plays keeps the same channel, so the music does not
  // restart or play twice.
  PlayMenuMusic(g.e);
  EXPECT_EQ(*g.e.MenuMusicChannel, first);
  // At the title, a pause stops it and the resume brings it back.
  StopMusic(g.e);
  EXPECT_FALSE(g.e.MenuMusicChannel);
  ResumeMusic(g.e);
  ASSERT_TRUE(g.e.MenuMusicChannel);
  // StopMusic above emptied the channel but kept the wish to play, which let the resume work. This
  // call clears PlayingMenuMusic as well.
  StopMenuMusic(g.e);
  EXPECT_FALSE(g.e.MenuMusicChannel);
  EXPECT_FALSE(g.e.PlayingMenuMusic);
  // With the music setting off the title stays silent but wants its music.
  rt::Player p2;
  test::World w(p2);
  w.engine.AmbientalSoundEnabled = false;
  w.main.TitleMusic = "musica_titulo";
  PlayMenuMusic(w.engine);
  EXPECT_FALSE(w.engine.MenuMusicChannel);
  EXPECT_TRUE(w.engine.PlayingMenuMusic);
}

TEST(EngineSound, TheRootVolumeScalesOnlyTheSoundsThatClipsPlay) {
  PlayGame g;
  // The root volume goes to the separate clip volume, and the master volume stays at 1.
  SetRootVolume(g.e, 0);
  EXPECT_EQ(g.player.Sound().ClipVolume(), 0);
  EXPECT_EQ(g.player.Sound().MasterVolume(), 1);
}

}  // namespace
}  // namespace eng
