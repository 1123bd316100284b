// Library sounds on a fake mixer: channels, completions, positions and volumes.
#include "runtime/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/player.h"

namespace rt {
namespace {

struct Rig {
  ManualClock clock;
  FakeMixer mixer{clock, 4};
  SoundSystem sound{clock, mixer};
  std::vector<std::string> ended;

  Rig() {
    sound.Register(MakeTone("beep", 1000, 440));
    sound.Register(MakeTone("blip", 200, 880));  // lengths in whole samples
  }
  std::function<void()> Note(std::string name) {
    return [this, name] { ended.push_back(name); };
  }
  // Moves the clock on and lets the sound system look for ends, as a frame does.
  void After(double ms) {
    clock.Advance(ms);
    sound.Update();
  }
};

TEST(MakeTone, IsAQuietSineThatFadesInAndOut) {
  SoundAsset a = MakeTone("detect_audio", 1000, 440);
  EXPECT_EQ(a.ClassName, "detect_audio");
  EXPECT_EQ(a.SampleRate, 22050);
  EXPECT_EQ(a.Samples.size(), 22050u);
  EXPECT_DOUBLE_EQ(a.LengthMs(), 1000);
  int peak = 0;
  for (int16_t s : a.Samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 32767 / 5);
  EXPECT_LT(peak, 32767 / 2);
  EXPECT_EQ(a.Samples.front(), 0);
  EXPECT_EQ(a.Samples.back(), 0);
  EXPECT_LT(std::abs(a.Samples[10]), peak / 4);  // still fading in after 10 samples
  EXPECT_TRUE(MakeTone("none", 0, 440).Samples.empty());
  EXPECT_TRUE(MakeTone("bad", std::nan(""), 440).Samples.empty());
}

// A minute-long tone stays on the sine: every sample within one step of the sine taken
// afresh, at its end as at its start.
TEST(MakeTone, ALongToneKeepsToTheSine) {
  SoundAsset a = MakeTone("music", 60000, 523.25);
  ASSERT_EQ(a.Samples.size(), 60u * 22050u);
  const double step = 2 * std::numbers::pi * 523.25 / 22050;
  const size_t fade = 220;  // 10 ms
  int worst = 0;
  for (size_t i = fade; i + fade < a.Samples.size(); ++i) {
    const auto exact = static_cast<int>(std::lround(0.3 * 32767 * std::sin(step * i)));
    worst = std::max(worst, std::abs(exact - a.Samples[i]));
  }
  EXPECT_LE(worst, 1);
}

TEST(SoundSystem, CompletionArrivesOnTheUpdateThatSeesTheEnd) {
  struct Case {
    int Plays;
    double StartMs, EndsAfter;
  };
  const Case cases[] = {
      {1, 0, 1000}, {3, 0, 3000}, {2, 400, 1600}, {0, 0, 1000},  // 0 plays counts as 1
      {1, 5000, 0},                                              // start past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("plays " + std::to_string(c.Plays) + " from " + std::to_string(c.StartMs));
    Rig r;
    auto id = r.sound.Play("beep", c.Plays, c.StartMs, 1, r.Note("beep"));
    ASSERT_TRUE(id);
    r.sound.Update();  // nothing ends at once unless it has no length left
    if (c.EndsAfter > 0) {
      r.After(c.EndsAfter - 1);
      EXPECT_TRUE(r.ended.empty());
      EXPECT_TRUE(r.sound.IsPlaying(*id));
      r.After(1);
    }
    EXPECT_EQ(r.ended, std::vector<std::string>{"beep"});
    EXPECT_FALSE(r.sound.IsPlaying(*id));
    r.After(10000);
    EXPECT_EQ(r.ended.size(), 1u);  // once only
  }
}

// Sounds registered by their scores are rendered only when their samples are needed, and
// then are MakeSound's to the sample: a mixer that only times them ends them after the same
// length, one that reads them gets the same samples, and so does a lookup.
TEST(SoundSystem, ScoresAreRenderedWhenTheirSamplesAreNeededAsMakeSoundRendersThem) {
  struct ReadingMixer : FakeMixer {
    using FakeMixer::FakeMixer;
    bool NeedsSamples() const override { return true; }
    bool Start(int channel, const SoundAsset& asset, int plays, double startMs,
               double volume) override {
      started.push_back(asset.Samples);
      return FakeMixer::Start(channel, asset, plays, startMs, volume);
    }
    std::vector<std::vector<int16_t>> started;
  };
  Score tune;
  tune.Notes = {{440, 440, 120.02, 30.01}, {660, 880, 80.03, 0}};
  Score none;  // no notes: no samples, no length
  const std::vector<SoundDef> defs = {{"tune", tune}, {"none", none}};
  const SoundAsset made = MakeSound("tune", tune);
  ASSERT_GT(made.Samples.size(), 0u);

  for (bool reads : {false, true}) {
    SCOPED_TRACE(reads ? "a mixer that reads the samples" : "a mixer that only times sounds");
    ManualClock clock;
    ReadingMixer reading(clock, 2);
    FakeMixer timing(clock, 2);
    Mixer& mixer = reads ? static_cast<Mixer&>(reading) : timing;
    SoundSystem sound(clock, mixer);
    sound.Register(defs);
    EXPECT_TRUE(sound.Exists("tune"));
    bool ended = false;
    ASSERT_TRUE(sound.Play("tune", 1, 0, 1, [&ended] { ended = true; }));
    clock.Advance(std::nextafter(made.LengthMs(), 0.0));
    sound.Update();
    EXPECT_FALSE(ended);
    clock.Advance(made.LengthMs() - std::nextafter(made.LengthMs(), 0.0));
    sound.Update();
    EXPECT_TRUE(ended);
    if (reads) EXPECT_EQ(reading.started, std::vector<std::vector<int16_t>>{made.Samples});
    const SoundAsset* found = sound.Find("tune");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Samples, made.Samples);
    EXPECT_EQ(found->LengthMs(), made.LengthMs());
    ASSERT_NE(sound.Find("none"), nullptr);
    EXPECT_TRUE(sound.Find("none")->Samples.empty());
    EXPECT_EQ(sound.Find("none")->LengthMs(), 0);
  }
}

TEST(SoundSystem, TellsWhetherASoundOfAClassPlays) {
  Rig r;
  EXPECT_FALSE(r.sound.IsClassPlaying("beep"));
  auto beep = r.sound.Play("beep");
  r.sound.Play("blip");
  EXPECT_TRUE(r.sound.IsClassPlaying("beep"));
  EXPECT_TRUE(r.sound.IsClassPlaying("blip"));
  EXPECT_FALSE(r.sound.IsClassPlaying("boop"));
  r.sound.Stop(*beep);
  EXPECT_FALSE(r.sound.IsClassPlaying("beep"));
  r.After(300);  // the blip has ended
  EXPECT_FALSE(r.sound.IsClassPlaying("blip"));
}

TEST(SoundSystem, StoppedChannelsNeverComplete) {
  Rig r;
  auto a = r.sound.Play("beep", 1, 0, 1, r.Note("a"));
  auto b = r.sound.Play("beep", 1, 0, 1, r.Note("b"));
  r.sound.Stop(*a);
  r.sound.Stop(*a);  // twice is harmless
  r.After(1000);
  EXPECT_EQ(r.ended, std::vector<std::string>{"b"});
  EXPECT_FALSE(r.sound.IsPlaying(*b));

  // A stop after the end but before the update takes the completion back too.
  auto c = r.sound.Play("blip", 1, 0, 1, r.Note("c"));
  r.clock.Advance(500);
  r.sound.Stop(*c);
  r.sound.Update();
  EXPECT_EQ(r.ended, std::vector<std::string>{"b"});

  // Replacing a class while it plays silences it without a completion.
  auto d = r.sound.Play("blip", 1, 0, 1, r.Note("d"));
  r.sound.Register(MakeTone("blip", 100, 880));
  EXPECT_FALSE(r.sound.IsPlaying(*d));
  r.After(1000);
  EXPECT_EQ(r.ended, std::vector<std::string>{"b"});
}

TEST(SoundSystem, StopAllHaltsEveryChannelWithoutCompletions) {
  Rig r;
  std::vector<SoundSystem::ChannelId> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(*r.sound.Play("beep", 1, 0, 1, r.Note("x")));
  r.mixer.SetStalled(3, true);
  r.sound.StopAll();
  for (auto id : ids) EXPECT_FALSE(r.sound.IsPlaying(id));
  r.After(5000);
  EXPECT_TRUE(r.ended.empty());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.mixer.Busy(i));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.sound.Play("blip"));  // every channel is free
}

TEST(SoundSystem, CallbacksMayStopAndStartSounds) {
  Rig r;
  std::optional<SoundSystem::ChannelId> b, next;
  auto a = r.sound.Play("blip", 1, 0, 1, [&] {
    r.ended.push_back("a");
    r.sound.Stop(*b);  // ended in the same update: its completion is taken back
    next = r.sound.Play("blip", 1, 0, 1, r.Note("next"));
  });
  b = r.sound.Play("blip", 1, 0, 1, r.Note("b"));
  ASSERT_TRUE(a && b);
  r.After(200);
  EXPECT_EQ(r.ended, std::vector<std::string>{"a"});
  ASSERT_TRUE(next);
  EXPECT_TRUE(r.sound.IsPlaying(*next));  // started inside the update, not ended by it
  r.After(200);
  EXPECT_EQ(r.ended, (std::vector<std::string>{"a", "next"}));
}

TEST(SoundSystem, PositionFollowsTheCurrentPlay) {
  Rig r;
  auto id = r.sound.Play("beep", 3, 250);
  const std::pair<double, double> timeline[] = {
      {0, 250}, {500, 750}, {750, 0}, {1000, 250}, {2749, 999}, {2750, 1000},
  };
  double now = 0;
  for (auto [at, pos] : timeline) {
    r.clock.Advance(at - now);
    now = at;
    EXPECT_DOUBLE_EQ(r.sound.Position(*id), pos) << "at " << at;
  }
  r.sound.Update();
  EXPECT_EQ(r.sound.Position(*id), 0);  // ended and forgotten
  EXPECT_EQ(r.sound.Position(12345), 0);
}

TEST(SoundSystem, RefusesWhenNoChannelIsFreeOrTheClassIsUnknown) {
  Rig r;
  EXPECT_EQ(r.sound.Play("missing"), std::nullopt);
  EXPECT_TRUE(r.mixer.Calls().empty());
  EXPECT_FALSE(r.sound.Exists("missing"));
  EXPECT_TRUE(r.sound.Exists("beep"));

  // A channel kept busy by the mixer itself is not handed out either.
  r.mixer.Start(0, *r.sound.Find("beep"), 1, 0, 1);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(r.sound.Play("beep"));
  EXPECT_EQ(r.sound.Play("blip"), std::nullopt);
  r.After(1000);
  EXPECT_TRUE(r.sound.Play("blip"));

  Rig refused;
  refused.mixer.SetRefuseAll(true);
  EXPECT_EQ(refused.sound.Play("beep", 1, 0, 1, refused.Note("x")), std::nullopt);
  refused.mixer.SetRefuseAll(false);
  refused.After(5000);
  EXPECT_TRUE(refused.ended.empty());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(refused.sound.Play("beep"));  // none was held
}

TEST(SoundSystem, StalledChannelNeverEndsUntilStopped) {
  Rig r;
  r.mixer.SetStalled(0, true);
  auto id = r.sound.Play("blip", 1, 0, 1, r.Note("x"));
  r.After(60000);
  EXPECT_TRUE(r.sound.IsPlaying(*id));
  EXPECT_TRUE(r.ended.empty());
  r.sound.Stop(*id);
  r.After(1);
  EXPECT_TRUE(r.ended.empty());
}

TEST(SoundSystem, EffectiveVolumesFollowMasterAndClipVolume) {
  Rig r;
  auto music = r.sound.Play("beep", 9999, 0, 0.5);
  auto frame = r.sound.Play("blip", 9999, 0, 0.8, {}, true);
  auto ch = [&](int i) { return r.mixer.Volume(i); };
  EXPECT_DOUBLE_EQ(ch(0), 0.5);
  EXPECT_DOUBLE_EQ(ch(1), 0.8);
  r.sound.SetMasterVolume(0.5);
  EXPECT_DOUBLE_EQ(ch(0), 0.25);
  EXPECT_DOUBLE_EQ(ch(1), 0.4);
  r.sound.SetClipVolume(0.5);  // only sounds played from clip frames follow it
  EXPECT_DOUBLE_EQ(ch(0), 0.25);
  EXPECT_DOUBLE_EQ(ch(1), 0.2);
  r.sound.SetChannelVolume(*music, 1);
  EXPECT_DOUBLE_EQ(ch(0), 0.5);
  auto later = r.sound.Play("blip", 1, 0, 1, {}, true);
  ASSERT_TRUE(later);
  EXPECT_DOUBLE_EQ(r.mixer.Calls().back().Volume, 0.25);  // started at the effective volume
  r.sound.SetClipVolume(0);
  EXPECT_DOUBLE_EQ(ch(1), 0);
  EXPECT_DOUBLE_EQ(ch(0), 0.5);

  r.sound.SetMasterVolume(3);
  EXPECT_EQ(r.sound.MasterVolume(), 1);
  r.sound.SetMasterVolume(-1);
  EXPECT_EQ(r.sound.MasterVolume(), 0);
  EXPECT_DOUBLE_EQ(ch(0), 0);
  r.sound.SetMasterVolume(std::nan(""));
  EXPECT_EQ(r.sound.MasterVolume(), 0);
  (void)frame;
}

TEST(SoundSystem, APlayerDeliversCompletionsInItsFrames) {
  Player player;
  auto& clock = static_cast<ManualClock&>(player.GetClock());
  player.Sound().Register(MakeTone("detect_audio", 100, 440));
  std::vector<uint64_t> frames;
  player.Sound().Play("detect_audio", 1, 0, 1, [&] { frames.push_back(player.FrameCount()); });
  for (int i = 0; i < 5; ++i) {
    clock.Advance(40);
    player.Step();
  }
  EXPECT_EQ(frames, std::vector<uint64_t>{3});  // 120 ms is the first frame past 100 ms
}

}  // namespace
}  // namespace rt
