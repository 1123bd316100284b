// The shipped character and prop clips played by the engine in the clip fixture game, class by
// class and label by label: a waiting play ends on the first segment end after its label with the
// clip resting there, a play without waiting lets its flow go on and still stops there, a
// still rests with `NullTask` linked, walk loops replay while walking and not after; and the
// cases around them: wrapping to frame 1, a double end, an end delay, a saved game being
// restored, clips that no item owns, and a broken character file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "flow/friend.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/terrain_click.h"
#include "tests/clips/fixture/clip_game.h"
#include "tools/check/clip_rules.h"

namespace clips {
namespace {

namespace fs = std::filesystem;

// Enough frames for the longest segment of the art and the flow's end after it.
constexpr int kSlack = 40;

// The classes that the fixture places: every character, every prop graph that an object
// shows and every room clip (not the figure inside the puppet, nor a graph no room places).
std::vector<std::string> Classes(bool playedOnly = false) {
  std::vector<std::string> out;
  for (const ClipRow& r : LoadClipTable().Rows) {
    const bool placed = r.IsCharacter() || r.IsRoomClip() || (r.IsGraph() && !r.Objects.empty());
    if (placed && (!playedOnly || !r.PlayedLabels().empty())) out.push_back(r.Class);
  }
  return out;
}

std::string CaseName(const testing::TestParamInfo<std::string>& info) {
  return info.param;
}

// The game in the room of one class, that class's character made current when the rooms
// reach it as the current character.
class ClassInItsRoom : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Ready()) << game_.Error();
    ASSERT_TRUE(game_.ArtErrors().empty()) << game_.ArtErrors().front().Text();
    ASSERT_TRUE(game_.Start());
    row_ = game_.Table.Find(GetParam());
    ASSERT_NE(row_, nullptr);
    ASSERT_TRUE(game_.GoToRoom(RoomOfClass(GetParam())));
    if (eng::Friend* activate = game_.Flow(GetParam(), kActivateFlow)) {
      game_.Run(activate);
      ASSERT_GE(game_.RunUntilEnded(activate, kSlack), 0);
    }
    item_ = game_.ItemOfClass(GetParam());
    ASSERT_TRUE(item_ || row_->IsRoomClip());
    clip_ = game_.ClipOfClass(GetParam());
    ASSERT_NE(clip_, nullptr);
    symbol_ = clip_->GetSymbol();
  }

  // Runs one of the class's flows to its end, and a frame more; the flow, or null.
  eng::Friend* RunFlow(const std::string& flowName) {
    eng::Friend* flow = game_.Flow(GetParam(), flowName);
    if (!flow) return nullptr;
    game_.Run(flow);
    if (game_.RunUntilEnded(flow, kSlack) < 0) return nullptr;
    game_.Frame();
    return flow;
  }

  // What a clip holds after a task played or showed it: an `ITEM` task that shows a still
  // links `NullTask`; a `MOVIE` task that waited empties the link as it finishes, a still
  // one stays linked.
  eng::Task* LinkAfter(eng::Task* task, bool still) const {
    if (!row_->IsRoomClip()) return still ? game_.Engine.NullTask : task;
    return still ? task : nullptr;
  }

  // Runs a flow whose last task plays `label` with `WAIT`: the task performs with the clip
  // on the label, ends when the clip enters the first segment end after it, and the clip
  // rests there holding the task.
  void ExpectPlaysToItsEnd(const std::string& flowName, const std::string& label) {
    SCOPED_TRACE(flowName);
    eng::Friend* flow = game_.Flow(GetParam(), flowName);
    ASSERT_NE(flow, nullptr);
    eng::Task* task = flow->Tasks.back();
    const int start = symbol_->FrameOfLabel(label);
    const check::Segment seg = check::SegmentFrom(*symbol_, start);
    ASSERT_EQ(seg.Fault, "");
    game_.Run(flow);
    int frames = 0;
    while (task->State != 1 && frames++ < kSlack) game_.Frame();
    ASSERT_EQ(task->State, 1) << "the play did not start";
    EXPECT_EQ(clip_->CurrentFrame(), start);
    int played = 0;
    while (task->State == 1 && played++ < seg.End - start + kSlack) game_.Frame();
    EXPECT_EQ(played, seg.End - start) << "frames from the label to the task's end";
    EXPECT_EQ(clip_->CurrentFrame(), seg.End);
    ASSERT_GE(game_.RunUntilEnded(flow, kSlack), 0);
    EXPECT_EQ(task->State, 3);
    EXPECT_EQ(clip_->CurrentFrame(), seg.End) << "the clip rests on its segment end";
    EXPECT_FALSE(clip_->IsPlaying());
    EXPECT_EQ(clip_->GetProp("Task").As<eng::Task>(), LinkAfter(task, false));
  }

  ClipGame game_;
  const ClipRow* row_ = nullptr;
  eng::SceneItem* item_ = nullptr;
  rt::Clip* clip_ = nullptr;
  const rt::Symbol* symbol_ = nullptr;
};

TEST_P(ClassInItsRoom, EveryLabelPlayedToAnEndEndsOnTheFirstSegmentEndAfterIt) {
  for (const std::string& label : row_->Played)
    for (const ClipRow::Expansion& x : row_->Expansions(label))
      ExpectPlaysToItsEnd(
          x.Value.empty() ? PlayFlow(label, false) : VariablePlayFlow(label, x.Value), x.Label);
  for (const std::string& label : row_->PlayedAsCurrent)
    ExpectPlaysToItsEnd(PlayFlow(label, true), label);
}

// The classes that the rooms play labels on.
class ClassThatPlays : public ClassInItsRoom {};

TEST_P(ClassThatPlays, APlayWithoutWaitingLetsTheFlowGoOnAndStillStopsOnItsEnd) {
  eng::Friend* flow = game_.Flow(GetParam(), kNoWaitFlow);
  ASSERT_NE(flow, nullptr);
  eng::Task* task = flow->Tasks.back();
  const std::string label = task->Label;
  const check::Segment seg = check::SegmentFrom(*symbol_, symbol_->FrameOfLabel(label));
  game_.Run(flow);
  ASSERT_GE(game_.RunUntilEnded(flow, kSlack), 0);
  EXPECT_EQ(task->State, 3);
  // (A segment of a frame or two may end in the frames the flow takes to end.)
  if (seg.End - symbol_->FrameOfLabel(label) > 2) {
    EXPECT_LT(clip_->CurrentFrame(), seg.End) << "the flow ended before the segment did";
    EXPECT_TRUE(clip_->IsPlaying());
  }
  for (int k = 0; k < seg.End + kSlack && clip_->IsPlaying(); ++k) game_.Frame();
  EXPECT_EQ(clip_->CurrentFrame(), seg.End);
  EXPECT_FALSE(clip_->IsPlaying());
}

TEST_P(ClassInItsRoom, EveryStillRestsOnItsLabelWithNullTaskLinked) {
  auto still = [&](const std::string& flowName, const std::string& label) {
    SCOPED_TRACE(flowName);
    eng::Friend* flow = RunFlow(flowName);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(clip_->CurrentFrame(), symbol_->FrameOfLabel(label));
    EXPECT_FALSE(clip_->IsPlaying());
    EXPECT_EQ(clip_->GetProp("Task").As<eng::Task>(), LinkAfter(flow->Tasks.back(), true));
  };
  for (const std::string& label : row_->Still)
    for (const ClipRow::Expansion& x : row_->Expansions(label))
      still(x.Value.empty() ? StillFlow(label, false) : VariablePlayFlow(label, x.Value), x.Label);
  for (const std::string& label : row_->StillAsCurrent) still(StillFlow(label, true), label);
}

// A graph label set with `CHANGE_GRAPH` rests on its frame; a label of the object clip
// shown by a `MOVIE` task moves the object clip and leaves the graph where it was.
TEST_P(ClassInItsRoom, GraphLabelsAndObjectLabelsRestWhereTheyStand) {
  for (const std::string& label : row_->GraphLabels()) {
    SCOPED_TRACE(label);
    ASSERT_NE(RunFlow(GraphFlow(label)), nullptr);
    EXPECT_EQ(clip_->CurrentFrame(), symbol_->FrameOfLabel(label));
    EXPECT_FALSE(clip_->IsPlaying());
  }
  for (const std::string& label : row_->ObjectStill) {
    SCOPED_TRACE(label);
    rt::Clip* object = item_ && item_->mc ? item_->mc->AsClip() : nullptr;
    ASSERT_NE(object, nullptr);
    const int graphFrame = clip_->CurrentFrame();
    ASSERT_NE(RunFlow(ObjectStillFlow(label)), nullptr);
    EXPECT_EQ(object->CurrentFrame(), object->FrameOfLabel(label));
    EXPECT_EQ(clip_->CurrentFrame(), graphFrame);
  }
}

// A segment that no task plays, run with only `NullTask` linked, finishes nothing: the clip
// plays on through its end frame.
TEST_P(ClassInItsRoom, SegmentsThatNoTaskPlaysFinishNothing) {
  for (int end : row_->UnplayedEnds) {
    SCOPED_TRACE("the end of frame " + std::to_string(end));
    int from = 2;
    for (const auto& [other, calls] : row_->SegmentEnds)
      if (other < end) from = other + 1;
    ASSERT_EQ(clip_->GetProp("Task").As<eng::Task>(), game_.Engine.NullTask);
    const size_t logged = game_.Log().size();
    clip_->GotoAndPlay(from);
    for (int k = from; k < end; ++k) game_.Frame();
    ASSERT_EQ(clip_->CurrentFrame(), end);
    if (row_->StopEnds.count(end) == 0) {
      EXPECT_TRUE(clip_->IsPlaying());
    }
    for (size_t k = logged; k < game_.Log().size(); ++k)
      EXPECT_FALSE(game_.Log()[k].starts_with("---Finaliza")) << game_.Log()[k];
    clip_->Stop();
  }
}

TEST_P(ClassInItsRoom, EachWalkLoopReplaysWhileTheCharacterWalksAndNotAfter) {
  if (row_->WalkLoopEnds.empty()) return;
  eng::MovieCharacter* walker = item_->MovieCharacter;
  ASSERT_NE(walker, nullptr);
  for (const auto& [end, direction] : row_->WalkLoopEnds) {
    SCOPED_TRACE("Walk_" + direction);
    const int first = symbol_->FrameOfLabel("Walk_" + direction);
    ASSERT_GT(first, 0);
    walker->swWalking = true;
    clip_->GotoAndPlay("Walk_" + direction);
    for (int k = first; k < end; ++k) game_.Frame();
    EXPECT_EQ(clip_->CurrentFrame(), first) << "the loop end replays the loop";
    EXPECT_TRUE(clip_->IsPlaying());
    walker->swWalking = false;
    clip_->GotoAndPlay("Walk_" + direction);
    for (int k = first; k < end; ++k) game_.Frame();
    EXPECT_EQ(clip_->CurrentFrame(), end);
    game_.Frame();
    EXPECT_EQ(clip_->CurrentFrame(), end < clip_->TotalFrames() ? end + 1 : 1)
        << "a walk that stopped runs on past the loop";
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, ClassInItsRoom, testing::ValuesIn(Classes()), CaseName);
INSTANTIATE_TEST_SUITE_P(Clips, ClassThatPlays, testing::ValuesIn(Classes(true)), CaseName);

// ---------------------------------------------------------------- single cases

class FixtureGame : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Ready()) << game_.Error();
    ASSERT_TRUE(game_.Start());
  }
  rt::Clip* ClipOf(const char* cls) {
    eng::SceneItem* item = game_.ItemOfClass(cls);
    return item && item->mc ? item->mc->AsClip() : nullptr;
  }
  int Finishes(const std::string& id) const {
    int n = 0;
    for (const std::string& line : game_.Log()) n += line == "---Finaliza la Tarea : " + id;
    return n;
  }
  ClipGame game_;
};

// The real walk step picks the spider's loop by its walk alias.
TEST_F(FixtureGame, TheSpiderWalksInTheLoopOfItsWalkAlias) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_ARANA"));
  eng::SceneItem* spider = game_.ItemOfClass("mcArana_385");
  rt::Clip* clip = ClipOf("mcArana_385");
  ASSERT_TRUE(spider && clip);
  eng::ChangeCharacter(game_.Engine, *spider->Scene, spider->ID, true);
  // The loop end replays the loop in the frame it is entered, so the walk shows the loop's
  // other frames, over and over.
  auto walk = [&](const char* alias, double x, std::set<int> shown) {
    SCOPED_TRACE(std::string("alias \"") + alias + "\"");
    eng::Friend* set = game_.Flow("mcArana_385", AliasFlow(alias));
    ASSERT_NE(set, nullptr);
    game_.Run(set);
    ASSERT_GE(game_.RunUntilEnded(set, kSlack), 0);
    ASSERT_TRUE(eng::ProcessTerrainClick(game_.Engine, x, 350));
    std::set<int> frames;
    int replays = 0, last = 0;
    for (int k = 0; k < 400; ++k) {
      game_.Frame();
      if (!spider->MovieCharacter->swWalking) break;
      frames.insert(clip->CurrentFrame());
      replays += clip->CurrentFrame() < last;
      last = clip->CurrentFrame();
    }
    EXPECT_FALSE(spider->MovieCharacter->swWalking);
    EXPECT_EQ(frames, shown);
    EXPECT_GT(replays, 2);
  };
  walk("Korvo", 560, {11, 12, 13});  // the loop that ends on frame 14
  walk("", 250, {2, 3, 4});          // the loop that ends on frame 5
}

// Both clips hold `NullTask` since their items were made; each plays from its last frame.
TEST_F(FixtureGame, TheProtagonistStopsWrappingToFrameOneTheStudentPlaysThroughWhenLinked) {
  auto wrap = [&](const char* cls, int frame, bool playing) {
    SCOPED_TRACE(cls);
    rt::Clip* clip = ClipOf(cls);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetProp("Task").As<eng::Task>(), game_.Engine.NullTask);
    clip->GotoAndPlay(clip->TotalFrames());
    game_.Frame();
    game_.Frame();
    EXPECT_EQ(clip->CurrentFrame(), frame);
    EXPECT_EQ(clip->IsPlaying(), playing);
  };
  wrap("mcKorvo_605", 1, false);
  ASSERT_TRUE(game_.GoToRoom("CUARTO_DORMITORIO"));
  wrap("mcEstudiante_1284", 2, true);
}

// The fixture's start set-up: the gangster stands in its start pose "Poste", and the body
// parts show by their conditions, none of whose actions is set at start.
TEST_F(FixtureGame, StartPosesAndBodyPartsShowAsTheStartSetUpGivesThem) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_KORVO"));
  rt::Clip* gangster = ClipOf("mcGangster_679");
  ASSERT_NE(gangster, nullptr);
  EXPECT_EQ(gangster->JumpLabel(), "Poste");
  EXPECT_EQ(gangster->CurrentFrame(), gangster->FrameOfLabel("Poste"));
  rt::Node* korvo = game_.Player.Root()->FindPath("mcCuartoBarbero.mcKorvo");
  ASSERT_NE(korvo, nullptr);
  for (const auto& [path, shown] :
       std::vector<std::pair<const char*, bool>>{{"mcCabeza.mcPeloNormal", true},
                                                 {"mcCabeza.mcPeloTrinche", false},
                                                 {"mcCabeza.mcMascara", false},
                                                 {"mcCabeza.mcGorra", false},
                                                 {"mcPlaca", false}}) {
    rt::Node* part = korvo->FindPath(path);
    ASSERT_NE(part, nullptr) << path;
    EXPECT_EQ(part->Visible, shown) << path;
  }
}

// "Ata1" ends on frame 45, which ends its segment twice: the second call repeats the end.
TEST_F(FixtureGame, ADoubleEndEndsItsTaskAndTheSecondCallRepeatsTheEnd) {
  rt::Clip* chair = ClipOf("mcSillaBarbero_1155");
  eng::Friend* flow = game_.Flow("mcSillaBarbero_1155", PlayFlow("Ata1", false));
  ASSERT_TRUE(chair && flow);
  ASSERT_EQ(check::SegmentFrom(*chair->GetSymbol(), chair->FrameOfLabel("Ata1")).EndCalls, 2);
  game_.Run(flow);
  for (int k = 0; k < 200 && chair->CurrentFrame() != 45; ++k) game_.Frame();
  EXPECT_EQ(Finishes("T1"), 2);
  ASSERT_GE(game_.RunUntilEnded(flow, kSlack), 0);
  EXPECT_EQ(flow->Tasks.back()->State, 3);
  EXPECT_EQ(chair->CurrentFrame(), 45);
  EXPECT_FALSE(chair->IsPlaying());
}

// "ImanJala" waits 25 frames after its segment end, which stands alone on its frame.
TEST_F(FixtureGame, TheBarbersDelayedPlayWaitsItsEndDelay) {
  rt::Clip* barber = ClipOf("mcBarbero_1119");
  eng::Friend* flow = game_.Flow("mcBarbero_1119", PlayFlow("ImanJala", false));
  ASSERT_TRUE(barber && flow);
  const check::Segment seg =
      check::SegmentFrom(*barber->GetSymbol(), barber->FrameOfLabel("ImanJala"));
  ASSERT_EQ(seg.EndCalls, 1);
  eng::Task* task = flow->Tasks.back();
  ASSERT_EQ(task->EndDelay, 25);
  game_.Run(flow);
  for (int k = 0; k < 200 && barber->CurrentFrame() != seg.End; ++k) game_.Frame();
  ASSERT_EQ(barber->CurrentFrame(), seg.End);
  int waited = 0;
  while (task->State != 3 && waited++ < 100) game_.Frame();
  EXPECT_GE(waited, 25);
  EXPECT_LT(waited, 100);
  EXPECT_EQ(barber->CurrentFrame(), seg.End);
}

// While a saved game is restored, jumps onto segment ends and walk-loop ends change no
// task and no walk, and a jump onto frame 1 does not stop the clip.
TEST_F(FixtureGame, WhileLoadingJumpsOntoEndsChangeNoTaskAndNoWalk) {
  rt::Clip* barber = ClipOf("mcBarbero_1119");
  eng::SceneItem* item = game_.ItemOfClass("mcBarbero_1119");
  eng::Friend* flow = game_.Flow("mcBarbero_1119", PlayFlow("Salta", false));
  ASSERT_TRUE(barber && item && flow);
  eng::Task* task = flow->Tasks.back();
  game_.Run(flow);
  for (int k = 0; k < 5; ++k) game_.Frame();
  ASSERT_EQ(task->State, 1);
  game_.Engine.LoadingGame = true;
  barber->GotoAndStop(83);  // "Salta" ends here, twice
  EXPECT_EQ(task->State, 1);
  item->MovieCharacter->swWalking = true;
  barber->GotoAndStop(15);  // the walk loop's end
  EXPECT_EQ(barber->CurrentFrame(), 15);
  barber->GotoAndPlay(1);
  EXPECT_TRUE(barber->IsPlaying());
  item->MovieCharacter->swWalking = false;
  game_.Engine.LoadingGame = false;
  barber->GotoAndStop(83);
  EXPECT_NE(task->State, 1);
  EXPECT_GE(game_.RunUntilEnded(flow, kSlack), 0);
}

// A segment end on a clip that holds no task, and a walk-loop end on a clip that no item
// owns, do nothing: the clip plays on.
TEST_F(FixtureGame, ASegmentEndWithoutTaskAndAWalkLoopEndWithoutParentDoNothing) {
  auto loose = game_.Player.CreateClip("mcBarbero_1119", "mcSuelto");
  ASSERT_NE(loose, nullptr);
  game_.Player.Root()->AddChild(loose);
  const size_t logged = game_.Log().size();
  loose->GotoAndPlay("EntraVentana");
  for (int k = loose->CurrentFrame(); k <= 34; ++k) game_.Frame();
  EXPECT_EQ(loose->CurrentFrame(), 35) << "the double end of frame 34 finished nothing";
  EXPECT_TRUE(loose->IsPlaying());
  loose->GotoAndPlay("Walk_Front");
  for (int k = loose->CurrentFrame(); k <= 15; ++k) game_.Frame();
  EXPECT_EQ(loose->CurrentFrame(), 16) << "the loop end replayed nothing; frame 16 stops it";
  EXPECT_FALSE(loose->IsPlaying());
  EXPECT_EQ(game_.Log().size(), logged);
}

// A character file with a broken field: the class is reported with its file, symbol and
// field and left out, the room's object gets no clip, and the game plays on.
TEST(ClipArt, ABrokenCharacterFileLeavesItsClassOutAndTheGamePlaysOn) {
  const std::string dir = BrokenArtFolder("clips_broken", "character_raton.json",
                                          "\"class\": \"mcRaton_1144\", \"frames\": 75",
                                          "\"class\": \"mcRaton_1144\", \"frames\": \"setenta\"");
  ASSERT_FALSE(dir.empty());
  ClipGame game(dir);
  fs::remove_all(dir);
  ASSERT_TRUE(game.Ready()) << game.Error();
  ASSERT_GE(game.ArtErrors().size(), 1u);
  const rt::ArtError& error = game.ArtErrors().front();
  EXPECT_EQ(error.File, "character_raton.json");
  EXPECT_EQ(error.Symbol, "mcRaton_1144");
  EXPECT_EQ(error.Field, "frames");
  // Beyond it, only the rooms that place the class report it missing.
  for (size_t k = 1; k < game.ArtErrors().size(); ++k)
    EXPECT_NE(game.ArtErrors()[k].Message.find("no symbol \"mcRaton_1144\""), std::string::npos)
        << game.ArtErrors()[k].Text();
  EXPECT_EQ(game.Player.FindSymbol("mcRaton_1144"), nullptr);
  ASSERT_TRUE(game.Start());
  EXPECT_TRUE(game.LoggedStart("FATAL ERROR: NO EXISTE EL MOVIE:mcRaton "));
  eng::SceneItem* rodent = game.Item("RATON_CUARTO_BARBERO");
  ASSERT_NE(rodent, nullptr);
  EXPECT_EQ(rodent->mc, nullptr);
  eng::Friend* barber = game.Flow("mcBarbero_1119", PlayFlow("Salta", false));
  game.Run(barber);
  EXPECT_GE(game.RunUntilEnded(barber, 100), 0);
}

}  // namespace
}  // namespace clips
