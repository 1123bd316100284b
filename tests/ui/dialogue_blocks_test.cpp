// Dialogue blocks and options: the rooms' builders (texts by language, "LAST_OPTION", the
// registry by name), conditional jumps, the options on the window's rows, the chosen
// option's text said by an empty block, the return to the options and the say-list.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/actions.h"
#include "engine/menus.h"
#include "tests/ui/dialogue_fixture.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

using test::Conversation;
using test::Line;
using test::Seen;

// The six translations of "Hola" in the order the rooms add them. The original is language 1, so
// the entry at index i belongs to language i + 2: "Hello" is 2 and "Привет" is 7.
const std::vector<std::string> kHola = {"Hello", "Olá", "Bonjour", "Hallo", "Ciao", "Привет"};

// The text in use is settled as the messages are added, so the language has to be set before the
// first `AddMessage`. Language 3 ends with "Olá", the second message added, while 8 and 9 have no
// message of their own and keep the original text.
TEST(DialogueBlocks, TextsAreFixedWhileTheRoomIsBuiltInItsLanguage) {
  struct Case {
    int Language;
    const char* Want;
  } cases[] = {{1, "Hola"},   {2, "Hello"}, {3, "Olá"}, {6, "Ciao"},
               {7, "Привет"}, {8, "Hola"},  {9, "Hola"}};
  for (const Case& c : cases) {
    rt::Player player;
    test::World w(player);
    Engine& e = w.engine;
    e.CurLanguageIndex = c.Language;
    Block b("SALUDO_1", "PLAYER", "", "B");
    b.Texto = "Hola";
    Block o("SALUDO_OPCIONES", "", "", "O");
    DialogOption* option = o.AddOption(e, "Hola", "SALUDO_1");
    for (const std::string& t : kHola) {
      b.AddMessage(e, t);
      option->AddMessage(e, t);
    }
    EXPECT_EQ(b.Texto, c.Want) << "language " << c.Language;
    // The count takes in the original: one text and six translations make 7. `Messages` is
    // numbered from 1 in the same way, with the original at 1 and the last translation at 7.
    EXPECT_EQ(b.nMessages, 7);
    EXPECT_EQ(option->OptionText, c.Want) << "language " << c.Language;
    EXPECT_EQ(option->Messages[1], "Hola");
    EXPECT_EQ(option->Messages[7], "Привет");
    EXPECT_EQ(option->Parent, &o);
  }
}

// An empty next block and none at all are different states. "" stays as a name that is empty,
// while "LAST_OPTION" leaves the field without a value, which is how a line sends the conversation
// back to its options. Expressions that are left out have no value either.
TEST(DialogueBlocks, TheConstructorKeepsItsFieldsAndLastOptionLeavesNoNextBlock) {
  Block line("DORMITORIO_1", "PLAYER", "DORMITORIO_2", "B", "Normal", "Alegre", "FRONT", "BACK");
  EXPECT_EQ(line.NextBlockName, "DORMITORIO_2");
  EXPECT_EQ(line.MainExpresionStart, "Normal");
  EXPECT_EQ(line.MainExpresionEnd, "Alegre");
  EXPECT_EQ(line.MainPositionStart, "FRONT");
  EXPECT_EQ(line.MainPositionEnd, "BACK");
  EXPECT_EQ(line.AditionalDelay, 5);
  EXPECT_EQ(Block("DORMITORIO_3", "PLAYER", "", "B").NextBlockName, "");
  Block back("DORMITORIO_4", "PLAYER", "LAST_OPTION", "B");
  EXPECT_FALSE(back.NextBlockName.has_value());
  EXPECT_FALSE(back.MainExpresionStart.has_value());
}

TEST(DialogueBlocks, TheRegistryNumbersBlocksAndTheFirstOfANameKeepsIt) {
  rt::Player player;
  test::World w(player);
  Engine& e = w.engine;
  // The registry needs no window: numbering and finding blocks work with a null one.
  BlockAdmin m(e, nullptr);
  Block* a = e.Make<Block>("A", "PLAYER", "", "B");
  Block* b = e.Make<Block>("B", "PLAYER", "", "B");
  Block* again = e.Make<Block>("A", "PLAYER", "", "B");
  // Blocks are numbered from 1 in the order they are added, which leaves 0 free to mean "not
  // found". The second "A" still gets number 3 and its place in `Blocks`, but a search by name
  // keeps giving 1.
  for (Block* x : {a, b, again}) m.AddBlock(e, x);
  EXPECT_EQ(m.nBlocks, 3);
  EXPECT_EQ(again->Index, 3);
  EXPECT_EQ(m.Blocks[3], again);
  EXPECT_EQ(m.FindBlockIndex("A"), 1);
  EXPECT_EQ(m.FindBlockIndex("B"), 2);
  EXPECT_EQ(m.FindBlockIndex("C"), 0);
  EXPECT_TRUE(w.Logged(
      "WARNING: the dialogue block A is registered twice (blocks 1 and 3); the first keeps the "
      "name"));
}

TEST(DialogueBlocks, AReadingTimeIsKeptByABlockWithoutText) {
  rt::Player player;
  test::World w(player);
  Engine& e = w.engine;
  Block b("A", "PLAYER", "", "B");
  b.CalcTalkDelay(e);
  EXPECT_EQ(b.TalkDelay, 0);
  b.Texto = std::string(45, 'x');
  b.CalcTalkDelay(e);
  EXPECT_EQ(b.TalkDelay, 113);
  // With its text gone the block keeps the 113 worked out for the 45 characters. The delay is 0
  // only for a block that never had a text to measure.
  b.Texto.clear();
  b.CalcTalkDelay(e);
  EXPECT_EQ(b.TalkDelay, 113);
}

// The target decides how the condition is read. Without one, "SALTA@B9" means "with the action
// SALTA, go to B9", cut at the first "@" only, so "SALTA@B9@X" leads to "B9@X". With one, the
// condition is a list of tests joined by ";" that must all hold for the target to be returned. An
// empty condition never jumps, even with a target, and the empty string means no jump.
TEST(DialogueBlocks, AJumpIsAnActionAtABlockWithoutATargetElseATestedCondition) {
  rt::Player player;
  test::World w(player);
  Engine& e = w.engine;
  Block b("A", "PLAYER", "", "B");
  struct Case {
    const char* Condition;
    const char* Target;
    std::vector<const char*> Actions;
    const char* Want;
  } cases[] = {
      {"", "", {"SALTA"}, ""},
      {"", "B7", {"SALTA"}, ""},
      {"SALTA@B9", "", {"SALTA"}, "B9"},
      {"SALTA@B9", "", {}, ""},
      {"SALTA", "", {"SALTA"}, ""},  // no "@": nothing to jump to
      {"SALTA@B9@X", "", {"SALTA"}, "B9@X"},
      {"HAVE@SALTA", "B7", {"SALTA"}, "B7"},
      {"SALTA", "B7", {"SALTA"}, "B7"},  // a bare name means HAVE
      {"DONTHAVE@SALTA", "B7", {"SALTA"}, ""},
      {"DONTHAVE@SALTA", "B7", {}, "B7"},
      {"HAVE@DIO_TROLLA;HAVE@ARMO_TRAMPA_TROLL", "B7", {"DIO_TROLLA"}, ""},
      {"HAVE@DIO_TROLLA;HAVE@ARMO_TRAMPA_TROLL", "B7", {"DIO_TROLLA", "ARMO_TRAMPA_TROLL"}, "B7"},
  };
  for (const Case& c : cases) {
    // The count is a field of its own beside the list, so both are reset before each case adds its
    // actions.
    e.Actions.clear();
    e.nActions = 0;
    for (const char* a : c.Actions) AddAction(e, a);
    EXPECT_EQ(b.GetJumpBlock(e, c.Condition, c.Target), c.Want)
        << "\"" << c.Condition << "\" -> \"" << c.Target << "\"";
  }
}

// An options block "B1" of the four options of the rooms' shape, with conditions.
struct Options {
  // The builder adds the actions along with the blocks, so they are in place when the first pass
  // puts the options on the rows. `extra` empties the condition of "Nunca", which then always
  // passes; otherwise it waits for an action that no case adds.
  explicit Options(std::vector<const char*> actions, bool extra = false)
      : t([actions, extra](Engine& e, BlockAdmin& m) {
          Block* o = e.Make<Block>("B1", "", "", "O");
          o->AddOption(e, "Siempre", "B2");
          o->AddOption(e, "Con las dos", "B2")->ShowCondition =
              "HAVE@DIO_TROLLA;HAVE@ARMO_TRAMPA_TROLL";
          o->AddOption(e, "Sin aviso", "B2")->ShowCondition = "DONTHAVE@AVISO_CHANCHO";
          o->AddOption(e, "Nunca", "B2")->ShowCondition = extra ? "" : "HAVE@NADIE";
          m.AddBlock(e, o);
          // "B2" has no text of its own, so it will say the text of the option that led to it, and
          // it ends the conversation.
          Line(e, m, "B2", "PLAYER", "", "")->EndDialog = true;
          for (const char* a : actions) AddAction(e, a);
        }) {
    // A constructor can't use the `ASSERT` macros, since they return from the function, so a
    // failed load is recorded and the code goes on.
    EXPECT_TRUE(t.Load());
    t.Start();
    t.Pass();
  }
  // The rows' texts, "" for a hidden row.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int k = 1; k <= 3; ++k) rows.push_back(t.Row(k)->Visible ? t.RowText(k) : "");
    return rows;
  }
  Conversation t;
};

struct OptionsCase {
  const char* Name;
  std::vector<const char*> Actions;
  // Passed to `Options` as `extra`: true lets the fourth option pass.
  bool Extra;
  std::vector<std::string> Rows;
  // The option's number in its block, not its row. When "Con las dos" fails its condition, "Sin
  // aviso" moves up to row 2 but keeps index 3, which is how a click finds the right option. The
  // list has an entry for each shown row and none for the hidden ones.
  std::vector<int> Indexes;  // the shown rows' `OptionIndex`
  // Whether more options passed than the window has rows, which is logged.
  bool TooMany;
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
  *os << c.Name;
}

class OptionRows : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionRows, ShowThePassingOptionsNumberedByRow) {
  const OptionsCase& c = GetParam();
  Options o(c.Actions, c.Extra);
  EXPECT_EQ(o.Rows(), c.Rows);
  for (size_t k = 0; k < c.Indexes.size(); ++k) {
    rt::Node* row = o.t.Row(static_cast<int>(k) + 1);
    EXPECT_EQ(row->GetProp("OptionIndex").AsNumber(), c.Indexes[k]) << "row " << k + 1;
    EXPECT_TRUE(o.t.Window()->ChildByName("mcOption" + std::to_string(k + 1) + "Button")->Visible);
  }
  // The button of the third row follows its row: visible with a text in it, hidden without one.
  EXPECT_EQ(o.t.Window()->ChildByName("mcOption3Button")->Visible, !c.Rows[2].empty());
  EXPECT_EQ(o.t.g.Logged("SE INTENTO COLOCAR MAS DE 3 OPCIONES EN EL PANEL DE DIALOGO, SOLO "
                         "PUEDEN HABER 3 .. REVISE EL SHOWCONDITION"),
            c.TooMany);
  Block* b = o.t.FindBlock("B1");
  EXPECT_TRUE(b->OptionsShowed);
  EXPECT_TRUE(o.t.e.DialogManager->DialogWindowVisible);
  // The manager remembers the block whose options are showing, so that a later line without a next
  // block can come back to it.
  EXPECT_EQ(o.t.e.DialogManager->LastOptionBlock, b);
}

// Holding one of two required actions isn't enough, so "OneOfTwo" shows the same rows as
// "NoActions". With AVISO_CHANCHO held and the fourth option open, options 2 and 3 drop out and
// option 4 lands on row 2 as "2. Nunca" with index 4, and nothing is logged because only two
// options passed.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionRows,
    ::testing::Values(
        OptionsCase{"NoActions", {}, false, {"1. Siempre", "2. Sin aviso", ""}, {1, 3}, false},
        OptionsCase{
            "OneOfTwo", {"DIO_TROLLA"}, false, {"1. Siempre", "2. Sin aviso", ""}, {1, 3}, false},
        OptionsCase{"BothActions",
                    {"DIO_TROLLA", "ARMO_TRAMPA_TROLL"},
                    false,
                    {"1. Siempre", "2. Con las dos", "3. Sin aviso"},
                    {1, 2, 3},
                    false},
        OptionsCase{"WarnedAway", {"AVISO_CHANCHO"}, false, {"1. Siempre", "", ""}, {1}, false},
        OptionsCase{"AFourthIsLeftOut",
                    {"DIO_TROLLA", "ARMO_TRAMPA_TROLL"},
                    true,
                    {"1. Siempre", "2. Con las dos", "3. Sin aviso"},
                    {1, 2, 3},
                    true},
        OptionsCase{"TheFourthTakesAFreeRow",
                    {"AVISO_CHANCHO"},
                    true,
                    {"1. Siempre", "2. Nunca", ""},
                    {1, 4},
                    false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DialogueOptions, ARowChoosesTheOptionItShows) {
  Options o({});
  // Without touch the row itself takes the pointer, through its transparent button.
  rt::Rect at = o.t.Row(2)->GetBounds(nullptr);
  // The pick at the row's centre must give the row itself and not one of its children.
  EXPECT_EQ(o.t.g.player.PickTarget(at.X + at.Width / 2, at.Y + at.Height / 2), o.t.Row(2));
  o.t.Choose(2);  // "Sin aviso", the third option
  Block* b = o.t.FindBlock("B1");
  EXPECT_EQ(b->MessageSelected, "Sin aviso");
  // The choice closes the window, its rows and their buttons at once, before another pass runs.
  // The chosen text stays in `MessageSelected` for the next block to say.
  EXPECT_FALSE(o.t.Window()->Visible);
  EXPECT_FALSE(o.t.Row(1)->Visible);
  EXPECT_FALSE(o.t.Window()->ChildByName("mcOption1Button")->Visible);
  EXPECT_FALSE(b->OptionsShowed);
  EXPECT_TRUE(b->Used);
  o.t.Pass();
  EXPECT_EQ(o.t.e.DialogManager->BlockName, "B2");
  // The previous block is kept by its number in the registry, and "B1" was added first.
  EXPECT_EQ(o.t.e.DialogManager->prevBlock, 1);
  // The line without text says the option chosen.
  EXPECT_EQ(o.t.FindBlock("B2")->Texto, "Sin aviso");
  // `EmptyMessage` records that the text was borrowed, since `Texto` alone no longer tells that
  // the line came without one.
  EXPECT_TRUE(o.t.FindBlock("B2")->EmptyMessage);
  EXPECT_EQ(o.t.e.LastPopUpSource, "TALK");
}

// "B1" offers two options that lead to the empty line "B2", which goes back to the options.
void AskTwice(Engine& e, BlockAdmin& m) {
  Block* o = e.Make<Block>("B1", "", "", "O");
  o->AddOption(e, "Primera", "B2");
  o->AddOption(e, "Segunda", "B2");
  o->AddOption(e, "Adiós", "B3");
  m.AddBlock(e, o);
  // Both options lead here, so the borrowed text must be replaced at each visit: the second time
  // the line has to say "Segunda", though "Primera" was left in it.
  Line(e, m, "B2", "PLAYER", "LAST_OPTION", "");
  Line(e, m, "B3", "PLAYER", "", "Chau")->EndDialog = true;
}

TEST(DialogueOptions, AnEmptyLineSaysEachChosenOptionAndReturnsToTheOptions) {
  Conversation t(AskTwice);
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  t.Choose(1);
  // Seventy passes outlast the line: it starts in frame 2 and the options are back in frame 68, 66
  // frames later. The next choice comes after frame 71, so its line starts in 72 and ends in 138,
  // again 66 frames on. A shorter wait could choose while the window is still closed.
  t.Passes(70);
  t.Choose(2);
  t.Passes(70);
  EXPECT_EQ(t.Only("show"),
            (std::vector<Seen>{{2, "show mcPopUp Primera"}, {72, "show mcPopUp Segunda"}}));
  // 50 + 10 frames of "Primera", its pause, and the options again in the next frame.
  EXPECT_EQ(t.Only("dialog"), (std::vector<Seen>{{1, "dialog B1"},
                                                 {2, "dialog B2"},
                                                 {68, "dialog B1"},
                                                 {72, "dialog B2"},
                                                 {138, "dialog B1"}}));
  EXPECT_EQ(t.RowText(1), "1. Primera");
  EXPECT_TRUE(t.Window()->Visible);
  EXPECT_EQ(t.e.DialogManager->BlockName, "B1");
  t.Choose(3);
  t.Passes(3);
  EXPECT_EQ(t.Only("show").back(), (Seen{142, "show mcPopUp Chau"}));
}

// An option whose next block is empty doesn't move the conversation. Each choice shows its next
// phrase and the options stay open, and after the last phrase the turn goes back to the first, so
// the fourth choice says "Uno" again.
TEST(DialogueOptions, AnOptionWithoutANextBlockSaysItsPhrasesInTurn) {
  Conversation t([](Engine& e, BlockAdmin& m) {
    Block* o = e.Make<Block>("B1", "", "", "O");
    o->AddOption(e, "Dime algo", "");
    o->AddOptionPhrase("Uno");
    o->AddOptionPhrase("Dos");
    o->AddOptionPhrase("Tres");
    m.AddBlock(e, o);
  });
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  std::vector<std::string> said;
  for (int k = 0; k < 4; ++k) {
    t.Choose(1);
    // The balloon is read straight after the choice, before any pass: the phrase shows at once,
    // under the source "PANEL" and not the "TALK" of a spoken line.
    said.push_back(t.e.RootChild("mcPopUp")->ChildByName("txtPopUp")->AsText()->Text());
    EXPECT_EQ(t.e.LastPopUpSource, "PANEL");
    t.Pass();
  }
  EXPECT_EQ(said, (std::vector<std::string>{"Uno", "Dos", "Tres", "Uno"}));
  EXPECT_EQ(t.e.DialogManager->BlockName, "B1");  // the options stay
  EXPECT_TRUE(t.Window()->Visible);
}

// A row that showed a used once-only option looks used and takes no clicks; when it shows
// another option later, it looks and listens as before.
TEST(DialogueOptions, AUsedOnceOnlyOptionStaysOnShowAndItsRowComesBackForOthers) {
  Conversation t([](Engine& e, BlockAdmin& m) {
    Block* o = e.Make<Block>("B1", "", "", "O");
    // The two conditions are opposites, so just one of the options passes at a time and both use
    // row 1. The last argument makes "Una vez" a once-only option.
    o->AddOption(e, "Una vez", "B2", true)->ShowCondition = "DONTHAVE@OTRA";
    o->AddOption(e, "Otra", "B2")->ShowCondition = "HAVE@OTRA";
    m.AddBlock(e, o);
    Line(e, m, "B2", "PLAYER", "LAST_OPTION", "Vale");
  });
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  rt::Clip* row = t.Row(1)->AsClip();
  EXPECT_EQ(row->CurrentFrame(), 1);
  t.Choose(1);
  EXPECT_TRUE(t.FindBlock("B1")->OptionList[1]->Used);
  t.Passes(70);  // "Vale" and back to the options
  ASSERT_TRUE(t.Window()->Visible);
  EXPECT_EQ(t.RowText(1), "1. Una vez");
  // Frame 5 is the used look of the row, against frame 1 for an option that can still be chosen.
  EXPECT_EQ(row->CurrentFrame(), 5);
  t.Choose(1);  // no longer taken
  EXPECT_TRUE(t.Window()->Visible);
  EXPECT_EQ(t.e.DialogManager->BlockName, "B1");

  AddAction(t.e, "OTRA");
  // Adding the action changes nothing on the rows by itself. The options are hidden and shown
  // again so that their conditions are tested with "OTRA" held.
  t.FindBlock("B1")->HideOptions(t.e);
  t.FindBlock("B1")->ShowOptions(t.e);
  EXPECT_EQ(t.RowText(1), "1. Otra");
  EXPECT_EQ(row->CurrentFrame(), 1);
  t.Choose(1);
  EXPECT_FALSE(t.Window()->Visible);
  // The name changes with the choice itself, with no pass in between.
  EXPECT_EQ(t.e.DialogManager->BlockName, "B2");
}

// A conversation without blocks shows the window as the manager leaves it: the rows and buttons
// are held by number from 1, like the blocks, and everything that needs an option to show is
// hidden.
TEST(DialogueWindow, TheManagerTakesTheRowsAndHidesWhatWaitsForAConversation) {
  Conversation t(nullptr);
  ASSERT_TRUE(t.Load());
  BlockAdmin* m = t.e.DialogManager;
  for (int k = 1; k <= 3; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(m->OptionList[k], t.Row(k));
    EXPECT_EQ(m->OptionButtons[k], t.Window()->ChildByName("mcOption" + n + "Button"));
    EXPECT_FALSE(t.Row(k)->Visible);
    EXPECT_FALSE(t.Row(k)->ChildByName("mcCheck")->Visible);
    EXPECT_FALSE(t.Window()->ChildByName("txtCharacter" + n)->Visible);
  }
  EXPECT_EQ(m->OptionFrame1, 3);
  EXPECT_EQ(m->OptionFrame2, 4);
  EXPECT_EQ(m->State, "D");
  EXPECT_FALSE(m->GetAdjustPanelPosition(t.e));
  EXPECT_EQ(m->AdjustPanelPosition, false);  // the default read is kept
  EXPECT_FALSE(t.g.LoggedStart("WARNING: the dialogue window has no option row"));
}

// A missing row leaves a gap, and the options after it don't move up. "B" is meant for row 2 and
// is not shown, while "C" stays on row 3 with its own number, as "3. C". This window has no option
// buttons either, and the rows that exist must still work.
TEST(DialogueWindow, AMissingRowIsReportedOnceAndItsOptionsAreNotShown) {
  rt::Player player;
  test::World w(player);
  test::AddSymbol(player, "RowOnly", 1, {test::TextKid("txtOpcion", 100)});
  test::AddSymbol(player, "PartialWindow", 1,
                  {test::Kid("mcOption1", "RowOnly"), test::Kid("mcOption3", "RowOnly")});
  auto window = player.CreateClip("PartialWindow", "mcDialogWindow");
  BlockAdmin m(w.engine, window.get());
  EXPECT_TRUE(w.Logged(
      "WARNING: the dialogue window has no option row mcOption2; the options meant for it are "
      "not shown"));
  EXPECT_FALSE(w.LoggedStart("WARNING: the dialogue window has no option row mcOption1"));
  w.engine.DialogManager = &m;
  Block o("B1", "", "", "O");
  for (const char* text : {"A", "B", "C"}) o.AddOption(w.engine, text, "B2");
  o.ShowOptions(w.engine);
  EXPECT_TRUE(window->ChildByName("mcOption1")->Visible);
  EXPECT_EQ(window->ChildByName("mcOption3")->ChildByName("txtOpcion")->AsText()->Text(), "3. C");
  // `m` is a local that is destroyed before the engine in `w`, so the engine must not be left
  // pointing at it.
  w.engine.DialogManager = nullptr;
}

// An option row whose text area is two lines high at size 15 (fixed metrics: 0.6 em a
// character, 1.17 em a line): 22 characters a line at 15, 30 at 11.
struct FitRow {
  rt::Player player;
  // Built from `player`, which must therefore be declared before it.
  test::World w{player};
  std::shared_ptr<rt::Clip> row;
  rt::Node* field = nullptr;
  FitRow() {
    // The gutters come on top of the 202 that the text can use. A character takes 9 at size 15 and
    // 6.6 at size 11, so 22 and 30 of them each come to 198 and fit, while one more would not.
    rt::Placement text = test::TextKid("txtOpcion", 202 + 2 * rt::TextField::kGutter);
    // Two lines at size 15 take 35.1 of these 40, and a third would need 52.65, so a longer text
    // can only fit by getting smaller.
    text.TextField->Height = 40;
    text.TextField->FontSize = 15;
    text.Y = 1;
    test::AddSymbol(player, "FitOptionRow", 1, {text});
    row = player.CreateClip("FitOptionRow", "mcOption1");
    field = row->ChildByName("txtOpcion");
  }
  rt::TextField& Text() { return *field->AsText(); }
};

TEST(DialogueWindow, AnOptionShowsWholeOnOneLineWrappedOrSmaller) {
  const std::string two = "1. Solo pasaba por aqui y vi la puerta";  // 38: two lines at 15
  const std::string small = "1. Solo pasaba por aqui, vi la puerta y pense en ti";  // 51
  struct Case {
    const char* what;
    std::string text;
    double size;
    int lines;
  } cases[] = {
      {"a short one keeps the row's size on one line", "1. Si", 15, 1},
      {"a longer one wraps onto a second line", two, 15, 2},
      {"one too long for two lines is made smaller", small, 12, 2},
      {"a short one after them is back at the row's size", "2. No", 15, 1},
  };
  // One row serves all the cases in turn, so the last one also checks that the size made smaller
  // for the text before it is not kept.
  FitRow r;
  for (const Case& c : cases) {
    ShowOptionText(r.w.engine, r.row.get(), c.text);
    rt::TextField& t = r.Text();
    EXPECT_EQ(t.Text(), c.text) << c.what;
    // The 51 characters of `small` settle at 12. Size 13 takes 25 characters a line, 50 in two
    // lines, which is one too few. Size 12 takes 28, and the text breaks into 27 and 23
    // characters.
    EXPECT_EQ(t.FontSize(), c.size) << c.what;
    EXPECT_EQ(t.NumLines(), c.lines) << c.what;
    EXPECT_LE(t.TextWidth(), t.FieldWidth() - 2 * rt::TextField::kGutter) << c.what;
    // The field fits its lines, in the middle of the text area, which runs from 1 to 41.
    EXPECT_DOUBLE_EQ(t.FieldHeight(), t.TextHeight() + 2 * rt::TextField::kGutter) << c.what;
    // The space above the field equals the space below it, so one line sits as centred in the area
    // as two do.
    EXPECT_NEAR(r.field->Y - 1, 41 - (r.field->Y + t.FieldHeight()), 1e-9) << c.what;
  }
  // Wrapping a text or making it smaller is not worth a warning; only a text that still doesn't
  // fit gets one.
  EXPECT_FALSE(r.w.LoggedStart("WARNING: the dialogue option"));
  // A word that fits no line at any size is shown at the smallest size, and said.
  const std::string word(40, 'x');
  // At size 11 the 40 characters are 264 wide against the 202 of the row, and without a space
  // there is nowhere to break them.
  ShowOptionText(r.w.engine, r.row.get(), word);
  EXPECT_EQ(r.Text().FontSize(), kMinOptionFontSize);
  EXPECT_TRUE(r.w.Logged("WARNING: the dialogue option \"" + word +
                         "\" does not fit its row mcOption1 even at size 11; it is cut"));
}

}  // namespace
}  // namespace eng
