// The pause and settings panel over the game's art: its rows in each state, every settings
// control with the settings file after it, the exits, the save request, the how-to-play page,
// the music dialog and the panel's languages.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/engine.h"
#include "runtime/clip.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::AppRun;

// Where the art places the continue button, and where it belongs during a pause; the title's state
// moves it to 91.
constexpr double kAuthoredContinueY = 66;

// A run with shortcuts into the panel. The names given to its helpers are relative to the panel
// clip, so "mcExit" passed to them means the exit button inside the panel, while the same name
// passed to the run means the panel itself.
struct Panel {
  AppRun run;
  explicit Panel(AppRun::Options o = {}) : run(o) {}

  eng::Engine& E() { return run.app->Engine; }
  rt::Node* Kid(const std::string& name) { return run.Node("mcExit." + name); }
  bool Shows(const std::string& name) { return run.Shows("mcExit." + name); }
  // For the checks and switches, frame 1 is off and frame 2 is on.
  int Frame(const std::string& name) { return run.Clip("mcExit." + name)->CurrentFrame(); }
  void Click(const std::string& name) { run.Click("mcExit." + name); }
  // A missing file reads as "(none)", which no written settings line equals, so a test can tell
  // that nothing was written.
  std::string Settings() { return run.Stored("settings.txt").value_or("(none)"); }
  // Removes the file so that the next click has to write it anew; otherwise an unchanged line
  // could not be told from one that was not rewritten.
  void ForgetSettings() {
    run.player.GetStorage().Remove(std::string(test::kGameFolder) + "/settings.txt");
  }

  // The title, then the settings button.
  bool OpenAtTitle() {
    // The openers return false when a step fails instead of asserting, so each caller wraps them
    // in an ASSERT and stops there.
    run.Launch();
    if (!run.OnTitle()) return false;
    run.Press("mcSetupGame");
    run.Frames(3);
    return run.Shows("mcExit");
  }
  // Play, then the settings button, until the pause has begun (its input still off).
  bool Pausing() {
    if (!run.ToPlay()) return false;
    run.Press("mcSetupGame");
    return run.RunUntil([this] { return E().GameState == eng::Engine::GAME_PAUSED; }, 50);
  }
  // Runs on past the start of the pause and reports whether the panel takes input by then. Tests
  // that tap its controls start from here, not from the state above.
  bool Paused() {
    if (!Pausing()) return false;
    run.Frames(3);
    return run.Node("mcExit")->MouseEnabled;
  }
};

// ---------------------------------------------------------------- the rows by state

struct RowsCase {
  const char* Name;
  // A plain function pointer, which is enough because the lambdas of the table capture nothing.
  bool (*Open)(Panel&);
  // Which groups of rows must show, in the order that the table below fills them: the pause title,
  // save with save and exit, the autosave switch, the saving sign, and the settings.
  bool PauseTitle, SaveRows, AutoSaveRow, Saving, SettingsRows;
  double ContinueY;  // 0: the continue button is hidden
};

// Found by the test library through the argument's type; a failing case is then printed by its
// name and not as raw bytes.
void PrintTo(const RowsCase& c, std::ostream* os) {
  *os << c.Name;
}

struct Rows : ::testing::TestWithParam<RowsCase> {};

TEST_P(Rows, ShowWhatTheStateOffers) {
  const RowsCase& c = GetParam();
  // Each case builds its own run, so no state reaches the next one through the panel or the stored
  // files.
  Panel p;
  ASSERT_TRUE(c.Open(p));
  EXPECT_TRUE(p.run.Shows("mcExit"));
  EXPECT_EQ(p.Shows("mcTextoJuegoPausa"), c.PauseTitle);
  EXPECT_EQ(p.Shows("mcSave"), c.SaveRows);
  EXPECT_EQ(p.Shows("mcSaveExit"), c.SaveRows);
  EXPECT_EQ(p.Shows("mcAutoSave"), c.AutoSaveRow);
  EXPECT_EQ(p.Shows("mcAutoSaveLabel"), c.AutoSaveRow);
  EXPECT_EQ(p.Shows("mcSaving"), c.Saving);
  for (const char* row : {"mcEfectoSonido", "mcSonidoAmbiental", "mcShortTimeCheck",
                          "mcLongReadingTimeLabel", "mcBordeSetupOptions", "mcReadingTimeLabel"})
    EXPECT_EQ(p.Shows(row), c.SettingsRows) << row;
  // The exit button and the how-to-play button depend on the save alone: they show in each state
  // but the one in which a save is pending.
  EXPECT_EQ(p.Shows("mcExit"), !c.Saving);
  EXPECT_EQ(p.Shows("btnMainComoJugar"), !c.Saving);
  EXPECT_EQ(p.Shows("mcContinue"), c.ContinueY != 0);
  // The place is compared just for a visible button, since 0 in the table stands for hidden and
  // not for a coordinate.
  if (c.ContinueY != 0) {
    EXPECT_EQ(p.Kid("mcContinue")->Y, c.ContinueY);
  }
  EXPECT_FALSE(p.Shows("mcMovieConfirmMusic"));
  EXPECT_FALSE(p.Shows("mcInstrucciones2"));
}

INSTANTIATE_TEST_SUITE_P(
    Panel, Rows,
    ::testing::Values(RowsCase{"title", [](Panel& p) { return p.OpenAtTitle(); }, false, false,
                               true, false, true, 91},
                      RowsCase{"pausing", [](Panel& p) { return p.Pausing(); }, true, true, true,
                               false, true, kAuthoredContinueY},
                      RowsCase{"paused", [](Panel& p) { return p.Paused(); }, true, true, true,
                               false, true, kAuthoredContinueY},
                      RowsCase{"saving",
                               [](Panel& p) {
                                 if (!p.Paused()) return false;
                                 // No frame is run after this tap, so the rows are checked while
                                 // the save is still waiting.
                                 p.Click("mcSave");
                                 return true;
                               },
                               false, false, false, true, false, 0},
                      RowsCase{"no storage",
                               [](Panel& p) {
                                 if (!p.run.ToPlay()) return false;
                                 // Storage is switched off before the press, since the panel
                                 // chooses its rows when it opens. Both save rows and the autosave
                                 // switch then disappear, while the settings stay.
                                 p.E().LocalStorageEnabled = false;
                                 p.run.Press("mcSetupGame");
                                 p.run.Frames(5);
                                 return true;
                               },
                               true, false, false, false, true, kAuthoredContinueY}),
    [](const auto& info) {
      // The test library accepts letters, digits and underscores in a case name, so "no storage"
      // becomes no_storage.
      std::string name = info.param.Name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// The continue button's place is taken when the panel first shows, not from the title's
// layout of a later entry.
TEST(Panel, ContinueGoesBackToItsAuthoredPlaceAfterTheTitle) {
  Panel p;
  ASSERT_TRUE(p.OpenAtTitle());
  EXPECT_EQ(p.Kid("mcContinue")->Y, 91);
  p.Click("mcContinue");
  // The title's panel is closed first; the panel that opens during play must then find 66 and not
  // the 91 left from here.
  p.run.Frames(3);
  EXPECT_FALSE(p.run.Shows("mcExit"));
  p.run.app->Main.GotoBeginGame();
  ASSERT_TRUE(p.run.Playing());
  p.run.Press("mcSetupGame");
  p.run.Frames(5);
  EXPECT_EQ(p.Kid("mcContinue")->Y, kAuthoredContinueY);
  EXPECT_TRUE(p.Shows("mcTextoJuegoPausa"));
}

// ---------------------------------------------------------------- the settings controls

TEST(Panel, EachSettingsControlRewritesTheFileAtOnce) {
  Panel p;
  ASSERT_TRUE(p.Paused());
  eng::Engine& e = p.E();
  // The normal reading time is the default, and the three checks exclude one another: ticking one
  // moves the others to frame 1.
  EXPECT_EQ(p.Frame("mcNormalTimeCheck"), 2);
  EXPECT_EQ(p.Frame("mcShortTimeCheck"), 1);

  p.Click("mcShortTimeCheck");
  EXPECT_EQ(e.TextTime, 0);
  // The clicks of this test show what the fields hold: the first is the language, the third the
  // music, the fourth the effects, the fifth the autosave and the sixth the reading time, where
  // short is 0, normal 1 and long 2.
  EXPECT_EQ(p.Settings(), "Spanish;1;true;true;true;0");
  EXPECT_EQ(p.Frame("mcShortTimeCheck"), 2);
  EXPECT_EQ(p.Frame("mcNormalTimeCheck"), 1);
  // The check that is ticked already still writes the file.
  p.ForgetSettings();
  p.Click("mcShortTimeCheck");
  EXPECT_EQ(p.Settings(), "Spanish;1;true;true;true;0");
  p.Click("mcLongTimeCheck");
  EXPECT_EQ(p.Settings(), "Spanish;1;true;true;true;2");
  EXPECT_EQ(p.Frame("mcShortTimeCheck"), 1);
  EXPECT_EQ(p.Frame("mcLongTimeCheck"), 2);

  p.Click("mcAutoSave");
  EXPECT_FALSE(e.AutoSave);
  EXPECT_EQ(p.Frame("mcAutoSave"), 1);
  EXPECT_EQ(p.Settings(), "Spanish;1;true;true;false;2");
  p.Click("mcAutoSave");
  EXPECT_EQ(p.Settings(), "Spanish;1;true;true;true;2");

  // During play the effects also set the clips' volume.
  p.Click("mcEfectoSonido");
  EXPECT_EQ(p.Frame("mcEfectoSonido"), 1);
  EXPECT_EQ(p.run.player.Sound().ClipVolume(), 0);
  EXPECT_EQ(p.Settings(), "Spanish;1;true;false;true;2");
  p.Click("mcEfectoSonido");
  EXPECT_EQ(p.run.player.Sound().ClipVolume(), 1);
  EXPECT_EQ(p.Settings(), "Spanish;1;true;true;true;2");

  // Music off at once; on only through the dialog's activate.
  p.Click("mcSonidoAmbiental");
  EXPECT_EQ(p.Frame("mcSonidoAmbiental"), 1);
  EXPECT_EQ(p.Settings(), "Spanish;1;false;true;true;2");
  // The file is removed before the dialog opens, so that the "(none)" after declining proves that
  // neither the question nor the refusal writes anything.
  p.ForgetSettings();
  p.Click("mcSonidoAmbiental");
  EXPECT_TRUE(p.Shows("mcMovieConfirmMusic"));
  p.Click("mcMovieConfirmMusic.mcNoActivate");
  EXPECT_FALSE(p.Shows("mcMovieConfirmMusic"));
  EXPECT_FALSE(e.AmbientalSoundEnabled);
  EXPECT_EQ(p.Frame("mcSonidoAmbiental"), 1);
  EXPECT_EQ(p.Settings(), "(none)");
  p.Click("mcSonidoAmbiental");
  p.Click("mcMovieConfirmMusic.mcActivate.mcTexto");  // the caption leaves it to the button
  EXPECT_FALSE(p.Shows("mcMovieConfirmMusic"));
  EXPECT_EQ(p.Frame("mcSonidoAmbiental"), 2);
  EXPECT_EQ(p.Settings(), "Spanish;1;true;true;true;2");
}

TEST(Panel, EffectsAtTheTitleChangeOnlyTheSetting) {
  Panel p;
  ASSERT_TRUE(p.OpenAtTitle());
  p.Click("mcEfectoSonido");
  EXPECT_FALSE(p.E().SoundEffectsEnabled);
  // The same click takes the volume to 0 during play. At the title it stays at 1, and just the
  // flag and the file change.
  EXPECT_EQ(p.run.player.Sound().ClipVolume(), 1);
  EXPECT_EQ(p.Settings(), "Spanish;1;true;false;true;1");
}

// A panel made over stored settings starts from them.
TEST(Panel, ItsControlsStartFromTheStoredSettings) {
  Panel p;
  // Stored before the launch, which is when the settings are read. The line turns the three
  // switches off, picks the long reading time, and its English wins over the device's language.
  p.run.Store("settings.txt", "English;1;false;false;false;2");
  ASSERT_TRUE(p.OpenAtTitle());
  EXPECT_EQ(p.Frame("mcSonidoAmbiental"), 1);
  EXPECT_EQ(p.Frame("mcEfectoSonido"), 1);
  EXPECT_EQ(p.Frame("mcAutoSave"), 1);
  EXPECT_EQ(p.Frame("mcLongTimeCheck"), 2);
  EXPECT_EQ(p.Frame("mcNormalTimeCheck"), 1);
  EXPECT_EQ(p.run.Clip("mcExit.mcContinue.mcTexto")->CurrentLabel(), "English");
}

// ---------------------------------------------------------------- exits and saves

struct ExitCase {
  const char* Name;
  // The state before the tap: whether a game is running, and the two engine settings.
  bool InPlay, AutoSave, Storage;
  // What the tap must do. The two are opposites in the table: the exit waits for a save when a
  // game is running with both autosave and storage on, and in the other four cases it is
  // immediate.
  bool ExitsAtOnce, Saves;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.Name;
}

struct Exit : ::testing::TestWithParam<ExitCase> {};

TEST_P(Exit, ClosesTheAppAtOnceOrAfterASave) {
  const ExitCase& c = GetParam();
  Panel p;
  ASSERT_TRUE(c.InPlay ? p.Paused() : p.OpenAtTitle());
  // Both settings are put on the engine after the panel has opened, so it is the tap on the exit
  // button that reads them.
  p.E().AutoSave = c.AutoSave;
  p.E().LocalStorageEnabled = c.Storage;
  p.Click("mcExit");
  rt::System& system = p.run.player.GetSystem();
  EXPECT_EQ(system.ExitRequested(), c.ExitsAtOnce);
  EXPECT_EQ(p.E().SavingFromPause, c.Saves);
  if (c.Saves) {
    EXPECT_TRUE(p.Shows("mcSaving"));
    // A paused game runs at 1 frame a second, so a save two frames away would take two seconds.
    // The authored rate is restored to bring it forward.
    EXPECT_EQ(p.run.player.FrameRate(), p.run.app->Main.InitialFrameRate);
    p.run.Frames(3);
    EXPECT_TRUE(system.ExitRequested());
    EXPECT_TRUE(p.run.Stored("Player1/slot1.txt"));
  }
  EXPECT_EQ(system.ExitCode(), 0);
  // An immediate exit must leave no save behind, not even an empty one.
  if (!c.Saves) {
    EXPECT_FALSE(p.run.Stored("Player1/slot1.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panel, Exit,
    ::testing::Values(ExitCase{"title_with_autosave", false, true, true, true, false},
                      ExitCase{"title_without_autosave", false, false, true, true, false},
                      ExitCase{"play_with_autosave", true, true, true, false, true},
                      ExitCase{"play_without_autosave", true, false, true, true, false},
                      ExitCase{"play_without_storage", true, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Panel, SaveShowsTheSignThenSavesTwoFramesLaterAndPlays) {
  Panel p;
  ASSERT_TRUE(p.Paused());
  eng::Engine& e = p.E();
  p.Click("mcSave");
  EXPECT_TRUE(p.Shows("mcSaving"));
  EXPECT_FALSE(p.Shows("mcContinue"));
  EXPECT_EQ(p.run.player.FrameRate(), p.run.app->Main.InitialFrameRate);
  // A second tap while the save is pending is ignored.
  e.SaveFrameCounter = 0;
  // The counter was set to 0 just before the taps, so the 1 read after one frame shows that
  // neither tap restarted the wait. The second tap must not turn the plain save into a save and
  // exit either.
  p.Click("mcSave");
  p.Click("mcSaveExit");
  EXPECT_FALSE(e.ExitAfterSave);
  // The first frame only counts; the file must appear in the second. The two checks around the
  // counter pin the delay to exactly that.
  p.run.Frame();
  EXPECT_EQ(e.SaveFrameCounter, 1);
  EXPECT_FALSE(p.run.Stored("Player1/slot1.txt"));
  p.run.Frame();
  EXPECT_TRUE(p.run.Stored("Player1/slot1.txt"));
  p.run.Frames(2);
  EXPECT_EQ(e.GameState, eng::Engine::GAME_PLAYING);
  EXPECT_FALSE(p.run.Shows("mcExit"));
  EXPECT_FALSE(p.run.player.GetSystem().ExitRequested());
}

TEST(Panel, SaveAndExitSavesAtTheAuthoredRateAndCloses) {
  Panel p;
  ASSERT_TRUE(p.Paused());
  // Checked before the tap so that the rate compared below is known to be a change made by the
  // tap.
  EXPECT_EQ(p.run.player.FrameRate(), 1);
  p.Click("mcSaveExit");
  EXPECT_TRUE(p.E().ExitAfterSave);
  EXPECT_EQ(p.run.player.FrameRate(), p.run.app->Main.InitialFrameRate);
  p.run.Frames(3);
  EXPECT_TRUE(p.run.player.GetSystem().ExitRequested());
  EXPECT_EQ(p.run.player.GetSystem().ExitCode(), 0);
  EXPECT_TRUE(p.run.Stored("Player1/slot1.txt"));
}

// A save that cannot be written (a full disk, a folder that refuses writes) says so in the
// panel, keeps the previous save and stays in the panel; the next exit or save and exit then
// closes the app without trying again, and a second save tries again.
struct FailedSaveCase {
  const char* Name;
  const char* First;  // the button whose save cannot be written
  const char* Then;   // the button tapped after it, writes working again
  bool Closes;        // the second tap closes the app at once
};
void PrintTo(const FailedSaveCase& c, std::ostream* os) {
  *os << c.Name;
}
struct FailedSave : ::testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSave, SaysSoKeepsThePreviousSaveAndTheNextExitCloses) {
  const FailedSaveCase& c = GetParam();
  // The storage belongs to the test, so that its writes can be made to fail, and it is declared
  // before the panel so that it outlives the run that points to it.
  rt::MemoryStorage storage;
  AppRun::Options o;
  o.Storage = &storage;
  Panel p(o);
  ASSERT_TRUE(p.Paused());
  // A good save comes first; without it there would be no earlier content to find unchanged after
  // the failure.
  p.Click("mcSave");
  p.run.Frames(4);
  const std::optional<std::string> previous = p.run.Stored("Player1/slot1.txt");
  ASSERT_TRUE(previous);
  // The save ends the pause, so play has to be back before the settings button can open the panel
  // a second time.
  ASSERT_TRUE(p.run.RunUntil([&p] { return p.E().GameState == eng::Engine::GAME_PLAYING; }, 10));
  p.run.Press("mcSetupGame");
  p.run.Frames(5);
  ASSERT_TRUE(p.run.Node("mcExit")->MouseEnabled);
  EXPECT_FALSE(p.Shows("mcSaveFailed"));

  // Failing writes cover the first button alone. Four frames are enough for the save that is tried
  // in the second.
  storage.SetFailWrites(true);
  p.Click(c.First);
  p.run.Frames(4);
  // Writes work again before the next tap. If the old file is then still in place after an exit,
  // it is because no new save was tried, not because one failed.
  storage.SetFailWrites(false);
  rt::System& system = p.run.player.GetSystem();
  EXPECT_FALSE(system.ExitRequested());
  EXPECT_EQ(p.E().GameState, eng::Engine::GAME_PAUSED);
  EXPECT_TRUE(p.Shows("mcSaveFailed"));
  EXPECT_TRUE(p.Shows("mcContinue"));
  EXPECT_FALSE(p.Shows("mcSaving"));
  EXPECT_EQ(p.run.Stored("Player1/slot1.txt"), previous);

  p.Click(c.Then);
  // Read before any frame runs: an exit after a failure closes at once, whereas a repeated save is
  // merely pending here and must not close the app at all.
  EXPECT_EQ(system.ExitRequested(), c.Closes);
  p.run.Frames(4);
  if (c.Closes) {
    EXPECT_EQ(system.ExitCode(), 0);
    EXPECT_EQ(p.run.Stored("Player1/slot1.txt"), previous);
  } else {
    EXPECT_FALSE(system.ExitRequested());
    // The second save is recognised by its content, which relies on two saves of one run not being
    // identical.
    EXPECT_NE(p.run.Stored("Player1/slot1.txt"), previous);
    EXPECT_FALSE(p.E().SaveFailed);
    EXPECT_EQ(p.E().GameState, eng::Engine::GAME_PLAYING);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panel, FailedSave,
    ::testing::Values(FailedSaveCase{"save_then_exit", "mcSave", "mcExit", true},
                      FailedSaveCase{"exit_then_exit", "mcExit", "mcExit", true},
                      FailedSaveCase{"save_and_exit_then_save_and_exit", "mcSaveExit", "mcSaveExit",
                                     true},
                      FailedSaveCase{"save_then_save_again", "mcSave", "mcSave", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A new pause after a failed save offers the save again, without the line.
TEST(Panel, APauseAfterAFailedSaveTriesAgain) {
  rt::MemoryStorage storage;
  AppRun::Options o;
  o.Storage = &storage;
  Panel p(o);
  ASSERT_TRUE(p.Paused());
  storage.SetFailWrites(true);
  p.Click("mcSave");
  p.run.Frames(4);
  storage.SetFailWrites(false);
  ASSERT_TRUE(p.Shows("mcSaveFailed"));
  // Leaving the panel by its continue button is allowed after a failure; the failure is dropped
  // with the next pause.
  p.Click("mcContinue");
  ASSERT_TRUE(p.run.RunUntil([&p] { return p.E().GameState == eng::Engine::GAME_PLAYING; }, 10));
  p.run.Press("mcSetupGame");
  p.run.Frames(5);
  EXPECT_FALSE(p.Shows("mcSaveFailed"));
  EXPECT_FALSE(p.E().SaveFailed);
  p.Click("mcExit");
  // With the failure forgotten, the exit saves first again and so does not close at once, unlike a
  // second tap in the same pause. The request comes within the next four frames, along with the
  // file.
  EXPECT_FALSE(p.run.player.GetSystem().ExitRequested());
  p.run.Frames(4);
  EXPECT_TRUE(p.run.player.GetSystem().ExitRequested());
  EXPECT_TRUE(p.run.Stored("Player1/slot1.txt"));
}

// ---------------------------------------------------------------- pages and captions

TEST(Panel, HowToPlayShowsItsPageAndItsCloseButtonHidesIt) {
  Panel p;
  ASSERT_TRUE(p.Paused());
  p.Click("mcTextoComoJugar");  // the caption leaves the tap to the button
  EXPECT_FALSE(p.Shows("mcInstrucciones2"));
  p.Click("btnMainComoJugar");
  EXPECT_TRUE(p.Shows("mcInstrucciones2"));
  p.Click("mcInstrucciones2.mcBotonCerrar");
  EXPECT_FALSE(p.Shows("mcInstrucciones2"));
  // The caption does not take the mouse, which is why the first tap, aimed at it, opened nothing.
  EXPECT_FALSE(p.Kid("mcTextoComoJugar")->MouseEnabled);
}

// Taps on a backdrop go no further than the panel.
TEST(Panel, TheBackdropsConsumeTaps) {
  Panel p;
  ASSERT_TRUE(p.Paused());
  int reached = 0;
  // A listener on the root counts the clicks that climb out of the panel. It is in place before
  // the six taps below, so those on buttons are held to the same rule as those on backdrops.
  p.run.Root()->AddEventListener(rt::EventType::Click, [&reached](rt::Event&) { ++reached; });
  p.Click("mcExitMovieBackground");
  p.Click("btnMainComoJugar");
  p.Click("mcInstrucciones2");
  // The music starts on, so two taps are needed to bring up the dialog whose backdrop is tapped
  // next.
  p.Click("mcSonidoAmbiental");  // off
  p.Click("mcSonidoAmbiental");  // on asks first
  p.Click("mcMovieConfirmMusic.mcBackground");
  EXPECT_EQ(reached, 0);
  // The tap on the backdrop is swallowed without answering the question, so the dialog stays open.
  EXPECT_TRUE(p.Shows("mcMovieConfirmMusic"));
}

TEST(Panel, ChangeLanguageSendsEveryCaptionToTheLanguage) {
  Panel p;
  ASSERT_TRUE(p.OpenAtTitle());
  EXPECT_FALSE(p.Kid("mcContinue.mcTexto")->MouseEnabled);
  // The variable is set first because the operation called next takes no argument and reads the
  // language from there.
  p.run.app->Main.SetRootVar("Language", "Frances");
  p.run.Node("mcExit")->Call("ChangeLanguage");
  // The list reaches into the how-to-play page and the music dialog, both hidden at this point:
  // captions must change whether they show or not.
  for (const char* caption : {"mcSaving",
                              "mcSoundEffectsLabel",
                              "mcAmbMusicLabel",
                              "mcAutoSaveLabel",
                              "mcReadingTimeLabel",
                              "mcShortReadingTimeLabel",
                              "mcNormalReadingTimeLabel",
                              "mcLongReadingTimeLabel",
                              "mcContinue.mcTexto",
                              "mcSave.mcTexto",
                              "mcExit.mcTexto",
                              "mcSaveExit.mcTexto",
                              "mcTextoComoJugar",
                              "mcTextoJuegoPausa",
                              "mcInstrucciones2.mcInstrucciones",
                              "mcInstrucciones2.mcCerrar",
                              "mcMovieConfirmMusic.mcConfirmAmbSound",
                              "mcMovieConfirmMusic.mcTituloBateria",
                              "mcMovieConfirmMusic.mcActivate.mcTexto",
                              "mcMovieConfirmMusic.mcNoActivate.mcTexto"})
    EXPECT_EQ(p.run.Clip("mcExit." + std::string(caption))->CurrentLabel(), "Frances") << caption;
}

// A language fixed at start-up, with no choice on the title, shows in the panel too.
TEST(Panel, TheStartUpLanguageShowsWithoutAChoice) {
  AppRun::Options o;
  // The code de selects Aleman during the launch. The test neither picks a language nor calls the
  // panel's change operation, so the captions must have been set on the way to the title.
  o.DeviceLanguage = "de";
  Panel p(o);
  ASSERT_TRUE(p.OpenAtTitle());
  EXPECT_EQ(p.run.Clip("mcExit.mcExit.mcTexto")->CurrentLabel(), "Aleman");
  EXPECT_EQ(p.run.Clip("mcExit.mcAutoSaveLabel")->CurrentLabel(), "Aleman");
}

}  // namespace
}  // namespace app
