// Saved games over the prop clips of the clip fixture game, saved and continued through the
// real `SaveGame` and `LoadGame` on a memory storage shared by two games: the load sends
// every clip to its saved frame before it gives the clips back their run-time properties
// (the `Task` link among them), so a segment end that acts while the game is restored meets
// only the `NullTask` of the loading stages, and the restored tasks stay as they were saved;
// a play saved while it ran plays on after the resume and ends its restored task.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/player.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "save/storage.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/clips/fixture/clip_game.h"
#include "tests/clips/task_chain.h"
#include "tests/save/slot_edit.h"
#include "tools/export/standin_game.h"

namespace clips {
namespace {

constexpr int kSlack = 400;
constexpr const char* kTaskEnd = "Finaliza la Tarea";

// The engine's clip contract, passed through, with a note of every segment end that reaches
// it while a saved game is restored: the clip, its frame and the task linked to it then.
class LoadingEnds final : public rt::ClipContract {
 public:
  struct End {
    rt::Clip* Clip;
    int Frame;
    eng::Task* Linked;
  };

  explicit LoadingEnds(rt::Player& player) : player_(player), engine_(player.Contract()) {
    player_.SetContract(this);
  }
  ~LoadingEnds() override { player_.SetContract(&engine_); }
  LoadingEnds(const LoadingEnds&) = delete;
  LoadingEnds& operator=(const LoadingEnds&) = delete;

  bool LoadingGuard() const override { return engine_.LoadingGuard(); }
  void SegmentEnd(rt::Clip& clip) override {
    if (engine_.LoadingGuard())
      Ends.push_back({&clip, clip.CurrentFrame(), clip.GetProp("Task").As<eng::Task>()});
    engine_.SegmentEnd(clip);
  }
  void WalkLoopEnd(rt::Clip& clip, std::string_view direction) override {
    engine_.WalkLoopEnd(clip, direction);
  }
  std::string Language() const override { return engine_.Language(); }
  void GotoLanguageFrame(rt::Clip& clip) override { engine_.GotoLanguageFrame(clip); }

  std::vector<End> Ends;

 private:
  rt::Player& player_;
  rt::ClipContract& engine_;
};

// The clip fixture game with the flows of these cases, over a storage that outlives it.
class SavedGame {
 public:
  explicit SavedGame(rt::Storage& storage) : player_(Services(storage)), game(player_) {
    tools::SetStorageOptions(game.Main);
    game.DeclareMore = [this](eng::Engine& e, eng::GameScene& room) { Declare(e, room); };
  }

  bool Ready() const { return game.Ready() && game.ArtErrors().empty(); }
  // A new game, with the storage opened as the start-up opens it.
  bool Start() {
    eng::InitStorage(game.Engine);
    return game.Start();
  }
  // The saved game continued, up to the frame of the load.
  bool Continue() {
    eng::InitStorage(game.Engine);
    return game.Continue();
  }
  // Paused, with frames until the pause has settled (what plays held still and listed),
  // and saved; the slot's text, "" when the save failed.
  std::string Save() {
    eng::PauseGame(game.Engine);
    for (int k = 0; k < 10 && game.Engine.PausePhase != 3; ++k) game.Frame();
    if (eng::SaveGame(game.Engine, eng::Engine::PlayerName) != eng::kSaved) return {};
    return eng::ReadSlotFile(game.Engine);
  }
  // Frames until the continued game plays; whether it does.
  bool Resume() {
    for (int k = 0; k < kSlack && game.Engine.GameState != eng::Engine::GAME_PLAYING; ++k)
      game.Frame();
    return game.Engine.GameState == eng::Engine::GAME_PLAYING && !game.Engine.GameOver;
  }

  rt::Clip* Graph(const std::string& id) {
    eng::SceneItem* item = game.Item(id);
    rt::Node* graph = item && item->mc ? item->mc->ChildByName("mcGraph") : nullptr;
    return graph ? graph->AsClip() : nullptr;
  }
  eng::Friend* Flow(const std::string& id, const std::string& name) {
    eng::SceneItem* item = game.Item(id);
    return item ? eng::FindFriend(*item, name) : nullptr;
  }
  eng::Task* TaskOf(const std::string& id, const std::string& flow, const std::string& task) {
    eng::Friend* f = Flow(id, flow);
    return f ? f->FindTask(task) : nullptr;
  }
  bool RunToEnd(eng::Friend* flow) {
    if (!flow) return false;
    game.Run(flow);
    return game.RunUntilEnded(flow, kSlack) >= 0;
  }
  bool Logged(std::string_view part) const {
    for (const std::string& line : game.Log())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  static rt::PlayerServices Services(rt::Storage& storage) {
    rt::PlayerServices s;
    s.TheStorage = &storage;
    return s;
  }

  void Declare(eng::Engine& e, eng::GameScene& room) {
    auto flow = [&](const std::string& owner, const std::string& name) {
      eng::SceneItem* item = ClipGame::Declared(room, owner);
      return Chain{e, item ? eng::AddFriend(e, item, name) : nullptr};
    };
    // The puppet appears, and its flow then waits on an action that only the test adds.
    if (ClipGame::Declared(room, "MORDAG_KORVO")) {
      Chain appear = flow("MORDAG_KORVO", "APARECE");
      appear.Item("GOTOANDPLAY", "MORDAG_KORVO", "Aparece");
      appear.Add("WAIT_FOR_ACTION", "", "SIGUE_MORDAG")->EditEffect().MaxWaitForActionFrames =
          1000000;
    }
    // The dragon room's shot at a tower, and the hiding of the arrows at its start.
    for (const char* arrow : {"FLECHA_TORRE2", "FLECHA_TORRE4"}) {
      if (!ClipGame::Declared(room, arrow)) continue;
      flow(arrow, "ESCONDE").Visible(arrow, false);
      Chain shot = flow(arrow, "DISPARO");
      shot.SetVariable("FLECHA_TORRE", std::string(arrow).substr(12));
      shot.Visible("FLECHA_TORRE<FLECHA_TORRE>", true);
      shot.Item("GOTOANDPLAY", "FLECHA_TORRE<FLECHA_TORRE>", "Dispara");
      shot.Visible("FLECHA_TORRE<FLECHA_TORRE>", false);
    }
  }

  rt::Player player_;

 public:
  ClipGame game;
};

// A game played and saved, then a second game over the same storage continued up to the
// frame of its load, with the segment ends of the load noted.
class PropSave : public testing::Test {
 protected:
  void SaveAndContinue(const std::function<void(SavedGame&)>& play) {
    {
      SavedGame first(storage_);
      ASSERT_TRUE(first.Ready()) << first.game.Error();
      ASSERT_TRUE(first.Start());
      play(first);
      if (HasFatalFailure()) return;
      saved_ = first.Save();
      ASSERT_FALSE(saved_.empty());
    }
    continued_ = std::make_unique<SavedGame>(storage_);
    ASSERT_TRUE(continued_->Ready());
    ends_ = std::make_unique<LoadingEnds>(continued_->game.Player);
    ASSERT_TRUE(continued_->Continue());
  }
  // Where the continued game, saved again, differs from what was saved ("" for nowhere).
  std::string SavedBackDifference() {
    if (eng::SaveGame(continued_->game.Engine, eng::Engine::PlayerName) != eng::kSaved)
      return "the save failed";
    return eng::test::FirstDifference(eng::ReadSlotFile(continued_->game.Engine), saved_);
  }

  rt::MemoryStorage storage_;
  std::string saved_;
  std::unique_ptr<SavedGame> continued_;
  std::unique_ptr<LoadingEnds> ends_;  // goes before the game it watches
};

// ---------------------------------------------------------------- the puppet

// Where the end of "Aparece" leaves the four-segment graph: stopped on 127, the figure's
// mouth on its first frame and stopped.
void ExpectStoppedOn127WithTheMouthClosed(rt::Clip& puppet) {
  EXPECT_EQ(puppet.CurrentFrame(), 127);
  EXPECT_FALSE(puppet.IsPlaying());
  rt::Node* mouth = puppet.FindPath("mcMordag.mcBoca");
  ASSERT_TRUE(mouth && mouth->AsClip());
  EXPECT_EQ(mouth->AsClip()->CurrentFrame(), 1);
  EXPECT_FALSE(mouth->AsClip()->IsPlaying());
}

// The antechamber's puppet has appeared: "Aparece" ended on frame 127, which stopped the
// graph, closed the mouth and finished the play, and the flow waits on. The restore sends
// the graph to 127 again, whose end acts also while loading: it stops the graph and closes
// the mouth, and meets `NullTask` alone, so the finished play is not finished again and the
// waiting task still waits; the slot saves back byte for byte.
TEST_F(PropSave, ARestoreThatLandsThePuppetOn127StopsItAndLeavesTheRestoredTasksAsSaved) {
  SaveAndContinue([](SavedGame& g) {
    ASSERT_TRUE(g.game.GoToRoom("CUARTO_PREVIO_KORVO"));
    eng::Friend* flow = g.Flow("MORDAG_KORVO", "APARECE");
    ASSERT_NE(flow, nullptr);
    eng::Task* play = flow->FindTask("X1");
    eng::Task* wait = flow->FindTask("X2");
    g.game.Run(flow);
    for (int k = 0; k < kSlack && wait->State != 10; ++k) g.game.Frame();
    ASSERT_EQ(play->State, 3);
    ASSERT_EQ(wait->State, 10);
    rt::Clip* puppet = g.Graph("MORDAG_KORVO");
    ASSERT_EQ(puppet->CurrentFrame(), 127);
    ASSERT_EQ(puppet->GetProp("Task").As<eng::Task>(), play);
  });
  ASSERT_FALSE(HasFatalFailure());
  SavedGame& g = *continued_;
  EXPECT_EQ(g.game.Engine.GameState, eng::Engine::GAME_PAUSED);
  rt::Clip* puppet = g.Graph("MORDAG_KORVO");
  ASSERT_NE(puppet, nullptr);
  ExpectStoppedOn127WithTheMouthClosed(*puppet);

  // Frame 127 acted during the load, with only `NullTask` linked; the link came back after.
  int landed = 0;
  for (const LoadingEnds::End& end : ends_->Ends) {
    if (end.Clip != puppet) continue;
    ++landed;
    EXPECT_EQ(end.Frame, 127);
    EXPECT_EQ(end.Linked, g.game.Engine.NullTask);
  }
  EXPECT_EQ(landed, 1);
  eng::Task* play = g.TaskOf("MORDAG_KORVO", "APARECE", "X1");
  eng::Task* wait = g.TaskOf("MORDAG_KORVO", "APARECE", "X2");
  ASSERT_TRUE(play && wait);
  EXPECT_EQ(puppet->GetProp("Task").As<eng::Task>(), play);
  EXPECT_EQ(play->State, 3);
  EXPECT_EQ(wait->State, 10);
  EXPECT_FALSE(g.Logged(kTaskEnd));
  EXPECT_EQ(SavedBackDifference(), "");

  // The game plays on from there: the puppet stays, and the flow goes on when its action
  // comes.
  ASSERT_TRUE(g.Resume());
  eng::AddAction(g.game.Engine, "SIGUE_MORDAG");
  EXPECT_GE(g.game.RunUntilEnded(g.Flow("MORDAG_KORVO", "APARECE"), kSlack), 0);
  EXPECT_EQ(puppet->CurrentFrame(), 127);
  EXPECT_FALSE(puppet->IsPlaying());
}

// Saved while "Aparece" plays: the load stops the graph on its saved frame, and the resume
// plays it on from there to 127, which stops it, closes the mouth and finishes the play
// restored with it, so the flow goes on to its wait.
TEST_F(PropSave, APuppetSavedMidPlayResumesAndEndsTheRestoredPlayOn127) {
  static constexpr int kSavedFrame = 90;
  SaveAndContinue([](SavedGame& g) {
    ASSERT_TRUE(g.game.GoToRoom("CUARTO_PREVIO_KORVO"));
    eng::Friend* flow = g.Flow("MORDAG_KORVO", "APARECE");
    ASSERT_NE(flow, nullptr);
    g.game.Run(flow);
    rt::Clip* puppet = g.Graph("MORDAG_KORVO");
    for (int k = 0; k < kSlack && puppet->CurrentFrame() != kSavedFrame; ++k) g.game.Frame();
    ASSERT_EQ(puppet->CurrentFrame(), kSavedFrame);
    ASSERT_TRUE(puppet->IsPlaying());
    ASSERT_EQ(flow->FindTask("X1")->State, 1);
  });
  ASSERT_FALSE(HasFatalFailure());
  SavedGame& g = *continued_;
  rt::Clip* puppet = g.Graph("MORDAG_KORVO");
  ASSERT_NE(puppet, nullptr);
  EXPECT_EQ(puppet->CurrentFrame(), kSavedFrame);
  EXPECT_FALSE(puppet->IsPlaying());
  eng::Task* play = g.TaskOf("MORDAG_KORVO", "APARECE", "X1");
  eng::Task* wait = g.TaskOf("MORDAG_KORVO", "APARECE", "X2");
  ASSERT_TRUE(play && wait);
  EXPECT_EQ(play->State, 1);
  EXPECT_EQ(puppet->GetProp("Task").As<eng::Task>(), play);
  EXPECT_EQ(SavedBackDifference(), "");

  ASSERT_TRUE(g.Resume());
  EXPECT_TRUE(puppet->IsPlaying());
  for (int k = 0; k < kSlack && wait->State != 10; ++k) g.game.Frame();
  EXPECT_EQ(play->State, 3);
  EXPECT_EQ(wait->State, 10);
  EXPECT_FALSE(g.Logged("waits for the clip")) << "the play ended on its segment end";
  ExpectStoppedOn127WithTheMouthClosed(*puppet);
}

// ---------------------------------------------------------------- the arrows

// The dragon room's arrows at rest: the second tower's arrow after its shot (on its last
// frame, hidden), the fourth's hidden before any shot (on frame 1), the dragon's shown. Each
// comes back on its frame with its visibility; no arrow's segment end acts during the load,
// so the shot's play is not finished again, and nothing is finished after it either.
TEST_F(PropSave, ASaveAndLoadWithArrowsAtRestBringsBackTheirFramesAndVisibilityAndFinishesNothing) {
  struct Arrow {
    const char* Id;
    int Frame;
    bool Shown;
  };
  const std::vector<Arrow> arrows = {
      {"FLECHA_TORRE2", 13, false}, {"FLECHA_TORRE4", 1, false}, {"FLECHA_DRAGON", 1, true}};
  SaveAndContinue([&arrows](SavedGame& g) {
    ASSERT_TRUE(g.game.GoToRoom("CUARTO_PREVIO_DRAGON"));
    ASSERT_TRUE(g.RunToEnd(g.Flow("FLECHA_TORRE4", "ESCONDE")));
    ASSERT_TRUE(g.RunToEnd(g.Flow("FLECHA_TORRE2", "ESCONDE")));
    ASSERT_TRUE(g.RunToEnd(g.Flow("FLECHA_TORRE2", "DISPARO")));
    for (int k = 0; k < 5; ++k) g.game.Frame();
    for (const Arrow& a : arrows) {
      SCOPED_TRACE(a.Id);
      ASSERT_EQ(g.Graph(a.Id)->CurrentFrame(), a.Frame);
      ASSERT_FALSE(g.Graph(a.Id)->IsPlaying());
      ASSERT_EQ(g.game.Item(a.Id)->mc->Visible, a.Shown);
    }
  });
  ASSERT_FALSE(HasFatalFailure());
  SavedGame& g = *continued_;
  auto check = [&](const char* when) {
    for (const Arrow& a : arrows) {
      SCOPED_TRACE(std::string(a.Id) + " " + when);
      rt::Clip* graph = g.Graph(a.Id);
      ASSERT_NE(graph, nullptr);
      EXPECT_EQ(graph->CurrentFrame(), a.Frame);
      EXPECT_FALSE(graph->IsPlaying());
      EXPECT_EQ(g.game.Item(a.Id)->mc->Visible, a.Shown);
      for (const LoadingEnds::End& end : ends_->Ends)
        EXPECT_NE(end.Clip, graph) << "a segment end acted on frame " << end.Frame;
    }
  };
  check("after the load");
  eng::Task* fly = g.TaskOf("FLECHA_TORRE2", "DISPARO", "X3");
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(g.Graph("FLECHA_TORRE2")->GetProp("Task").As<eng::Task>(), fly);
  // The shot's flow had ended, so the save holds none of its tasks: its play comes back as
  // the room declared it, still linked to the arrow, and nothing finishes it.
  EXPECT_EQ(g.Flow("FLECHA_TORRE2", "DISPARO")->State, 0);
  EXPECT_EQ(fly->State, 0);
  EXPECT_EQ(SavedBackDifference(), "");

  ASSERT_TRUE(g.Resume());
  for (int k = 0; k < 30; ++k) g.game.Frame();
  check("as the game plays on");
  EXPECT_EQ(fly->State, 0);
  EXPECT_FALSE(g.Logged(kTaskEnd));
}

}  // namespace
}  // namespace clips
