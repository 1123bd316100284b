// The sound task with the fake mixer: asynchronous and waited sounds, the stop by name,
// the stall watchdog, the game's pause, a sound without a channel and the library check
// of the rooms' sound names.
#include "flow/sound_task.h"

#include <gtest/gtest.h>

#include "engine/game_control.h"
#include "scene/game_scene.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;
using test::TaskSpec;

// A room whose prop "PROP1" plays a sound when tapped; the library holds "golpe"
// (100 ms), "sirena" (1 s) and "fondo" (the room's loop).
struct SoundGame {
  FlowGame g;
  Friend* flow = nullptr;

  explicit SoundGame(std::vector<TaskSpec> tasks, std::function<void(Friend&)> fields = {},
                     bool load = true)
      : g([this, tasks, fields](Engine& e, GameScene& scene) {
          flow = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", tasks);
          if (fields) fields(*flow);
        }) {
    g.w.root->AddChild(g.player.CreateClip("Blank", "mcGameLoader"));  // pauses are full
    for (auto [name, ms] : {std::pair{"golpe", 100.0}, {"sirena", 1000.0}, {"fondo", 5000.0}})
      g.player.Sound().Register(rt::MakeTone(name, ms, 440));
    if (!load) return;
    EXPECT_TRUE(g.Load());
    g.e.AudioDetected = true;
  }
  Task* T(const char* id) { return flow->FindTask(id); }
  void Frame(double ms = 40) {
    static_cast<rt::ManualClock&>(g.player.GetClock()).Advance(ms);
    g.Pass();
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  rt::FakeMixer& Mixer() { return static_cast<rt::FakeMixer&>(g.player.GetMixer()); }
  const rt::FakeMixer::Call& LastCall() { return Mixer().Calls().back(); }
};

std::function<void(Friend&)> Sound(const char* id, const char* name, int loops = 1) {
  return [=](Friend& f) {
    Task* t = f.FindTask(id);
    t->EditSound().SoundName = name;
    t->EditSound().Loops = loops;
  };
}

TEST(SoundTask, AnAsyncSoundFinishesAtOnceAndAStopByNameEndsItLater) {
  SoundGame s({{"S", "SOUND", "ASYNC", "START"}, {"N", "DUMMY", "", "S"}},
              Sound("S", "sirena", 500));
  s.g.Tap(s.flow);
  Task* play = s.T("S");
  EXPECT_EQ(play->State, 3);
  EXPECT_TRUE(play->PlayingSound);
  EXPECT_EQ(s.LastCall().ClassName, "sirena");
  EXPECT_EQ(s.LastCall().Plays, 500);
  EXPECT_EQ(s.g.e.SoundTask, play);
  s.Frames(3);
  EXPECT_EQ(s.flow->State, 0);  // the flow went on while the sound plays
  EXPECT_TRUE(play->PlayingSound);

  Task stop("STOP", "SOUND", "STOP", rt::Value(), s.flow);
  stop.EditSound().SoundName = "sirena";
  stop.Perform(s.g.e);
  EXPECT_EQ(s.LastCall().Op, "Halt");
  EXPECT_FALSE(play->PlayingSound);
  EXPECT_FALSE(play->Sound().SoundChannel);
  EXPECT_EQ(play->State, 3);
  EXPECT_EQ(stop.State, 3);

  // With no task playing it, a stop of the room's loop stops the ambient sound.
  PlayAmbientalSound(s.g.e, *s.g.e.curScene, std::string("fondo"), true);
  ASSERT_TRUE(s.g.e.PlayingSceneMusic);
  stop.EditSound().SoundName = "fondo";
  stop.Perform(s.g.e);
  EXPECT_FALSE(s.g.e.PlayingSceneMusic);
}

TEST(SoundTask, ASyncSoundHoldsItsFlowUntilItEndsEvenWhenUnheard) {
  for (bool effects : {true, false}) {
    SoundGame s({{"S", "SOUND", "SYNC", "START"}, {"N", "DUMMY", "", "S"}}, Sound("S", "golpe"));
    s.g.e.SoundEffectsEnabled = effects;
    s.g.Tap(s.flow);
    EXPECT_EQ(s.LastCall().Volume, effects ? 1 : 0);
    s.Frames(2);  // 80 of its 100 ms
    EXPECT_EQ(s.T("S")->State, 1) << effects;
    EXPECT_EQ(s.T("N")->State, 0) << effects;
    s.Frame();
    EXPECT_EQ(s.T("S")->State, 3) << effects;
    EXPECT_FALSE(s.T("S")->PlayingSound);
    EXPECT_EQ(s.T("N")->State, 3) << effects;  // released in the frame the sound ended
  }
}

TEST(SoundTask, TheWatchdogEndsAWaitedSoundFiftyOneChecksAfterItsChannelStopsMoving) {
  SoundGame s({{"S", "SOUND", "SYNC", "START"}}, Sound("S", "golpe"));
  s.g.Tap(s.flow);
  // The channel never reports its end; its position stops at the sound's length.
  s.Mixer().SetStalled(s.LastCall().Channel, true);
  Task* t = s.T("S");
  s.Frames(3);  // positions 40, 80, then 100 for good
  s.Frames(50);
  EXPECT_EQ(t->State, 1);
  EXPECT_EQ(t->Sound().StalledFrames, 50);
  EXPECT_FALSE(s.g.Logged("Terminamos sonido asincrono: S  a la fuerza"));
  s.Frame();
  EXPECT_EQ(t->State, 3);
  EXPECT_TRUE(s.g.Logged("Terminamos sonido asincrono: S  a la fuerza"));
  EXPECT_EQ(s.LastCall().Op, "Halt");
  EXPECT_FALSE(t->PlayingSound);
  EXPECT_FALSE(t->Sound().SoundChannel);
}

TEST(SoundTask, APauseKeepsAOncePlayedSoundWhereItStoodAndRestartsALoop) {
  struct Case {
    int Loops;
    double ResumedAt;
  } cases[] = {{1, 400}, {3, 0}};
  for (const Case& c : cases) {
    SoundGame s({{"S", "SOUND", "ASYNC", "START"}}, Sound("S", "sirena", c.Loops));
    s.g.Tap(s.flow);
    s.Frames(10);
    PauseGame(s.g.e);
    Task* t = s.T("S");
    EXPECT_DOUBLE_EQ(t->PlayingSoundPosition, 400) << c.Loops;
    EXPECT_FALSE(t->Sound().SoundChannel);
    RestartGame(s.g.e);
    ASSERT_TRUE(t->Sound().SoundChannel) << c.Loops;
    const rt::FakeMixer::Call* start = nullptr;
    for (const auto& call : s.Mixer().Calls())
      if (call.Op == "Start") start = &call;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->ClassName, "sirena");
    EXPECT_DOUBLE_EQ(start->StartMs, c.ResumedAt) << c.Loops;
    EXPECT_EQ(start->Plays, c.Loops);
  }
}

TEST(SoundTask, ASoundWithoutAChannelIsCriticalButTheGameGoesOn) {
  for (const char* sub : {"ASYNC", "SYNC"}) {
    SoundGame s({{"S", "SOUND", sub, "START"}, {"N", "DUMMY", "", "S"}}, Sound("S", "golpe"));
    s.Mixer().SetRefuseAll(true);
    s.g.Tap(s.flow);
    EXPECT_TRUE(s.g.Logged("CRITICAL ERROR: No se pudo lanzar el sonido: golpe")) << sub;
    EXPECT_EQ(s.T("S")->State, 3) << sub;
    EXPECT_FALSE(s.T("S")->PlayingSound) << sub;
    EXPECT_FALSE(s.g.e.GameOver) << sub;
    s.Frame();
    EXPECT_EQ(s.T("N")->State, 3) << sub;
  }
}

TEST(SoundTask, TheRoomsSoundNamesMustBeInTheLibrary) {
  struct Case {
    const char* Name;
    bool Loads;
  } cases[] = {{"golpe", true}, {"nada", false}, {"<SONIDO_ELEGIDO>", true}, {"", true}};
  for (const Case& c : cases) {
    SoundGame s({{"S", "SOUND", "ASYNC", "START"}}, Sound("S", c.Name), false);
    EXPECT_EQ(s.g.Load(), c.Loads) << c.Name;
    EXPECT_EQ(s.g.LoggedStart("FATAL ERROR: the sound nada of the task S of the flow "), !c.Loads)
        << c.Name;
  }
}

TEST(SoundTask, SilentFramesStandInForTheSoundOncePerPerform) {
  SoundGame s({{"S", "SOUND", "ASYNC", "START", {}, {}, 2}}, [](Friend& f) {
    f.FindTask("S")->EditSound().SoundName = "golpe";
    f.FindTask("S")->EditSound().SilentFrames = 5;
  });
  s.g.e.AudioDetected = false;  // the probe has not played yet
  Task* t = s.T("S");
  for (int k = 0; k < 3; ++k) {
    t->Perform(s.g.e);
    EXPECT_EQ(t->WaitFramesAtEnd, 7) << k;  // its own 2 end frames and 5 silent ones
  }
  s.g.e.AudioDetected = true;
  t->Perform(s.g.e);
  EXPECT_EQ(t->WaitFramesAtEnd, 2);
}

}  // namespace
}  // namespace eng
