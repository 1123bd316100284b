// The restore after a load: walk paths joined again from the lists the pause split them
// into, and a speech balloon rebuilt as it was shown.
#include "engine/load_restore.h"

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/registry.h"
#include "runtime/text.h"
#include "scene/movie_character.h"
#include "tests/engine/play_fixture.h"

namespace eng {
namespace {

using test::PlayGame;

// The pause turns the list of points into two parallel lists, fPath1 for X and fPath2 for Y, and
// RestoreWalkPaths pairs them again by position.
TEST(LoadRestore, APauseSplitsTheWalkPathsAndTheLoadJoinsThemAgain) {
  PlayGame g;
  MovieCharacter* walker = Register(g.e.MovieCharacters, g.e.nMovieCharacters,
                                    g.e.Make<MovieCharacter>("mcHero", nullptr));
  MovieCharacter* idle = Register(g.e.MovieCharacters, g.e.nMovieCharacters,
                                  g.e.Make<MovieCharacter>("mcOther", nullptr));
  auto clip = g.player.CreateClip("Head", "mcHero");  // any clip of two frames
  g.Room()->AddChild(clip);
  walker->CurMovie = clip.get();
  walker->swWalking = true;
  walker->fPath = {{10, 20}, {17, 25}, {24, 30}};
  idle->fPath = {{1, 1}};
  // The walker is both flagged and entered as walking; the idle character gets neither, which
  // makes it the control for the restore below.
  AddWalkingMovieCharacter(g.e, *walker);
  // The key press takes effect in the following frame pass, so every press here is followed by a
  // frame before anything is checked.
  HandleBackPressed(g.e);
  g.Frame();
  EXPECT_EQ(walker->fPath1, (std::vector<double>{10, 17, 24}));
  EXPECT_EQ(walker->fPath2, (std::vector<double>{20, 25, 30}));
  EXPECT_FALSE(clip->IsPlaying());  // the walk stands still over the pause
  g.Frames(4);
  HandleBackPressed(g.e);
  g.Frame();
  EXPECT_TRUE(clip->IsPlaying());
  EXPECT_EQ(walker->fPath.size(), 3u);  // the resume keeps the walker's own path

  // An empty path with filled split lists imitates the state after a load. The idle character's
  // lists disagree with its path on purpose: had it been rebuilt, its first X would be 5 and not
  // 1.
  walker->fPath.clear();
  idle->fPath1 = {5};
  idle->fPath2 = {6};
  RestoreWalkPaths(g.e);
  ASSERT_EQ(walker->fPath.size(), 3u);
  EXPECT_EQ(walker->fPath[1].X, 17);
  EXPECT_EQ(walker->fPath[1].Y, 25);
  ASSERT_EQ(idle->fPath.size(), 1u);  // only walking characters are rebuilt
  EXPECT_EQ(idle->fPath[0].X, 1);
}

TEST(LoadRestore, ABalloonIsRebuiltAsItWasShown) {
  for (bool outlined : {false, true}) {
    PlayGame g;
    test::AddSymbol(g.player, "Bar", 1, {}, 10);
    test::AddSymbol(g.player, "SavedBalloon", 1,
                    {test::TextKid("txtPopUp", 150), test::Kid("mcBarFondo", "Bar"),
                     test::Kid("mcBarFondo2", "Bar")});
    auto balloon = g.player.CreateClip("SavedBalloon", "mcPopUp");
    std::vector<rt::Value> style;
    // The handler stands in for the balloon's own style operation and must be set before LoadPopup
    // calls it. It copies the arguments because a span is just a view of the caller's values.
    balloon->SetOperation("SetPopUpStyle", [&](rt::Node&, std::span<const rt::Value> a) {
      style.assign(a.begin(), a.end());
      return rt::Value();
    });
    PopupState s;
    s.Text = "¡Hola!";
    s.Style = "A";
    s.Outlined = outlined;
    s.Rounded = true;
    s.TextWidth = 120;
    s.TextHeight = 40;
    s.X = 300;
    s.Y = 50;
    s.FontSize = 16;
    LoadPopup(g.e, balloon.get(), s);
    rt::TextField* text = balloon->ChildByName("txtPopUp")->AsText();
    EXPECT_EQ(text->Text(), "¡Hola!");
    EXPECT_EQ(text->FontSize(), 16);
    // Outlined text stays on one line, while plain text wraps inside the saved width.
    EXPECT_EQ(text->WordWrap(), !outlined);
    EXPECT_EQ(text->Multiline(), !outlined);
    EXPECT_EQ(balloon->X, 300);
    EXPECT_EQ(balloon->Y, 50);
    for (const char* bar : {"mcBarFondo", "mcBarFondo2"}) {
      EXPECT_FALSE(balloon->ChildByName(bar)->Visible);
      // Both bars end up hidden but are sized all the same, to the width the field really has plus
      // 20, not to the saved TextWidth. The tolerance absorbs rounding in the floating-point
      // widths.
      EXPECT_NEAR(balloon->ChildByName(bar)->Width(), text->FieldWidth() + 20, 1e-9);
    }
    // A fatal check, since the lines below index into the list.
    ASSERT_EQ(style.size(), 4u);
    EXPECT_EQ(style[0].AsText(), "A");
    EXPECT_EQ(style[2].AsBool(), outlined);
    EXPECT_TRUE(g.w.Logged("LoadPopup="));
  }
}

}  // namespace
}  // namespace eng
