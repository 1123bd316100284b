// The balloon clip class: its style operations by class name, the bodies it draws, a
// restored balloon styled through them, missing parts, and the exact rectangles drawn
// offscreen.
#include "ui/balloon_clip.h"

#include <gtest/gtest.h>

#include <span>

#include "engine/load_restore.h"
#include "runtime/headless/headless.h"
#include "tests/ui/balloon_fixture.h"

namespace eng {
namespace {

using test::BalloonGame;

void ExpectRect(const rt::Rect& got, const rt::Rect& want) {
  EXPECT_NEAR(got.X, want.X, 1e-9);
  EXPECT_NEAR(got.Y, want.Y, 1e-9);
  EXPECT_NEAR(got.Width, want.Width, 1e-9);
  EXPECT_NEAR(got.Height, want.Height, 1e-9);
}

const rt::Shape* OnlyShape(rt::Node* surface) {
  return surface->Draw().Shapes().size() == 1 ? &surface->Draw().Shapes()[0] : nullptr;
}

TEST(BalloonClip, ItsStyleIsAnOutlinedTextOrABodyOnTheSurfaceOfItsShape) {
  struct Case {
    const char* Name;
    const char* Kind;
    bool Rounded, Shadow;
    uint32_t Fill;
  } cases[] = {
      {"the own words in a rounded yellow body", "A", true, false, 0xFFFFCC},
      {"another's words in a rounded white body", "", true, false, 0xFFFFFF},
      {"another's words in a square white body", "B", false, false, 0xFFFFFF},
      {"the own words in a square yellow body", "A", false, false, 0xFFFFCC},
      {"an outlined text has no body", "A", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    ASSERT_TRUE(b.Load());
    rt::Node* balloon = b.Balloon();
    ASSERT_TRUE(balloon->HasOperation("SetPopUpStyle"));
    rt::Node* bar = balloon->ChildByName("mcBarFondo2");
    bar->SetWidth(200);
    bar->SetHeight(60);
    rt::Node* rounded = balloon->ChildByName("mc_globe_mcx");
    rt::Node* square = balloon->ChildByName("mc_globe_mcx2");
    // Whatever was drawn before goes.
    SetPopUpStyle(b.g.e, *balloon, "A", !c.Rounded, false);
    rt::Value args[] = {std::string(c.Kind), c.Rounded, c.Shadow, false};
    balloon->Call("SetPopUpStyle", args);
    rt::TextField* field = b.Field();
    EXPECT_EQ(field->Glow, c.Shadow ? std::optional<uint32_t>(0) : std::nullopt);
    EXPECT_EQ(field->Color, c.Shadow ? 0xFFFFFFu : 0u);
    rt::Node* drawn = c.Shadow ? nullptr : c.Rounded ? rounded : square;
    for (rt::Node* surface : {rounded, square})
      EXPECT_EQ(surface->Draw().Empty(), surface != drawn) << surface->Name;
    if (!drawn) continue;
    const rt::Shape* body = OnlyShape(drawn);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Fill.Rgb, c.Fill);
    EXPECT_EQ(body->Stroke.Rgb, 0u);
    EXPECT_EQ(body->StrokeWidth, 2);
    if (c.Rounded) {
      // A margin of 2 around the reference, 95 % of its height, lifted 1.2 margins.
      ExpectRect(body->Box, {0, 0, 204, 64 * 0.95});
      EXPECT_DOUBLE_EQ(drawn->X, bar->X - 2);
      EXPECT_DOUBLE_EQ(drawn->Y, bar->Y - 2.4);
      EXPECT_FALSE(body->Hit({2, 2}));  // the corner is a curve of radius 20
    } else {
      ExpectRect(body->Box, {0, 0, 200, 60});
      EXPECT_DOUBLE_EQ(drawn->X, bar->X - 3);
      EXPECT_DOUBLE_EQ(drawn->Y, bar->Y - 5);
      EXPECT_TRUE(body->Hit({0.5, 0.5}));
    }
  }
}

TEST(BalloonClip, ARestoredBalloonIsStyledThroughItsClassAndAMissingPartIsNamedOnce) {
  BalloonGame b;
  ASSERT_TRUE(b.Load());
  PopupState state;
  state.Text = "Hola";
  state.Style = "A";
  state.Rounded = true;
  state.TextWidth = 220;
  state.TextHeight = 40;
  state.X = 100;
  state.Y = 50;
  state.FontSize = 15;
  LoadPopup(b.g.e, b.Balloon(), state);
  const rt::Shape* body = OnlyShape(b.Balloon()->ChildByName("mc_globe_mcx"));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->Fill.Rgb, 0xFFFFCCu);
  EXPECT_DOUBLE_EQ(b.Balloon()->X, 100);

  // Without its rounded surface the balloon is named with the part, shows, and is recorded.
  b.Balloon()->RemoveChild(b.Balloon()->ChildByName("mc_globe_mcx"));
  ShowPopUp(b.g.e, "Hola", b.Graph("SPEAKER"), "PANEL", "A", b.PanelTask());
  EXPECT_TRUE(b.g.Logged("WARNING: the balloon mcPopUp has no mc_globe_mcx; it is not drawn"));
  EXPECT_TRUE(b.Balloon()->Visible);
  EXPECT_EQ(b.g.e.mcPopUp_texto, "Hola");
  // Without its text field it still stands where its rules put it.
  b.Balloon()->RemoveChild(b.Balloon()->ChildByName("txtPopUp"));
  HidePopUp(b.g.e, "PANEL");
  ShowPopUp(b.g.e, "Adios", b.Graph("SPEAKER"), "PANEL", "", b.PanelTask());
  EXPECT_TRUE(b.g.Logged("WARNING: the balloon mcPopUp has no txtPopUp"));
  EXPECT_TRUE(b.Balloon()->Visible);
  EXPECT_EQ(b.g.e.mcPopUp_width, 0);
  // A balloon clip of another class has no style to apply.
  rt::Node* other = b.g.w.root->ChildByName("mcPopUp2");
  auto plain = b.g.player.CreateClip("Balloon", "mcPopUp2");
  b.g.w.root->RemoveChild(other);
  b.g.w.root->AddChild(plain);
  ShowPopUp(b.g.e, "Libre", b.Graph("PLAIN"), "TALK", "", nullptr, std::nullopt, true);
  EXPECT_TRUE(b.g.Logged("WARNING: the balloon mcPopUp2 has no SetPopUpStyle; it is not drawn"));
  EXPECT_TRUE(plain->Visible);
}

TEST(GetExactRect, ExactRectanglesDrawTheClipOffscreenAndKeepWhatIsNotWhite) {
  rt::HeadlessHost host;
  test::World w(host.GetPlayer());
  Engine& e = w.engine;
  auto clip = host.GetPlayer().CreateContainer("mcCosa");
  clip->X = 100;
  clip->Y = 50;
  clip->Visible = false;  // measured all the same
  clip->Draw().BeginFill(0xFFFFFF);
  clip->Draw().DrawRect(0, 0, 100, 80);
  clip->Draw().BeginFill(0xFF0000);
  clip->Draw().DrawRect(20, 30, 10, 5);
  clip->Draw().EndFill();
  w.root->AddChild(clip);
  auto guide1 = host.GetPlayer().CreateContainer("mcGuia1");
  auto guide2 = host.GetPlayer().CreateContainer("mcGuia2");
  w.root->AddChild(guide1);
  w.root->AddChild(guide2);

  EXPECT_EQ(GetExactRect(e, *clip), (rt::Rect{100, 50, 100, 80}));  // off in this game
  EXPECT_EQ(guide1->X, 0);
  w.main.UseExactRects = true;
  EXPECT_EQ(GetExactRect(e, *clip), (rt::Rect{120, 80, 10, 5}));
  EXPECT_EQ((rt::Point{guide1->X, guide1->Y}), (rt::Point{120, 80}));
  EXPECT_EQ((rt::Point{guide2->X, guide2->Y}), (rt::Point{130, 85}));

  // An empty clip is measured by its bounds, which have no size.
  auto empty = host.GetPlayer().CreateContainer("mcVacio");
  empty->X = 7;
  rt::Node* raw = w.root->AddChild(empty);
  EXPECT_EQ(GetExactRect(e, *raw), (rt::Rect{7, 0, 0, 0}));
  EXPECT_FALSE(w.LoggedStart("FATAL"));

  // A player that cannot draw offscreen measures by the bounds.
  rt::Player bare;
  test::World plain(bare);
  plain.main.UseExactRects = true;
  auto box = bare.CreateContainer("mcCaja");
  box->Draw().BeginFill(0xFFFFFF);
  box->Draw().DrawRect(0, 0, 30, 30);
  plain.root->AddChild(box);
  EXPECT_EQ(GetExactRect(plain.engine, *box), (rt::Rect{0, 0, 30, 30}));
  EXPECT_TRUE(plain.LoggedStart("WARNING: nothing can be drawn offscreen"));
}

}  // namespace
}  // namespace eng
