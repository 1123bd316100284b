// The end frame reached through the engine's `FinishGame`, and each small button, option-row,
// touch-area and marker class on a tiny instance of its own over the game's art.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/clip.h"
#include "runtime/sound.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::AppRun;

struct End {
  AppRun run;
  eng::Engine& E() { return run.app->Engine; }
  rt::System& System() { return run.player.GetSystem(); }
  // Play, then the game won.
  bool Won(bool audioDetected = true) {
    if (!run.ToPlay()) return false;
    // This is set before FinishGame because the win music is decided while the end frame is
    // entered: with false it is refused and only a warning is logged.
    E().AudioDetected = audioDetected;
    // The opening shows the skip button, and no game ends under it.
    eng::HideSkipIntro(E());
    eng::FinishGame(E());
    // False means either that play never began or that the root is not on frame 12, the frame
    // labelled Ganaste.
    return run.Root()->CurrentFrame() == 12;
  }
  // The last Start of gana2, or null when it was never started. The pointer leads into the mixer's
  // own record, so tests ask again instead of keeping it.
  const rt::FakeMixer::Call* WinMusic() {
    const rt::FakeMixer::Call* last = nullptr;
    // The cast is unchecked. It holds because the fixture passes no mixer to the player, which
    // then uses its fake one.
    for (const auto& call : static_cast<rt::FakeMixer&>(run.player.GetMixer()).Calls())
      if (call.Op == "Start" && call.ClassName == "gana2") last = &call;
    return last;
  }
  // A tiny instance of a class on the root.
  rt::Clip* Make(const char* cls, const char* name = "mcProbe") {
    // The clip settles its look while it is made and added, so a test sets the language, volume or
    // engine flags before calling this. The root keeps the clip alive after the local pointer is
    // gone. Repeated calls leave several children named mcProbe, so such tests use the returned
    // pointer and not the path.
    auto clip = run.player.CreateClip(cls, name);
    rt::Clip* raw = clip.get();
    run.Root()->AddChild(clip);
    return raw;
  }
};

// ---------------------------------------------------------------- the end frame

TEST(EndFrame, ShowsExitAndStoreAndPlaysTheWinMusic) {
  End end;
  ASSERT_TRUE(end.Won());
  EXPECT_EQ(end.run.Root()->CurrentLabel(), "Ganaste");
  EXPECT_FALSE(end.run.Root()->IsPlaying());
  EXPECT_TRUE(end.run.Shows("mcExit"));
  EXPECT_TRUE(end.run.Shows("mcGooglePlay"));
  EXPECT_FALSE(end.run.Shows("mcBotonMoreGames"));
  // On this frame "mcExit" is the button: nothing here is the panel.
  EXPECT_FALSE(end.run.Node("mcExit")->HasOperation("ShowMenuRows"));
  EXPECT_TRUE(end.run.Root()->HasOperation("OpenStoreAndExit"));
  const rt::FakeMixer::Call* music = end.WinMusic();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Plays, 99999);
  EXPECT_EQ(music->Volume, 1);
  EXPECT_TRUE(end.run.player.Sound().IsClassPlaying("gana2"));
  EXPECT_FALSE(end.run.player.Sound().IsClassPlaying("fondo_celda"));
  EXPECT_FALSE(end.E().PlayingSceneMusic);
  // The expected value is worked out from the score of this very run, so the check does not depend
  // on what the opening scored.
  EXPECT_EQ(end.E().pais, eng::DigitSum(end.E().Puntaje));
  // A press on the caption's own letters reaches the button.
  EXPECT_FALSE(end.run.Node("mcExit.mcTexto")->MouseEnabled);
  EXPECT_FALSE(end.run.Node("mcExit.mcTexto.mcLetras")->MouseEnabled);
  EXPECT_TRUE(end.run.Node("mcExit")->ButtonMode);
  // Click dispatches straight to the named node without a hit test, so it would reach the letters
  // even if a real press did not. The MouseEnabled checks cover the press; this covers the
  // bubbling from the letters up to mcExit.
  end.run.Click("mcExit.mcTexto.mcLetras");
  EXPECT_TRUE(end.System().ExitRequested());
  EXPECT_EQ(end.System().ExitCode(), 0);
  EXPECT_TRUE(end.System().OpenedUrls().empty());
}

// The exit must not depend on the page: the https address gives one opened page and no warning,
// the javascript one gives no opened page and a warning, and both end with exit code 0.
TEST(EndFrame, TheStoreButtonOpensThePageAndExitsEvenWhenRefused) {
  for (const char* page : {"https://store.example/developer?id=Tolmec+Games", "javascript:x"}) {
    End end;
    ASSERT_TRUE(end.Won());
    // The page is replaced after the end frame is already showing, so this also proves that the
    // button reads the configuration at the tap.
    end.run.app->Main.Config.StorePage = page;
    end.run.Click("mcGooglePlay.mcFondo");
    EXPECT_TRUE(end.System().ExitRequested()) << page;
    EXPECT_EQ(end.System().ExitCode(), 0) << page;
    const bool refused = std::string(page).starts_with("javascript");
    EXPECT_EQ(end.System().OpenedUrls().size(), refused ? 0u : 1u) << page;
    EXPECT_EQ(end.run.LoggedStart("WARNING: the store page"), refused) << page;
  }
}

TEST(EndFrame, TheWinMusicIsSilentWithEffectsOffAndRefusedBeforeTheProbe) {
  End off;
  // Won is not used here because the effects have to be switched off between the start of play and
  // FinishGame.
  ASSERT_TRUE(off.run.ToPlay());
  off.E().AudioDetected = true;
  off.E().SoundEffectsEnabled = false;
  eng::HideSkipIntro(off.E());
  eng::FinishGame(off.E());
  ASSERT_NE(off.WinMusic(), nullptr);
  // With effects off the music is still started, only with the silent volume, so a Start call must
  // be on record.
  EXPECT_EQ(off.WinMusic()->Volume, eng::Engine::SilentTransform);

  End early;
  ASSERT_TRUE(early.Won(false));
  EXPECT_EQ(early.WinMusic(), nullptr);
  EXPECT_TRUE(
      early.run.Logged("WARNING: the win music gana2 is refused before the audio probe ends"));
  EXPECT_TRUE(early.run.Shows("mcExit"));

  End missing;
  ASSERT_TRUE(missing.run.ToPlay());
  missing.E().AudioDetected = true;
  // The end frame takes the music's name from this root variable. A name with no sound behind it
  // is logged, and the exit button must still work afterwards.
  missing.run.app->Main.SetRootVar("WinMusic", "gana3");
  eng::HideSkipIntro(missing.E());
  eng::FinishGame(missing.E());
  EXPECT_TRUE(missing.run.Logged(
      "No se ha definido el sonido: gana3 debe incluirlo con el comando EditSounds"));
  missing.run.Click("mcExit");
  EXPECT_TRUE(missing.System().ExitRequested());
}

// ---------------------------------------------------------------- the buttons

TEST(Buttons, LinkButtonsLightUpAndTheirTapsOpenTheStoreOrTheirOwnCallback) {
  End end;
  ASSERT_TRUE(end.Won());
  rt::Clip* more = end.Make("mcBotonMoreGames2_1452");
  rt::Clip* face = more->ChildByName("mcMovie")->AsClip();
  EXPECT_EQ(face->CurrentFrame(), 1);
  EXPECT_FALSE(face->MouseEnabled);
  rt::Event over;
  over.Type = rt::EventType::RollOver;
  more->DispatchEvent(over);
  EXPECT_EQ(face->CurrentFrame(), 2);
  EXPECT_TRUE(more->ButtonMode);
  rt::Event out;
  out.Type = rt::EventType::RollOut;
  more->DispatchEvent(out);
  EXPECT_EQ(face->CurrentFrame(), 1);

  // The two buttons that call their own callback do nothing without one.
  for (const char* cls : {"mcBotonMoreGames_1480", "mcBotonRanking_1448"}) {
    // A fresh button is made for each class and removed at the end of the pass, so the path mcOwn
    // finds the current one and no callback is left holding the pass's local counter.
    rt::Clip* own = end.Make(cls, "mcOwn");
    end.run.Click("mcOwn.mcFondo");
    EXPECT_FALSE(end.System().ExitRequested()) << cls;
    int called = 0;
    // The operation is added after the button is on stage and has been tapped once, so the button
    // has to look it up at each tap.
    own->SetOperation("OnRelease", [&called](rt::Node&, std::span<const rt::Value>) {
      ++called;
      return rt::Value();
    });
    end.run.Click("mcOwn.mcFondo");
    EXPECT_EQ(called, 1) << cls;
    end.run.Root()->RemoveChild(own);
  }
  // The store button made at the start is tapped last, because its exit request would spoil the
  // checks in the loop. One opened page in total also shows that the other two buttons opened
  // none.
  end.run.Click("mcProbe.mcFondo");
  EXPECT_TRUE(end.System().ExitRequested());
  EXPECT_EQ(end.System().OpenedUrls().size(), 1u);
}

TEST(Buttons, TheSubscribeButtonOpensTheVideoChannel) {
  End end;
  ASSERT_TRUE(end.run.ToPlay());
  rt::Clip* subscribe = end.Make("mcSuscribeVarnelButton_36");
  // Here the inner mcFondo is the button, unlike the link button above, where the clip itself has
  // ButtonMode.
  EXPECT_TRUE(subscribe->ChildByName("mcFondo")->ButtonMode);
  end.run.Click("mcProbe.mcFondo");
  ASSERT_EQ(end.System().OpenedUrls().size(), 1u);
  EXPECT_EQ(end.System().OpenedUrls()[0], *end.run.app->Main.Config.VideoChannel);
  EXPECT_FALSE(end.System().ExitRequested());
}

TEST(Buttons, TheAudioButtonShowsAndSetsTheMasterVolume) {
  End end;
  ASSERT_TRUE(end.run.ToPlay());
  rt::Clip* audio = end.run.Clip("btnAudio2");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->ClassName(), "movBotonAudio_1483");
  EXPECT_EQ(audio->CurrentFrame(), 1);
  end.run.Click("btnAudio2.btnAudio");
  EXPECT_EQ(end.run.player.Sound().MasterVolume(), 0);
  EXPECT_EQ(audio->CurrentFrame(), 2);
  // A tap also writes the settings at once. The second field is the master volume: 0 after muting,
  // 1 after the next tap, with the other fields unchanged.
  EXPECT_EQ(end.run.Stored("settings.txt"), "Spanish;0;true;true;true;1");
  end.run.Click("btnAudio2.btnNoAudio");
  EXPECT_EQ(end.run.player.Sound().MasterVolume(), 1);
  EXPECT_EQ(audio->CurrentFrame(), 1);
  EXPECT_EQ(end.run.Stored("settings.txt"), "Spanish;1;true;true;true;1");
  // Made while the volume is off, it shows so.
  end.run.player.Sound().SetMasterVolume(0);
  EXPECT_EQ(end.Make("movBotonAudio_1483")->CurrentFrame(), 2);
  EXPECT_FALSE(end.run.LoggedStart("CRITICAL"));
}

TEST(Buttons, TheStartCaptionAndTheOptionRowsFollowTheLanguage) {
  End end;
  ASSERT_TRUE(end.run.ToPlay());
  EXPECT_EQ(end.run.Clip("mcComenzar")->ClassName(), "mcKanolets_ComenzarOrvina_1427");
  // The caption picks its frame by the language's label, while the option rows below have just two
  // looks: frame 1 for Spanish and English, frame 2 for Frances and Ruso.
  EXPECT_EQ(end.run.Clip("mcComenzar")->CurrentLabel(), "Spanish");
  struct {
    const char* Language;
    int Frame;
  } cases[] = {{"Spanish", 1}, {"English", 1}, {"Frances", 2}, {"Ruso", 2}};
  for (const auto& c : cases) {
    end.run.app->Main.SetRootVar("Language", c.Language);
    for (const char* cls : {"mcMenuItem_1402", "mcKanolets_symbOption_1396"}) {
      rt::Clip* row = end.Make(cls);
      EXPECT_EQ(row->CurrentFrame(), c.Frame) << cls << " " << c.Language;
      EXPECT_NE(row->ChildByName("txtOpcion"), nullptr);
    }
    EXPECT_EQ(end.Make("mcKanolets_ComenzarOrvina_1427")->CurrentLabel(), c.Language);
  }
  EXPECT_FALSE(end.run.LoggedStart("CRITICAL"));
}

TEST(Buttons, TouchAreasAndMarkersHideAsTheirStateSays) {
  End end;
  ASSERT_TRUE(end.run.ToPlay());
  eng::Engine& e = end.E();
  for (bool touch : {false, true}) {
    e.TouchMode = touch;
    for (const char* cls : {"mcGraphTouch_263", "mcGraphTouchRectangle_256"}) {
      rt::Clip* area = end.Make(cls);
      EXPECT_EQ(area->Visible, touch) << cls;
      if (touch) {
        // In touch mode the area is visible with zero alpha: the player sees nothing, yet the
        // shape test at its middle must still hit.
        EXPECT_EQ(area->Alpha, 0) << cls;
        const rt::Rect b = area->GetBounds(nullptr);
        EXPECT_TRUE(area->HitTestPoint(b.X + b.Width / 2, b.Y + b.Height / 2, true)) << cls;
      }
    }
  }
  for (bool loading : {false, true}) {
    e.LoadingGame = loading;
    // The guide shows only while a game is loading; the target marker stays hidden in both states.
    EXPECT_EQ(end.Make("mcGuia_203")->Visible, loading);
    EXPECT_FALSE(end.Make("mcTarget_606")->Visible);
  }
  e.LoadingGame = false;
}

// Its segment ends on frame 34 and finishes the task that plays it, also during a restore.
TEST(Buttons, TheOneSegmentPropStopsUnlinkedAndEndsItsSegmentOn34) {
  End end;
  ASSERT_TRUE(end.run.ToPlay());
  eng::Engine& e = end.E();
  // Without a Task property the prop must stop by itself on frame 1, though it has 34 frames to
  // play.
  rt::Clip* idle = end.Make("mcCeldra_Graph_1464");
  end.run.Frames(2);
  EXPECT_EQ(idle->CurrentFrame(), 1);
  EXPECT_FALSE(idle->IsPlaying());
  EXPECT_EQ(idle->TotalFrames(), 34);
  for (bool loading : {false, true}) {
    e.LoadingGame = loading;
    eng::Task* t = e.Make<eng::Task>("P", "MOVIE", "", rt::Value(), e.Make<eng::Friend>("F"));
    t->State = 1;
    // Built by hand and not through Make, so that the Task link is in place before the clip joins
    // the root.
    auto clip = end.run.player.CreateClip("mcCeldra_Graph_1464", "mcCeldra");
    clip->SetProp("Task", static_cast<rt::Object*>(t));
    end.run.Root()->AddChild(clip);
    clip->GotoAndPlay(2);
    // From frame 2 to 34 takes 32 steps. The cap of 40 leaves some room and keeps a clip that
    // fails to stop from hanging the test.
    for (int k = 0; k < 40 && clip->IsPlaying(); ++k) end.run.player.Step();
    EXPECT_EQ(clip->CurrentFrame(), 34) << loading;
    EXPECT_FALSE(clip->IsPlaying()) << loading;
    // The task was put in state 1 by hand; reaching the last frame has to move it to 3, while
    // loading as well.
    EXPECT_EQ(t->State, 3) << loading;
    end.run.Root()->RemoveChild(clip.get());
  }
  e.LoadingGame = false;
}

}  // namespace
}  // namespace app
