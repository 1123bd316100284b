// Closing the window (its close button, or SIGTERM, which SDL turns into the same request)
// acts as the pause panel's exit: during play with the autosave on the game is saved first
// and the app closes after the save, written or not; otherwise it closes at once.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <string>

#include "engine/engine.h"
#include "runtime/sdl/ttf_font.h"
#include "runtime/sdl/window.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::AppRun;

AppRun::Options OverStorage(rt::MemoryStorage& storage) {
  AppRun::Options o;
  o.Storage = &storage;
  return o;
}

bool Paused(AppRun& run) {
  run.Press("mcSetupGame");
  return run.RunUntil([&run] { return run.Node("mcExit")->MouseEnabled; }, 20);
}

struct CloseCase {
  const char* Name;
  bool InPlay;    // else at the title
  bool AutoSave;  // the setting
  bool Paused;    // in play: the pause panel settled
  bool Saving;    // in play: the panel's save tapped just before
  bool WritesFail;
  bool Saves;  // a new save is on file when the app has closed
};
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.Name;
}
struct Close : ::testing::TestWithParam<CloseCase> {};

TEST_P(Close, TheWindowClosesAsThePanelsExitDoes) {
  const CloseCase& c = GetParam();
  rt::MemoryStorage storage;
  AppRun run(OverStorage(storage));
  if (c.InPlay) {
    ASSERT_TRUE(run.ToPlay());
    run.Frames(5);
    // A save to keep: the one the closed window may not replace.
    ASSERT_TRUE(Paused(run));
    run.Click("mcExit.mcSave");
    ASSERT_TRUE(run.RunUntil(
        [&run] { return run.app->Engine.GameState == eng::Engine::GAME_PLAYING; }, 10));
    run.Frames(3);
  } else {
    run.Launch();
    ASSERT_TRUE(run.OnTitle());
  }
  const std::optional<std::string> previous = run.Stored("Player1/slot1.txt");
  eng::Engine& e = run.app->Engine;
  e.AutoSave = c.AutoSave;
  if (c.Paused) {
    ASSERT_TRUE(Paused(run));
  }
  if (c.Saving) run.Click("mcExit.mcSave");
  storage.SetFailWrites(c.WritesFail);

  run.player.PostLifecycle(rt::EventType::Exiting);
  run.Frame();
  rt::System& system = run.player.GetSystem();
  const bool waits = c.InPlay && c.AutoSave;
  EXPECT_EQ(system.ExitRequested(), !waits);
  EXPECT_TRUE(run.RunUntil([&system] { return system.ExitRequested(); }, 20));
  EXPECT_EQ(system.ExitCode(), 0);
  storage.SetFailWrites(false);
  const std::optional<std::string> now = run.Stored("Player1/slot1.txt");
  if (c.Saves) {
    EXPECT_TRUE(now && now != previous);
  } else {
    EXPECT_EQ(now, previous);
  }
  EXPECT_EQ(run.Logged("The window is closed: the game is saved before the app closes"), waits);
}

INSTANTIATE_TEST_SUITE_P(
    App, Close,
    ::testing::Values(
        CloseCase{"at_the_title", false, true, false, false, false, false},
        CloseCase{"in_play_with_autosave", true, true, false, false, false, true},
        CloseCase{"in_play_without_autosave", true, false, false, false, false, false},
        CloseCase{"paused_with_autosave", true, true, true, false, false, true},
        CloseCase{"during_the_panels_save", true, true, true, true, false, true},
        CloseCase{"in_play_the_save_cannot_be_written", true, true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// SIGTERM reaches the game as the window's close request: played in the window loop on
// SDL's dummy driver, the game is saved and the loop ends with the app's exit code.
TEST(Close, ASigtermSavesAndEndsTheWindowLoop) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);  // never a real window from a test
  rt::MemoryStorage storage;
  AppRun run(OverStorage(storage));
  ASSERT_TRUE(run.ToPlay());
  run.Frames(5);
  rt::TtfFont font(FONT_FILE);
  int frames = 0;
  bool raised = false;
  run.player.Stage().AddEventListener(rt::EventType::EnterFrame, [&](rt::Event&) {
    if (++frames != 3) return;
    // SDL turns the signal into its quit event only with its handler in place.
    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) {
      run.player.GetSystem().Exit(3);
      return;
    }
    raised = true;
    std::raise(SIGTERM);
  });
  const int code = rt::RunWindow(run.player, font, {"test", 0.5, {}});
  if (!raised) GTEST_SKIP() << "no window, or SDL handles no signal here (exit " << code << ")";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(run.Logged("The window is closed: the game is saved before the app closes"));
  EXPECT_TRUE(run.Stored("Player1/slot1.txt"));
}

}  // namespace
}  // namespace app
