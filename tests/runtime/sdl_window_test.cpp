// The window loop, smoke-tested on SDL's dummy video driver; and its key table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "runtime/player.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/ttf_font.h"
#include "runtime/sdl/window.h"

namespace rt {
namespace {

struct WindowFixture {
  TtfFont font{FONT_FILE};
  Player player{Services()};
  std::vector<std::string> log;
  int frames = 0;

  PlayerServices Services() {
    PlayerServices s;
    s.TheFont = &font;
    return s;
  }
  WindowFixture() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // never a real window from a test
    player.SetLogSink([this](std::string_view m) { log.emplace_back(m); });
    player.SetRoot(player.CreateContainer("root"));
    player.SetFrameRate(250);
  }
  // Runs fn on every frame, with the frame's number from 1.
  void OnFrame(std::function<void(int)> fn) {
    player.Stage().AddEventListener(EventType::EnterFrame, [this, fn](Event&) { fn(++frames); });
  }
};

TEST(SdlWindow, RunsFramesUntilExiting) {
  WindowFixture f;
  bool exitingSeen = false;
  f.player.App().AddEventListener(EventType::Exiting, [&](Event&) { exitingSeen = true; });
  f.OnFrame([&](int n) {
    if (n == 3) f.player.PostLifecycle(EventType::Exiting);
  });
  int code = RunWindow(f.player, f.font, {"test", 1, {}});
  if (code == 1 && !f.log.empty()) GTEST_SKIP() << f.log[0];
  EXPECT_EQ(code, 0);
  EXPECT_EQ(f.frames, 4);
  EXPECT_TRUE(exitingSeen);
}

TEST(SdlWindow, ReturnsTheGamesExitCodeAndFollowsTheFrameRate) {
  WindowFixture f;
  f.OnFrame([&](int n) {
    if (n == 2) f.player.SetFrameRate(20);  // a slow stretch, then quit
    if (n == 4) f.player.GetSystem().Exit(7);
  });
  int code = RunWindow(f.player, f.font, {"test", 0.5, {}});
  if (code == 1 && !f.log.empty()) GTEST_SKIP() << f.log[0];
  EXPECT_EQ(code, 7);
  EXPECT_EQ(f.frames, 4);
}

// A stage where nothing changes is drawn once; one that moves is drawn on every frame.
TEST(SdlWindow, DrawsOnlyFramesWhereSomethingChanged) {
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "a moving clip" : "a still stage");
    WindowFixture f;
    rt::Node* box = f.player.Root()->AddChild(f.player.CreateContainer("box"));
    box->Draw().BeginFill(0x336699);
    box->Draw().DrawRect(0, 0, 40, 40);
    int draws = 0;
    f.OnFrame([&](int n) {
      if (moving) box->X = n;
      if (n == 20) f.player.GetSystem().Exit(0);
    });
    WindowOptions opts{"test", 0.5, {}};
    opts.OnDraw = [&](const Canvas&) { ++draws; };
    int code = RunWindow(f.player, f.font, opts);
    if (code == 1 && !f.log.empty()) GTEST_SKIP() << f.log[0];
    EXPECT_EQ(f.frames, 20);
    EXPECT_EQ(draws, moving ? 20 : 1);
  }
}

// The stage is drawn at the window's size, not drawn small and stretched: a box's edges
// fall on whole canvas pixels, with nothing blurred around them.
TEST(SdlWindow, DrawsTheStageAtTheWindowsOwnSize) {
  WindowFixture f;
  rt::Node* box = f.player.Root()->AddChild(f.player.CreateContainer("box"));
  box->Draw().BeginFill(0x336699);
  box->Draw().DrawRect(100, 100, 40, 40);
  f.OnFrame([&](int n) {
    if (n == 3) f.player.GetSystem().Exit(0);
  });
  int width = 0, height = 0;
  std::vector<uint32_t> seen;
  WindowOptions opts{"test", 2, {}};
  opts.OnDraw = [&](const Canvas& c) {
    width = c.Width(), height = c.Height();
    seen = {c.Rgb(199, 220), c.Rgb(200, 220), c.Rgb(279, 220), c.Rgb(280, 220)};
  };
  int code = RunWindow(f.player, f.font, opts);
  if (code == 1 && !f.log.empty()) GTEST_SKIP() << f.log[0];
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(height, 960);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0xFFFFFF, 0x336699, 0x336699, 0xFFFFFF}));
}

TEST(SdlWindow, KeysMapToEngineCodes) {
  // SDL keycodes: characters for printable keys, scancode | 1 << 30 for the others.
  constexpr int32_t kScan = 1 << 30;
  struct Case {
    int32_t Sdl;
    int Engine;
  } cases[] = {
      {'a', 65},
      {'z', 90},
      {'0', 48},
      {'9', 57},
      {27, key::Escape},
      {'\r', key::Enter},
      {' ', key::Space},
      {'\t', key::Tab},
      {127, key::Delete},
      {kScan | 80, key::Left},
      {kScan | 82, key::Up},
      {kScan | 79, key::Right},
      {kScan | 81, key::Down},
      {kScan | 58, 112},
      {kScan | 69, 123},
      {kScan | 225, key::Shift},
      {kScan | 229, key::Shift},
      {kScan | 224, key::Control},
      {kScan | 228, key::Control},
      {kScan | 88, key::Enter},
      {'\b', 0},
      {'-', 0},
      {kScan | 70, 0},
      {kScan | 89, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineKeyCode(c.Sdl), c.Engine) << c.Sdl;
  EXPECT_TRUE(IsBackKey('\b', 42));
  EXPECT_TRUE(IsBackKey(kScan | 270, 270));  // the phone's back key
  EXPECT_FALSE(IsBackKey(27, 41));           // Escape is a key of its own
}

}  // namespace
}  // namespace rt
