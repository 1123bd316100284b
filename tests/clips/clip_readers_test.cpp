// The scripted player's clip readers and segment trace on the clip fixture game: the pose
// a character was sent to among the labels of its frame, its head's expression, the clips'
// links and owners, the label and frame an object's tasks act on, and one trace line per
// task that a segment end finishes.
#include "tools/script/clip_readers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "flow/friend.h"
#include "flow/task.h"
#include "tests/clips/fixture/clip_game.h"
#include "tools/script/engine_readers.h"

namespace rt {
namespace {

struct ReadGame {
  HeadlessHost host;
  clips::ClipGame game{host.GetPlayer()};
  ScriptPlayer script{host};
  std::ostringstream trace, errors;
  std::unique_ptr<ClipTrace> clipTrace;

  ReadGame() {
    AddEngineReaders(script, game.Engine);
    AddClipReaders(script, game.Engine);
    clipTrace = TraceClips(script, game.Engine);
    script.SetTrace(&trace);
    started = game.Start();
  }
  // Each line must hold; the failing line and its reason otherwise.
  std::string Expect(const std::string& lines) {
    errors.str("");
    return script.RunText(lines, "readers", errors) == 0 ? "" : errors.str();
  }
  bool started = false;
};

TEST(ClipReaders, PoseExpressionLinkOwnerAndTheObjectsLabelAndFrame) {
  ReadGame r;
  ASSERT_TRUE(r.started);
  // Frame 1 carries the three stand labels: the pose is the one the stand pose chose.
  EXPECT_EQ(r.Expect("expect frame mcCuartoBarbero.mcBarbero == 1\n"
                     "expect pose mcBarbero == Stand_Front\n"
                     "expect expression mcBarbero == Normal\n"
                     "expect link mcCuartoBarbero.mcBarbero == NullTask\n"
                     "expect owner mcCuartoBarbero.mcBarbero == BARBERO_CUARTO_BARBERO\n"
                     "expect owner mcCuartoBarbero.mcBarbero.mcGraph == BARBERO_CUARTO_BARBERO\n"
                     "expect owner mcCuartoBarbero.mcSuelo == \"\"\n"
                     "expect link mcCuartoBarbero.mcSuelo == \"\"\n"
                     "expect itemlabel BARBERO_CUARTO_BARBERO == Stand_Front\n"
                     "expect itemlabel CURRENT_CHARACTER == Stand_Front\n"
                     "expect itemframe SALIDA_CUARTO_BARBERO == 1\n"),
            "");

  r.game.Run(r.game.Flow("mcBarbero_1119", clips::PlayFlow("Salta", false)));
  EXPECT_EQ(r.Expect("until frame mcCuartoBarbero.mcBarbero == 70 60\n"
                     "expect pose mcBarbero == Salta\n"
                     "expect link mcCuartoBarbero.mcBarbero == T1\n"
                     "until playing mcCuartoBarbero.mcBarbero == false 60\n"
                     "expect itemframe BARBERO_CUARTO_BARBERO == 83\n"
                     "expect itemlabel BARBERO_CUARTO_BARBERO == Salta\n"
                     "expect pose mcBarbero == Salta\n"
                     "expect link mcCuartoBarbero.mcBarbero == T1\n"),
            "");
  // The head's own label, after a jump.
  Clip* head =
      r.host.GetPlayer().Root()->FindPath("mcCuartoBarbero.mcSillaBarbero.mcCabeza")->AsClip();
  ASSERT_NE(head, nullptr);
  head->GotoAndStop("MiraAbajo");
  EXPECT_EQ(r.Expect("expect expression mcSillaBarbero == MiraAbajo\n"), "");

  // Names that name nothing fail the line.
  for (const char* line :
       {"expect pose mcNadie == x", "expect link mcCuartoBarbero.mcNadie == x",
        "expect owner mcNadie == x", "expect itemlabel NADIE == x", "expect itemframe NADIE == 1"})
    EXPECT_NE(r.Expect(line), "") << line;
}

// Frame 83 ends "Salta" twice: one trace line, when the first call finishes the task.
TEST(ClipReaders, TheTraceWritesEachSegmentEndThatFinishesARunningTask) {
  ReadGame r;
  ASSERT_TRUE(r.started);
  eng::Friend* flow = r.game.Flow("mcBarbero_1119", clips::PlayFlow("Salta", false));
  r.game.Run(flow);
  ASSERT_GE(r.game.RunUntilEnded(flow, 80), 0);
  // A play without waiting has ended before its segment does: its end is no trace.
  eng::Friend* noWait = r.game.Flow("mcRaton_1144", clips::kNoWaitFlow);
  r.game.Run(noWait);
  for (int k = 0; k < 60; ++k) r.game.Frame();
  std::string lines = r.trace.str();
  std::vector<std::string> segments;
  for (size_t at = lines.find(" segment "); at != std::string::npos;
       at = lines.find(" segment ", at + 1))
    segments.push_back(lines.substr(at + 1, lines.find('\n', at) - at - 1));
  EXPECT_EQ(segments, std::vector<std::string>{"segment mcBarbero 83 T1"}) << lines;
}

TEST(ClipReaders, AClipKeepsTheLabelItJumpedToUntilItJumpsToAnotherFrame) {
  Player player;
  Symbol s;
  s.ClassName = "mcPoses";
  s.TotalFrames = 4;
  s.Labels = {{"Stand_Front", 1}, {"Stand_Back", 1}, {"Anda", 2}};
  s.Actions.resize(4);
  player.AddSymbol(s);
  auto clip = player.CreateClip("mcPoses", "mcPoses");
  player.SetRoot(clip);
  EXPECT_EQ(clip->JumpLabel(), "");
  clip->GotoAndStop("Stand_Back");
  EXPECT_EQ(clip->JumpLabel(), "Stand_Back");
  clip->GotoAndStop(1);  // the same frame
  EXPECT_EQ(clip->JumpLabel(), "Stand_Back");
  clip->GotoAndPlay("Anda");
  player.Step();
  EXPECT_EQ(clip->CurrentFrame(), 3);
  EXPECT_EQ(clip->JumpLabel(), "Anda");  // playing on keeps it
  clip->GotoAndStop(1);
  EXPECT_EQ(clip->JumpLabel(), "");
}

}  // namespace
}  // namespace rt
