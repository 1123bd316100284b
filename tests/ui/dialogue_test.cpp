// Conversations frame by frame: what the player sees of a talk task's blocks (its balloons,
// the dialogue window, the talk task's end and the flow going on), in which frame, for the
// line's reading time and pause, a press, start jumps, choices, cancels and locks, missing
// blocks and the ends of a conversation.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/actions.h"
#include "tests/ui/dialogue_fixture.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

using test::Conversation;
using test::Line;
using test::Seen;

// 30 characters: 50 + 42 frames at the normal reading time.
const std::string kLine30 = "Estoy hablando con una estatua";
// The four reading times fit 50 frames plus 1.4 for each character, rounded: 30 characters give 50
// + 42 = 92, 3 give 54.2 and so 54, 4 give 55.6 and so 56. A test line whose length changes needs
// its constant changed with it.
constexpr int kRead30 = 92;
constexpr int kReadDos = 54;   // "Dos"
constexpr int kReadTres = 56;  // "Tres"
constexpr int kReadUno = 54;   // "Uno"
// Frames from a balloon's hiding to the end of the conversation. A following block begins one
// frame later still, hence the + 1 in kB2 and none in kEnd.
constexpr int kPause = 5;

// What the player does, after the frame given (counted from the talk task's frame): a press
// and the escape key arrive at the start of the next frame; a choice is a click at once.
struct Input {
  enum Kind { Press, Escape, EscapeUp, Choose } What;
  // Frame 0 is the talk task's first. A press with After 10 acts in frame 11; a choice with After
  // 5 is traced in frame 5 itself, but the window is next looked at in frame 6.
  int After;
  // Read for Choose only. Rows count from 1, and the fixture's window has three.
  int Row = 0;
};

struct TimelineCase {
  const char* Name;
  std::function<void(Engine&, BlockAdmin&)> Blocks;
  // Left empty when the talk task keeps the fixture's settings; Conversation tests it before
  // calling it.
  std::function<void(Task&)> Talk;
  std::vector<Input> Inputs;
  // The test makes Frames + 1 passes after frame 0, so a change in frame Frames + 1 is still
  // compared and a later one goes unseen.
  int Frames;
  // Order counts within a frame too: trace events are noted as they happen, then the snapshot adds
  // the balloons, the window and the talk's finish, in that order.
  std::vector<Seen> Want;
  bool FreeFlow = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimelineCase; it makes a failure print the case's name.
void PrintTo(const TimelineCase& c, std::ostream* os) {
  *os << c.Name;
}

// B1 (the player, 30 characters) and B2 (the statue, "Dos", the end).
void TwoLines(Engine& e, BlockAdmin& m) {
  Line(e, m, "B1", "PLAYER", "B2", kLine30);
  Line(e, m, "B2", test::kStatueID, "", "Dos")->EndDialog = true;
}

// 92 + 5 + 1 = 98.
const int kB2 = kRead30 + kPause + 1;      // B2 begins
// 98 + 54 + 5 = 157.
const int kEnd = kB2 + kReadDos + kPause;  // B2 ends the conversation

// A negative skipAt means that B1 runs its full time. Otherwise it is the frame in which a press
// takes effect, and the press drops B1's pause as well: with 11 the balloon hides in 11, B2 begins
// in 12 and hides in 66, the talk ends in 71 and HABLO comes in 72.
std::vector<Seen> TwoLinesSeen(int skipAt = -1) {
  const int hide = skipAt < 0 ? kRead30 : skipAt;
  const int b2 = skipAt < 0 ? kB2 : skipAt + 1;
  const int end = b2 + kReadDos + kPause;
  return {{0, "dialog B1"},    {0, "show mcPopUp " + kLine30}, {hide, "hide mcPopUp"},
          {b2, "dialog B2"},   {b2, "show mcPopUp Dos"},       {b2 + kReadDos, "hide mcPopUp"},
          {end, "dialog-end"}, {end, "talk finished"},         {end + 1, "action+ HABLO"}};
}

// The one line "Uno" in a balloon, and the end of the conversation after its pause.
std::vector<Seen> UnoEnds(const std::string& balloon) {
  // With 54 frames of reading and 5 of pause, the talk ends in frame 59 and the flow adds its
  // action in 60.
  return {{0, "dialog B1"},
          {0, "show " + balloon + " Uno"},
          {kReadUno, "hide " + balloon},
          {kReadUno + kPause, "dialog-end"},
          {kReadUno + kPause, "talk finished"},
          {kReadUno + kPause + 1, "action+ HABLO"}};
}

class Timeline : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(Timeline, FrameByFrame) {
  const TimelineCase& c = GetParam();
  Conversation t(c.Blocks, c.Talk);
  ASSERT_TRUE(t.Load());
  t.Start(c.FreeFlow);
  t.Pass();
  // Start resets the count to 0 and one pass follows, so f is 1; the logged frames are shifted by
  // it to make the talk's first frame 0.
  const int f = t.Now();
  ASSERT_EQ(t.g.PassOf(t.Talk()), f) << "the talk task starts in the first frame after the tap";
  for (int k = 0; k <= c.Frames; ++k) {
    // Inputs are given before the pass, so those with After k fall between frames k and k + 1.
    for (const Input& in : c.Inputs) {
      if (in.After != k) continue;
      if (in.What == Input::Press) t.Press();
      if (in.What == Input::Escape) t.Escape();
      if (in.What == Input::EscapeUp) t.EscapeUp();
      if (in.What == Input::Choose) t.Choose(in.Row);
    }
    t.Pass();
  }
  std::vector<Seen> seen;
  // Removed actions and log lines are left out, as is whatever happened before the talk began. An
  // added action stays, since it shows whether the flow went on.
  for (const Seen& s : t.Log())
    if (!s.What.starts_with("action-") && !s.What.starts_with("log ") && s.Frame >= f)
      seen.push_back({s.Frame - f, s.What});
  EXPECT_EQ(seen, c.Want);
}

// Built at start-up in order of definition, so kLine30 must stay above this table, whose rows copy
// it. Rows without "action+ HABLO" either stop too early to see it or expect that the flow does
// not go on, as with a block name that does not exist.
const TimelineCase kTimelines[] = {
    {"LineReadingTimeThenPause", TwoLines, {}, {}, kEnd + 3, TwoLinesSeen()},
    {"PressEndsTheLineInTheNextFrame", TwoLines, {}, {{Input::Press, 10}}, kEnd, TwoLinesSeen(11)},
    {"PressIgnoredWhenTheBlockForbids",
     [](Engine& e, BlockAdmin& m) {
       TwoLines(e, m);
       // Index 1 is B1, the first block added, not B2: the press lands in frame 11, while B1 is
       // still on show.
       m.Blocks[1]->ClickToClose = false;
     },
     {},
     {{Input::Press, 10}},
     kEnd + 3,
     TwoLinesSeen()},
    {"PressIgnoredWhenTheTaskForbids",
     TwoLines,
     [](Task& t) { t.EditTalk().ClickToClose = false; },
     {{Input::Press, 10}},
     kEnd + 3,
     TwoLinesSeen()},
    {"StartJumpOnAConditionIsNeverShown",
     [](Engine& e, BlockAdmin& m) {
       Block* b = Line(e, m, "B1", "PLAYER", "B2", "Uno");
       // In this form the condition and the target are separate fields. The jump costs one frame,
       // so B3 begins in frame 1, and B1 leaves no trace at all.
       b->StartJumpCondition = "HAVE@SALTA";
       b->StartJumpBlock = "B3";
       Line(e, m, "B3", "PLAYER", "", "Tres")->EndDialog = true;
       // Added while the room loads, so the action is there before the talk starts; the trace is
       // connected only after loading and does not note it.
       AddAction(e, "SALTA");
     },
     {},
     {},
     kReadTres + kPause + 3,
     {{1, "dialog B3"},
      {1, "show mcPopUp Tres"},
      {1 + kReadTres, "hide mcPopUp"},
      {1 + kReadTres + kPause, "dialog-end"},
      {1 + kReadTres + kPause, "talk finished"},
      {2 + kReadTres + kPause, "action+ HABLO"}}},
    {"StartJumpOnAnActionAtABlock",
     [](Engine& e, BlockAdmin& m) {
       Block* b = Line(e, m, "B1", "PLAYER", "B2", "Uno");
       // Here the target follows the @ in the condition itself, and StartJumpBlock stays unset.
       b->StartJumpCondition = "SALTA@B3";
       Line(e, m, "B3", "PLAYER", "", "Tres")->EndDialog = true;
       AddAction(e, "SALTA");
     },
     {},
     {},
     3,
     {{1, "dialog B3"}, {1, "show mcPopUp Tres"}}},
    {"StartJumpThatFailsShowsTheBlock",
     [](Engine& e, BlockAdmin& m) {
       Block* b = Line(e, m, "B1", "PLAYER", "B2", "Uno");
       // SALTA is never added, so B1 is shown in frame 0. The case stops long before B1 ends, so
       // its next block B2, which is not built here, is not reached.
       b->StartJumpCondition = "SALTA@B3";
       Line(e, m, "B3", "PLAYER", "", "Tres");
     },
     {},
     {},
     3,
     {{0, "dialog B1"}, {0, "show mcPopUp Uno"}}},
    {"AChoiceLeadsOnInTheNextFrame",
     [](Engine& e, BlockAdmin& m) {
       Block* o = e.Make<Block>("B1", "", "", "O");
       // The two options lead to different lines, so B3 in the log proves that row 2 was taken.
       o->AddOption(e, "Primera", "B2");
       o->AddOption(e, "Segunda", "B3");
       m.AddBlock(e, o);
       Line(e, m, "B2", "PLAYER", "", "Dos")->EndDialog = true;
       Line(e, m, "B3", "PLAYER", "", "Tres")->EndDialog = true;
     },
     {},
     {{Input::Choose, 5, 2}},
     7,
     {{0, "dialog B1"},
      {0, "window shown"},
      {6, "dialog B3"},
      {6, "show mcPopUp Tres"},
      {6, "window hidden"}}},
    {"AnEndingOptionEndsTheTalkAtOnce",
     [](Engine& e, BlockAdmin& m) {
       Block* o = e.Make<Block>("B1", "", "", "O");
       // The option's own end flag wins over its next block: B2 exists, yet no "dialog B2" is
       // expected.
       o->AddOption(e, "Adiós", "B2")->EndDialog = true;
       m.AddBlock(e, o);
       Line(e, m, "B2", "PLAYER", "", "Dos");
     },
     {},
     {{Input::Choose, 5, 1}},
     7,
     {{0, "dialog B1"},
      {0, "window shown"},
      {5, "dialog-end"},
      {6, "action+ HABLO"},
      {6, "window hidden"},
      {6, "talk finished"}}},
    {"AnEndingOptionsBlockEndsOnAnyChoice",
     [](Engine& e, BlockAdmin& m) {
       Block* o = e.Make<Block>("B1", "", "", "O");
       o->AddOption(e, "Una", "B2");
       o->AddOption(e, "Otra", "B2");
       // Neither option carries an end flag, so the end can only come from the block's.
       o->EndDialog = true;
       m.AddBlock(e, o);
       Line(e, m, "B2", "PLAYER", "", "Dos");
     },
     {},
     {{Input::Choose, 2, 2}},
     4,
     {{0, "dialog B1"},
      {0, "window shown"},
      {2, "dialog-end"},
      {3, "action+ HABLO"},
      {3, "window hidden"},
      {3, "talk finished"}}},
    {"EscapeCancelsAndTheFlowGoesOn",
     TwoLines,
     {},
     {{Input::Escape, 5}, {Input::EscapeUp, 6}},
     10,
     {{0, "dialog B1"},
      {0, "show mcPopUp " + kLine30},
      {6, "dialog-cancel"},
      {6, "action+ DIALOG_CANCELED"},
      {6, "action+ HABLO"},  // the cancel comes before the flows
      {6, "hide mcPopUp"},
      {6, "talk finished"}}},
    {"EscapeWhileTheTalkLocksDoesNothing",
     TwoLines,
     [](Task& t) { t.EditTalk().LockDialog = true; },
     {{Input::Escape, 5}, {Input::EscapeUp, 6}},
     kEnd + 3,
     TwoLinesSeen()},
    {"ABlockLocksWhileCurrentAndUnlocksAtItsEnd",
     [](Engine& e, BlockAdmin& m) {
       TwoLines(e, m);
       // The first escape arrives in frame 6, under B1's lock, and does nothing. B1's end lifts
       // the lock, so the second, given after frame 99, cancels B2 in frame 100, well before its
       // line would end in 152.
       m.Blocks[1]->LockOnStart = true;
       m.Blocks[1]->UnlockOnEnd = true;
     },
     {},
     {{Input::Escape, 5}, {Input::EscapeUp, 6}, {Input::Escape, kB2 + 1}},
     kB2 + 5,
     {{0, "dialog B1"},
      {0, "show mcPopUp " + kLine30},
      {kRead30, "hide mcPopUp"},
      {kB2, "dialog B2"},
      {kB2, "show mcPopUp Dos"},
      {kB2 + 2, "dialog-cancel"},
      {kB2 + 2, "action+ DIALOG_CANCELED"},
      {kB2 + 2, "action+ HABLO"},
      {kB2 + 2, "hide mcPopUp"},
      {kB2 + 2, "talk finished"}}},
    {"ATalkNamingNoBlockStopsEveryFlow",
     TwoLines,
     [](Task& t) { t.EditTalk().BlockName = "NINGUNO"; },
     {},
     3,
     {{0, "dialog-end"}, {0, "talk finished"}}},
    {"ANextBlockThatDoesNotExistStopsEveryFlowWhenReached",
     [](Engine& e, BlockAdmin& m) { Line(e, m, "B1", "PLAYER", "NINGUNO", "Uno"); },
     {},
     {},
     kReadUno + kPause + 3,
     {{0, "dialog B1"},
      {0, "show mcPopUp Uno"},
      {kReadUno, "hide mcPopUp"},
      {kReadUno + kPause + 1, "dialog-end"},
      {kReadUno + kPause + 1, "talk finished"}}},
    {"EndOfGameAsNextBlockEndsTheTalk",
     [](Engine& e, BlockAdmin& m) { Line(e, m, "B1", "PLAYER", "FIN_JUEGO", "Uno"); },
     {},
     {},
     kReadUno + kPause + 3,
     UnoEnds("mcPopUp")},
    {"ALastLineWithoutAnEndEndsTheTalk",
     [](Engine& e, BlockAdmin& m) { Line(e, m, "B1", "PLAYER", "", "Uno"); },
     {},
     {},
     kReadUno + kPause + 3,
     UnoEnds("mcPopUp")},
    {"AFreeFlowTalksInTheSecondBalloon",
     [](Engine& e, BlockAdmin& m) { Line(e, m, "B1", "PLAYER", "", "Uno")->EndDialog = true; },
     {},
     {},
     kReadUno + kPause + 3,
     UnoEnds("mcPopUp2"),
     true},
};

// The case names become part of the test names, so each must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Conversations, Timeline, ::testing::ValuesIn(kTimelines),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace eng
