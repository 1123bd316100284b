// The settings and version files: what a start-up reads from them, and what is written.
#include "save/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>

#include "engine/sound.h"
#include "save/stored_text.h"
#include "tests/save/save_fixture.h"

namespace eng::test {
namespace {

// Checks how the settings text, the version number and the device language become engine state at
// start-up, and how that state is turned back into files. Files, root variables and engine
// switches are put in place before Open, because Open does the reading and the expectations look
// at what it left behind. The table-driven cases cover the reading of one settings line field by
// field. The later tests cover writing, where the text is built from the live engine and mixer,
// and the separate version file. The last test only concerns which title clips are visible.
struct SettingsCase {
  const char* What;
  const char* Stored;  // null: no settings file (a first run)
  const char* Device;  // the device language the app shell mapped
  std::string Language;
  double Volume;
  bool Ambient, Effects, AutoSave;
  int TextTime;
  const char* Logged = nullptr;  // a line the reading logs, if any
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.What;
}

class SettingsReading : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsReading, SettlesTheSettingsAndTheLanguage) {
  const SettingsCase& c = GetParam();
  SaveWorld s;
  s.w.main.SetRootVar("DeviceLanguage", c.Device);
  // A null Stored leaves the storage without the file, while an empty string stores a file whose
  // decoded text is empty. Both are expected to end as a first run, but they get there
  // differently.
  if (c.Stored) {
    // The text has to go in encoded, since the reader decodes it; plain text here would count as a
    // damaged file and the case would test the wrong path.
    ASSERT_TRUE(s.Storage().Write("zandro_vexa_game/settings.txt", EncodeStoredText(c.Stored)));
  }
  s.Open();
  // The three language variables must agree after start-up, including when the stored or device
  // language was rejected and English took its place.
  EXPECT_EQ(s.w.main.RootVar("Language").AsText(), c.Language);
  EXPECT_EQ(s.w.main.RootVar("RequestedLanguage").AsText(), c.Language);
  EXPECT_EQ(s.w.main.RootVar("DefaultLanguage").AsText(), c.Language);
  EXPECT_FALSE(s.w.main.RootVar("FromPage").AsBool());
  // The volume is checked in the engine and in the mixer, so a value that is parsed but never
  // applied to the sound fails here.
  EXPECT_EQ(s.e.SavedVolume, c.Volume);
  EXPECT_EQ(s.player.Sound().MasterVolume(), c.Volume);
  EXPECT_EQ(s.e.AmbientalSoundEnabled, c.Ambient);
  EXPECT_EQ(s.e.SoundEffectsEnabled, c.Effects);
  EXPECT_EQ(s.e.AutoSave, c.AutoSave);
  EXPECT_EQ(s.e.TextTime, c.TextTime);
  const std::string logged = c.Logged ? c.Logged : "";
  if (!logged.empty()) {
    EXPECT_TRUE(s.w.Logged(logged)) << logged;
  }
  // A case that does not expect the device-language warning must not log it. With no expected
  // line, logged is empty, so both this check and the one for "Lenguaje" run.
  if (!logged.starts_with("El idioma")) {
    EXPECT_FALSE(s.w.LoggedStart("El idioma del dispositivo"));
  }
  if (!logged.starts_with("Lenguaje")) {
    EXPECT_FALSE(s.w.LoggedStart("Lenguaje : "));
  }
}

constexpr const char* kGermanDevice = "Aleman";

// The stored fields are language, volume, ambient sound, effects, autosave and reading time, split
// by semicolons. Bad values go back to the default and are not clamped: volume -0.5 gives 1, not
// 0, and reading time 7 gives 1, not 2. A fraction is cut, so 2.9 gives 2. An unoffered stored
// language gives English even though the device says Spanish.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReading,
    ::testing::Values(
        SettingsCase{"the example line", "Spanish;1;true;true;true;1", "English", "Spanish", 1,
                     true, true, true, 1, "AutoSave=true"},
        SettingsCase{"every choice off and long texts", "Ruso;0.5;false;false;false;2", "Spanish",
                     "Ruso", 0.5, false, false, false, 2, "AutoSave=false"},
        SettingsCase{"a muted game stays muted", "Frances;0;true;true;true;0", "Spanish", "Frances",
                     0, true, true, true, 0},
        SettingsCase{"a lower-case name takes the offered spelling", "ruso;1;true;true;true;1",
                     "Spanish", "Ruso", 1, true, true, true, 1},
        SettingsCase{"a fragment of an offered name is not offered", "FRAN;1;true;true;true;1",
                     "Spanish", "English", 1, true, true, true, 1,
                     "Lenguaje : FRAN no está soportado en el juego ... se eligirá English"},
        SettingsCase{"an unoffered language", "Chino;1;true;true;true;1", "Spanish", "English", 1,
                     true, true, true, 1,
                     "Lenguaje : Chino no está soportado en el juego ... se eligirá English"},
        SettingsCase{"reading time x", "English;1;true;true;true;x", "Spanish", "English", 1, true,
                     true, true, 1},
        SettingsCase{"reading time empty", "English;1;true;true;true;", "Spanish", "English", 1,
                     true, true, true, 1},
        SettingsCase{"reading time 7", "English;1;true;true;true;7", "Spanish", "English", 1, true,
                     true, true, 1},
        SettingsCase{"reading time -1", "English;1;true;true;true;-1", "Spanish", "English", 1,
                     true, true, true, 1},
        SettingsCase{"reading time 2.9 cut to 2", "English;1;true;true;true;2.9", "Spanish",
                     "English", 1, true, true, true, 2},
        SettingsCase{"volume no number", "English;loud;true;true;true;1", "Spanish", "English", 1,
                     true, true, true, 1},
        SettingsCase{"volume past 1", "English;2;true;true;true;1", "Spanish", "English", 1, true,
                     true, true, 1},
        SettingsCase{"volume below 0", "English;-0.5;true;true;true;1", "Spanish", "English", 1,
                     true, true, true, 1},
        SettingsCase{"missing fields", "Italiano", "Spanish", "Italiano", 1, true, true, true, 1},
        SettingsCase{"junk booleans count as on", "Aleman;1;no;0;off;1", "Spanish", "Aleman", 1,
                     true, true, true, 1},
        SettingsCase{"first run on a German device", nullptr, kGermanDevice, "Aleman", 1, true,
                     true, true, 1, "Main.Root.DefaultAmbientalSound=true"},
        SettingsCase{"first run on an English device logs nothing", nullptr, "English", "English",
                     1, true, true, true, 1},
        SettingsCase{"first run on an unoffered device language", nullptr, "Chino", "English", 1,
                     true, true, true, 1,
                     "El idioma del dispositivo no es soportado por el juego ... se elegirá "
                     "Inglés"},
        SettingsCase{"first run: the device test is exact", nullptr, "aleman", "English", 1, true,
                     true, true, 1,
                     "El idioma del dispositivo no es soportado por el juego ... se elegirá "
                     "Inglés"},
        SettingsCase{"an emptied settings file is a first run", "", "Portugues", "Portugues", 1,
                     true, true, true, 1, "Main.Root.DefaultAmbientalSound=true"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "volume below 0" becomes
      // "volume_below_0". Two descriptions must not turn into the same name, as gtest requires
      // unique ones.
      std::string name;
      for (char ch : std::string(info.param.What)) name += std::isalnum(ch) ? ch : '_';
      return name;
    });

TEST(Settings, ADamagedFileIsReportedAndReadAsAFirstRun) {
  SaveWorld s;
  // Written straight to the storage without encoding, which is what makes it damaged. Its values
  // differ from the defaults, so any field taken from it would show up below.
  ASSERT_TRUE(s.Storage().Write("zandro_vexa_game/settings.txt", "Ruso;0;false;false;false;2"));
  s.Open();
  EXPECT_TRUE(s.w.LoggedStart("WARNING: stored file zandro_vexa_game/settings.txt is damaged"));
  // Neither Spanish nor the enabled effects can come from the file, which says Ruso and false.
  EXPECT_EQ(s.w.main.RootVar("Language").AsText(), "Spanish");
  EXPECT_TRUE(s.e.SoundEffectsEnabled);
}

TEST(Settings, AFirstRunWithoutTheAmbientDefaultHasTheMusicOff) {
  SaveWorld s;
  // An empty Value stands for undefined, and it must be set before Open. Undefined counts as off,
  // unlike a junk boolean in the settings file, which counts as on.
  s.w.main.SetRootVar("DefaultAmbientalSound", rt::Value());
  s.Open();
  EXPECT_FALSE(s.e.AmbientalSoundEnabled);
  EXPECT_TRUE(s.w.Logged("Main.Root.DefaultAmbientalSound=undefined"));
}

// The stored autosave field is true, yet the engine's availability switch wins. The switch has to
// be cleared before Open, when the two are combined.
TEST(Settings, AutoSaveIsOnOnlyWhereTheGameOffersIt) {
  SaveWorld s;
  s.e.AutoSaveAvailable = false;
  ASSERT_TRUE(s.Storage().Write("zandro_vexa_game/settings.txt",
                                EncodeStoredText("Spanish;1;true;true;true;1")));
  s.Open();
  EXPECT_FALSE(s.e.AutoSave);
}

TEST(Settings, WritesTheSixFieldsAndWhilePausedTheVolumeFromBeforeThePause) {
  SaveWorld s;
  s.Open();
  ASSERT_TRUE(SaveSettings(s.e));
  // With no settings file at start-up, the first save writes the defaults; ReadFile decodes them
  // again.
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "settings.txt"), "Spanish;1;true;true;true;1");
  s.e.SoundEffectsEnabled = false;
  s.e.TextTime = 2;
  s.player.Sound().SetMasterVolume(0.25);
  // SettingsText composes the line from the current state without touching the file, so the file
  // still holds the first text until SetVolume below.
  EXPECT_EQ(SettingsText(s.e), "Spanish;0.25;true;false;true;2");
  // The pause keeps the volume and mutes the mixer.
  s.e.GameState = Engine::GAME_PAUSED;
  // With the mixer at 0 and 0.8 kept, the line must carry 0.8. Writing the mixer's value would
  // leave the game muted at the next start.
  s.e.PrevVolume = 0.8;
  s.player.Sound().SetMasterVolume(0);
  EXPECT_EQ(SettingsText(s.e), "Spanish;0.8;true;false;true;2");
  // With no kept volume, the paused state falls back to the mixer, which is at 0 here.
  s.e.PrevVolume.reset();
  EXPECT_EQ(SettingsText(s.e), "Spanish;0;true;false;true;2");
  // The volume setting rewrites the file.
  s.e.GameState = Engine::GAME_PLAYING;
  // SetVolume saves by itself. The file then also carries the effects and reading time changed
  // earlier, because the whole line is written anew.
  SetVolume(s.e, 0.5);
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "settings.txt"), "Spanish;0.5;true;false;true;2");
}

// No file and an empty file both give -1, which keeps them apart from a text that is no number and
// gives NaN. Spaces around the number are ignored, so " 3 " reads as 3.
TEST(GameVersion, MissingOrEmptyIsMinusOneElseItsNumber) {
  struct Case {
    const char* what;
    const char* stored;  // null: no file
    double version;      // NaN for a text that is no number
  } cases[] = {
      {"no file", nullptr, -1},    {"empty", "", -1},      {"7", "7", 7},
      {"3 with spaces", " 3 ", 3}, {"junk", "siete", NAN},
  };
  for (const Case& c : cases) {
    SaveWorld s;
    if (c.stored) {
      ASSERT_TRUE(
          s.Storage().Write("zandro_vexa_game/game_version.txt", EncodeStoredText(c.stored)));
    }
    s.Open();
    // NaN is unequal to itself, so EXPECT_EQ could not pass for the junk case and it needs its own
    // check.
    if (std::isnan(c.version)) {
      EXPECT_TRUE(std::isnan(s.e.SavedGameVersion)) << c.what;
    } else {
      EXPECT_EQ(s.e.SavedGameVersion, c.version) << c.what;
    }
  }
}

TEST(GameVersion, TheReleaseIsWrittenAsNumberText) {
  SaveWorld s;
  s.Open();
  ASSERT_TRUE(WriteGameVersion(s.e));
  // The number is written without a decimal part, as "7" and not "7.0".
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "game_version.txt"), "7");
  // Open ran before the file existed and so left -1; reading again is what brings the written 7
  // into the engine.
  ReadGameVersion(s.e);
  EXPECT_EQ(s.e.SavedGameVersion, 7);
}

TEST(SetupButton, HidesTheSharePanelAndShowsTheSettingsButton) {
  SaveWorld s;
  // Both clips start in the opposite state to the one expected, so the test cannot pass if
  // ShowSetupButton does nothing.
  s.w.root->AddChild(s.player.CreateClip("Blank", "mcSetupGame"))->Visible = false;
  s.w.root->ChildByName("mcFacebookShare")->Visible = true;
  ShowSetupButton(s.e);
  EXPECT_FALSE(s.w.root->ChildByName("mcFacebookShare")->Visible);
  EXPECT_TRUE(s.w.root->ChildByName("mcSetupGame")->Visible);
}

}  // namespace
}  // namespace eng::test
