// The title screen over the game's art: its pages and every transition between them, with
// no save, a save of this version, a save of another version or without a version, and
// after a failed load; the language page; the title music once per run.
#include <gtest/gtest.h>

#include "runtime/sound.h"
#include "save/slot.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::AppRun;

struct Title : ::testing::Test {
  AppRun run;
  // The title after the start-up, over the stored files the test wrote.
  void Open() {
    run.Launch();
    ASSERT_TRUE(run.OnTitle());
    ASSERT_EQ(run.Page(), "Intro");
  }
  eng::Engine& E() { return run.app->Engine; }
  void Click(const char* child) { run.Click(std::string("mcPresentation.") + child); }
  bool Shows(const char* child) { return run.Shows(std::string("mcPresentation.") + child); }
  bool SaveKept() {
    std::optional<std::string> slot = run.Stored("Player1/slot1.txt");
    return slot && !slot->empty();
  }
};

TEST_F(Title, WithoutASaveOnlyPlayLeadsThroughTheInstructionsToANewGame) {
  Open();
  EXPECT_TRUE(Shows("btnMainJugar"));
  EXPECT_TRUE(Shows("mcTextoBotonJugar"));
  EXPECT_FALSE(Shows("mcTextoBotonContinuarJuego"));
  EXPECT_FALSE(Shows("btnMainNuevoJuego"));
  EXPECT_FALSE(Shows("mcTextoNuevoJuego"));
  EXPECT_TRUE(run.Shows("mcSetupGame"));
  Click("btnMainJugar");
  EXPECT_EQ(run.Page(), "Instructions");
  EXPECT_FALSE(E().ContinueGame);
  // The settings are on file from the instructions on.
  EXPECT_EQ(run.Stored("settings.txt"), "Spanish;1;true;true;true;1");
  Click("btnMainContinuar");
  EXPECT_EQ(run.Label(), "BeginGame");
  ASSERT_TRUE(run.Playing());
  EXPECT_FALSE(run.Logged("Hay un juego grabado"));
}

TEST_F(Title, ASaveOfThisVersionIsContinued) {
  run.StoreSave("7");
  Open();
  EXPECT_FALSE(Shows("mcTextoBotonJugar"));
  EXPECT_TRUE(Shows("mcTextoBotonContinuarJuego"));
  EXPECT_TRUE(Shows("btnMainNuevoJuego"));
  EXPECT_TRUE(Shows("mcTextoNuevoJuego"));
  Click("btnMainJugar");
  EXPECT_EQ(run.Page(), "Instructions");
  EXPECT_TRUE(E().ContinueGame);
  Click("btnMainContinuar");
  EXPECT_EQ(run.Label(), "BeginGame");
  ASSERT_TRUE(run.Playing());
  EXPECT_TRUE(SaveKept());
}

struct IncompatibleCase {
  const char* Name;
  const char* Version;  // the version file's text; nullptr: no file
};
void PrintTo(const IncompatibleCase& c, std::ostream* os) {
  *os << c.Name;
}

struct Incompatible : Title, ::testing::WithParamInterface<IncompatibleCase> {};

TEST_P(Incompatible, TheSaveIsNotLoadedAndTheButtonStartsAnew) {
  run.StoreSave(GetParam().Version);
  Open();
  EXPECT_EQ(E().nSavedGames, 1);
  Click("btnMainJugar");
  EXPECT_EQ(run.Page(), "Incompatible");
  EXPECT_FALSE(E().ContinueGame);
  EXPECT_TRUE(SaveKept());
  Click("btnMainContinuar");
  EXPECT_EQ(run.Page(), "Instructions");
  EXPECT_FALSE(SaveKept());
  EXPECT_EQ(E().nSavedGames, 0);
  EXPECT_FALSE(E().ContinueGame);
  EXPECT_FALSE(run.player.GetSystem().ExitRequested());
}

INSTANTIATE_TEST_SUITE_P(Title, Incompatible,
                         ::testing::Values(IncompatibleCase{"AnotherVersion", "6"},
                                           IncompatibleCase{"AnEmptyVersionFile", ""},
                                           IncompatibleCase{"NoVersionFile", nullptr}),
                         [](const ::testing::TestParamInfo<IncompatibleCase>& info) {
                           return info.param.Name;
                         });

TEST_F(Title, ANewGameAsksFirstAndErasesTheSaveOnlyOnYes) {
  run.StoreSave("7");
  Open();
  Click("btnMainNuevoJuego");
  EXPECT_EQ(run.Page(), "Confirmacion");
  Click("mcConfirmacionNO");
  EXPECT_EQ(run.Page(), "Intro");
  EXPECT_TRUE(SaveKept());
  EXPECT_TRUE(Shows("btnMainNuevoJuego"));
  Click("btnMainNuevoJuego");
  EXPECT_TRUE(run.Node("mcPresentation.mcConfirmacionSI")->UseHandCursor);
  Click("mcConfirmacionSI");
  EXPECT_EQ(run.Page(), "Instructions");
  EXPECT_FALSE(SaveKept());
  EXPECT_EQ(E().nSavedGames, 0);
  EXPECT_FALSE(E().ContinueGame);
  // Back on the menu the save is gone from it too.
  run.Title()->GotoAndStop("Intro");
  EXPECT_FALSE(Shows("btnMainNuevoJuego"));
  EXPECT_TRUE(Shows("mcTextoBotonJugar"));
}

// A load that failed on the game frame brings the title back on its incompatible page,
// whose button then closes the app.
TEST_F(Title, AfterAFailedLoadTheIncompatiblePageClosesTheApp) {
  run.StoreSave("7");
  Open();
  Click("btnMainJugar");
  Click("btnMainContinuar");
  ASSERT_EQ(run.Label(), "BeginGame");
  // What the load's abort does.
  run.app->Main.SetRootVar("LoadAborted", true);
  run.Root()->GotoAndStop("BeginGame2");
  run.Title()->GotoAndStop("Incompatible");
  Click("btnMainContinuar");
  EXPECT_TRUE(run.player.GetSystem().ExitRequested());
  EXPECT_EQ(run.player.GetSystem().ExitCode(), 0);
  EXPECT_NE(run.Page(), "Instructions");
}

TEST_F(Title, TheLanguagePageOffersSpanishEnglishAndTheOthersAndAppliesAChoice) {
  Open();
  int panelCalls = 0;
  run.Node("mcExit")->SetOperation("ChangeLanguage", [&](rt::Node&, std::span<const rt::Value>) {
    ++panelCalls;
    return rt::Value();
  });
  Click("mcIdiomas");
  EXPECT_EQ(run.Page(), "Language");
  EXPECT_EQ(run.Clip("mcPresentation.mcLanguages")->CurrentFrame(), 1);
  for (const char* name :
       {"Spanish", "English", "Portugues", "Frances", "Aleman", "Italiano", "Ruso"}) {
    EXPECT_TRUE(Shows((std::string("btn") + name).c_str())) << name;
    EXPECT_TRUE(Shows((std::string("mcLanguages.mcLangText") + name).c_str())) << name;
  }
  EXPECT_FALSE(Shows("btnChino"));
  EXPECT_FALSE(Shows("mcLanguages.mcLangTextJapones"));
  Click("btnItaliano");
  EXPECT_EQ(run.Page(), "Intro");
  EXPECT_EQ(run.app->Main.RootVar("Language").AsText(), "Italiano");
  EXPECT_EQ(run.Title()->GetProp("SelectedLanguage").AsNumber(), 6);
  EXPECT_EQ(panelCalls, 1);
  EXPECT_EQ(run.Stored("settings.txt"), "Italiano;1;true;true;true;1");
  EXPECT_EQ(run.Clip("mcPresentation.mcTextoBotonJugar")->CurrentLabel(), "Italiano");
  Click("mcIdiomas");
  EXPECT_EQ(run.Title()->GetProp("CurLanguageIndex").AsNumber(), 6);
  EXPECT_EQ(run.Clip("mcPresentation.mcLanguages")->CurrentFrame(), 6);
}

TEST_F(Title, WithoutOtherLanguagesOnlySpanishAndEnglishAreOffered) {
  Open();
  run.app->Main.SetRootVar("OtherLanguages", "");
  Click("mcIdiomas");
  EXPECT_TRUE(Shows("btnSpanish"));
  EXPECT_TRUE(Shows("btnEnglish"));
  for (const char* name : {"Portugues", "Frances", "Aleman", "Italiano", "Ruso", "Chino"})
    EXPECT_FALSE(Shows((std::string("btn") + name).c_str())) << name;
}

// "Intro" is built again on every arrival, with one handler per button, and the title
// music starts once in the run.
TEST_F(Title, TheMenuIsRebuiltOnEveryArrivalAndTheMusicStartsOnce) {
  Open();
  EXPECT_TRUE(run.player.Sound().IsClassPlaying("mordag_music"));
  for (int k = 0; k < 3; ++k) {
    Click("mcIdiomas");
    Click("btnSpanish");
    ASSERT_EQ(run.Page(), "Intro");
  }
  int starts = 0;
  for (const auto& call : static_cast<rt::FakeMixer&>(run.player.GetMixer()).Calls())
    if (call.Op == "Start" && call.ClassName == "mordag_music") ++starts;
  EXPECT_EQ(starts, 1);
  run.StoreSave("7");
  eng::DetectSavedGames(E());
  run.Title()->GotoAndStop("Intro");
  EXPECT_TRUE(Shows("btnMainNuevoJuego"));
}

}  // namespace
}  // namespace app
