// The pen's paths with quadratic curves, and a subtree drawn offscreen by the renderer.
#include <gtest/gtest.h>

#include "runtime/headless/headless.h"
#include "runtime/player.h"
#include "runtime/sdl/offscreen_painter.h"
#include "runtime/sdl/ttf_font.h"

namespace rt {
namespace {

// A 100 x 60 rectangle whose corners are quadratic curves of radius 20, as the balloons
// draw their bodies.
void RoundedBody(Graphics& g) {
  g.LineStyle(2, 0x000000);
  g.BeginFill(0xFFFFCC);
  g.MoveTo(20, 0);
  g.LineTo(80, 0);
  g.CurveTo(100, 0, 100, 20);
  g.LineTo(100, 40);
  g.CurveTo(100, 60, 80, 60);
  g.LineTo(20, 60);
  g.CurveTo(0, 60, 0, 40);
  g.LineTo(0, 20);
  g.CurveTo(0, 0, 20, 0);
  g.EndFill();
}

TEST(PenPath, AFilledPathWithCurvesIsOneOutlinedShapeThatCutsItsCorners) {
  Graphics g;
  RoundedBody(g);
  ASSERT_EQ(g.Shapes().size(), 1u);
  const Shape& s = g.Shapes()[0];
  EXPECT_TRUE(s.Fill.On);
  EXPECT_EQ(s.Fill.Rgb, 0xFFFFCCu);
  EXPECT_TRUE(s.Stroke.On);
  EXPECT_EQ(s.StrokeWidth, 2);
  EXPECT_EQ(s.Box, (Rect{0, 0, 100, 60}));
  EXPECT_TRUE(s.Hit({50, 30}));
  EXPECT_TRUE(s.Hit({10, 30}));
  EXPECT_FALSE(s.Hit({3, 3}));  // outside the curve, beyond the line's half width
  EXPECT_FALSE(s.Hit({97, 57}));
  // The curve passes through its midpoint between the ends and the control point.
  EXPECT_TRUE(s.Hit({6, 6}));
}

TEST(PenPath, WithoutAFillEachLineAndCurveIsAStrokeAndAMoveClosesAFill) {
  Graphics g;
  g.LineStyle(1, 0xFF0000);
  g.MoveTo(0, 0);
  g.CurveTo(10, 0, 10, 10);
  g.LineTo(20, 10);
  ASSERT_EQ(g.Shapes().size(), 2u);
  EXPECT_FALSE(g.Shapes()[0].Closed);
  EXPECT_EQ(g.Shapes()[0].Points.front(), (Point{0, 0}));
  EXPECT_EQ(g.Shapes()[0].Points.back(), (Point{10, 10}));
  EXPECT_EQ(g.Shapes()[1].Points, (std::vector<Point>{{10, 10}, {20, 10}}));

  g.Clear();
  g.BeginFill(0x00FF00);
  g.MoveTo(0, 0);
  g.LineTo(10, 0);
  g.LineTo(10, 10);
  g.MoveTo(50, 50);  // the first outline is closed and a second begins
  g.LineTo(60, 50);
  g.LineTo(60, 60);
  g.EndFill();
  EXPECT_EQ(g.Shapes().size(), 2u);
  EXPECT_EQ(g.Shapes()[1].Box, (Rect{50, 50, 10, 10}));
}

TEST(OffscreenPainter, ItDrawsANodeOnWhiteWhateverItsOwnVisibilityAndItsChildrenAsTheyAre) {
  HeadlessHost host;
  Player& player = host.GetPlayer();
  ASSERT_NE(player.Painter(), nullptr);
  auto node = player.CreateContainer("mcCuerpo");
  RoundedBody(node->Draw());
  node->Visible = false;
  node->Alpha = 0.2;
  auto hidden = player.CreateContainer("mcOculto");
  hidden->Draw().BeginFill(0xFF0000);
  hidden->Draw().DrawRect(40, 20, 10, 10);
  hidden->Visible = false;
  node->AddChild(hidden);

  std::vector<uint32_t> px = player.Painter()->Draw(*node, Transform{1, 1, 5, 5}, 110, 70);
  ASSERT_EQ(px.size(), 110u * 70u);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 110 + x]; };
  EXPECT_EQ(at(55, 35), 0xFFFFCCu);  // the body at full opacity
  EXPECT_EQ(at(50, 30), 0xFFFFCCu);  // the hidden child is not drawn
  EXPECT_EQ(at(6, 6), 0xFFFFFFu);    // outside the curved corner
  EXPECT_EQ(at(1, 1), 0xFFFFFFu);
  EXPECT_TRUE(player.Painter()->Draw(*node, Transform{}, 0, 10).empty());
}

}  // namespace
}  // namespace rt
