// ShowPopUp by its groups of steps, each as a table: which source gives way to which, the
// anchor and whether it is anchored, the style source, widening and the reference bars,
// placement by alignment, the sides of lines and panel texts, keep-clear and
// offsets; then the clamp, the record a show leaves, and the hides.
#include "ui/balloons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/dynamic_vars.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/ui/balloon_fixture.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using test::BalloonGame;
using test::kPlainGraph;
using test::kSpeakerGraph;
using test::kSpeakerPanel;

double CentreX(const rt::Rect& r) {
  return r.X + r.Width / 2;
}
double CentreY(const rt::Rect& r) {
  return r.Y + r.Height / 2;
}

// ------------------------------------------------------------------ sources

TEST(ShowPopUpSources, APanelTextGivesWayOnlyToAnotherAndClearsTheMainCaption) {
  // Each row shows "Uno" and then "Dos" in a fresh game, so the caption left in the main balloon
  // tells which show won. The free-flow flags send a show to the second balloon, whose source is
  // recorded apart from the main one; that is how both can be up at the same time.
  struct Case {
    const char* Name;
    const char* First;  // source of what the first show put up
    bool FirstFree;
    const char* Second;
    bool SecondFree;
    const char* Main;  // the main balloon's source and text afterwards
    const char* MainText;
    const char* Free;
  } cases[] = {
      {"a panel text replaces a panel text", "PANEL", false, "PANEL", false, "PANEL", "Dos", ""},
      {"a box caption is ignored over a panel text", "PANEL", false, "INV", false, "PANEL", "Uno",
       ""},
      {"a dialogue line is ignored over a panel text", "PANEL", false, "TALK", false, "PANEL",
       "Uno", ""},
      {"a hover caption is ignored over a panel text", "PANEL", false, "DRAG_ITEM", false, "PANEL",
       "Uno", ""},
      {"a panel text replaces a caption", "DRAG_ITEM", false, "PANEL", false, "PANEL", "Dos", ""},
      {"a caption replaces a caption", "DRAG_ITEM", false, "INV", false, "INV", "Dos", ""},
      {"a free-flow panel text clears the main caption", "DRAG_ITEM", false, "PANEL", true, "", "",
       "PANEL"},
      {"a free-flow panel text leaves a main panel text", "PANEL", false, "PANEL", true, "PANEL",
       "Uno", "PANEL"},
      {"a free-flow caption leaves the main caption", "DRAG_ITEM", false, "TALK", true, "DRAG_ITEM",
       "Uno", "TALK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    // The two shows stand on different clips, so the second is a new caption at a new place and
    // not a repeat of the first.
    ShowPopUp(b.g.e, "Uno", b.Graph("PLAIN"), c.First, "", nullptr, std::nullopt, c.FirstFree);
    ShowPopUp(b.g.e, "Dos", b.Graph("SPEAKER"), c.Second, "", nullptr, std::nullopt, c.SecondFree);
    EXPECT_EQ(b.g.e.LastPopUpSource, c.Main);
    EXPECT_EQ(b.g.e.LastPopUpSourceFreeFlow, c.Free);
    // A main source of "" in the table also means that the main balloon must be hidden, so source
    // and visibility are checked to change together.
    EXPECT_EQ(b.Balloon()->Visible, std::string(c.Main) != "");
    // For a cleared balloon just the source and the visibility count; the text left in its hidden
    // field is not part of the rule.
    if (*c.MainText) {
      EXPECT_EQ(b.Field()->Text(), c.MainText);
    }
  }
}

TEST(ShowPopUpSources, NothingShowsForAnEmptyTextAMissingAnchorOrAHoverUnderEveryLock) {
  // Two kinds of refusal share this table: nothing to show or nowhere to show it, which applies to
  // the panel source as well, and the locks, which hold back a hover caption when all three are
  // on. The row with two locks proves that they are joined by "and", the box caption row that
  // other sources pass them.
  struct Case {
    const char* Name;
    const char* Text;
    bool Anchor;
    bool MouseDisabled, MenuSceneBlocked, WalkBlocked;
    const char* Source;
    bool Shown;
  } cases[] = {
      {"an empty text", "", true, false, false, false, "DRAG_ITEM", false},
      {"a text that evaluates to nothing", "<NO_EXISTE>", true, false, false, false, "PANEL",
       false},
      {"a text whose reference is missing shows the rest", "Hola <NO_EXISTE>", true, false, false,
       false, "PANEL", true},
      {"a missing anchor", "Hola", false, false, false, false, "PANEL", false},
      {"a hover caption under every lock", "Puerta", true, true, true, true, "DRAG_ITEM", false},
      {"a hover caption under two of the locks", "Puerta", true, true, true, false, "DRAG_ITEM",
       true},
      {"a box caption under every lock", "Llave", true, true, true, true, "INV", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    // The locks are set after loading and before the show, because ShowPopUp decides by their
    // state at the time of the call.
    b.g.e.MouseDisabled = c.MouseDisabled;
    b.g.e.MenuSceneBlocked = c.MenuSceneBlocked;
    b.g.e.WalkBlocked = c.WalkBlocked;
    ShowPopUp(b.g.e, c.Text, c.Anchor ? b.Graph("PLAIN") : nullptr, c.Source);
    EXPECT_EQ(b.Balloon()->Visible, c.Shown);
    // A refused show must leave no trace in the record either: a source left behind would make a
    // later show give way to a balloon that is not there.
    EXPECT_EQ(b.g.e.LastPopUpSource, c.Shown ? c.Source : "");
    EXPECT_EQ(b.g.e.mcPopUp_visible, c.Shown);
    // A missing anchor is the one refusal here that is logged. The check runs both ways, so an
    // empty text or a locked hover must stay silent.
    EXPECT_EQ(b.g.Logged("ShowPopUp .. el movie debe existir"), !c.Anchor);
  }
}

// ------------------------------------------------------------------ anchors

TEST(ShowPopUpAnchors, EachRuleOfTheAnchorAppliesInTurnToTheAnchorSoFar) {
  // Where the caller points: at the speaker's graph, at the whole speaker clip, at its panel
  // marker, or at the plain prop, which has no marker to be found.
  enum class Given { Graph, Clip, Panel, PlainGraph };
  struct Case {
    const char* Name;
    Given Anchor;
    const char* Source;
    bool WithTask, TaskUsesPanels, TaskAnchored, BlockUsesPanels;
    // ShowPopUp does not hand back the anchor it settled on, so the test works it out from where
    // the balloon stands. In the row that climbs to the clip, the rectangle runs from y 120 to
    // 310, lower than the graph's foot at 300, so the whole clip is measured and not just its
    // marker or graph.
    rt::Rect Expected;  // the anchor's rectangle in the end
    bool Anchored;
  } cases[] = {
      {"a task with panels takes the panel marker beside the anchor", Given::Graph, "PANEL", true,
       true, false, false, kSpeakerPanel, true},
      {"a task with panels takes the anchor's own panel marker", Given::Clip, "PANEL", true, true,
       false, false, kSpeakerPanel, true},
      {"a line of a block with panels takes the marker beside it", Given::Graph, "TALK", false,
       false, false, true, kSpeakerPanel, true},
      {"a line of a block without panels stays on the graph", Given::Graph, "TALK", false, false,
       false, false, kSpeakerGraph, false},
      {"a task without panels climbs from a panel marker to its clip",
       Given::Panel,
       "PANEL",
       true,
       false,
       false,
       false,
       {340, 120, 200, 190},
       false},
      {"a task with panels given the panel marker is anchored to it", Given::Panel, "PANEL", true,
       true, false, false, kSpeakerPanel, true},
      {"an anchored task is anchored to a plain graph", Given::PlainGraph, "PANEL", true, false,
       true, false, kPlainGraph, true},
      {"without a task a marker beside the anchor is not taken", Given::Graph, "PANEL", false,
       false, false, false, kSpeakerGraph, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    // The layout must be on for the alignment words to count. Without them an anchored balloon is
    // centred on its anchor, and the bottom formula below would not hold.
    b.SetLayout(true);
    rt::Node* anchor = c.Anchor == Given::Graph   ? b.Graph("SPEAKER")
                       : c.Anchor == Given::Clip  ? b.Item("SPEAKER")->mc
                       : c.Anchor == Given::Panel ? b.Panel("SPEAKER")
                                                  : b.Graph("PLAIN");
    Task* t = nullptr;
    // The task stays null in the other rows, so that the anchor is judged by the dialogue block or
    // by no settings at all.
    if (c.WithTask) {
      t = b.PanelTask();
      t->EditTalk().UsePanelMovie = c.TaskUsesPanels;
      t->EditTalk().PanelAnchored = c.TaskAnchored;
    }
    // A dialogue line has no task in this table; its panel setting comes from the current block,
    // which Dialogue() puts in place before the show.
    if (std::string(c.Source) == "TALK") b.Dialogue()->UsePanelMovie = c.BlockUsesPanels;
    ShowPopUp(b.g.e, "Hola", anchor, c.Source, "", t);
    rt::Rect box = b.Box();
    // The x tells marker from graph and the y tells anchored from not. On the speaker's marker the
    // centre is 340 + 100 = 440 and the balloon's bottom lies at 120 + 80 + 1.1 = 201.1, inside
    // the marker. On its graph the centre is 400 and the bottom lies at 240 - 10 = 230, clear
    // above it.
    EXPECT_DOUBLE_EQ(box.X, CentreX(c.Expected) - box.Width / 2);
    if (c.Anchored)
      EXPECT_DOUBLE_EQ(box.Y, c.Expected.Y + c.Expected.Height - box.Height + 1.1);
    else
      EXPECT_DOUBLE_EQ(box.Y, c.Expected.Y - box.Height - 10);
  }
}

// ------------------------------------------------------------------ style source

TEST(ShowPopUpStyle, TheStyleComesFromTheTaskOrTheDialogueAndNoneMakesAnOutlinedCaption) {
  // The first flags choose where the style can come from (task, dialogue task, block) and the rest
  // is what must come out. The task, the dialogue task and the block carry different sizes, 20, 17
  // and 18, and 15 is the size without any source, so the size alone shows which one was used.
  struct Case {
    const char* Name;
    const char* Source;
    bool WithTask, Shadowed, InDialogue, BlockValues;
    bool Shadow;
    double FontSize, Extra, DX, DY;
  } cases[] = {
      {"a box caption has no style source, whatever the task", "INV", true, false, false, false,
       true, 15, 0, 0, 0},
      {"a hover caption without task or dialogue", "DRAG_ITEM", false, false, false, false, true,
       15, 0, 0, 0},
      {"a panel text takes its task's size, extra width and offsets", "PANEL", true, false, false,
       false, false, 20, 30, 15, -7},
      {"a task's shadow makes an outlined text", "PANEL", true, true, false, false, true, 20, 0, 15,
       -7},
      {"during a dialogue the block's values come first", "PANEL", true, false, true, true, false,
       18, 12, 5, 6},
      {"during a dialogue the dialogue task's come next, the offsets the block's", "PANEL", true,
       false, true, false, false, 17, 0, 0, 0},
      {"a hover caption during a dialogue takes the dialogue's style", "DRAG_ITEM", false, false,
       true, false, false, 17, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    Task* t = nullptr;
    if (c.WithTask) {
      t = b.PanelTask();
      // With panels off the balloon is not anchored, and the position checks at the end count on
      // that: they place it 10 px above the graph instead of inside a marker.
      t->EditTalk().UsePanelMovie = false;
      t->EditTalk().FontSize = 20;
      t->EditTalk().ExtraWidth = 30;
      t->DeltaX = 15;
      t->DeltaY = -7;
      // The shadow is set on top of the same size, width and offsets, so the row shows what an
      // outlined text keeps: the size and the offsets. Its width follows the line, and the Extra
      // column is not read for it.
      if (c.Shadowed) t->EditTalk().PanelShadow = true;
    }
    // The row without block values leaves the block's offsets at 0 while the task asks for 15 and
    // -7. The expected 0 shows that offsets do not fall back to the task during a dialogue,
    // although the font size does go on to the dialogue task.
    if (c.InDialogue) {
      Block* block = b.Dialogue();
      b.g.e.DialogTask->EditTalk().FontSize = 17;
      if (c.BlockValues) {
        block->FontSize = 18;
        block->ExtraWidth = 12;
        block->DeltaX = 5;
        block->DeltaY = 6;
      }
    }
    ShowPopUp(b.g.e, "Hola", b.Graph("PLAIN"), c.Source, "", t);
    rt::TextField* field = b.Field();
    EXPECT_EQ(b.g.e.mcPopUp_shadow, c.Shadow);
    EXPECT_EQ(b.g.e.mcPopUp_font_size, c.FontSize);
    EXPECT_EQ(field->FontSize(), c.FontSize);
    EXPECT_EQ(field->Glow.has_value(), c.Shadow);
    // An outlined text is white with a glow around it, a balloon's text plain black without one;
    // the colour and the glow have to change together or the text could not be read on its ground.
    EXPECT_EQ(field->Color, c.Shadow ? 0xFFFFFFu : 0u);
    // An outlined caption fits its one line; a balloon's text wraps at the authored 220.
    if (c.Shadow)
      EXPECT_DOUBLE_EQ(field->FieldWidth(), field->TextWidth() + 2 * rt::TextField::kGutter);
    else
      EXPECT_DOUBLE_EQ(field->FieldWidth(), 220 + c.Extra);
    rt::Rect box = b.Box();
    // The vertical rule goes by the source and not by the look: a shadowed panel text is outlined
    // like a caption but still stands 10 px above its anchor.
    const bool caption = std::string(c.Source) != "PANEL";
    // For the panel row with offsets 15 and -7 the graph's centre at 200 gives x = 215 - w / 2,
    // and its top at 260 gives y = 260 - h - 10 - 7. A caption's bottom hangs 10 px over the top
    // of the graph instead, at y 270 before any offset.
    EXPECT_DOUBLE_EQ(box.X, CentreX(kPlainGraph) - box.Width / 2 + c.DX);
    EXPECT_DOUBLE_EQ(box.Y, kPlainGraph.Y - box.Height + (caption ? 10 : -10) + c.DY);
  }
}

// ------------------------------------------------------------------ widening and bars

// The width-to-height ratio a field of these settings would have at that width.
double RatioAt(rt::Player& player, const rt::TextField& like, double width) {
  // Laying the same text out again in a loose field lets the test ask for a width the balloon did
  // not take, without disturbing the balloon. The wrap, multiline and size settings must match the
  // original, since the height follows from them once the field sizes itself.
  auto field = player.CreateTextField();
  field->SetFontSize(like.FontSize());
  field->SetWordWrap(like.WordWrap());
  field->SetMultiline(like.Multiline());
  field->SetAutoSizeLeft(true);
  field->SetText(like.Text());
  field->SetFieldWidth(width);
  return field->FieldWidth() / field->FieldHeight();
}

TEST(ShowPopUpWidening, AWrappedTextGrowsToTheLayoutsRatioAndACaptionKeepsItsLine) {
  const std::string longLine =
      "Esta mesa de roble la hizo mi abuelo con sus propias manos hace muchos anos y todavia "
      "aguanta el peso de todos los libros que traje de la ciudad, aunque cruje cuando me "
      "apoyo en ella.";
  // The layout value picks the ratio to reach, 2.5 when true and 2 when false or not set, and the
  // flags pick whether the field may grow at all. The text must be long enough to need it: at the
  // authored 220 it has to stand taller than 220 / 2.5 = 88 px, or 110 px for the ratio 2.
  struct Case {
    const char* Name;
    const char* Source;
    rt::Value Layout;
    bool TaskWidens, OwnerWidens, Owner, InDialogue;
    double Ratio;  // 0: not widened, the authored 220 kept
  } cases[] = {
      {"a panel text widens to 2.5 with the layout on", "PANEL", true, true, true, true, false,
       2.5},
      {"to 2 without it", "PANEL", rt::Value(), true, true, true, false, 2},
      {"to 2 with the layout false", "PANEL", false, true, true, true, false, 2},
      {"a task that keeps its width", "PANEL", true, false, true, true, false, 0},
      {"an owner that keeps its width widens all the same", "PANEL", true, false, false, true,
       false, 2.5},
      {"a dialogue's caption over an owner keeps its width", "DRAG_ITEM", true, true, true, true,
       true, 0},
      {"a dialogue's caption without an owner widens", "DRAG_ITEM", true, true, true, false, true,
       2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    b.SetLayout(c.Layout);
    Task* t = nullptr;
    if (std::string(c.Source) == "PANEL") {
      t = b.PanelTask();
      // Panels are off so that the text is an ordinary balloon over the anchor and the width
      // depends on the widening flags alone.
      t->EditTalk().UsePanelMovie = false;
      t->EditTalk().AdjustPanelWidth = c.TaskWidens;
    }
    if (c.InDialogue) b.Dialogue();
    // The item's own flag is set in each row, even where the anchor is not the item, so that a row
    // without an owner also shows that the flag is not picked up from elsewhere.
    b.Item("PLAIN")->AdjustPanelWidth = c.OwnerWidens;
    // A bare rectangle on the root belongs to no scene item, which is how a row gets an anchor
    // without an owner.
    rt::Node* anchor = c.Owner ? b.Graph("PLAIN") : b.Rect("mcZona", {300, 300, 40, 40});
    ShowPopUp(b.g.e, longLine, anchor, c.Source, "", t);
    rt::TextField* field = b.Field();
    const double w = field->FieldWidth();
    if (c.Ratio == 0) {
      EXPECT_DOUBLE_EQ(w, 220);
    } else {
      // The first whole pixel past the authored width whose layout reaches the ratio.
      EXPECT_GE(w / field->FieldHeight(), c.Ratio);
      // The two checks enclose the answer: the width taken reaches the ratio and one pixel less
      // does not, so growth must stop at the first width that fits. Widening too far would fail
      // here although it passes the check before.
      EXPECT_LT(RatioAt(b.g.player, *field, w - 1), c.Ratio);
      // Growth starts from 220 and goes by whole pixels, so a fraction would mean that the width
      // was calculated instead of stepped.
      EXPECT_DOUBLE_EQ(w - std::floor(w), 0);
    }
    // The reference bars take the field plus 20 each way.
    for (const char* bar : {"mcBarFondo", "mcBarFondo2"}) {
      rt::Node* n = b.Balloon()->ChildByName(bar);
      // The bars stay hidden, yet their size must follow the final width, so they have to be set
      // after the widening and not before it.
      EXPECT_FALSE(n->Visible);
      EXPECT_DOUBLE_EQ(n->Width(), w + 20);
      EXPECT_DOUBLE_EQ(n->Height(), field->FieldHeight() + 20);
    }
  }
  // A one-line outlined caption is never widened, however long.
  BalloonGame b;
  ASSERT_TRUE(b.Load());
  ShowPopUp(b.g.e, "Puerta del granero", b.Graph("PLAIN"), "DRAG_ITEM");
  EXPECT_EQ(b.Field()->NumLines(), 1);
  // The text has 18 characters of 9 px each at the caption size of 15, which makes 162 px plus a
  // gutter on both sides; spaces count like letters.
  EXPECT_DOUBLE_EQ(b.Field()->FieldWidth(), 18 * 9 + 2 * rt::TextField::kGutter);
}

// ------------------------------------------------------------------ placement by alignment

TEST(ShowPopUpAlignment, AnAnchoredBalloonStandsByItsAlignmentWords) {
  // Kept is the case where the alignment words are not applied: the balloon is centred on the
  // anchor's height, as with Mid. Stays means that no horizontal word was understood, so x is left
  // as it was.
  enum V { Bottom, Top, Mid, Kept };
  enum H { Centre, Left, Right, Stays };
  struct Case {
    const char* Name;
    rt::Value Layout;
    // No value here means that the caller passes no alignment and ShowPopUp falls back on its own
    // default, which the first row pins down.
    std::optional<std::string> Alignment;
    V Vertical;
    H Horizontal;
    bool Fatal;
  } cases[] = {
      {"the default is BOTTOM;CENTER", true, std::nullopt, Bottom, Centre, false},
      {"TOP;LEFT", true, "TOP;LEFT", Top, Left, false},
      {"MID;RIGHT", true, "MID;RIGHT", Mid, Right, false},
      {"an unknown word keeps where the balloon stood", true, "BOTTOM;NOWHERE", Bottom, Stays,
       false},
      {"with the layout false the words still apply", false, "TOP;RIGHT", Top, Right, false},
      {"one part stops the engine and places by it", true, "TOP", Top, Stays, true},
      {"three parts stop the engine and place by the first two", true, "MID;LEFT;RIGHT", Mid, Left,
       true},
      {"without the layout the balloon is centred on its anchor", rt::Value(), "TOP;LEFT", Kept,
       Centre, false},
  };
  const rt::Rect a = kSpeakerPanel;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    b.SetLayout(c.Layout);
    // The balloon gets an x that no rule would produce, so that a row expecting Stays can tell an
    // untouched x from a calculated one.
    b.Balloon()->X = 123;
    // The task is used with its settings as made, and these take the speaker's panel marker
    // although the graph is passed in; all the expected places are therefore measured on the
    // marker.
    ShowPopUp(b.g.e, "Hola", b.Graph("SPEAKER"), "PANEL", "", b.PanelTask(), std::nullopt, false,
              c.Alignment);
    rt::Rect box = b.Box();
    const double w = box.Width, h = box.Height;
    // On the marker (340, 120, 200 x 80) BOTTOM gives y = 201.1 - h, TOP gives 121.1 and MID gives
    // 160 - h / 2. Across, CENTER gives x = 440 - w / 2, LEFT gives 340 and RIGHT gives 540 - w.
    double y = c.Vertical == Bottom ? a.Y + a.Height - h + 1.1
               : c.Vertical == Top  ? a.Y + 1.1
                                    : CentreY(a) - h / 2;
    double x = c.Horizontal == Centre  ? CentreX(a) - w / 2
               : c.Horizontal == Left  ? a.X
               : c.Horizontal == Right ? a.X + a.Width - w
                                       : 123;
    EXPECT_DOUBLE_EQ(box.Y, y);
    EXPECT_DOUBLE_EQ(box.X, x);
    // A wrong number of parts is logged and ends the game, but the balloon is still placed by the
    // parts that can be used, which is why the position checks before this apply to those rows as
    // well. An unknown word in a pair of two is not fatal.
    EXPECT_EQ(b.g.Logged("FATAL ERROR la propiedad: PanelAligment debe tener dos parametros "
                         "separados por ;   EJEMPLO: 'BOTTOM;CENTER'"),
              c.Fatal);
    EXPECT_EQ(b.g.e.GameOver, c.Fatal);
  }
}

// ------------------------------------------------------------------ sides

// The current character's clip, facing that way.
void Facing(BalloonGame& b, const char* facing) {
  // The clip stands down at (600, 400), apart from the anchors used in these tests, so that it
  // supplies the facing without getting in the way of the balloon.
  rt::Node* clip = b.Rect("mcProtagonista", {600, 400, 10, 10});
  clip->SetProp("Orientation", std::string(facing));
  b.g.e.curScene->Personaje = clip;
}

TEST(ShowPopUpSides, ADialogueLineMovesToItsBlocksSideOrByTheFacing) {
  // The outcomes are named by the move from the centred place: two thirds of the width for a fixed
  // side, a shift that depends on overlap for AUTO, and a place right beside the anchor for the
  // arrow words.
  enum class X { Base, PlusTwoThirds, MinusTwoThirds, MinusShift, PlusShift, LeftOf, RightOf };
  // Own says whether the words are the current character's, which turns the AUTO direction round:
  // facing right, the own words go left and another's go right. Adjust switches the whole side
  // step, so with it off even a fixed side has no effect.
  struct Case {
    const char* Name;
    const char* Side;
    const char* Facing;
    const char* Arrow;
    bool Own;
    bool High;  // the anchor near the stage's top: the clamp makes the balloon overlap it
    bool Adjust;
    X Expect;
    double DY;
  } cases[] = {
      {"RIGHT moves two thirds right and 40 down", "RIGHT", "FRONT", "none", true, false, true,
       X::PlusTwoThirds, 40},
      {"LEFT moves two thirds left and 40 down", "LEFT", "FRONT", "none", true, false, true,
       X::MinusTwoThirds, 40},
      {"not adjusted, RIGHT does nothing", "RIGHT", "FRONT", "none", true, false, false, X::Base,
       0},
      {"AUTO facing right: the character's own words go left", "AUTO", "RIGHT", "none", true, false,
       true, X::MinusShift, 0},
      {"AUTO facing right: another's go right", "AUTO", "RIGHT", "none", false, false, true,
       X::PlusShift, 0},
      {"AUTO facing left: the own words go right", "AUTO", "LEFT", "none", true, false, true,
       X::PlusShift, 0},
      {"AUTO facing right over the anchor: the own words go farther left", "AUTO", "RIGHT", "none",
       true, true, true, X::MinusShift, 0},
      {"AUTO facing front, CHAR_LEFT: the own words left of the anchor", "AUTO", "FRONT",
       "CHAR_LEFT", true, false, true, X::LeftOf, 0},
      {"AUTO facing back, OTHER_RIGHT: another's right of it", "AUTO", "BACK", "OTHER_RIGHT", false,
       false, true, X::RightOf, 0},
      {"AUTO facing front, CHAR_LEFT does nothing for another's words", "AUTO", "FRONT",
       "CHAR_LEFT", false, false, true, X::Base, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    Facing(b, c.Facing);
    Block* block = b.Dialogue();
    // Panels are off so that the balloon hangs over the graph itself and the side step is measured
    // from there.
    block->UsePanelMovie = false;
    block->PanelSide = c.Side;
    block->AdjustPanelPosition = c.Adjust;
    b.g.e.DialogTask->EditTalk().PanelArrow = c.Arrow;
    // The high anchor has its top at y 20, so a balloon above it would end at y 10 and start off
    // the stage. The clamp pushes it down over the anchor, and that overlap is what calls for the
    // longer shift.
    const rt::Rect a = c.High ? rt::Rect{300, 20, 40, 60} : kSpeakerGraph;
    rt::Node* anchor = c.High ? b.Rect("mcAlto", a) : b.Graph("SPEAKER");
    ShowPopUp(b.g.e, "Hola", anchor, "TALK", c.Own ? "A" : "");
    rt::Rect box = b.Box();
    // The inset is read after the show, because it depends on the body drawn for this very text.
    const rt::Point in = b.Inset();
    const double w = box.Width, h = box.Height;
    const double x0 = CentreX(a) - w / 2, y0 = std::max(10.0 + in.Y, a.Y - h - 10);
    // Over the high anchor the shift is half of both widths: centre 320 - w / 2, less w / 2 + 20,
    // gives x = 300 - w, so the balloon's right edge just meets the anchor's left edge. Without
    // overlap a shift of w / 2.5 is enough.
    const double shift = c.High ? w / 2 + a.Width / 2 : w / 2.5;
    double x = x0;
    switch (c.Expect) {
      case X::Base:
        break;
      case X::PlusTwoThirds:
        x = x0 + w / 1.5;
        break;
      case X::MinusTwoThirds:
        x = x0 - w / 1.5;
        break;
      case X::MinusShift:
        x = x0 - shift;
        break;
      case X::PlusShift:
        x = x0 + shift;
        break;
      case X::LeftOf:
        // On the speaker's graph (x 380 to 420) the left place is 360 - w and the right one 440, a
        // gap of 20 px on either side.
        x = a.X - w - 20;
        break;
      case X::RightOf:
        x = a.X + a.Width + 20;
        break;
    }
    // The arrow words also change the height: the balloon is centred on the graph, at 270 - h / 2,
    // instead of standing above it. In the other rows y0 holds, with 40 added for a fixed side.
    const bool beside = c.Expect == X::LeftOf || c.Expect == X::RightOf;
    // The left clamp is part of the expectation, since a wide balloon moved left can reach the
    // edge; the small tolerance covers sums done in another order.
    EXPECT_NEAR(box.X, std::max(10.0 + in.X, x), 1e-9);
    EXPECT_NEAR(box.Y, beside ? CentreY(a) - h / 2 : y0 + c.DY, 1e-9);
  }
}

TEST(ShowPopUpSides, APanelTextMovesBesideItsAnchorByItsSideOrItsSpeaker) {
  enum class X { Base, RightPlus20, LeftMinus20, Right, Left };
  // A panel text takes its side from the task instead of the block, and it moves to the edge of
  // the anchor instead of by a share of its own width. WithMovie names a clip in the task, which
  // makes the choice depend on the anchor's edge rather than on the facing.
  struct Case {
    const char* Name;
    const char* Side;
    const char* Facing;
    bool Own, WithMovie;
    // A negative value is a mark and not a place: the anchor then starts at half the content less
    // 30, that is 520, which puts its centre at 540, just left of the half at 550.
    double AnchorX;  // the high anchor's left edge (40 wide, at y 20)
    X Expect;
    double DY;
  } cases[] = {
      {"RIGHT: 20 right of the anchor and 40 down", "RIGHT", "FRONT", true, false, 0,
       X::RightPlus20, 40},
      {"LEFT: 20 left of it and 40 down", "LEFT", "FRONT", true, false, 0, X::LeftMinus20, 40},
      {"AUTO, the own words facing left: right of the anchor", "AUTO", "LEFT", true, false, 500,
       X::Right, 0},
      {"AUTO, the own words facing right: left of it", "AUTO", "RIGHT", true, false, 300, X::Left,
       0},
      {"AUTO, facing front, a centre left of half the content: right", "AUTO", "FRONT", true, false,
       -60, X::Right, 0},
      {"AUTO, another speaker left of half the content: right", "AUTO", "LEFT", false, false, -60,
       X::Right, 0},
      {"AUTO, the own words of a clip path go by the anchor's left edge", "AUTO", "LEFT", true,
       true, -60, X::Right, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    Facing(b, c.Facing);
    Task* t = b.PanelTask();
    t->EditTalk().UsePanelMovie = false;
    t->EditTalk().AdjustPanelPosition = true;
    t->EditTalk().PanelSide = c.Side;
    // The name matches the rectangle made as the anchor further down, so the task's clip path
    // leads to a clip that is really on the stage.
    if (c.WithMovie) t->MovieName = "mcAlto";
    // AUTO only moves a balloon whose bottom lies below the anchor's top: high anchors are
    // used, which the clamp keeps the balloon over. The others stand on the speaker. A wide
    // strip fixes the stage's content: x -200 .. 900, so its half is 550.
    const bool high = std::string(c.Side) == "AUTO";
    b.Rect("mcAncho", {-200, 470, 1100, 5});
    const double half = b.g.w.root->GetBounds(nullptr).Width / 2;
    // The rows marked with a negative x depend on this half. If another clip ever reached past the
    // strip, the half would move and the side chosen could change, so the test stops here with a
    // clear reason.
    ASSERT_DOUBLE_EQ(half, 550);
    const rt::Rect a =
        high ? rt::Rect{c.AnchorX < 0 ? half - 30 : c.AnchorX, 20, 40, 60} : kSpeakerGraph;
    rt::Node* anchor = high ? b.Rect("mcAlto", a) : b.Graph("SPEAKER");
    ShowPopUp(b.g.e, "Hola", anchor, "PANEL", c.Own ? "A" : "", t);
    rt::Rect box = b.Box();
    const rt::Point in = b.Inset();
    const double w = box.Width, h = box.Height;
    double x = CentreX(a) - w / 2;
    switch (c.Expect) {
      case X::Base:
        break;
      case X::RightPlus20:
        // For the fixed sides the anchor is the speaker's graph, giving 440 on the right and 360 -
        // w on the left.
        x = a.X + a.Width + 20;
        break;
      case X::LeftMinus20:
        x = a.X - w - 20;
        break;
      case X::Right:
        // AUTO leaves no gap: the high anchor at 500 gives x = 540 on its right, the one at 300
        // gives x = 300 - w on its left.
        x = a.X + a.Width;
        break;
      case X::Left:
        x = a.X - w;
        break;
    }
    // The clamp's right rule acts once the drawn right edge passes the stage's.
    if (x - in.X + w > 800) x = 800 - w - 10 + in.X;
    EXPECT_NEAR(box.X, std::max(10.0 + in.X, x), 1e-9);
    // The high anchors put the centred balloon at the top margin, and moving it sideways keeps
    // that height. The speaker's graph gives 230 - h, plus the 40 down of a fixed side.
    EXPECT_NEAR(box.Y, std::max(10.0 + in.Y, a.Y - h - 10) + c.DY, 1e-9);
  }
}

// ------------------------------------------------------------------ keep-clear

TEST(ShowPopUpKeepClear, AnAnchoredBalloonOverItsSpeakerMovesAboveOrBesideIt) {
  // Each row moves the speaker's marker so that the anchored balloon lands clear of the graph,
  // well over it, or just touching its top. ToSide and Above say which way out must be chosen;
  // with neither, the balloon stays where its alignment put it.
  struct Case {
    const char* Name;
    double PanelX, PanelTop;  // where the speaker's panel marker is moved
    const char* Alignment;
    bool Adjust;
    bool ToSide;  // else the balloon keeps its x
    bool Above;   // moved above the graph
  } cases[] = {
      {"a marker clear of the graph leaves the balloon", 0, 120, "BOTTOM;CENTER", true, false,
       false},
      {"a wide overlap moves it right of a graph left of the anchor", 0, 220, "BOTTOM;CENTER", true,
       true, false},
      {"a marker left of the graph sends it left", -130, 220, "BOTTOM;CENTER", true, true, false},
      {"a shallow overlap moves it above the graph", 0, -1, "TOP;CENTER", true, false, true},
      {"without adjusting nothing moves", 0, 220, "BOTTOM;CENTER", false, false, false},
  };
  const rt::Rect r = kSpeakerGraph;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    b.SetLayout(true);
    Task* t = b.PanelTask();
    t->EditTalk().AdjustPanelPosition = c.Adjust;
    rt::Node* panel = b.Panel("SPEAKER");
    // This first show is for measuring: the shallow row needs the balloon's height before the
    // marker can be moved, and the expected places need its width.
    ShowPopUp(b.g.e, "Hola", b.Graph("SPEAKER"), "PANEL", "", t, std::nullopt, false, c.Alignment);
    const double h = b.Box().Height, w = b.Box().Width;
    // The marker's global top is 300 + its y - 180; a shallow overlap puts the balloon's
    // bottom 5 px below the graph's top.
    double top = c.PanelTop >= 0 ? c.PanelTop : r.Y + 5 - 1.1 - h;
    // The clip stands at (400, 300) and the marker's shape starts at (-60, -180) in it, so with no
    // offset its corner is at (340, 120). For a wanted top of 220 the offset is 220 - 120 = 100.
    panel->X = c.PanelX;
    panel->Y = top - 120;
    const rt::Rect a{340 + c.PanelX, top, 200, 80};
    // The measuring balloon is taken down first, so that the second show places the text anew from
    // the moved marker.
    HidePopUp(b.g.e, "PANEL");
    ShowPopUp(b.g.e, "Hola", b.Graph("SPEAKER"), "PANEL", "", t, std::nullopt, false, c.Alignment);
    rt::Rect box = b.Box();
    double x = CentreX(a) - w / 2;
    double y = std::string(c.Alignment) == "TOP;CENTER" ? a.Y + 1.1 : a.Y + a.Height - h + 1.1;
    // With the marker at 340 to 540, its right edge passes the graph's at 420, so the balloon goes
    // right, to at least 420 + 25 = 445. Moved by -130 the marker ends at 410, short of 420, and
    // the balloon goes left, to 380 - 25 - w = 355 - w.
    if (c.ToSide)
      x = a.X + a.Width > r.X + r.Width ? std::max(x, r.X + r.Width + 25) : r.X - w - 25;
    // A shallow overlap has the balloon's bottom at y 245, 5 px into the graph; moving up to 230 -
    // h clears it with a 10 px gap and leaves x alone.
    if (c.Above) y = r.Y - h - 10;
    EXPECT_NEAR(box.X, x, 1e-9);
    EXPECT_NEAR(box.Y, y, 1e-9);
  }
}

// ------------------------------------------------------------------ clamp

TEST(ClampToStage, ABalloonEndsTenPixelsInsideRightLeftTopThenBottom) {
  // The order of the rules shows in the boxes that are too big for the 800 by 480 stage. At 900
  // wide the right rule gives 800 - 900 - 10 = -110 and the left rule then sets 10. At 600 high
  // the top rule gives 10 and the bottom rule then sets 480 - 600 - 10 = -130. In another order
  // both rows would end elsewhere.
  struct Case {
    const char* Name;
    rt::Rect Given;
    double X, Y;
  } cases[] = {
      {"past the right edge", {700, 100, 200, 50}, 590, 100},
      {"past the left edge", {-20, 100, 100, 50}, 10, 100},
      {"wider than the stage ends at the left", {50, 100, 900, 50}, 10, 100},
      {"above the top", {100, -5, 100, 50}, 100, 10},
      {"below the bottom", {100, 450, 100, 100}, 100, 370},
      {"taller than the stage ends 10 above the bottom", {100, 0, 100, 600}, 100, -130},
      {"inside stays", {10, 10, 780, 460}, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The clamp is called directly on a plain rectangle, so these rows need no loaded room. The
    // rectangle is drawn from its own origin, so here x and y are also its drawn edges.
    BalloonGame b;
    rt::Node* n = b.Rect("mcGlobo", c.Given);
    ClampToStage(b.g.e, *n);
    EXPECT_DOUBLE_EQ(n->X, c.X);
    EXPECT_DOUBLE_EQ(n->Y, c.Y);
  }
  // A caption longer than the stage is wide: what it draws starts 10 px in.
  BalloonGame b;
  ASSERT_TRUE(b.Load());
  // At 9 px a character the 120 letters make a line of 1080 px that is not wrapped, so it cannot
  // fit and the left rule has the last word.
  ShowPopUp(b.g.e, std::string(120, 'x'), b.Graph("PLAIN"), "DRAG_ITEM");
  EXPECT_DOUBLE_EQ(b.Balloon()->GetBounds(b.g.w.root).X, 10);
}

// The game's balloon draws its body and border around the text field at its origin, so at an
// edge the clamp keeps what it draws inside, not the origin: the border stays whole.
TEST(ClampToStage, ABalloonAtAnEdgeKeepsItsWholeBorderInTheStage) {
  struct Case {
    const char* Name;
    // The whole clip is moved, and its graph reaches 40 px up from the clip's y. At y 40 the
    // graph's top is at 0, leaving no room above it; at y 900 the balloon would end at 850, far
    // below the stage.
    double AnchorX, AnchorY;  // where the speaker's graph is moved
    bool Rounded, Shadow;
  } cases[] = {
      {"rounded at the left edge", -200, 300, true, false},
      {"square at the left edge", -200, 300, false, false},
      {"rounded at the top edge", 400, 40, true, false},
      {"square at the top edge", 400, 40, false, false},
      {"rounded at the right edge", 1000, 300, true, false},
      {"square at the bottom edge", 400, 900, false, false},
      {"outline at the top left corner", -200, 40, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    Task* t = b.PanelTask();
    t->EditTalk().PanelRounded = c.Rounded;
    t->EditTalk().PanelShadow = c.Shadow;
    rt::Node* speaker = b.Item("PLAIN")->mc;
    speaker->X = c.AnchorX;
    speaker->Y = c.AnchorY;
    // The sentence is long enough to wrap, so the balloon has a body of several lines and not the
    // smallest one.
    ShowPopUp(b.g.e, "Una frase bastante larga para un globo de dos renglones", b.Graph("PLAIN"),
              "PANEL", "", t);
    const rt::Rect drawn = b.Balloon()->GetBounds(b.g.w.root);
    EXPECT_GE(drawn.Left(), 10 - 1e-9);
    EXPECT_GE(drawn.Top(), 10 - 1e-9);
    EXPECT_LE(drawn.Right(), b.g.player.StageWidth() - 10 + 1e-9);
    EXPECT_LE(drawn.Bottom(), b.g.player.StageHeight() - 10 + 1e-9);
    // The body was drawn, left of and above the origin, and it touches the edge it was pushed to.
    if (!c.Shadow) {
      // An outlined text has no body around it, so the check that something is drawn left of the
      // origin applies to the other rows.
      EXPECT_LT(drawn.Left(), b.Balloon()->X);
    }
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    // Being inside the margins is not enough, as a balloon that was not pushed would pass too. One
    // drawn edge must lie exactly on its margin, which proves that the clamp stopped at the border
    // and not at the origin.
    const bool atEdge = near(drawn.Left(), 10) || near(drawn.Top(), 10) ||
                        near(drawn.Right(), b.g.player.StageWidth() - 10) ||
                        near(drawn.Bottom(), b.g.player.StageHeight() - 10);
    EXPECT_TRUE(atEdge);
  }
}

// ------------------------------------------------------------------ record and hides

TEST(ShowPopUpRecord, EveryShowRecordsItsBalloonAndEveryHideClearsItsVisibilityAndSource) {
  // One game goes through the whole life of both balloons in order: main show, free show, main
  // hide, the same hide again, free hide. Later checks depend on what the earlier steps left, so a
  // step put in between must keep to that order.
  BalloonGame b;
  ASSERT_TRUE(b.Load());
  std::vector<std::string> trace;
  // The handler gets views of the text, so it makes strings of its own before storing them.
  b.g.e.OnTraceEvent = [&trace](std::string_view kind, std::string_view text) {
    trace.push_back(std::string(kind) + " " + std::string(text));
  };
  // The flag is raised by hand before each show, so that the main show can be seen to clear it and
  // the free one to leave it alone.
  b.g.e.Inventory->LabelFromDragHit = true;
  ShowPopUp(b.g.e, "Hola", b.Graph("SPEAKER"), "PANEL", "A", b.PanelTask());
  rt::Node* main = b.Balloon();
  EXPECT_TRUE(b.g.e.mcPopUp_visible);
  // The record must match the balloon as it finally stands, so it has to be taken after placement
  // and clamping.
  EXPECT_EQ(b.g.e.mcPopUp_x, main->X);
  EXPECT_EQ(b.g.e.mcPopUp_y, main->Y);
  // The recorded size is that of the text field, not of the drawn balloon with its border.
  EXPECT_EQ(b.g.e.mcPopUp_width, b.Field()->FieldWidth());
  EXPECT_EQ(b.g.e.mcPopUp_height, b.Field()->FieldHeight());
  EXPECT_EQ(b.g.e.mcPopUp_fondo, "A");
  EXPECT_EQ(b.g.e.mcPopUp_rounded, true);
  EXPECT_EQ(b.g.e.mcPopUp_shadow, false);
  EXPECT_EQ(b.g.e.mcPopUp_texto, "Hola");
  EXPECT_EQ(b.g.e.mcPopUp_font_size, 15);
  EXPECT_EQ(main->GetProp("Source").AsText(), "PANEL");
  EXPECT_FALSE(b.g.e.Inventory->LabelFromDragHit);
  // The free balloon's record has no text at all until its first show, which is different from an
  // empty text.
  EXPECT_FALSE(b.g.e.mcPopUp2_texto.has_value());

  // The free-flow balloon records its own, and leaves the drag-hit record.
  b.g.e.Inventory->LabelFromDragHit = true;
  // PanelTask hands out the same task each time and just changes its flow's FreeFlow flag, so from
  // here on the task of the main text counts as free-flow too.
  b.g.e.PanelTaskFreeFlow = b.PanelTask(true);
  ShowPopUp(b.g.e, "Libre", b.Graph("PLAIN"), "PANEL", "", b.PanelTask(true), std::nullopt, true);
  EXPECT_TRUE(b.g.e.mcPopUp2_visible);
  EXPECT_EQ(b.g.e.mcPopUp2_texto, "Libre");
  EXPECT_EQ(b.g.e.mcPopUp2_fondo, "");
  // The two records are separate: showing in the free balloon must not touch the main one's text.
  EXPECT_EQ(b.g.e.mcPopUp_texto, "Hola");
  EXPECT_TRUE(b.g.e.Inventory->LabelFromDragHit);

  HidePopUpNow(b.g.e);
  EXPECT_FALSE(main->Visible);
  EXPECT_FALSE(b.g.e.mcPopUp_visible);
  EXPECT_EQ(b.g.e.LastPopUpSource, "");
  EXPECT_EQ(b.g.e.mcPopUp_texto, "Hola");  // the rest of the record stays for the save
  HidePopUpNow(b.g.e);                     // a hidden balloon hides without a trace line
  HidePopUp(b.g.e, "PANEL", true);
  EXPECT_FALSE(b.g.e.mcPopUp2_visible);
  // Three hides give just two lines, because the repeated hide of the main balloon found nothing
  // to hide.
  EXPECT_EQ(trace, (std::vector<std::string>{"popup main PANEL Hola", "popup free PANEL Libre",
                                             "popup- main", "popup- free"}));
}

// ReleasePanelText must both take the text down and finish its task, so that the flow does not
// wait for a balloon that is gone. The second half checks that calling it for a finished task is
// harmless.
TEST(ReleasePanelText, ANewOwnerOfTheBalloonHidesItsTextAndEndsTheTaskOnce) {
  BalloonGame b;
  ASSERT_TRUE(b.Load());
  Task* t = b.PanelTask();
  // The task is made to look as if it were running, with a state of 1 and a start frame, and is
  // set as the engine's current panel task; only then is there something to end, and the state
  // goes to 3.
  t->State = 1;
  t->StartFrame = b.g.e.NewVersion;
  b.g.e.PanelTask = t;
  ShowPopUp(b.g.e, "Hola", b.Graph("SPEAKER"), "PANEL", "", t);
  ReleasePanelText(b.g.e);
  EXPECT_FALSE(b.Balloon()->Visible);
  EXPECT_EQ(b.g.e.PanelTask, nullptr);
  EXPECT_EQ(t->State, 3);
  // The text's delay must read as run out, so that no countdown goes on for the text that was
  // taken down.
  EXPECT_EQ(b.g.e.curDelayTexto, b.g.e.curDelay.Expired());
  // A task that already ended is let go without another end.
  b.g.e.PanelTask = t;
  // The task still has its state of 3 from the first release. An end is logged, so an unchanged
  // log length shows that it was dropped without being ended a second time.
  const size_t lines = b.g.w.log.size();
  ReleasePanelText(b.g.e);
  EXPECT_EQ(b.g.e.PanelTask, nullptr);
  EXPECT_EQ(b.g.w.log.size(), lines);
}

}  // namespace
}  // namespace eng
