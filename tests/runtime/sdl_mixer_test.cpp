// Sound on SDL_mixer: channels start, end, halt, and a missing device is survived.
#include "runtime/sdl/sdl_mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace rt {
namespace {

// Restores an environment variable on scope exit.
struct EnvOverride {
  std::string Name;
  std::optional<std::string> Old;
  EnvOverride(std::string name, const char* value) : Name(std::move(name)) {
    if (const char* v = std::getenv(Name.c_str())) Old = v;
    setenv(Name.c_str(), value, 1);
  }
  ~EnvOverride() {
    if (Old)
      setenv(Name.c_str(), Old->c_str(), 1);
    else
      unsetenv(Name.c_str());
  }
};

bool EndsWithin(SdlMixer& m, int channel, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (!m.Busy(channel)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(SdlMixer, PlaysEndsAndHalts) {
  EnvOverride driver("SDL_AUDIODRIVER", "dummy");
  ManualClock clock;
  std::vector<std::string> log;
  SdlMixer m(clock, [&](std::string_view s) { log.emplace_back(s); });
  if (!m.Open()) GTEST_SKIP() << "no audio device here: " << (log.empty() ? "" : log[0]);
  EXPECT_EQ(m.ChannelCount(), 32);
  SoundAsset tone = MakeTone("Beep", 60, 440);

  ASSERT_TRUE(m.Start(3, tone, 1, 0, 0.5));
  EXPECT_TRUE(m.Busy(3));
  EXPECT_FALSE(m.Busy(4));
  EXPECT_TRUE(EndsWithin(m, 3, 3000));

  ASSERT_TRUE(m.Start(3, MakeTone("Long", 5000, 220), 3, 1000, 1));
  EXPECT_TRUE(m.Busy(3));
  m.SetVolume(3, 2.5);  // out of range volumes are clamped
  m.Halt(3);
  EXPECT_FALSE(m.Busy(3));

  // Starting at the end of a one-play sound is a play that is already over.
  ASSERT_TRUE(m.Start(5, tone, 1, 10'000, 1));
  EXPECT_TRUE(EndsWithin(m, 5, 500));

  EXPECT_FALSE(m.Start(-1, tone, 1, 0, 1));
  EXPECT_FALSE(m.Start(32, tone, 1, 0, 1));
  EXPECT_FALSE(m.Busy(99));
  m.Halt(99);
}

// No device, or no sound library to open one with: one line says why, and the game plays on
// in silence.
TEST(SdlMixer, WithoutAudioEveryStartIsRefused) {
  struct Case {
    const char* Driver;
    std::string Library;
    const char* Line;
  };
  const Case cases[] = {
      {"no_such_driver", SdlMixer::kLibrary, "WARNING no sound device, sound is off: "},
      {"dummy", "libno_such_sound_library.so.0",
       "WARNING the sound library cannot be loaded, sound is off: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Library + " on the driver " + c.Driver);
    EnvOverride driver("SDL_AUDIODRIVER", c.Driver);
    ManualClock clock;
    std::vector<std::string> log;
    SdlMixer m(
        clock, [&](std::string_view s) { log.emplace_back(s); }, c.Library);
    EXPECT_FALSE(m.Open());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind(c.Line, 0), 0u) << log[0];
    EXPECT_FALSE(m.Start(0, MakeTone("Beep", 60, 440), 1, 0, 1));
    EXPECT_FALSE(m.Busy(0));
    m.Halt(0);
    m.SetVolume(0, 0.5);
  }
}

// A sound library that cannot open its device prints its own lines on the standard error
// stream (ALSA's about a configuration without the default device here): the game says
// once that sound is off, and nothing else reaches the stream.
TEST(SdlMixer, ADeviceThatCannotOpenGivesOneLineAndNoLibraryNoise) {
  EnvOverride driver("SDL_AUDIODRIVER", "alsa");
  EnvOverride config("ALSA_CONFIG_PATH", "/dev/null");
  ManualClock clock;
  std::vector<std::string> log;
  std::FILE* caught = std::tmpfile();
  ASSERT_NE(caught, nullptr);
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(caught), STDERR_FILENO);
  bool open = false;
  {
    SdlMixer m(clock, [&](std::string_view s) { log.emplace_back(s); });
    open = m.Open();
  }
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(caught);
  std::string printed;
  for (int c; (c = std::fgetc(caught)) != EOF;) printed += static_cast<char>(c);
  std::fclose(caught);
  EXPECT_FALSE(open);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("sound is off"), std::string::npos) << log[0];
  EXPECT_EQ(printed, "");
}

TEST(SdlMixer, DrivesTheSoundSystem) {
  EnvOverride driver("SDL_AUDIODRIVER", "dummy");
  ManualClock clock;
  std::unique_ptr<Mixer> mixer = MakeSdlMixer(clock, [](std::string_view) {});
  auto* sdl = dynamic_cast<SdlMixer*>(mixer.get());
  ASSERT_NE(sdl, nullptr);
  if (!sdl->Open()) GTEST_SKIP() << "no audio device here";
  SoundSystem sound(clock, *mixer);
  sound.Register(MakeTone("Ding", 40, 880));
  bool done = false;
  auto id = sound.Play("Ding", 1, 0, 1, [&] { done = true; });
  ASSERT_TRUE(id);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!done && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clock.Advance(5);
    sound.Update();
  }
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace rt
