// Texts a player reads, over the whole game's art and rooms: every text of the screens is
// in a caption with a frame for each of the seven languages (or reads the same in all of
// them), and every dialogue option of every room shows whole in its row of the dialogue
// window, in every language, measured with the game's own font.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/main_doc.h"
#include "app/map_screen.h"
#include "engine/engine.h"
#include "runtime/sdl/ttf_font.h"
#include "runtime/text.h"
#include "tests/app/app_fixture.h"
#include "tools/check/art_words.h"
#include "ui/block_admin.h"

namespace app {
namespace {

using test::AppRun;

const std::vector<std::string> kLanguages = {"Spanish", "English",  "Portugues", "Frances",
                                             "Aleman",  "Italiano", "Ruso"};

// Texts that read the same in every language: the game's and the maker's names and each
// language's own name on the language page; digits and signs have no letters to translate.
const std::set<std::string> kSameInEveryLanguage = {
    "ZANDRO VEXA", "Tolmec Games", "Español", "English",  "Português", "Français",
    "Deutsch",     "Italiano",     "Русский", "Zhōngwén", "Nihongo"};

// Stage instances the game never shows: the share panel, the inventory's border hint
// (hidden at the start and by every road of the inventory) and the end frame's more-games
// button.
const std::set<std::string> kNeverShown = {"mcFacebookShare", "mcMsgInvBorde", "mcBotonMoreGames"};

// The dialogue window's quit buttons: one per language, the window shows the one named
// after the current language.
const std::set<std::string> kOneButtonPerLanguage = {"btnQuitDialogSpanish_1420",
                                                     "btnQuitDialogEnglish_1421"};

// The screens' symbols from the main timeline down: the screens, the map (a room, but a
// screen to the player) without the protagonist who stands on it, and no other room.
class ScreenWalk {
 public:
  explicit ScreenWalk(const rt::Player& player) : player_(player) {}

  void Walk(const std::string& cls, const std::string& path) {
    if (!seen_.insert(cls).second) return;
    const rt::Symbol* s = player_.FindSymbol(cls);
    if (!s) return;
    Check(*s, path);
    for (const rt::Placement& p : s->Children) {
      if (p.Symbol.empty() || kNeverShown.count(p.Name)) continue;
      const bool room = p.Name.starts_with("mcCuarto") && p.Symbol != kMapClass;
      if (room || (cls == kMapClass && p.Name == "mcKorvo")) continue;
      Walk(p.Symbol, path + "." + (p.Name.empty() ? p.Symbol : p.Name));
    }
  }
  int Captions() const { return captions_; }

 private:
  void Check(const rt::Symbol& s, const std::string& path) {
    const std::vector<check::Written> texts = check::TextsOf(s);
    if (texts.empty()) return;
    const std::string where = path + " (" + s.ClassName + ")";
    bool caption = false;
    for (const std::string& language : kLanguages) caption |= s.FrameOfLabel(language) > 0;
    if (!caption) {
      for (const check::Written& t : texts)
        if (check::HasLetters(t.Words) && !kSameInEveryLanguage.count(t.Words) &&
            !kOneButtonPerLanguage.count(s.ClassName))
          ADD_FAILURE() << where << ": \"" << t.Words << "\" is in no language's caption";
      return;
    }
    ++captions_;
    std::set<int> languageFrames;
    for (const std::string& language : kLanguages) {
      const int frame = s.FrameOfLabel(language);
      languageFrames.insert(frame);
      bool shown = false;
      for (const check::Written& t : texts) shown |= frame > 0 && t.Frames.Contains(frame);
      EXPECT_TRUE(shown) << where << ": no text for " << language;
    }
    for (const check::Written& t : texts)
      EXPECT_TRUE(t.Frames.First == t.Frames.Last && languageFrames.count(t.Frames.First))
          << where << ": \"" << t.Words << "\" stands on more than one language's frame";
  }

  const rt::Player& player_;
  std::set<std::string> seen_;
  int captions_ = 0;
};

TEST(ScreenTexts, EveryTextOfTheScreensIsInEachOfTheSevenLanguages) {
  AppRun run;
  run.Launch();
  ScreenWalk walk(run.player);
  walk.Walk(kMainTimelineClass, "root");
  // The title's, the pause panel's, the lose, end, map and launch screens' captions.
  EXPECT_GE(walk.Captions(), 50);
}

// The captions named by the screens' code and the player's eye alike show the language the
// game runs in, whichever it is, as each screen first shows.
TEST(ScreenTexts, TheScreensCaptionsFollowTheLanguage) {
  for (const char* code : {"en", "ru"}) {
    AppRun::Options o;
    o.DeviceLanguage = code;
    AppRun run(o);
    ASSERT_TRUE(run.StartIn("CUARTO_INICIO"));
    const std::string language = code == std::string("en") ? "English" : "Ruso";
    for (const char* path :
         {"mcPerdiste.mcMensajePerdiste",
          "mcPerdiste.mcVolverJuegoGameOver.btnCerrarSpanish.mcTexto", "mcSkipIntroText.mcTexto",
          "mcCuartoMapa.btnCerrar.mcTexto", "mcCuartoMapa.mcInicioMapa.instance1"}) {
      rt::Clip* caption = run.Clip(path);
      ASSERT_NE(caption, nullptr) << path;
      EXPECT_EQ(caption->CurrentLabel(), language) << path;
    }
  }
}

// Every option as a row shows it ("N. " and the text), in each language, in each row.
TEST(ScreenTexts, EveryDialogueOptionOfEveryRoomShowsWholeInEveryLanguage) {
  rt::TtfFont font(FONT_FILE);
  ASSERT_TRUE(font.Ok());
  AppRun::Options o;
  o.Font = &font;
  AppRun run(o);
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  eng::BlockAdmin* m = e.DialogManager;
  ASSERT_NE(m, nullptr);
  int options = 0;
  for (int b = 1; b <= m->nBlocks; ++b) {
    const eng::Block* block = m->Blocks[b];
    if (!block || block->BlockType != "O") continue;
    for (int k = 1; k <= block->nOptions; ++k) {
      const eng::DialogOption* option = block->OptionList[k];
      ++options;
      ASSERT_EQ(option->nMessages, 7) << block->Name << " option " << k;
      for (int language = 1; language <= 7; ++language) {
        for (int r = 1; r <= 3; ++r) {
          rt::Node* row = m->OptionList[r];
          const std::string text = std::to_string(r) + ". " + option->Messages[language];
          eng::ShowOptionText(e, row, text);
          rt::Node* node = row->ChildByName("txtOpcion");
          const rt::TextField& field = *node->AsText();
          const std::string what = block->Name + " \"" + text + "\"";
          const double inner = field.FieldWidth() - 2 * rt::TextField::kGutter;
          std::string joined;
          for (const std::string& line : field.Lines()) {
            EXPECT_LE(font.TextWidth(line, field.FontSize(), field.Bold()), inner) << what;
            joined += (joined.empty() ? "" : " ") + line;
          }
          EXPECT_EQ(joined, text) << what << ": broken inside a word";
          EXPECT_LE(field.NumLines() * font.LineHeight(field.FontSize(), false) +
                        2 * rt::TextField::kGutter,
                    field.FieldHeight())
              << what;
          // Within the row's own frame, and big enough to read.
          const rt::Rect box = run.player.FindSymbol(row->ClassName())->Shapes.at(0).Box;
          EXPECT_GE(node->Y, box.Y) << what;
          EXPECT_LE(node->Y + field.FieldHeight(), box.Y + box.Height) << what;
          EXPECT_GE(field.FontSize(), 14) << what;
        }
      }
    }
  }
  EXPECT_EQ(options, 13);
  EXPECT_FALSE(run.LoggedStart("WARNING: the dialogue option"));
}

}  // namespace
}  // namespace app
