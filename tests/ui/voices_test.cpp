// Voices on the fake mixer, whose sound positions move with the test's clock: the mouth
// along a dialog's time points, the gestures' waits, the arms' bursts and pauses, a line
// without its sound, the game's pause, and the dialogue manager waiting for a voice.
#include "ui/voices.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/game_control.h"
#include "runtime/sound.h"
#include "scene/scene_item.h"
#include "tests/ui/dialogue_fixture.h"

namespace eng {
namespace {

using test::Conversation;
using test::Line;
using test::Seen;

std::string Part(const std::string& name) {
  return "mcCuartoPrueba.mcEstatua." + name;
}

// The statue with a voice on its face's clips, in play, with sound.
struct Voiced {
  explicit Voiced(Conversation::Blocks blocks = {}, std::function<void(Task&)> talk = {})
      : t(std::move(blocks), std::move(talk)) {
    rt::SoundSystem& sound = t.g.player.Sound();
    sound.Register(rt::MakeTone("L1.mp3", 3000, 440));
    sound.Register(rt::MakeTone("LARGO.mp3", 20000, 440));  // never ends here: the clock stands
    sound.Register(rt::MakeTone("B1.mp3", 8000, 440));
    t.g.w.root->AddChild(t.g.player.CreateClip("Blank", "mcGameLoader"));  // a full pause
    EXPECT_TRUE(t.Load());
    e.AudioDetected = true;
    v = CreateVoice(e, *t.statue);
    v->SetTargets(e, Part("mcOjos"), Part("mcBoca"), Part("mcBDer"), Part("mcBIzq"), Part("mcAux"));
  }
  rt::Clip* Clip(const char* name) { return t.statue->mc->ChildByName(name)->AsClip(); }
  void Advance(double ms) { static_cast<rt::ManualClock&>(t.g.player.GetClock()).Advance(ms); }
  rt::FakeMixer& Mixer() { return static_cast<rt::FakeMixer&>(t.g.player.GetMixer()); }
  int Starts(const std::string& sound) {
    int n = 0;
    for (const auto& call : Mixer().Calls()) n += call.Op == "Start" && call.ClassName == sound;
    return n;
  }

  Conversation t;
  Engine& e = t.e;
  Voice* v = nullptr;
};

TEST(Voices, AVoiceIsRegisteredWithItsFourGesturesAndItsDialogs) {
  Voiced w;
  EXPECT_EQ(w.e.nVoices, 1);
  EXPECT_EQ(w.e.Voices[1], w.v);
  EXPECT_EQ(w.v->Index, 1);
  EXPECT_EQ(w.t.statue->Voice, w.v);
  EXPECT_EQ(w.e.nGestures, 4);
  EXPECT_EQ(w.e.Gestures[1], w.v->GestoOjo);
  EXPECT_EQ(w.v->GestoAux->Index, 4);
  EXPECT_FALSE(w.v->GestoOjo->IsBrazo);
  EXPECT_TRUE(w.v->GestoBDer->IsBrazo);
  EXPECT_TRUE(w.v->GestoBIzq->IsBrazo);
  EXPECT_FALSE(w.v->GestoAux->IsBrazo);
  EXPECT_EQ(w.v->State, Voice::RUNNING);  // the targets started it
  EXPECT_EQ(w.v->movBoca, w.Clip("mcBoca"));
  VoiceDialog* a = w.v->AddDialog(w.e, "A", {1, 2});
  VoiceDialog* b = w.v->AddDialog(w.e, "B", {}, false);
  EXPECT_EQ(w.e.nDialogs, 2);
  EXPECT_EQ(b->Index, 2);
  EXPECT_EQ(w.v->nDialogs, 2);
  EXPECT_EQ(a->TimePoints, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(a->Parent, w.v);
  EXPECT_FALSE(b->Expression);
  EXPECT_EQ(w.v->FindDialog("B"), b);
  EXPECT_EQ(w.v->FindDialog("C"), nullptr);
  EXPECT_TRUE(w.v->IsDialogDone("A"));
  w.v->SetDialogState("A", VoiceDialog::PLAYING);
  EXPECT_EQ(w.v->GetDialogState("A"), VoiceDialog::PLAYING);
  EXPECT_EQ(w.v->GetDialogState("C"), std::nullopt);
}

TEST(Voices, TheMouthTalksClosesAndTalksAgainAlongTheTimePoints) {
  Voiced w;
  w.v->AddDialog(w.e, "L1", {500, 1200, 2000});
  w.v->PlayDialog(w.e, "L1", 0);
  EXPECT_EQ(w.v->CurIDSound, "L1.mp3");
  EXPECT_TRUE(w.v->PlayingSound);
  std::map<int, bool> talking;
  for (int ms = 100; ms <= 2900; ms += 100) {
    w.Advance(100);
    w.t.Pass();
    talking[ms] = w.Clip("mcBoca")->IsPlaying();
    EXPECT_EQ(w.v->CurSoundPosition, ms);
  }
  const std::pair<int, bool> want[] = {{100, true},  {500, true},  {600, false},  {1100, false},
                                       {1200, true}, {1900, true}, {2000, false}, {2900, false}};
  for (auto [ms, open] : want) EXPECT_EQ(talking[ms], open) << ms << " ms";
  EXPECT_EQ(w.v->CurDialog->PointIndex, 3);
  w.Advance(100);  // the sound ends
  w.t.Pass();
  EXPECT_FALSE(w.v->PlayingSound);
  EXPECT_EQ(w.v->CurSound, "");
  EXPECT_EQ(w.v->CurDialog, nullptr);
  EXPECT_EQ(w.v->FindDialog("L1")->State, VoiceDialog::DONE);
  EXPECT_EQ(w.Clip("mcBoca")->CurrentFrame(), 1);
}

// The frames (counted from the start) in which a clip starts and stops playing.
struct Plays {
  std::vector<int> Starts, Ends;
  void Look(int frame, bool playing) {
    if (playing && !was) Starts.push_back(frame);
    if (!playing && was) Ends.push_back(frame);
    was = playing;
  }
  bool was = false;
};

TEST(Voices, EveryGesturePlaysAgainTwentyOneFramesAfterItsLastPlayEnded) {
  Voiced w;
  w.v->AddDialog(w.e, "LARGO", {});
  w.v->PlayDialog(w.e, "LARGO", 0);
  Plays eyes, aux;
  for (int k = 1; k <= 80; ++k) {
    w.t.Pass();
    eyes.Look(k, w.Clip("mcOjos")->IsPlaying());
    aux.Look(k, w.Clip("mcAux")->IsPlaying());
  }
  EXPECT_EQ(eyes.Starts, (std::vector<int>{22, 48, 74}));
  EXPECT_EQ(eyes.Ends, (std::vector<int>{27, 53, 79}));  // five frames round to frame 1
  EXPECT_EQ(aux.Starts, eyes.Starts);
  for (Gesture* g : {w.v->GestoOjo, w.v->GestoAux}) EXPECT_EQ(g->WaitFrames, 21);
}

TEST(Voices, GestureWaitsDrawFromTheEnginesSeededSource) {
  Voiced w;
  Gesture g(w.v, false);
  g.MaxWaitFrames = 10;
  auto draws = [&] {
    w.e.Random.Seed(42);
    std::vector<int> waits;
    for (int k = 0; k < 30; ++k) {
      g.NewWait(w.e);
      waits.push_back(g.WaitFrames);
      EXPECT_EQ(g.CurFrames, 0);
    }
    return waits;
  };
  std::vector<int> first = draws();
  EXPECT_EQ(draws(), first);
  std::set<int> seen(first.begin(), first.end());
  EXPECT_GT(seen.size(), 3u);
  EXPECT_GE(*seen.begin(), 21);
  EXPECT_LE(*seen.rbegin(), 30);
}

TEST(Voices, TwoArmGesturesEndABurstThenBothPauseAndPlayTogether) {
  Voiced w;
  w.v->AddDialog(w.e, "LARGO", {});
  w.v->PlayDialog(w.e, "LARGO", 0);
  Plays right, left;
  std::vector<Seen> pause;
  bool pausing = false;
  for (int k = 1; k <= 112; ++k) {
    w.t.Pass();
    right.Look(k, w.Clip("mcBDer")->IsPlaying());
    left.Look(k, w.Clip("mcBIzq")->IsPlaying());
    if (w.v->InSincroBrazo != pausing) pause.push_back({k, w.v->InSincroBrazo ? "on" : "off"});
    pausing = w.v->InSincroBrazo;
  }
  // The burst's two ends start the pause; each arm had drawn its next wait already and
  // plays once more, then stays; both rest on frame 1 for 26 frames (53 to 78), then play
  // together, and two more ends make the next burst.
  EXPECT_EQ(right.Starts, (std::vector<int>{22, 48, 79, 105}));
  EXPECT_EQ(left.Starts, right.Starts);
  EXPECT_EQ(right.Ends, (std::vector<int>{27, 53, 84, 110}));
  EXPECT_EQ(pause, (std::vector<Seen>{{27, "on"}, {78, "off"}, {110, "on"}}));
}

struct SilentCase {
  const char* Name;
  bool Audio;
  bool Refused;
  const char* ID;
  const char* Warning;  // or none
};

void PrintTo(const SilentCase& c, std::ostream* os) {
  *os << c.Name;
}

class SilentLines : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentLines, TheWaitingTaskFinishesAfterTheEndDelay) {
  const SilentCase& c = GetParam();
  Voiced w;
  w.e.AudioDetected = c.Audio;
  w.Mixer().SetRefuseAll(c.Refused);
  w.v->AddDialog(w.e, "L1", {500});
  Task* waiting = w.e.Make<Task>("ESPERA", "DUMMY", "", rt::Value(), w.t.flow);
  waiting->State = 1;
  w.v->Task = waiting;
  w.v->PlayDialog(w.e, c.ID, 3);
  EXPECT_FALSE(w.v->PlayingSound);
  EXPECT_FALSE(w.Clip("mcBoca")->IsPlaying());  // the mouth closed at once
  // The dialog's first frame is skipped, then its end delay counts to 3.
  w.t.Passes(4);
  EXPECT_EQ(waiting->State, 1);
  EXPECT_NE(w.v->CurDialog, nullptr);
  w.t.Pass();
  EXPECT_EQ(waiting->State, 3);
  EXPECT_EQ(w.v->CurDialog, nullptr);
  EXPECT_EQ(w.v->Task, nullptr);
  EXPECT_EQ(w.Starts("L1.mp3"), c.Refused ? 1 : 0);
  if (c.Warning) {
    EXPECT_TRUE(w.t.g.Logged(c.Warning));
  } else {
    EXPECT_FALSE(w.t.g.LoggedStart("WARNING: the voice"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Voices, SilentLines,
    ::testing::Values(
        SilentCase{"WithoutAudio", false, false, "L1", nullptr},
        SilentCase{"ADialogTheVoiceDoesNotHave", true, false, "L9",
                   "WARNING: the voice has no dialog L9; the line ends without its sound"},
        SilentCase{"ASoundThatGetsNoChannel", true, true, "L1",
                   "WARNING: the voice sound L1.mp3 could not play; the line ends without it"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Voices, TheGamesPauseStopsTheMouthAndTheSoundWhichGoOnFromTheKeptPosition) {
  Voiced w;
  w.v->AddDialog(w.e, "L1", {500, 1200, 2000});
  w.v->PlayDialog(w.e, "L1", 0);
  for (int k = 0; k < 13; ++k) {
    w.Advance(100);
    w.t.Pass();
  }
  ASSERT_TRUE(w.Clip("mcBoca")->IsPlaying());  // 1300 ms: talking
  PauseGame(w.e);
  EXPECT_FALSE(w.Clip("mcBoca")->IsPlaying());
  EXPECT_FALSE(w.v->objSound.has_value());
  EXPECT_TRUE(w.v->PlayingSound);
  EXPECT_EQ(w.v->CurSoundPosition, 1300);
  w.Advance(60000);  // a long pause: the stopped sound does not end
  RestartGame(w.e);
  ASSERT_EQ(w.Starts("L1.mp3"), 2);
  EXPECT_EQ(w.Mixer().Calls().back().StartMs, 1300);
  EXPECT_TRUE(w.Clip("mcBoca")->IsPlaying());
  w.Advance(800);
  w.t.Pass();
  EXPECT_EQ(w.v->CurSoundPosition, 2100);
  EXPECT_FALSE(w.Clip("mcBoca")->IsPlaying());  // past 2000 ms
}

TEST(Voices, ATargetThatIsNotThereYetIsLookedForInEveryFrame) {
  Voiced w;
  Voice* other = CreateVoice(w.e, *w.t.hero);
  other->SetTargets(w.e, Part("mcOjos"), Part("mcBocaNueva"));
  w.t.Passes(3);
  EXPECT_EQ(other->movBoca, nullptr);
  auto mouth = w.t.g.player.CreateClip("Mouth", "mcBocaNueva");
  rt::Clip* added = mouth.get();
  w.t.statue->mc->AddChild(mouth);
  w.t.Pass();
  EXPECT_EQ(other->movBoca, added);
  EXPECT_FALSE(added->IsPlaying());
}

struct VoicedLineCase {
  const char* Name;
  double MsPerFrame;  // the sound's clock
  bool UseVoice;
  int Hidden;  // the frame the line's balloon goes
  int Ended;   // and the frame the conversation ends
};

void PrintTo(const VoicedLineCase& c, std::ostream* os) {
  *os << c.Name;
}

class VoicedLines : public ::testing::TestWithParam<VoicedLineCase> {};

// The statue says "Dos" (54 frames and the pause of 5) with its voice's dialog "B1" of 8 s.
TEST_P(VoicedLines, TheManagerWaitsForTheVoiceOrCancelsAStalledOne) {
  const VoicedLineCase& c = GetParam();
  Voiced w([](Engine& e, BlockAdmin& m) { Line(e, m, "B1", test::kStatueID, "", "Dos"); },
           [&c](Task& t) { t.EditTalk().UseVoice = c.UseVoice; });
  w.v->AddDialog(w.e, "B1", {100});
  w.t.Start();
  for (int k = 0; k < 120; ++k) {
    w.Advance(c.MsPerFrame);
    w.t.Pass();
  }
  EXPECT_EQ(w.t.Only("hide"), (std::vector<Seen>{{c.Hidden, "hide mcPopUp"}}));
  EXPECT_EQ(w.t.Only("dialog-end"), (std::vector<Seen>{{c.Ended, "dialog-end"}}));
  Block* b = w.t.FindBlock("B1");
  EXPECT_EQ(b->Voice, c.UseVoice ? w.v : nullptr);
  EXPECT_EQ(w.v->CurDialog, nullptr);
  EXPECT_EQ(w.Starts("B1.mp3"), c.UseVoice ? 1 : 0);
  if (c.UseVoice) {
    EXPECT_EQ(w.v->State, Voice::STOPPED);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Voices, VoicedLines,
    ::testing::Values(
        // 8000 ms at 100 ms a frame: the sound ends in frame 81, the line with it.
        VoicedLineCase{"TheLineWaitsForTheSound", 100, true, 81, 81},
        // A position that stands still for more than 25 frames after the pause (frame 60).
        VoicedLineCase{"AStalledSoundIsCancelled", 0, true, 86, 86},
        VoicedLineCase{"ATalkWithoutVoices", 100, false, 55, 60}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace eng
