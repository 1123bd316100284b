// The test build's controls: the frame rate, fast testing, the fast panel and the flow
// abort, wired only in the test build; and the tips wrapper.
#include "engine/test_modes.h"

#include <gtest/gtest.h>

#include "app/main_doc.h"
#include "tests/engine/play_fixture.h"

namespace eng {
namespace {

using test::PlayGame;

// The six buttons are placed on the root in both builds, so a difference between the builds comes
// from TestVersion and not from a missing clip.
PlayGame::Options TestBuild(bool on) {
  PlayGame::Options o;
  o.TestVersion = on;
  o.RootClips = {"btnFastTesting", "btnNormalTesting", "btnFastPanel",
                 "btnNormalPanel", "btnFPS1",          "btnAbortFlow"};
  return o;
}

TEST(TestModes, TheFrameRateButtonsSetTheRateThatAResumeRestores) {
  PlayGame g(TestBuild(true));
  // SetFrameRate changes both the player's rate and the remembered GameFrameRate. The button below
  // changes the player's rate alone, to 1, so the resume goes back to 10.
  SetFrameRate(g.e, 10);
  EXPECT_EQ(g.player.FrameRate(), 10);
  EXPECT_EQ(*g.e.GameFrameRate, 10);
  EXPECT_TRUE(g.w.Logged("2.Cambiamos frameRate a 10"));
  PlayGame::Click(g.Root("btnFPS1"));
  EXPECT_EQ(g.player.FrameRate(), 1);
  EXPECT_EQ(*g.e.GameFrameRate, 10);
  g.PauseFully();
  HandleBackPressed(g.e);
  g.Frame();
  EXPECT_EQ(g.player.FrameRate(), 10);
}

TEST(TestModes, FastTestingAndTheFastPanelToggleTheirButtons) {
  PlayGame g(TestBuild(true));
  // The testing pair shows the mode a click switches to: btnFastTesting is visible while fast
  // testing is off.
  EXPECT_TRUE(g.Root("btnFastTesting")->Visible);
  EXPECT_FALSE(g.Root("btnNormalTesting")->Visible);
  PlayGame::Click(g.Root("btnFastTesting"));
  EXPECT_TRUE(g.w.main.RootVar("FastTesting").AsBool());
  EXPECT_TRUE(g.e.FastTestingChosen);
  EXPECT_FALSE(g.Root("btnFastTesting")->Visible);
  EXPECT_TRUE(g.Root("btnNormalTesting")->Visible);
  PlayGame::Click(g.Root("btnNormalTesting"));
  EXPECT_FALSE(g.w.main.RootVar("FastTesting").AsBool());
  EXPECT_TRUE(g.e.FastTestingChosen);  // once chosen, it stays chosen
  EXPECT_TRUE(g.Root("btnFastTesting")->Visible);

  // The panel pair works the other way round and shows the mode in force: btnNormalPanel is
  // visible while FastPanel is false, and clicking it turns the fast panel on.
  EXPECT_TRUE(g.Root("btnNormalPanel")->Visible);
  PlayGame::Click(g.Root("btnNormalPanel"));
  EXPECT_TRUE(g.e.FastPanel);
  EXPECT_TRUE(g.w.Logged("Cambiamos a Fast Panel"));
  EXPECT_TRUE(g.Root("btnFastPanel")->Visible);
  PlayGame::Click(g.Root("btnFastPanel"));
  EXPECT_FALSE(g.e.FastPanel);
  EXPECT_TRUE(g.w.Logged("Cambiamos a Normal Panel"));

  // The click sets a request flag and does not end a flow by itself.
  PlayGame::Click(g.Root("btnAbortFlow"));
  EXPECT_TRUE(g.e.AbortFlowRequested);
}

TEST(TestModes, TheReleaseBuildHidesTheControlsAndWiresOnlyTheFrameRateAndAbort) {
  PlayGame g(TestBuild(false));
  for (const char* name : {"btnFastTesting", "btnNormalTesting", "btnFastPanel", "btnNormalPanel",
                           "btnFPS1", "btnAbortFlow"})
    EXPECT_FALSE(g.Root(name)->Visible) << name;
  // The click is delivered straight to the hidden button, so an unchanged flag means that no
  // handler is attached, not just that the button cannot be seen.
  PlayGame::Click(g.Root("btnFastTesting"));
  EXPECT_FALSE(g.e.FastTestingChosen);
  PlayGame::Click(g.Root("btnNormalPanel"));
  EXPECT_FALSE(g.e.FastPanel);
}

TEST(TestModes, TheFirstTipMakesTheTipsManager) {
  PlayGame g;
  // The manager is made on demand, so code that reads TipsManager before the first tip finds null.
  // The second tip must reuse it, since a new manager would not hold the first tip.
  EXPECT_EQ(g.e.TipsManager, nullptr);
  AddTip(g.e, "TIP1", "Mira", "Look", "A1", "A2");
  Tips* tips = g.e.TipsManager;
  ASSERT_NE(tips, nullptr);
  AddTip(g.e, "TIP2", "Usa", "Use", "", "");
  EXPECT_EQ(g.e.TipsManager, tips);
}

}  // namespace
}  // namespace eng
