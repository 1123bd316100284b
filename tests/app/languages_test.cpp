// Languages of the app shell: the device's code, a name's code, the start-up's resolution
// over the settings file, the language frame of localized clips, the product's page, the
// web-page mode an app never enters, and the test panel of the test build.
#include "app/languages.h"

#include <gtest/gtest.h>

#include "engine/logger.h"
#include "runtime/clip.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::AppRun;

TEST(Languages, CodesBothWays) {
  // Device codes match exactly, so the upper-case ES falls back to English. Chinese and Japanese
  // devices get English too, although their names have codes of their own in the table below.
  const std::pair<const char*, const char*> device[] = {
      {"es", "Spanish"}, {"en", "English"},  {"pt", "Portugues"}, {"de", "Aleman"},
      {"fr", "Frances"}, {"it", "Italiano"}, {"ru", "Ruso"},      {"zh", "English"},
      {"ja", "English"}, {"", "English"},    {"ES", "English"}};
  for (auto [code, name] : device) EXPECT_EQ(DeviceLanguageName(code), name) << code;
  // This direction knows more languages than the first: Chino and Japones keep zh and ja. An
  // unknown or empty name gives en.
  const std::pair<const char*, const char*> names[] = {
      {"Spanish", "es"}, {"English", "en"},  {"Portugues", "pt"}, {"Frances", "fr"},
      {"Aleman", "de"},  {"Italiano", "it"}, {"Ruso", "ru"},      {"Chino", "zh"},
      {"Japones", "ja"}, {"Klingon", "en"},  {"", "en"}};
  for (auto [name, code] : names) EXPECT_EQ(LanguageCode(name), code) << name;
}

struct ResolutionCase {
  const char* Name;
  const char* Device;
  const char* Settings;  // nullptr: a first run
  const char* Language;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResolutionCase; failures then print the case's name and not its raw bytes.
void PrintTo(const ResolutionCase& c, std::ostream* os) {
  *os << c.Name;
}

class Resolution : public ::testing::TestWithParam<ResolutionCase> {};

// The settings' language, else the device's; a language not offered becomes English. The
// first settings write (on the instructions page) records it first.
TEST_P(Resolution, SettlesTheLanguageAndWritesItFirst) {
  const ResolutionCase& c = GetParam();
  AppRun::Options o;
  o.DeviceLanguage = c.Device;
  AppRun run(o);
  // The file has to be stored before the launch, which reads it. A null Settings stores nothing,
  // and that is what makes a first run.
  if (c.Settings) run.Store("settings.txt", c.Settings);
  run.Launch();
  ASSERT_TRUE(run.OnTitle());
  EXPECT_EQ(run.app->Main.RootVar("Language").AsText(), c.Language);
  EXPECT_EQ(run.Clip("mcPresentation.mcTextoBotonJugar")->CurrentLabel(), c.Language);
  // Nothing is checked in storage until this tap, because on a first run the settings file is
  // written only on the instructions page.
  run.Click("mcPresentation.btnMainJugar");
  ASSERT_EQ(run.Page(), "Instructions");
  std::optional<std::string> settings = run.Stored("settings.txt");
  ASSERT_TRUE(settings);
  // The semicolon makes the whole first field count, so a longer name that merely begins with the
  // language would not pass.
  EXPECT_TRUE(settings->starts_with(std::string(c.Language) + ";")) << *settings;
}

// A saved language wins over the device's even when it is not offered: Chino on a Spanish device
// gives English, not Spanish. Saved names match whole but in any letter case, so Port becomes
// English while frances becomes Frances and is written back in that form.
INSTANTIATE_TEST_SUITE_P(
    StartUp, Resolution,
    ::testing::Values(
        ResolutionCase{"FirstRunOnGerman", "de", nullptr, "Aleman"},
        ResolutionCase{"FirstRunOnChinese", "zh", nullptr, "English"},
        ResolutionCase{"FirstRunOnSpanish", "es", nullptr, "Spanish"},
        ResolutionCase{"SavedItalianOnAGermanDevice", "de", "Italiano;1;true;true;true;1",
                       "Italiano"},
        ResolutionCase{"SavedChinese", "es", "Chino;1;true;true;true;1", "English"},
        ResolutionCase{"SavedPartOfAName", "es", "Port;1;true;true;true;1", "English"},
        ResolutionCase{"SavedInOtherLetterCase", "es", "frances;1;true;true;true;1", "Frances"}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return info.param.Name; });

// A localized clip with frames for some languages only.
struct LanguageClips : ::testing::Test {
  AppRun run;
  rt::Clip* clip = nullptr;
  // Localized has labels for three languages on frames 1 to 3, with English on 2, so a fallback to
  // English cannot be mistaken for the first or last frame. Bare has two frames and no labels, for
  // the case where even English is missing.
  LanguageClips() {
    rt::Symbol s;
    s.ClassName = "Localized";
    s.TotalFrames = 3;
    s.Actions.resize(3);
    s.Labels = {{"Spanish", 1}, {"English", 2}, {"Aleman", 3}};
    run.player.AddSymbol(s);
    rt::Symbol bare;
    bare.ClassName = "Bare";
    bare.TotalFrames = 2;
    bare.Actions.resize(2);
    run.player.AddSymbol(bare);
    run.Launch();
  }
  // The parent is a parameter because the log names the clip's parents, and the tests need chains
  // of different length.
  rt::Clip* Make(const char* cls, rt::Node* parent) {
    auto c = run.player.CreateClip(cls, "mcLocalized");
    rt::Clip* raw = c.get();
    parent->AddChild(c);
    return raw;
  }
  // This changes only the root variable. A clip already made keeps its frame until
  // GotoLanguageFrame is called for it.
  void Speak(const char* language) { run.app->Main.SetRootVar("Language", language); }
};

TEST_F(LanguageClips, GoToTheirLanguageOrLogAndShowEnglish) {
  clip = Make("Localized", run.Root());
  Speak("Aleman");
  GotoLanguageFrame(run.app->Main, *clip, "test");
  EXPECT_EQ(clip->CurrentFrame(), 3);
  EXPECT_FALSE(clip->IsPlaying());
  EXPECT_FALSE(run.LoggedStart("FATAL"));
  // Localized has no Ruso label, so the clip goes to the English frame 2 and the log names the
  // missing label, the clip, the caller's source text and the parents.
  Speak("Ruso");
  GotoLanguageFrame(run.app->Main, *clip, "test");
  EXPECT_EQ(clip->CurrentFrame(), 2);
  EXPECT_TRUE(run.Logged(
      "FATAL ERROR: No se pudo encontrar la etiqueta: Ruso en el movie: mcLocalized SOURCE: test "
      "!!!!!!!!!!!!!!!!!!!!"));
  EXPECT_TRUE(run.Logged("Mov.parent.name=root"));
  EXPECT_TRUE(run.Logged("Mov.parent.parent.name=stage"));
}

TEST_F(LanguageClips, NameOnlyTheParentsThereAre) {
  // This clip is never added to anything, so no parent line may be logged; the fallback to English
  // works all the same.
  auto orphan = run.player.CreateClip("Localized", "mcSolo");
  Speak("Ruso");
  GotoLanguageFrame(run.app->Main, *orphan, "test");
  EXPECT_EQ(orphan->CurrentFrame(), 2);
  EXPECT_EQ(run.Count("Mov.parent"), 0);
  auto holder = run.player.CreateContainer("mcHolder");
  rt::Clip* held = Make("Localized", holder.get());
  GotoLanguageFrame(run.app->Main, *held, "test");
  // Count matches prefixes over the whole log. The orphan added no parent line, so exactly one is
  // expected here, and none for a grandparent, since the holder itself has no parent.
  EXPECT_EQ(run.Count("Mov.parent.name=mcHolder"), 1);
  EXPECT_EQ(run.Count("Mov.parent.parent"), 0);
  // Without an English frame either, the clip stays where it stands.
  rt::Clip* bare = Make("Bare", run.Root());
  // Frame 2 is chosen because a new clip stands on 1: a wrong jump to the start would show.
  bare->GotoAndStop(2);
  GotoLanguageFrame(run.app->Main, *bare, "test");
  EXPECT_EQ(bare->CurrentFrame(), 2);
}

TEST_F(LanguageClips, TheArtsLanguageChoiceByLabelTakesTheSameRoad) {
  // The symbol is edited in place before the clip is made, since the action on its first frame
  // runs from the symbol's list. Actions is indexed from 0, so entry 0 belongs to frame 1. The
  // logged source is then the class name and not a caller's text.
  auto& s = const_cast<rt::Symbol&>(*run.player.FindSymbol("Localized"));
  s.Actions[0] = {rt::FrameAction(rt::ActionKind::LanguageByLabel)};
  Speak("Italiano");
  clip = Make("Localized", run.Root());
  EXPECT_EQ(clip->CurrentFrame(), 2);
  EXPECT_TRUE(
      run.LoggedStart("FATAL ERROR: No se pudo encontrar la etiqueta: Italiano en el "
                      "movie: mcLocalized SOURCE: Localized"));
}

TEST(Languages, TheProductPageOnTheMakersSite) {
  AppRun run;
  run.Launch();
  const Main& m = run.app->Main;
  // The second argument set to true gives https; false or nothing gives http. Spanish has its own
  // folder name, the other languages share one, and an unknown name gets the English page.
  EXPECT_EQ(m.LanguagePageUrl("Spanish", true),
            "https://www.tolmecgames.example/juegos/zandro_vexa_game_es.html");
  EXPECT_EQ(m.LanguagePageUrl("Aleman"),
            "http://www.tolmecgames.example/games/zandro_vexa_game_de.html");
  EXPECT_EQ(m.LanguagePageUrl("Klingon", false),
            "http://www.tolmecgames.example/games/zandro_vexa_game_en.html");
  AppRun::Options o;
  // With no configuration file to read the app still launches, and the page address is empty.
  o.App.ConfigFile = "/nonexistent/config.json";
  AppRun bare(o);
  bare.Launch();
  EXPECT_EQ(bare.app->Main.LanguagePageUrl("Spanish"), "");
}

// The web-page mode: the page's answer, the loader's parameter, the referrer.
TEST(Languages, TheWebPageModeDecidesByPageRequestAndReferrer) {
  // In page, nullopt means that the page gave no answer and an empty string that it answered with
  // nothing; both lead on to the other sources.
  struct Case {
    const char* what;
    std::optional<std::string> page;
    std::string parameter, address;
    bool local;
    const char* language;
    bool fromPage, scripts;
  } cases[] = {
      {"the page answers", "Frances", "", "", false, "Frances", true, true},
      {"the loader asks", std::nullopt, "Ruso", "", false, "Ruso", true, false},
      {"an empty answer is none", "", "", "http://portal.example/", false, "English", false, false},
      {"a Spanish word in the address", std::nullopt, "", "http://mis-juegos.example/", false,
       "Spanish", false, false},
      {"a Spanish portal", std::nullopt, "", "http://www.recreo-y-mas.example/a", false, "Spanish",
       false, false},
      {"a local run", "Ruso", "", "", true, "Spanish", false, true},
  };
  for (const Case& c : cases) {
    AppRun run;
    run.Launch();
    // The launch has already settled a language as an app. The mode is switched by hand afterwards
    // and the language settled again, so every input below must be set before that second call.
    Main& m = run.app->Main;
    m.IsMobileApp = false;
    m.PageLanguageQuery = [&c] { return c.page; };
    // An empty parameter is left out altogether, so those cases run without the key and not with
    // an empty value.
    if (!c.parameter.empty()) m.LoaderParameters["Language"] = c.parameter;
    m.OwnAddress = c.address;
    m.isLocal = [&c] { return c.local; };
    // Cleared first, so that a true value can come only from the call below. A page that answers
    // with a language turns it on even in a local run, where the answer Ruso itself is ignored for
    // Spanish.
    m.SetRootVar("PageScriptsAvailable", false);
    SettleLaunchLanguage(m);
    EXPECT_EQ(m.RootVar("Language").AsText(), c.language) << c.what;
    EXPECT_EQ(m.RootVar("FromPage").AsBool(), c.fromPage) << c.what;
    EXPECT_EQ(m.RootVar("PageScriptsAvailable").AsBool(), c.scripts) << c.what;
  }
}

TEST(TestPanel, TheTestBuildWiresItsButtons) {
  AppRun run;
  // Set before the launch, because that is when the panel's buttons get their listeners.
  run.app->Main.TestVersion = true;
  run.Launch();
  Main& m = run.app->Main;
  EXPECT_TRUE(run.Node("btnShowLog")->Visible);
  EXPECT_TRUE(run.Node("btn5FPS")->Visible);
  EXPECT_FALSE(run.Node("btnRestartGame")->Visible);
  EXPECT_TRUE(run.Node("mcFastTestingBorder25")->Visible);
  EXPECT_FALSE(run.Node("mcFastTestingBorder5")->Visible);
  ASSERT_TRUE(run.OnTitle());

  run.Click("btn5FPS");
  // One tap has to change the player's rate, the engine's rate and the visible border together,
  // since the border is what RefreshTestPanel later reads the rate from.
  EXPECT_EQ(run.player.FrameRate(), 5);
  EXPECT_EQ(run.app->Engine.GameFrameRate, 5);
  EXPECT_TRUE(run.Node("mcFastTestingBorder5")->Visible);
  EXPECT_FALSE(run.Node("mcFastTestingBorder25")->Visible);
  EXPECT_TRUE(run.Logged("Se cambia frame de 250 a 5"));
  run.Click("btn1FPS");
  EXPECT_TRUE(run.Logged("Se cambia FPS de 5 a 1"));

  // The borders' rate comes back after a restart; the last visible in the order wins.
  run.player.SetFrameRate(30);
  run.Node("mcFastTestingBorder150")->Visible = true;
  RefreshTestPanel(m);
  EXPECT_EQ(run.player.FrameRate(), 150);

  m.SetRootVar("LoaderLog", "carga%20lista");
  run.app->Engine.TheLogger.GameLog = "juego";
  run.Click("btnShowLog");
  // The loader's text is percent-decoded, so %20 becomes a space, and goes before the game's own
  // log with a line of 37 dashes between them. The variable is then emptied, so the same text is
  // not waiting to be added again.
  EXPECT_EQ(run.app->Engine.TheLogger.GameLog, "carga lista\n" + std::string(37, '-') + "\njuego");
  EXPECT_EQ(m.RootVar("LoaderLog").AsText(), "");
  EXPECT_TRUE(run.Node("txtLog")->Visible);
}

TEST(TestPanel, TheReleaseBuildsPanelDoesNothing) {
  AppRun run;
  run.Launch();
  run.player.SetFrameRate(30);
  // The same border that sets the rate to 150 in the test build is shown here, and the rate must
  // stay at 30.
  run.Node("mcFastTestingBorder150")->Visible = true;
  RefreshTestPanel(run.app->Main);
  EXPECT_EQ(run.player.FrameRate(), 30);
  EXPECT_FALSE(run.Node("btn5FPS")->HasEventListener(rt::EventType::Click));
}

}  // namespace
}  // namespace app
