// The words rule of the art check: a handful of tiny symbols, each allowed or refused for
// the reason its name gives, and the shipped art, whose every word changes with the
// player's language.
#include "tools/check/art_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/art_loader.h"

namespace check {
namespace {

// A fragment, not a whole object: it opens no brace of its own and ends without one, so
// CaptionWith must wrap it. Its seven languages label frames 1 to 7 of a seven-frame clip, which
// leaves no frame without a language.
const char* const kCaption = R"(
  "labels": {"Spanish": 1, "English": 2, "Portugues": 3, "Frances": 4, "Aleman": 5,
             "Italiano": 6, "Ruso": 7}, "frames": 7)";

struct Case {
  const char* What;
  std::string Symbol;
  const char* Problem;  // nullptr: allowed
};

// The shapes go in raw between the square brackets, so a caller passes bare objects separated by
// commas, without the brackets.
std::string CaptionWith(const std::string& shapes) {
  return R"({"class": "mcTexto_1", )" + std::string(kCaption) + R"(, "shapes": [)" + shapes + "]}";
}

TEST(ArtWords, OnlyLanguageBoundTextsCarryWords) {
  // A refused case must yield exactly one finding, so a symbol with several texts may hold just
  // one bad one. In the eight-frame caption, "Hola" sits on the frame labelled Spanish and passes,
  // while "Extra" on unlabelled frame 8 is the one reported.
  const Case cases[] = {
      {"a caption, one text on each language's frame",
       CaptionWith(R"({"text": "Jugar", "frames": [1, 1]}, {"text": "Play", "frames": [2, 2]},
                      {"text": "Играть", "frames": [7, 7]})"),
       nullptr},
      {"a room's sign", R"({"class": "mcCuarto_1", "shapes": [{"text": "CALLEJON"}]})",
       "stay the same in every language"},
      {"a name on a figure", R"({"class": "mcFigura_1", "shapes": [{"text": "PIMSEL"}]})",
       "stay the same in every language"},
      {"a caption's text on every frame", CaptionWith(R"({"text": "VIDA"})"),
       "other than one language's own"},
      {"a caption's text on a frame no language labels",
       R"({"class": "mcTexto_2", "frames": 8, "labels": {"Spanish": 1, "English": 2},
           "shapes": [{"text": "Hola", "frames": [1, 1]}, {"text": "Extra", "frames": [8, 8]}]})",
       "other than one language's own"},
      {"a language's own name on its clip",
       R"({"class": "mcLangTextRuso_49", "kind": "container", "shapes": [{"text": "Русский"}]})",
       nullptr},
      {"a quit button of one language",
       R"({"class": "btnQuitDialogEnglish_1421", "kind": "button", "shapes": [{"text": "Quit"}]})",
       nullptr},
      {"a language's name inside another word",
       R"({"class": "mcRusoFondo_1", "shapes": [{"text": "Hola"}]})",
       "stay the same in every language"},
      {"the game's name", R"({"class": "mcTitulo_1", "shapes": [{"text": "ZANDRO VEXA"}]})",
       nullptr},
      {"digits and signs",
       R"({"class": "mcCarga_1", "shapes": [{"text": "0 %"}, {"text": "♪"}, {"text": "?"}],
           "children": [{"name": "txtNum", "text": {"text": "7"}}]})",
       nullptr},
      {"words in a text field",
       R"({"class": "mcTeclado_1", "children": [{"name": "txtOk", "text": {"text": "OK"}}]})",
       "stay the same in every language"},
      {"a development label", R"({"class": "mcCuarto_2", "shapes": [{"label": "CUARTO_ZOO"}]})",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A bundle of its own for each case keeps one symbol's findings out of the next one's count.
    rt::ArtBundle b = rt::ParseArt(R"({"symbols": [)" + c.Symbol + "]}", "case.json");
    ASSERT_TRUE(b.Errors.empty()) << b.Errors.front().Text();
    const std::vector<WordInArt> found = CheckArtWords(b.Symbols);
    // An allowed case ends here because the checks below index found[0], which an empty result
    // does not have.
    if (!c.Problem) {
      EXPECT_TRUE(found.empty()) << found.front().Text();
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].File, "case.json");
    EXPECT_NE(found[0].Problem.find(c.Problem), std::string::npos) << found[0].Text();
  }
}

TEST(ArtWords, LettersOfEveryScriptAreWordsAndSignsAreNot) {
  // A single letter is enough, even beside a digit as in "x2", and it may take several bytes in
  // UTF-8.
  for (const char* text : {"a", "Ñ", "é", "Ну", "Ωμέγα", "ひ", "字", "x2"})
    EXPECT_TRUE(HasLetters(text)) << text;
  // Signs such as "♪" are multi-byte too, so a byte above 127 cannot by itself count as a letter.
  for (const char* text : {"", "0 %", "12", "♪", "✓", "⌫", "?", "!", "×", "- +"})
    EXPECT_FALSE(HasLetters(text)) << text;
}

TEST(ArtWords, EveryWordOfTheShippedArtChangesWithTheLanguage) {
  rt::ArtBundle art = rt::LoadArtFolder(ART_DIR);
  // Without this, a folder that yields no symbols would give no findings and pass unnoticed.
  ASSERT_FALSE(art.Symbols.empty());
  std::string found;
  // Gathering the findings first puts them all in one failure message instead of stopping at the
  // first.
  for (const WordInArt& w : CheckArtWords(art.Symbols))
    found += "\n  " + w.Text();
  EXPECT_TRUE(found.empty()) << found;
}

}  // namespace
}  // namespace check
