// Timelines: playheads, labels, frame actions and the known pitfalls of display-list runtimes.
#include <gtest/gtest.h>

#include "runtime/player.h"

namespace rt {
namespace {

struct Fixture {
  Player player;
  std::vector<std::string> log;
  std::vector<std::string> trace;  // frame scripts that ran, as "class:frame"

  Fixture() {
    player.SetLogSink([this](std::string_view m) { log.emplace_back(m); });
    auto root = player.CreateContainer("root");
    player.SetRoot(root);
  }

  Symbol& Add(std::string name, int frames) {
    Symbol s;
    s.ClassName = name;
    s.TotalFrames = frames;
    s.Actions.resize(frames);
    player.AddSymbol(std::move(s));
    return const_cast<Symbol&>(*player.FindSymbol(name));
  }
  void Trace(const std::string& cls, int frame) {
    player.Behaviour(cls).FrameScripts[frame] = [this, cls, frame](Clip&) {
      trace.push_back(cls + ":" + std::to_string(frame));
    };
  }
  Clip* Show(const std::string& cls, std::string name = "mc") {
    auto c = player.CreateClip(cls, std::move(name));
    Clip* raw = c.get();
    player.Root()->AddChild(c);
    return raw;
  }
  static Placement Place(std::string name, std::string symbol, int first = 1, int last = INT_MAX) {
    Placement p;
    p.Name = std::move(name);
    p.Symbol = std::move(symbol);
    p.Frames = {first, last};
    return p;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) player.Step();
  }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
  }
};

TEST(Timeline, StopOnLastFrameStaysThere) {
  Fixture f;
  f.Add("c", 5).Actions[4] = {{ActionKind::Stop}};
  Clip* c = f.Show("c");
  f.Steps(4);
  EXPECT_EQ(c->CurrentFrame(), 5);
  EXPECT_FALSE(c->IsPlaying());
  f.Steps(10);
  EXPECT_EQ(c->CurrentFrame(), 5);
}

TEST(Timeline, FrameOneActionOfOneFrameClipRunsOnce) {
  Fixture f;
  f.Add("one", 1);
  f.Trace("one", 1);
  f.Show("one");
  f.Steps(10);
  EXPECT_EQ(f.Count("one:1"), 1);
}

TEST(Timeline, PlayThatWrapsRunsFrameOneAgain) {
  Fixture f;
  f.Add("loop", 3);
  f.Trace("loop", 1);
  Clip* c = f.Show("loop");
  EXPECT_EQ(f.Count("loop:1"), 1);  // first shown
  f.Steps(3);                       // 2, 3, 1
  EXPECT_EQ(c->CurrentFrame(), 1);
  EXPECT_EQ(f.Count("loop:1"), 2);
  f.Steps(3);
  EXPECT_EQ(f.Count("loop:1"), 3);
}

TEST(Timeline, GotoInsideActionLandsAndDoesNotAdvanceAgain) {
  Fixture f;
  f.Add("j", 10);
  f.player.Behaviour("j").FrameScripts[3] = [](Clip& c) { c.GotoAndPlay(7); };
  f.Trace("j", 7);
  Clip* c = f.Show("j");
  f.Steps(2);  // 2, 3 -> 7 within the same frame
  EXPECT_EQ(c->CurrentFrame(), 7);
  EXPECT_EQ(f.Count("j:7"), 1);
  f.Steps(1);
  EXPECT_EQ(c->CurrentFrame(), 8);
}

TEST(Timeline, ChildrenOfAFrameExistWhenItsActionRuns) {
  Fixture f;
  f.Add("kid", 1);
  Symbol& s = f.Add("parent", 6);
  s.Children.push_back(Fixture::Place("mcKid", "kid", 4, 6));
  bool seen = false, absent = false;
  f.player.Behaviour("parent").FrameScripts[4] = [&](Clip& c) {
    seen = c.ChildByName("mcKid") != nullptr && c.ChildByName("mcKid")->OnStage();
  };
  f.player.Behaviour("parent").FrameScripts[3] = [&](Clip& c) {
    absent = c.ChildByName("mcKid") == nullptr;
  };
  f.Show("parent");
  f.Steps(3);
  EXPECT_TRUE(absent);
  EXPECT_TRUE(seen);
}

TEST(Timeline, ActionReachedByJumpHasRunWhenJumpReturns) {
  Fixture f;
  f.Add("c", 8);
  int ran = 0;
  f.player.Behaviour("c").FrameScripts[5] = [&](Clip&) { ++ran; };
  Clip* c = f.Show("c");
  c->GotoAndStop(5);
  EXPECT_EQ(ran, 1);
  // A jump to the frame it already stands on enters it again.
  c->GotoAndStop(5);
  EXPECT_EQ(ran, 2);
}

TEST(Timeline, ChildKeepsIdentityAndStateAcrossItsFrameRange) {
  Fixture f;
  f.Add("kid", 4);
  Symbol& s = f.Add("parent", 4);
  s.Children.push_back(Fixture::Place("mcKid", "kid", 1, 1));
  s.Children.push_back(Fixture::Place("mcTop", "kid"));
  s.Actions[3] = {{ActionKind::Stop}};
  Clip* p = f.Show("parent");
  Node* kid = p->ChildByName("mcKid");
  ASSERT_NE(kid, nullptr);
  kid->X = 42;
  f.Steps(1);
  EXPECT_EQ(p->ChildByName("mcKid"), nullptr);
  EXPECT_EQ(p->TimelineChild("mcKid"), kid);
  p->GotoAndStop(1);
  ASSERT_EQ(p->ChildByName("mcKid"), kid);
  EXPECT_EQ(kid->X, 42);
  EXPECT_EQ(p->ChildIndex(kid), 0);  // back at its authored depth, under mcTop
}

TEST(Timeline, LabelsScenesAndUnknownLabels) {
  Fixture f;
  Symbol& s = f.Add("main", 12);
  s.Labels = {{"BeginGame2", 5}, {"BeginGame", 7}, {"Ganaste", 12}, {"Intro", 2}};
  s.Scenes = {{"Scene 1", 1}, {"Scene2", 12}};
  Clip* c = f.Show("main");
  c->Stop();
  EXPECT_TRUE(c->GotoAndStop("Ganaste", "Scene2"));
  EXPECT_EQ(c->CurrentFrame(), 12);
  EXPECT_EQ(c->CurrentSceneName(), "Scene2");
  EXPECT_FALSE(c->GotoAndStop("BeginGame", "Scene2"));  // not in that scene
  EXPECT_EQ(c->CurrentFrame(), 12);
  EXPECT_TRUE(c->GotoAndStop("BeginGame"));
  f.Steps(1);
  EXPECT_EQ(c->CurrentFrame(), 7);  // stopped
  c->GotoAndStop(6);
  EXPECT_EQ(c->CurrentLabel(), "BeginGame2");
  EXPECT_EQ(c->CurrentFrameLabel(), "");
  size_t before = f.log.size();
  EXPECT_FALSE(c->GotoAndPlay("Nowhere"));
  EXPECT_EQ(c->CurrentFrame(), 6);
  EXPECT_FALSE(c->IsPlaying());
  ASSERT_EQ(f.log.size(), before + 1);
  EXPECT_NE(f.log.back().find("Nowhere"), std::string::npos);
}

TEST(Timeline, HiddenClipsKeepPlaying) {
  Fixture f;
  f.Add("c", 10);
  Clip* c = f.Show("c");
  c->Visible = false;
  c->Alpha = 0;
  f.Steps(3);
  EXPECT_EQ(c->CurrentFrame(), 4);
}

TEST(Timeline, ClipsOffStageDoNotAdvance) {
  Fixture f;
  f.Add("c", 10);
  auto c = f.player.CreateClip("c");
  f.Steps(3);
  EXPECT_EQ(c->CurrentFrame(), 1);
}

// The pass skips the subtrees where no clip plays on, so every way a clip starts or stops
// playing, and every way a playing clip comes into or leaves a subtree, must reach the
// subtree's ancestors: a clip nested in a stopped one under a container plays on, stops,
// plays again, and carries on in the container it is moved to; one stopped by its own frame
// action and played from outside plays on.
TEST(Timeline, ClipsDeepInStoppedSubtreesPlayOnWhateverStartsThem) {
  Fixture f;
  f.Add("leaf", 10);
  Symbol& outer = f.Add("outer", 10);
  outer.Children.push_back(Fixture::Place("inner", "leaf"));
  f.Add("halts", 10).Actions[1] = {{ActionKind::Stop}};
  Node* root = f.player.Root();
  auto box = f.player.CreateContainer("box");
  root->AddChild(box);
  auto holder = f.player.CreateClip("outer", "holder");
  holder->Stop();
  box->AddChild(holder);
  auto* inner = static_cast<Clip*>(holder->ChildByName("inner"));
  ASSERT_NE(inner, nullptr);
  f.Steps(2);
  EXPECT_EQ(holder->CurrentFrame(), 1);
  EXPECT_EQ(inner->CurrentFrame(), 3);
  inner->Stop();
  f.Steps(2);
  EXPECT_EQ(inner->CurrentFrame(), 3);
  inner->Play();
  f.Steps(1);
  EXPECT_EQ(inner->CurrentFrame(), 4);
  inner->GotoAndStop(6);
  f.Steps(1);
  EXPECT_EQ(inner->CurrentFrame(), 6);
  inner->GotoAndPlay(8);
  f.Steps(1);
  EXPECT_EQ(inner->CurrentFrame(), 9);

  auto other = f.player.CreateContainer("other");
  root->AddChild(other);
  other->AddChild(holder->RemoveChild(inner));
  f.Steps(1);
  EXPECT_EQ(inner->CurrentFrame(), 10);
  holder->Play();
  f.Steps(1);
  EXPECT_EQ(holder->CurrentFrame(), 2);
  EXPECT_EQ(inner->CurrentFrame(), 1);

  Clip* halts = f.Show("halts", "halts");
  f.Steps(3);
  EXPECT_EQ(halts->CurrentFrame(), 2);
  halts->Play();
  f.Steps(2);
  EXPECT_EQ(halts->CurrentFrame(), 4);
}

// A frame script that changes its parent's child list in the middle of the pass: a sibling
// taken off is not advanced and stays alive until the pass leaves the parent, a child added
// is first advanced on the next frame, and a sibling moved ahead of the pass is advanced once.
// A clip that takes itself off still has its own children advanced, and a child both added
// and taken off within the pass is not kept alive by it.
TEST(Timeline, ChildrenChangedDuringThePassAdvanceAsTheListWasWhenThePassCameIn) {
  Fixture f;
  f.Add("c", 10);
  f.Add("s", 10);
  Node* root = f.player.Root();
  Clip* a = f.Show("s", "a");
  std::weak_ptr<Node> removed = f.Show("c", "b")->weak_from_this();
  Clip* mover = f.Show("c", "mover");
  Clip* last = f.Show("s", "last");
  f.Add("k", 10);
  f.Trace("k", 2);
  f.Add("leaver", 10).Children.push_back(Fixture::Place("kid", "k"));
  std::weak_ptr<Node> leaver = f.Show("leaver", "leaver")->weak_from_this();
  auto holder = f.player.CreateContainer("holder");
  root->AddChild(holder);
  std::shared_ptr<Clip> added;
  std::weak_ptr<Node> transient;
  bool aliveInPass = false, transientGoneInPass = false;
  f.player.Behaviour("s").FrameScripts[2] = [&](Clip& c) {
    if (&c == a) {
      root->RemoveChild(removed.lock().get());
      added = f.player.CreateClip("c", "added");
      root->AddChild(added);
      holder->AddChild(root->RemoveChild(mover));
      auto passing = f.player.CreateClip("c", "passing");
      transient = passing;
      root->AddChild(passing);
      root->RemoveChild(passing.get());
    } else if (&c == last) {
      aliveInPass = !removed.expired();
      transientGoneInPass = transient.expired();
    }
  };
  f.player.Behaviour("leaver").FrameScripts[2] = [&](Clip& c) { root->RemoveChild(&c); };
  f.Steps(1);
  EXPECT_TRUE(aliveInPass);
  EXPECT_TRUE(removed.expired());
  EXPECT_TRUE(transientGoneInPass);
  EXPECT_EQ(f.Count("k:2"), 1);
  EXPECT_TRUE(leaver.expired());
  EXPECT_EQ(added->CurrentFrame(), 1);
  EXPECT_EQ(mover->CurrentFrame(), 2);
  EXPECT_EQ(last->CurrentFrame(), 2);
  f.Steps(1);
  EXPECT_EQ(added->CurrentFrame(), 2);
  EXPECT_EQ(mover->CurrentFrame(), 3);
}

// The authored action vocabulary and the game's side of it.
struct Contract : ClipContract {
  bool loading = false;
  std::string language = "Spanish";
  std::vector<std::string> calls;
  bool LoadingGuard() const override { return loading; }
  void SegmentEnd(Clip& c) override { calls.push_back("end " + std::to_string(c.CurrentFrame())); }
  void WalkLoopEnd(Clip&, std::string_view dir) override {
    calls.push_back("loop " + std::string(dir));
  }
  std::string Language() const override { return language; }
};

TEST(Timeline, ActionVocabulary) {
  Fixture f;
  Contract contract;
  f.player.SetContract(&contract);
  f.Add("kid", 5);
  Symbol& s = f.Add("c", 8);
  s.Children.push_back(Fixture::Place("mcArm", "kid"));
  s.Actions[1] = {{ActionKind::SegmentEnd}};                  // 2
  s.Actions[2] = {{ActionKind::WalkLoopEnd, "Front@Korvo"}};  // 3
  s.Actions[3] = {{ActionKind::ChildGotoStop, "mcArm", 4}};   // 4
  s.Actions[4] = {{ActionKind::ChildStop, "mcMissing"}};      // 5: missing child skipped
  s.Actions[5] = {{ActionKind::StopSegmentEnd}};              // 6
  Clip* c = f.Show("c");
  f.Steps(6);
  EXPECT_EQ(c->CurrentFrame(), 6);
  EXPECT_FALSE(c->IsPlaying());
  auto* arm = c->ChildByName("mcArm")->AsClip();
  EXPECT_EQ(arm->CurrentFrame(), 4);
  EXPECT_FALSE(arm->IsPlaying());
  EXPECT_EQ(contract.calls, (std::vector<std::string>{"end 2", "loop Front@Korvo", "end 6"}));
}

TEST(Timeline, StopFormsAndTheLoadingGuard) {
  Fixture f;
  Contract contract;
  f.player.SetContract(&contract);
  Symbol& u = f.Add("unlinked", 4);
  u.Actions[0] = {{ActionKind::StopUnlinked}};
  Symbol& a = f.Add("always", 4);
  a.Actions[0] = {{ActionKind::Stop}};
  a.Actions[2] = {{ActionKind::StopSegmentEnd}};

  Clip* un = f.Show("unlinked", "u");
  Clip* al = f.Show("always", "a");
  EXPECT_FALSE(un->IsPlaying());  // nothing linked yet: both forms stop when first shown
  EXPECT_FALSE(al->IsPlaying());

  // Linked, the unlinked form plays on through frame 1; the always form stops there.
  un->SetProp("Task", Value("NullTask"));
  un->GotoAndPlay(1);
  al->GotoAndPlay(1);
  f.Steps(4);
  EXPECT_TRUE(un->IsPlaying());
  EXPECT_EQ(un->CurrentFrame(), 1);
  EXPECT_EQ(al->CurrentFrame(), 1);
  EXPECT_FALSE(al->IsPlaying());

  // While a saved game is restored, landing on a stop or a segment end changes nothing.
  contract.loading = true;
  al->GotoAndPlay(3);
  EXPECT_TRUE(al->IsPlaying());
  al->GotoAndPlay(1);
  EXPECT_TRUE(al->IsPlaying());
  EXPECT_TRUE(contract.calls.empty());
}

TEST(Timeline, LanguageChoices) {
  struct Case {
    std::string language;
    int byFrame, byLabel;
  };
  // A language the clip has no frame for shows its English one.
  const Case cases[] = {
      {"Spanish", 1, 1}, {"English", 1, 2}, {"Portugues", 2, 3}, {"Ruso", 2, 4}, {"Klingon", 2, 2}};
  for (const Case& k : cases) {
    Fixture f;
    Contract contract;
    contract.language = k.language;
    contract.loading = true;  // language choices have no loading guard
    f.player.SetContract(&contract);
    Symbol& bf = f.Add("byFrame", 2);
    bf.Actions[0] = {{ActionKind::LanguageByFrame}};
    Symbol& bl = f.Add("byLabel", 4);
    bl.Labels = {{"Spanish", 1}, {"English", 2}, {"Portugues", 3}, {"Ruso", 4}};
    bl.Actions[0] = {{ActionKind::LanguageByLabel}};
    Clip* a = f.Show("byFrame", "a");
    Clip* b = f.Show("byLabel", "b");
    f.Steps(3);
    EXPECT_EQ(a->CurrentFrame(), k.byFrame) << k.language;
    EXPECT_EQ(b->CurrentFrame(), k.byLabel) << k.language;
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
  }
}

TEST(Timeline, ANodeHearsItArrivedBeforeItsFirstFrameActionsRun) {
  Fixture f;
  f.Add("c", 2);
  std::vector<std::string> order;
  f.player.Behaviour("c").FrameScripts[1] = [&](Clip&) { order.push_back("frame 1"); };
  auto clip = f.player.CreateClip("c", "c");
  clip->AddEventListener(EventType::AddedToStage, [&](Event&) { order.push_back("added"); });
  f.player.SetRoot(clip);
  EXPECT_EQ(order, (std::vector<std::string>{"added", "frame 1"}));
}

TEST(Timeline, SelfJumpingActionIsCutOff) {
  Fixture f;
  f.Add("c", 3);
  f.player.Behaviour("c").FrameScripts[2] = [](Clip& c) { c.GotoAndStop(2); };
  Clip* c = f.Show("c");
  c->GotoAndStop(2);  // would recurse for ever
  EXPECT_EQ(c->CurrentFrame(), 2);
  EXPECT_TRUE(std::any_of(f.log.begin(), f.log.end(),
                          [](const std::string& l) { return l.find("CRITICAL") == 0; }));
}

TEST(Timeline, FrameOrderOfOneDisplayFrame) {
  Fixture f;
  f.Add("c", 5);
  f.player.Behaviour("c").FrameScripts[2] = [&](Clip&) { f.trace.push_back("action"); };
  Clip* c = f.Show("c");
  c->AddEventListener(EventType::EnterFrame, [&](Event&) { f.trace.push_back("enter"); });
  c->AddEventListener(EventType::ExitFrame, [&](Event&) { f.trace.push_back("exit"); });
  f.player.Post([&] {
    f.trace.push_back("event");
    f.player.SetTimeout(0, [&] { f.trace.push_back("timer"); });
  });
  f.Steps(1);  // a timer set in this frame waits for the next
  EXPECT_EQ(f.trace, (std::vector<std::string>{"event", "enter", "action", "exit"}));
  f.trace.clear();
  f.Steps(1);
  EXPECT_EQ(f.trace, (std::vector<std::string>{"timer", "enter", "exit"}));
}

}  // namespace
}  // namespace rt
