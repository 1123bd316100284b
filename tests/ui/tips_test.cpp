// Tips: the object made on the first hint, inert without its clips; the bar that fills over
// the wait; the active button only between flows and never past the limit; the hint still
// due; the tips screen's frame; the tips flow on request.
#include "ui/tips.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/main_doc.h"
#include "engine/actions.h"
#include "engine/test_modes.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "runtime/clip.h"
#include "tests/ui/balloon_fixture.h"

namespace eng {
namespace {

using test::BalloonGame;

// The stand-in art's tips screen and hint button on the root.
struct TipsRoom {
  BalloonGame b;
  rt::Node* screen = nullptr;
  rt::Node* button = nullptr;

  // With clips false neither clip joins the root, so screen and button stay null; Part and Shows
  // follow button and may be called only in a room built with clips.
  explicit TipsRoom(bool clips = true) {
    if (!clips) return;
    screen = b.g.w.root->AddChild(b.g.player.CreateClip("mcTips", "mcTips"));
    button = b.g.w.root->AddChild(b.g.player.CreateClip("mcTipButton", "mcTipButton"));
  }
  Engine& e() { return b.g.e; }
  // Null until the first AddTip makes the object, so a test must add a hint before it calls this.
  Tips& tips() { return *e().TipsManager; }
  rt::Node* Part(const char* name) { return button->ChildByName(name); }
  bool Shows(const char* name) { return Part(name)->Visible; }
};

TEST(Tips, TheObjectIsMadeOnTheFirstHintAndStaysInertWithoutItsClips) {
  {
    TipsRoom r(false);
    AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
    ASSERT_NE(r.e().TipsManager, nullptr);
    EXPECT_TRUE(r.b.g.Logged("NO SE HA ENCONTRADO EL MOVIE: mcTips"));
    // Zero lies below the wait, so an update that still counted would leave 1 here and fail the
    // check after it.
    r.tips().TipCounter = 0;
    r.tips().UpdateTips(r.e());
    EXPECT_EQ(r.tips().TipCounter, 0);
  }
  {
    TipsRoom r(false);
    // With the screen clip alone on the root, the search gets past mcTips and the log names the
    // button instead.
    r.b.g.w.root->AddChild(r.b.g.player.CreateClip("mcTips", "mcTips"));
    AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
    EXPECT_TRUE(r.b.g.Logged("NO SE HA ENCONTRADO EL MOVIE: mcTipButton"));
  }
  TipsRoom r;
  AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
  // The pointer is kept so that the second AddTip can be shown to reuse the same object.
  Tips* made = r.e().TipsManager;
  AddTip(r.e(), "T2", "Abre el cofre", "Open the chest", "COFRE", "");
  EXPECT_EQ(r.e().TipsManager, made);
  EXPECT_EQ(made->nTips, 2);
  // TipList counts from 1, so this entry is T1, added with an empty second action.
  EXPECT_EQ(made->TipList[1]->Action2, "LLAVE");  // no second action: the first
  EXPECT_EQ(made->MaxTips, 3);
  EXPECT_EQ(made->TipFrames, 3000);
  // The counter starts at the end of the wait, 3000 of 3000; tests that need a wait set it back by
  // hand.
  EXPECT_EQ(made->TipCounter, 3000);
  EXPECT_EQ(made->ProgressFullWidth, 40);
  EXPECT_FALSE(r.screen->Visible);
  EXPECT_EQ(r.screen->AsClip()->CurrentFrame(), 1);
  for (const char* part : {"mcProgressTip", "mcProgressTipBorder", "mcShowTipDisabledSpanish",
                           "mcShowTipDisabledEnglish", "btnShowTipSpanish", "btnShowTipEnglish"})
    EXPECT_FALSE(r.Shows(part)) << part;
}

TEST(Tips, TheBarFillsByWholePixelsOverTheWaitWhileTheWaitingLookShows) {
  // Width is the whole part of 40 * Frames / 3000, with 40 the full bar and 3000 the wait: 75
  // frames give exactly 1, and 2999 give 39.99, so 39. The last row stops one frame before the
  // active button could replace the bar.
  struct Case {
    const char* Name;
    int Frames;
    double Width;
  } cases[] = {
      {"one frame", 1, 0},
      {"75 frames", 75, 1},
      {"half the wait", 1500, 20},
      {"one short", 2999, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TipsRoom r;
    AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
    Tips& t = r.tips();
    // Needed before the loop: UpdateTips counts only while this waiting look shows, as the checks
    // after the loop confirm.
    t.ShowDisabledButton(r.e());
    EXPECT_TRUE(r.Shows("mcShowTipDisabledSpanish"));
    EXPECT_FALSE(r.Shows("mcShowTipDisabledEnglish"));
    t.TipCounter = 0;
    for (int k = 0; k < c.Frames; ++k) t.UpdateTips(r.e());
    EXPECT_EQ(t.TipCounter, c.Frames);
    EXPECT_TRUE(r.Shows("mcProgressTip"));
    EXPECT_TRUE(r.Shows("mcProgressTipBorder"));
    EXPECT_DOUBLE_EQ(r.Part("mcProgressTip")->Width(), c.Width);
    EXPECT_FALSE(t.TipButtonShown);
  }
  // Without a waiting look, or while the tips screen shows, nothing fills.
  TipsRoom r;
  AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
  r.tips().TipCounter = 0;
  r.tips().UpdateTips(r.e());
  EXPECT_EQ(r.tips().TipCounter, 0);
  // Now that the waiting look is on, the visible tips screen is the only thing left that can hold
  // the counter at 0.
  r.tips().ShowDisabledButton(r.e());
  r.screen->Visible = true;
  r.tips().UpdateTips(r.e());
  EXPECT_EQ(r.tips().TipCounter, 0);
}

TEST(Tips, TheActiveButtonShowsOnlyBetweenFlowsAndNeverPastTheLimit) {
  TipsRoom r;
  AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
  Tips& t = r.tips();
  t.ShowDisabledButton(r.e());
  // One frame short, so the next update completes the wait and the running flow alone keeps the
  // button away.
  t.TipCounter = 2999;
  // This Friend is never started; a non-null curFlowFriend is enough to count as a running flow.
  r.e().curFlowFriend = r.e().Make<Friend>("MOUSE");
  t.UpdateTips(r.e());
  EXPECT_EQ(t.TipCounter, 3000);
  EXPECT_FALSE(t.TipButtonShown);  // the wait is over, but a flow runs
  r.e().curFlowFriend = nullptr;
  t.UpdateTips(r.e());
  EXPECT_TRUE(t.TipButtonShown);
  EXPECT_TRUE(r.Shows("btnShowTipSpanish"));
  EXPECT_FALSE(r.Shows("btnShowTipEnglish"));
  EXPECT_FALSE(r.Shows("mcProgressTip"));
  // A flow that begins after the button has appeared must take it away again, and the button must
  // return once the flow is gone.
  r.e().curFlowFriend = r.e().Make<Friend>("MOUSE");
  t.UpdateTips(r.e());
  EXPECT_FALSE(r.Shows("btnShowTipSpanish"));
  r.e().curFlowFriend = nullptr;
  t.UpdateTips(r.e());
  EXPECT_TRUE(t.TipButtonShown);
  // A new wait hides it again.
  t.TipCounter = 10;
  // 10 is below 3000, so the update treats the wait as unfinished although no flow runs.
  t.UpdateTips(r.e());
  EXPECT_FALSE(t.TipButtonShown);

  // After the last hint allowed the buttons are hidden for good.
  t.nTipsGiven = t.MaxTips;
  // A full counter and no flow would normally bring the button back, so only the count of hints
  // given can prevent it.
  t.TipCounter = 3000;
  t.UpdateTips(r.e());
  // The update itself moves the count one past MaxTips, and the ten updates that follow must not
  // undo the hiding.
  EXPECT_EQ(t.nTipsGiven, t.MaxTips + 1);
  EXPECT_FALSE(r.Shows("btnShowTipSpanish"));
  for (int k = 0; k < 10; ++k) t.UpdateTips(r.e());
  EXPECT_FALSE(t.TipButtonShown);
  // The limit also holds when the button is asked for directly, not just through UpdateTips.
  t.ShowActiveButton(r.e());
  EXPECT_FALSE(t.TipButtonShown);
  // Stopped hints hide their bar.
  t.StopTips(r.e());
  EXPECT_FALSE(r.Shows("mcShowTipDisabledSpanish"));
}

TEST(Tips, TheHintStillDueIsTheFirstWithNeitherActionAndTheScreenGoesToItsFrame) {
  TipsRoom r;
  AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
  AddTip(r.e(), "T2", "Abre el cofre", "Open the chest", "COFRE", "COFRE_ROTO");
  Tips& t = r.tips();
  // GetNextTip returns the text and also leaves the hint's index, counted from 1, in CurTipIndex.
  EXPECT_EQ(t.GetNextTip(r.e()), "Busca la llave");
  EXPECT_EQ(t.CurTipIndex, 1);
  AddAction(r.e(), "LLAVE");  // its only action: no longer due
  EXPECT_EQ(t.GetNextTip(r.e()), "Abre el cofre");
  EXPECT_EQ(t.CurTipIndex, 2);
  // A language other than Spanish gets the second text, so French shows the English hint. Spanish
  // is set back below because the cases compare Spanish texts.
  r.b.g.w.main.SetRootVar("Language", "Frances");
  EXPECT_EQ(t.GetNextTip(r.e()), "Open the chest");
  r.b.g.w.main.SetRootVar("Language", "Spanish");

  // Init picks the label from two things: whether a hint was given before and whether the current
  // text equals the last one shown. With Given 0 it is TipIntro even when no hint is left; with
  // Given 1 it is ShowTip for the same text or none left, and ConfirmTip for a new one.
  struct Case {
    const char* Name;
    int Given;
    const char* Last;
    bool AllDone;
    const char* Label;
  } cases[] = {
      {"the hint shown last shows again", 1, "Abre el cofre", false, "ShowTip"},
      {"before any hint, the introduction", 0, "", false, "TipIntro"},
      {"no hint left after one given", 1, "", true, "ShowTip"},
      {"no hint left before any", 0, "", true, "TipIntro"},
      {"a new hint after one given asks first", 1, "", false, "ConfirmTip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The rows share one room, so each sets all its state. LLAVE stays done from above, which
    // leaves T2 as the only hint that can be due; COFRE_ROTO, its second action, closes it, and
    // removing that action opens it again for the last row.
    t.nTipsGiven = c.Given;
    t.LastTipText = c.Last;
    if (c.AllDone)
      AddAction(r.e(), "COFRE_ROTO");
    else
      RemoveAction(r.e(), "COFRE_ROTO");
    t.Init(r.e());
    EXPECT_EQ(t.CurTipText, c.AllDone ? "NO_MORE_TIPS" : "Abre el cofre");
    EXPECT_EQ(r.screen->AsClip()->CurrentLabel(), c.Label);
  }
}

TEST(Tips, ARequestStartsTheTipsFlowWhenNoMainFlowRuns) {
  TipsRoom r;
  Friend* help = nullptr;
  BalloonGame& b = r.b;
  ASSERT_TRUE(b.Load());
  // Declaring the flow is not enough: until TipsFlow names it, a request only logs the warning.
  help = test::DeclareFlow(r.e(), b.Item("PROP1"), "AYUDA", {{"S", "DUMMY", "", "START"}});
  AddTip(r.e(), "T1", "Busca la llave", "Find the key", "LLAVE", "");
  r.tips().RequestTip(r.e());
  EXPECT_TRUE(b.g.Logged("WARNING: there is no tips flow  to start"));
  b.g.w.main.TipsFlow = "AYUDA";
  // Stands for a main flow in progress; the request must leave it in place.
  Friend* other = r.e().Make<Friend>("OTRO");
  r.e().curFlowFriend = other;
  r.tips().RequestTip(r.e());
  EXPECT_EQ(r.e().curFlowFriend, other);
  r.e().curFlowFriend = nullptr;
  r.tips().RequestTip(r.e());
  // No frame runs after the request, so the flow's task must reach 3, the finished state, within
  // the RequestTip call itself.
  EXPECT_EQ(help->FindTask("S")->State, 3);
}

}  // namespace
}  // namespace eng
