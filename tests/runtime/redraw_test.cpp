// The window's redraw check: every change the drawing of the stage shows is seen, and
// changes that show nothing (hidden subtrees, names, mouse flags) are not.
#include "runtime/redraw.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>

#include "runtime/player.h"

namespace rt {
namespace {

// A small stage: a two-frame clip, a text field, a code drawing, a hidden container with
// a child, a transparent one with a child, and a node under a mask that is itself hidden.
struct Stage {
  // Declared before the check and the borrowed pointers: it holds the tree that all of them look
  // into.
  Player player;
  // These raw pointers only borrow nodes. The tree keeps the nodes alive, so a case that removes
  // one must not use its pointer afterwards.
  Node* root;
  Clip* clip;
  TextField* text;
  Node* drawing;
  Node* hidden;
  Node* hiddenChild;
  Node* clear;
  Node* clearChild;
  Node* masked;
  Node* mask;
  // Each call to Changed compares the player with what the previous call saw and becomes the new
  // reference, so asking is not free of effects.
  RedrawCheck check;

  Stage() {
    Symbol s;
    s.ClassName = "TwoFrames";
    s.TotalFrames = 2;
    // Both frames have empty actions and the one shape is tied to neither, so the frame cases
    // change the clip's frame and nothing else the test sets.
    s.Actions.resize(2);
    s.Shapes.push_back(MakeRect(0, 0, 10, 10));
    player.AddSymbol(std::move(s));
    player.SetRoot(player.CreateContainer("root"));
    root = player.Root();
    auto c = player.CreateClip("TwoFrames", "mcTwo");
    clip = c.get();
    // Left playing, the clip would go to frame 2 on the first Step, and the case of a frame with
    // nothing moving would see a change.
    clip->Stop();
    root->AddChild(c);
    auto t = player.CreateTextField("txt");
    text = t.get();
    text->SetText("hello");
    root->AddChild(t);
    drawing = root->AddChild(player.CreateContainer("drawing"));
    // The fill stays open after the rectangle, so a case that wants a separate line has to end it
    // first.
    drawing->Draw().BeginFill(0xff0000);
    drawing->Draw().DrawRect(0, 0, 5, 5);
    hidden = root->AddChild(player.CreateContainer("hidden"));
    hidden->Visible = false;
    hiddenChild = hidden->AddChild(player.CreateContainer("inside"));
    clear = root->AddChild(player.CreateContainer("clear"));
    clear->Alpha = 0;
    clearChild = clear->AddChild(player.CreateContainer("inside"));
    masked = root->AddChild(player.CreateContainer("masked"));
    Node* holder = root->AddChild(player.CreateContainer("maskHolder"));
    // Hides the mask from drawing but not from use: it still decides what of the masked node
    // shows, so moving it or this holder must count.
    holder->Visible = false;
    mask = holder->AddChild(player.CreateContainer("mask"));
    mask->Draw().BeginFill(0);
    mask->Draw().DrawRect(0, 0, 50, 50);
    masked->SetMask(mask);
    // Uses up the first check, which reports a change whatever the stage holds. The tests then
    // start from a known reference.
    check.Changed(player);
  }
};

struct ChangeCase {
  const char* Name;
  std::function<void(Stage&)> Change;
  bool Shows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ChangeCase's namespace.
// Failures then print the case's name instead of raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.Name;
}

class RedrawChange : public testing::TestWithParam<ChangeCase> {};

// Three checks in a row: the first proves the reference is current, the second sees the change or
// ignores it, the third proves that the second took the new state as reference.
TEST_P(RedrawChange, IsSeenOnceWhenItShows) {
  Stage s;
  EXPECT_FALSE(s.check.Changed(s.player)) << "an untouched stage";
  // A failed ASSERT inside a case's function leaves only that function; the checks below still
  // run.
  GetParam().Change(s);
  EXPECT_EQ(s.check.Changed(s.player), GetParam().Shows);
  EXPECT_FALSE(s.check.Changed(s.player)) << "nothing new since";
}

// Each case runs on a fresh Stage, so their order is free. Names must stay distinct once spaces
// and punctuation are dropped, as they become test names.
const ChangeCase kChanges[] = {
    {"a clip moves", [](Stage& s) { s.clip->X += 1; }, true},
    {"a clip is scaled", [](Stage& s) { s.clip->ScaleY = -1; }, true},
    {"a clip fades", [](Stage& s) { s.clip->Alpha = 0.5; }, true},
    {"a clip is hidden", [](Stage& s) { s.clip->Visible = false; }, true},
    {"a clip goes to another frame", [](Stage& s) { s.clip->GotoAndStop(2); }, true},
    {"a clip plays on", [](Stage& s) { s.clip->Play(), s.player.Step(); }, true},
    {"a text changes", [](Stage& s) { s.text->SetText("bye"); }, true},
    {"a text changes colour", [](Stage& s) { s.text->Color = 0x00ff00; }, true},
    {"a text gets a glow", [](Stage& s) { s.text->Glow = 0xffffff; }, true},
    {"a text is resized", [](Stage& s) { s.text->SetFieldWidth(300); }, true},
    {"a drawing adds a shape", [](Stage& s) { s.drawing->Draw().DrawEllipse(1, 1, 2, 2); }, true},
    {"a drawing adds a line",
     [](Stage& s) {
       s.drawing->Draw().EndFill();  // inside a fill the line would outline it
       s.drawing->Draw().LineStyle(1, 0);
       s.drawing->Draw().LineTo(4, 4);
     },
     true},
    {"a drawing is cleared", [](Stage& s) { s.drawing->Draw().Clear(); }, true},
    {"a drawing is redrawn the same",
     [](Stage& s) {
       // The same rectangle ends up in place, yet a change is expected: redrawing needlessly is
       // accepted here, missing a change is not.
       s.drawing->Draw().Clear();
       s.drawing->Draw().BeginFill(0xff0000);
       s.drawing->Draw().DrawRect(0, 0, 5, 5);
     },
     true},
    {"a child is added", [](Stage& s) { s.root->AddChild(s.player.CreateContainer()); }, true},
    {"a child is removed", [](Stage& s) { s.root->RemoveChild(s.drawing); }, true},
    {"children swap", [](Stage& s) { s.root->SwapChildren(s.clip, s.text); }, true},
    {"a child moves to another parent",
     [](Stage& s) { s.masked->AddChild(s.root->RemoveChild(s.drawing)); }, true},
    {"a hidden subtree is shown", [](Stage& s) { s.hidden->Visible = true; }, true},
    {"a transparent subtree shows", [](Stage& s) { s.clear->Alpha = 0.1; }, true},
    {"a hidden mask moves", [](Stage& s) { s.mask->X = 5; }, true},
    {"a hidden mask's holder moves", [](Stage& s) { s.mask->Parent()->Y = 5; }, true},
    {"a mask is taken off", [](Stage& s) { s.masked->SetMask(nullptr); }, true},
    {"an advert shows",
     [](Stage& s) {
       AdExtension& ads = s.player.Ads();
       // The outcome is queued before the load that uses it.
       ads.QueueOutcome({AdFill::Filled, 0, -1});
       ads.Init("app");
       ads.LoadInterstitial("unit");
       // Loading completes over player steps. With the clip stopped these move nothing, so the
       // change seen comes from the advert.
       s.player.Step();
       s.player.Step();
       ASSERT_TRUE(ads.Show());
       ASSERT_TRUE(ads.Showing());
     },
     true},
    {"a node is replaced by one alike",
     [](Stage& s) {
       s.root->RemoveChild(s.drawing);
       // With the old node gone the clip is 0 and the text 1, so index 2 is the slot it had. The
       // pointer is renewed because it named the removed node.
       s.drawing = s.root->AddChildAt(s.player.CreateContainer("drawing"), 2);
     },
     true},
    // What no pixel shows.
    {"a frame with nothing moving", [](Stage& s) { s.player.Step(); }, false},
    {"inside a hidden subtree", [](Stage& s) { s.hiddenChild->X = 9; }, false},
    {"inside a transparent subtree",
     [](Stage& s) {
       // Alpha multiplies down the tree, so under a parent at 0 even a new opaque shape adds
       // nothing.
       s.clearChild->Draw().BeginFill(0);
       s.clearChild->Draw().DrawRect(0, 0, 9, 9);
     },
     false},
    {"a name or a mouse flag",
     [](Stage& s) {
       s.clip->Name = "other";
       s.clip->MouseEnabled = false;
       s.clip->ButtonMode = true;
     },
     false},
    {"a text set to what it was", [](Stage& s) { s.text->SetText("hello"); }, false},
};

INSTANTIATE_TEST_SUITE_P(Redraw, RedrawChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names: "a clip moves" becomes "aclipmoves".
                           std::string name;
                           for (const char* p = info.param.Name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// Holds even for a player with no root set, so a window's first frame does not depend on its
// content.
TEST(Redraw, TheFirstCheckAlwaysDraws) {
  Player player;
  RedrawCheck check;
  EXPECT_TRUE(check.Changed(player));
  EXPECT_FALSE(check.Changed(player));
}

}  // namespace
}  // namespace rt
