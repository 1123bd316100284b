// The title screen over the game's art: its pages and every transition between them, with
// no save, a save of this version, a save of another version or without a version, and
// after a failed load; the language page; the title music once per run.
#include <gtest/gtest.h>

#include <functional>

#include "engine/game_control.h"
#include "runtime/sound.h"
#include "save/load_game.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::AppRun;

AppRun::Options OverStorage(rt::Storage* storage) {
  AppRun::Options o;
  o.Storage = storage;
  return o;
}

struct Title : ::testing::Test {
  rt::MemoryStorage storage;
  AppRun run{OverStorage(&storage)};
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
  // A real saved game on the storage: a new game played in an app of its own and saved
  // paused, after `before` changed what it liked; the slot's text.
  std::string SaveANewGame(const std::function<void(AppRun&)>& before = {}) {
    AppRun first(OverStorage(&storage));
    if (!first.ToPlay()) return {};
    first.Frames(5);
    if (before) before(first);
    eng::PauseGame(first.app->Engine);
    if (eng::SaveGame(first.app->Engine, eng::Engine::PlayerName) != eng::kSaved) return {};
    return first.Stored("Player1/slot1.txt").value_or("");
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
  const std::string saved = SaveANewGame();
  ASSERT_FALSE(saved.empty());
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
  EXPECT_TRUE(run.Logged("Entra a LoadGame!!!!!!!!!"));
  EXPECT_FALSE(run.LoggedStart("CRITICAL ERROR"));
  EXPECT_FALSE(run.app->Main.RootVar("LoadAborted").AsBool());
  EXPECT_EQ(run.Stored("Player1/slot1.txt"), saved);
}

// The keypad's text comes back through the keypad itself, which keeps only its digits up to
// its limit, whatever the slot says.
TEST_F(Title, AContinuedGameGetsTheKeypadTextBackAsTheKeypadKeepsIt) {
  ASSERT_FALSE(SaveANewGame([](AppRun& first) {
                 first.Node("mcIngresoCodigo.txtCodigo")->AsText()->SetText("12a34567");
               }).empty());
  Open();
  Click("btnMainJugar");
  Click("btnMainContinuar");
  ASSERT_TRUE(run.Playing());
  EXPECT_EQ(run.Node("mcIngresoCodigo.txtCodigo")->AsText()->Text(), "1234");
}

struct IncompatibleCase {
  const char* Name;
  const char* Version;                    // the version file's text; nullptr: no file
  const char* Logged;                     // the reason the log gives
  const char* RawVersionBytes = nullptr;  // instead, the version file's bytes as they are
};
void PrintTo(const IncompatibleCase& c, std::ostream* os) {
  *os << c.Name;
}

struct Incompatible : Title, ::testing::WithParamInterface<IncompatibleCase> {};

// The page refuses the save, but keeps its bytes aside before its button empties the slot,
// logs why, and says that the saved game was kept aside.
TEST_P(Incompatible, TheSaveIsNotLoadedButKeptAsideAndTheButtonStartsAnew) {
  run.StoreSave(GetParam().Version);
  if (GetParam().RawVersionBytes)
    run.player.GetStorage().Write(std::string(test::kGameFolder) + "/game_version.txt",
                                  GetParam().RawVersionBytes);
  Open();
  EXPECT_EQ(E().nSavedGames, 1);
  EXPECT_FALSE(Shows("mcTextoPartidaIlegible"));
  EXPECT_FALSE(Shows("mcTextoGuardadaAparte"));
  Click("btnMainJugar");
  EXPECT_EQ(run.Page(), "Incompatible");
  EXPECT_FALSE(E().ContinueGame);
  EXPECT_TRUE(SaveKept());
  EXPECT_TRUE(Shows("mcTextoGuardadaAparte"));
  EXPECT_TRUE(run.LoggedStart(std::string("WARNING: the saved game is not continued: ") +
                              GetParam().Logged))
      << GetParam().Logged;
  EXPECT_EQ(run.Stored(std::string("Player1/") + eng::kAbortedSlotFile), test::kFakeSlot);
  Click("btnMainContinuar");
  EXPECT_EQ(run.Page(), "Instructions");
  EXPECT_FALSE(SaveKept());
  EXPECT_EQ(run.Stored(std::string("Player1/") + eng::kAbortedSlotFile), test::kFakeSlot);
  EXPECT_EQ(E().nSavedGames, 0);
  EXPECT_FALSE(E().ContinueGame);
  EXPECT_FALSE(run.player.GetSystem().ExitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Title, Incompatible,
    ::testing::Values(
        IncompatibleCase{"AnotherVersion", "6", "the saved game is version 6's, this is version 7"},
        IncompatibleCase{"AnEmptyVersionFile", "", "the version file game_version.txt is missing"},
        IncompatibleCase{"NoVersionFile", nullptr, "the version file game_version.txt is missing"},
        IncompatibleCase{"ADamagedVersionFile", nullptr,
                         "the version file game_version.txt is missing", "not a stored file"},
        IncompatibleCase{"AVersionFileWithoutANumber", "siete",
                         "the version file game_version.txt holds no version "
                         "number"}),
    [](const ::testing::TestParamInfo<IncompatibleCase>& info) { return info.param.Name; });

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

// A slot this build cannot load takes the abort road on the game frame: the slot's bytes
// are kept beside it and the slot emptied, and the title comes back on its incompatible
// page, whose button then closes the app.
TEST_F(Title, AFailedLoadKeepsTheSlotAsideAndTheIncompatiblePageClosesTheApp) {
  run.StoreSave("7");
  Open();
  Click("btnMainJugar");
  Click("btnMainContinuar");
  ASSERT_TRUE(run.RunUntil([this] { return run.Page() == "Incompatible"; }));
  EXPECT_EQ(run.Label(), "BeginGame2");
  EXPECT_TRUE(run.app->Main.RootVar("LoadAborted").AsBool());
  EXPECT_TRUE(run.Logged("Entra a : AbortLoadAndExit!!!!!!"));
  EXPECT_EQ(run.Stored(std::string("Player1/") + eng::kAbortedSlotFile), test::kFakeSlot);
  EXPECT_TRUE(Shows("mcTextoGuardadaAparte"));
  EXPECT_FALSE(SaveKept());
  EXPECT_NE(E().GameState, eng::Engine::GAME_PLAYING);
  Click("btnMainContinuar");
  EXPECT_TRUE(run.player.GetSystem().ExitRequested());
  EXPECT_EQ(run.player.GetSystem().ExitCode(), 0);
  EXPECT_NE(run.Page(), "Instructions");
}

// A slot whose bytes cannot be read: the title offers a new game as on a first run and says
// that the saved game could not be read and was kept aside, where the new game's saves
// never reach it.
TEST_F(Title, AnUnreadableSlotIsKeptAsideAndTheMenuSaysSo) {
  const std::string slot = std::string(test::kGameFolder) + "/Player1/slot1.txt";
  const std::string damaged = eng::EncodeStoredText(test::kFakeSlot).substr(0, 12);
  storage.Write(slot, damaged);
  Open();
  EXPECT_EQ(E().nSavedGames, 0);
  EXPECT_TRUE(Shows("mcTextoPartidaIlegible"));
  EXPECT_TRUE(Shows("mcTextoGuardadaAparte"));
  EXPECT_TRUE(Shows("mcTextoBotonJugar"));
  EXPECT_FALSE(Shows("btnMainNuevoJuego"));
  const std::string aside = std::string(test::kGameFolder) + "/Player1/" + eng::kAbortedSlotFile;
  EXPECT_EQ(storage.Read(aside), damaged);
  EXPECT_TRUE(run.LoggedStart("WARNING: the saved game cannot be read ("));
  Click("btnMainJugar");
  Click("btnMainContinuar");
  ASSERT_TRUE(run.Playing());
  run.Frames(5);
  eng::PauseGame(E());
  ASSERT_EQ(eng::SaveGame(E(), eng::Engine::PlayerName), eng::kSaved);
  EXPECT_TRUE(SaveKept());
  EXPECT_EQ(storage.Read(aside), damaged);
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
