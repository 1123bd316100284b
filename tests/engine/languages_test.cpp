// The language records and the pick of a caption's translation.
#include "engine/languages.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace eng {
namespace {

using test::World;

// Records count from 1, so the arrays here are read at k - 1 while Languages and Number use k.
// FindLanguage has to hand back the stored record itself, hence the pointer comparison, and
// nullptr for a name it does not know.
TEST(Languages, NineRecordsInOrder) {
  rt::Player player;
  World w(player);
  InitLanguages(w.engine);
  ASSERT_EQ(w.engine.nLanguages, 9);
  const char* names[] = {"Spanish",  "English", "Portugues", "Frances", "Aleman",
                         "Italiano", "Ruso",    "Chino",     "Japones"};
  const char* letters = "SEPFAIRCJ";
  const char* codes[] = {"es", "en", "pt", "fr", "de", "it", "ru", "zh", "ja"};
  for (int k = 1; k <= 9; ++k) {
    LanguageInfo* l = w.engine.Languages[k];
    EXPECT_EQ(l->Name, names[k - 1]);
    EXPECT_EQ(l->Letter, std::string(1, letters[k - 1]));
    EXPECT_EQ(l->Number, k);
    EXPECT_EQ(l->Code, codes[k - 1]);
    EXPECT_EQ(FindLanguage(w.engine, names[k - 1]), l);
  }
  EXPECT_EQ(FindLanguage(w.engine, "Klingon"), nullptr);
}

TEST(Languages, CaptionsShowTheCurrentTranslationOrSpanish) {
  struct Case {
    const char* language;
    const char* shown;
    bool warns;
  } cases[] = {
      {"Spanish", "Puerta", false}, {"English", "Door", false},
      {"Frances", "Puerta", false},  // only two texts: Spanish
      {"Chino", "Puerta", false},    // no room gives an eighth text
      {"Klingon", "Door", true},     // an unknown language is English
  };
  for (const Case& c : cases) {
    rt::Player player;
    World w(player);
    // The records must exist before SetCurrentLanguage looks the name up; without them the index
    // stays 0, as the last test shows.
    InitLanguages(w.engine);
    w.main.SetRootVar("Language", c.language);
    SetCurrentLanguage(w.engine);
    w.AddRoom("CUARTO_INICIO", 1);
    AddScene(w.engine, "CUARTO_INICIO", w.root->ChildByName("mcCuartoInicio"), "");
    SceneItem* door = AddItem(w.engine, "mcProp1", "PUERTA", "W", "Puerta");
    // This is the door's second text, after the Spanish one given to AddItem, so a language
    // numbered 3 or higher has no caption of its own here.
    door->AddMessage("Door");
    EXPECT_EQ(CurrentMessage(w.engine, *door), c.shown) << c.language;
    EXPECT_EQ(w.LoggedStart("WARNING"), c.warns) << c.language;

    // A record that keeps one shown text takes only its language's translation.
    std::string shown = "Hola";
    const char* translations[] = {"Hello", "Ola", "Salut", "Hallo", "Ciao", "Privet"};
    // The number offered is k + 2, because Spanish is language 1 and is already in the string.
    // Frances is language 4 and so takes translations[2], "Salut"; Chino is 8, is offered nothing
    // and keeps "Hola".
    for (int k = 0; k < 6; ++k) OfferTranslation(w.engine, shown, k + 2, translations[k]);
    int i = w.engine.CurLanguageIndex;
    std::string want = i >= 2 && i <= 7 ? translations[i - 2] : "Hola";
    EXPECT_EQ(shown, want) << c.language;
  }
}

TEST(Languages, WithoutRecordsTheSpanishTextShows) {
  rt::Player player;
  World w(player);
  SetCurrentLanguage(w.engine);
  EXPECT_EQ(w.engine.CurLanguageIndex, 0);
  // Slot 0 is a filler, so a text's position equals its language number.
  std::vector<std::string> texts = {"", "Puerta", "Door"};
  EXPECT_EQ(PickText(w.engine, texts, 2), "Puerta");
  // Slot 1 does not exist in this vector, and the answer is an empty text instead of a read past
  // its end.
  EXPECT_EQ(PickText(w.engine, {""}, 1), "");
}

}  // namespace
}  // namespace eng
