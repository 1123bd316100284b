// The software renderer: pixels of small display trees drawn into a canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "runtime/player.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"

namespace rt {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

Shape Filled(Shape s, uint32_t rgb, double alpha = 1) {
  s.Fill = {true, rgb, alpha};
  return s;
}

struct DrawFixture {
  TtfFont font{FONT_FILE};
  Player player{Services()};
  Canvas canvas{800, 480};
  Node* root = nullptr;
  int symbols = 0;

  PlayerServices Services() {
    PlayerServices s;
    s.TheFont = &font;
    return s;
  }

  DrawFixture() {
    auto r = player.CreateContainer("root");
    root = r.get();
    player.SetRoot(r);
  }

  // A one-frame clip of the given shapes, added under parent (the root by default).
  Clip* Add(std::vector<Shape> shapes, Node* parent = nullptr, double x = 0, double y = 0) {
    Symbol s;
    s.ClassName = "Art" + std::to_string(++symbols);
    s.Shapes = std::move(shapes);
    player.AddSymbol(s);
    auto c = player.CreateClip(s.ClassName, s.ClassName);
    c->X = x;
    c->Y = y;
    Clip* raw = c.get();
    (parent ? parent : root)->AddChild(c);
    return raw;
  }

  void Draw() { DrawStage(player, font, canvas); }
  uint32_t At(int x, int y) const { return canvas.Rgb(x, y); }
  int Count(uint32_t rgb) const {
    int n = 0;
    for (uint32_t p : canvas.Pixels()) n += (p & 0xFFFFFF) == rgb;
    return n;
  }
  // Pixels in the rectangle that differ from the stage colour.
  int Inked(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) != kWhite;
    return n;
  }
};

int Channel(uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 255);
}

TEST(SdlDraw, FilledRectAndEllipseCoverTheirPixels) {
  DrawFixture f;
  f.Add({Filled(MakeRect(100, 100, 50, 40), kRed), Filled(MakeEllipse(400, 240, 60, 30), kBlue)});
  f.Draw();
  struct Case {
    int X, Y;
    uint32_t Rgb;
  } cases[] = {
      {100, 100, kRed},   {149, 139, kRed},   {125, 120, kRed},   {99, 120, kWhite},
      {150, 120, kWhite}, {125, 140, kWhite}, {400, 240, kBlue},  {345, 240, kBlue},
      {454, 240, kBlue},  {400, 212, kBlue},  {400, 272, kWhite}, {455, 265, kWhite},
      {339, 240, kWhite}, {0, 0, kWhite},     {799, 479, kWhite},
  };
  for (const Case& c : cases) EXPECT_EQ(f.At(c.X, c.Y), c.Rgb) << "pixel " << c.X << "," << c.Y;
}

TEST(SdlDraw, EdgesAreAntiAliasedAndRepeatable) {
  DrawFixture f;
  f.Add({Filled(MakeRect(200.5, 100, 20, 20), 0x000000)});
  f.Draw();
  // Half of pixel 200 is covered: a mid grey.
  EXPECT_NEAR(Channel(f.At(200, 110), 0), 128, 2);
  EXPECT_EQ(f.At(201, 110), 0x000000u);
  std::vector<uint32_t> first = f.canvas.Pixels();
  f.Draw();
  EXPECT_EQ(f.canvas.Pixels(), first);
}

TEST(SdlDraw, AlphaMultipliesDownTheTree) {
  struct Case {
    double Parent, Child, Fill;
    int Expected;  // green and blue of red over white
  } cases[] = {
      {1, 1, 1, 0},       {0.5, 1, 1, 128},   {1, 0.5, 1, 128}, {1, 1, 0.5, 128},
      {0.5, 0.5, 1, 191}, {0.5, 1, 0.5, 191}, {0, 1, 1, 255},   {1, 1, 0, 255},
  };
  for (const Case& c : cases) {
    DrawFixture f;
    Clip* parent = f.Add({});
    parent->Alpha = c.Parent;
    Clip* child = f.Add({Filled(MakeRect(10, 10, 30, 30), kRed, c.Fill)}, parent);
    child->Alpha = c.Child;
    f.Draw();
    uint32_t px = f.At(20, 20);
    EXPECT_EQ(Channel(px, 16), 255);
    EXPECT_NEAR(Channel(px, 8), c.Expected, 1) << c.Parent << " " << c.Child << " " << c.Fill;
    EXPECT_NEAR(Channel(px, 0), c.Expected, 1);
  }
}

TEST(SdlDraw, NegativeScaleMirrors) {
  DrawFixture f;
  // A bar from 0 to 40 with a blue mark at its start, mirrored about x = 300.
  Clip* c = f.Add({Filled(MakeRect(0, 0, 40, 10), kRed), Filled(MakeRect(0, 0, 5, 10), kBlue)},
                  nullptr, 300, 100);
  c->ScaleX = -1;
  Clip* d = f.Add({Filled(MakeRect(0, 0, 10, 20), kGreen)}, nullptr, 500, 300);
  d->ScaleY = -2;  // 20 high, doubled, upwards from y = 300
  f.Draw();
  EXPECT_EQ(f.At(298, 105), kBlue);
  EXPECT_EQ(f.At(280, 105), kRed);
  EXPECT_EQ(f.At(261, 105), kRed);
  EXPECT_EQ(f.At(301, 105), kWhite);
  EXPECT_EQ(f.At(258, 105), kWhite);
  EXPECT_EQ(f.At(505, 299), kGreen);
  EXPECT_EQ(f.At(505, 261), kGreen);
  EXPECT_EQ(f.At(505, 258), kWhite);
  EXPECT_EQ(f.At(505, 301), kWhite);
}

TEST(SdlDraw, InvisibleSubtreeIsNotDrawn) {
  DrawFixture f;
  Clip* hidden = f.Add({Filled(MakeRect(0, 0, 50, 50), kRed)}, nullptr, 10, 10);
  f.Add({Filled(MakeRect(0, 0, 20, 20), kBlue)}, hidden, 100, 0);  // child of the hidden clip
  f.Add({Filled(MakeRect(0, 0, 20, 20), kGreen)}, nullptr, 300, 10);
  hidden->Visible = false;
  f.Draw();
  EXPECT_EQ(f.Inked(0, 0, 250, 100), 0);
  EXPECT_EQ(f.At(310, 20), kGreen);
  hidden->Visible = true;
  f.Draw();
  EXPECT_EQ(f.At(30, 30), kRed);
  EXPECT_EQ(f.At(120, 20), kBlue);
}

TEST(SdlDraw, ChildrenDrawOverOwnShapesInOrder) {
  DrawFixture f;
  Clip* back = f.Add({Filled(MakeRect(0, 0, 100, 100), kRed)});
  f.Add({Filled(MakeRect(10, 10, 50, 50), kBlue)}, back);
  f.Add({Filled(MakeRect(30, 30, 50, 50), kGreen)}, back);
  f.Draw();
  EXPECT_EQ(f.At(5, 5), kRed);
  EXPECT_EQ(f.At(20, 20), kBlue);
  EXPECT_EQ(f.At(40, 40), kGreen);
}

TEST(SdlDraw, MaskLimitsDrawingAndIsNotItselfDrawn) {
  DrawFixture f;
  Clip* content = f.Add({Filled(MakeRect(0, 0, 800, 480), kBlue)});
  // The mask sits inside a moved container: its own transform chain places it.
  NodePtr holder = f.player.CreateContainer("holder");
  holder->X = 100;
  holder->Y = 50;
  f.root->AddChild(holder);
  Clip* mask = f.Add({Filled(MakeEllipse(100, 100, 50, 50), kRed)}, holder.get());
  content->SetMask(mask);
  f.Draw();
  EXPECT_EQ(f.At(200, 150), kBlue);  // the mask's centre on the stage
  EXPECT_EQ(f.At(245, 150), kBlue);
  EXPECT_EQ(f.At(256, 150), kWhite);
  EXPECT_EQ(f.At(200, 95), kWhite);
  EXPECT_EQ(f.At(20, 20), kWhite);
  EXPECT_EQ(f.At(600, 400), kWhite);
  EXPECT_EQ(f.Count(kRed), 0);
  content->SetMask(nullptr);
  f.Draw();
  EXPECT_EQ(f.At(600, 400), kBlue);
  EXPECT_EQ(f.At(200, 150), kRed);  // no longer a mask: drawn again
}

TEST(SdlDraw, StrokesFollowTheOutline) {
  DrawFixture f;
  Clip* c = f.Add({});
  c->Draw().LineStyle(4, kRed);
  c->Draw().MoveTo(50, 300);
  c->Draw().LineTo(250, 300);
  c->Draw().LineTo(250, 400);
  c->Draw().LineStyle(2, kBlue);
  c->Draw().DrawRect(400, 300, 100, 50);  // outline only: no fill begun
  f.Draw();
  EXPECT_EQ(f.At(150, 299), kRed);
  EXPECT_EQ(f.At(150, 300), kRed);
  EXPECT_EQ(f.At(150, 303), kWhite);
  EXPECT_EQ(f.At(250, 300), kRed);  // the join is filled
  EXPECT_EQ(f.At(250, 350), kRed);
  EXPECT_EQ(f.At(400, 325), kBlue);
  EXPECT_EQ(f.At(450, 300), kBlue);
  EXPECT_EQ(f.At(450, 325), kWhite);
}

TEST(SdlDraw, GeometryBeyondTheCanvasIsClipped) {
  DrawFixture f;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  f.Add({Filled(MakeRect(-1e7, 100, 2e7, 10), kRed),   // far past both sides
         Filled(MakeRect(700, -50, 300, 100), kBlue),  // over the top right corner
         Filled(MakePolygon({{10, 10}, {nan, 20}, {30, 40}}), kGreen),
         Filled(MakeEllipse(400, 300, 1e9, 1e9), kGreen, 0)});
  f.Draw();
  EXPECT_EQ(f.At(0, 105), kRed);
  EXPECT_EQ(f.At(799, 105), kRed);
  EXPECT_EQ(f.At(400, 99), kWhite);
  EXPECT_EQ(f.At(799, 0), kBlue);
  EXPECT_EQ(f.At(700, 49), kBlue);
  EXPECT_EQ(f.At(699, 10), kWhite);
  EXPECT_EQ(f.At(20, 25), kWhite);
}

TEST(SdlDraw, EvenOddFillLeavesAStarsHeartOpen) {
  DrawFixture f;
  // A five-pointed star drawn in one go: its middle is wound twice.
  std::vector<Point> star;
  for (int i = 0; i < 5; ++i) {
    double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star.push_back({200 + 100 * std::cos(a), 200 + 100 * std::sin(a)});
  }
  Shape s = Filled(MakePolygon(star), kRed);
  s.Stroke = {true, kBlue, 1};
  s.StrokeWidth = 3;
  f.Add({s});
  f.Draw();
  EXPECT_EQ(f.At(200, 200), kWhite);  // the heart
  EXPECT_EQ(f.At(200, 120), kRed);    // the top point
  EXPECT_EQ(f.At(200, 101), kBlue);   // the stroke runs through the point's tip
  // Every side of the star is stroked, also where it crosses the others.
  for (size_t i = 0; i < star.size(); ++i) {
    Point a = star[i], b = star[(i + 1) % star.size()];
    Point mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    EXPECT_EQ(f.At(static_cast<int>(mid.X), static_cast<int>(mid.Y)), kBlue) << i;
  }
}

TEST(SdlDraw, TextFieldDrawsInsideItsBoxOnly) {
  DrawFixture f;
  auto t = f.player.CreateTextField("label");
  t->X = 100;
  t->Y = 100;
  t->SetFieldWidth(120);
  t->SetFieldHeight(30);
  t->SetFontSize(20);
  t->Color = 0x000000;
  // Longer than the box: what does not fit is clipped at its edge.
  t->SetText("Hola, ¿qué tal? Привет, как дела? Hola otra vez");
  f.root->AddChild(t);
  f.Draw();
  EXPECT_GT(f.Inked(100, 100, 220, 130), 150);
  EXPECT_EQ(f.Inked(220, 90, 800, 140), 0);
  EXPECT_EQ(f.Inked(90, 130, 300, 200), 0);
}

// On a canvas larger than the stage the glyphs are rendered at the canvas's own size; where
// the hinted glyphs of that size run wider than the line's laid-out width, the line is drawn
// a pixel size smaller, so that a field that holds its text on the stage holds it there too.
TEST(SdlDraw, ALineDrawnLargerKeepsToItsLaidOutWidth) {
  TtfFont font(FONT_FILE);
  ASSERT_TRUE(font.Ok());
  for (const char* text : {"2. Was für ein Schreck! Kurz dachte ich, es sei eine",
                           "echte Entführung.", "Ну и напугал! Я на миг подумал, что это",
                           "Máscara de troll", "1. What is your real name?"}) {
    EXPECT_EQ(LinePixelSize(font, text, 15, false, 1), 15) << text;
    for (double scale : {1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
      const int px = LinePixelSize(font, text, 15, false, scale);
      const int scaled = TtfFont::PixelSize(15 * scale);
      EXPECT_LE(font.RenderLine(text, px, false)->Width,
                font.TextWidth(text, 15, false) * scale + 1)
          << text << " x" << scale;
      EXPECT_LE(px, scaled) << text << " x" << scale;
      EXPECT_GE(px, scaled - 2) << text << " x" << scale;
    }
  }
}

// A field exactly as wide as its text, drawn at 2.1 times the stage (where this line's hinted
// glyphs run 8 pixels past its scaled width): nothing of it is cut, as the same line in a
// field far wider shows.
TEST(SdlDraw, AFieldThatFitsItsTextShowsItWholeOnALargerCanvas) {
  DrawFixture f;
  f.canvas = Canvas(1680, 1008);
  auto t = f.player.CreateTextField("fitted");
  t->X = 100;
  t->Y = 100;
  t->SetFontSize(15);
  t->SetAutoSizeLeft(true);
  t->SetText("2. Ну и напугал! Я на миг подумал, что это настоящее похищение.");
  f.root->AddChild(t);
  f.Draw();
  const int fitted = f.Inked(0, 0, 1680, 1008);
  t->SetAutoSizeLeft(false);
  t->SetFieldWidth(700);
  f.Draw();
  EXPECT_GT(fitted, 1000);
  EXPECT_EQ(fitted, f.Inked(0, 0, 1680, 1008));
}

TEST(SdlDraw, TextGlowSurroundsTheGlyphs) {
  DrawFixture f;
  auto t = f.player.CreateTextField("glow");
  t->X = 100;
  t->Y = 100;
  t->SetFieldWidth(200);
  t->SetFieldHeight(40);
  t->SetFontSize(24);
  t->Color = kWhite;
  t->Glow = kBlue;
  t->SetText("Mi");
  f.root->AddChild(t);
  f.Draw();
  int blue = 0, white = 0;
  for (int y = 100; y < 140; ++y)
    for (int x = 100; x < 300; ++x) {
      uint32_t p = f.At(x, y);
      blue += Channel(p, 0) - Channel(p, 16) > 100;
    }
  // The white glyphs only show because the glow outlines them.
  EXPECT_GT(blue, 100);
  t->Glow.reset();
  f.Draw();
  for (int y = 100; y < 140; ++y)
    for (int x = 100; x < 300; ++x) white += f.At(x, y) == kWhite;
  EXPECT_EQ(white, 200 * 40);
}

TEST(SdlDraw, StaticTextShapeUsesItsFill) {
  DrawFixture f;
  f.Add({Filled(MakeText("Salida", 300, 200, 18, 100, 24), kRed)});
  f.Draw();
  int red = 0;
  for (int y = 195; y < 230; ++y)
    for (int x = 295; x < 420; ++x) red += f.At(x, y) == kRed;
  EXPECT_GT(red, 20);
  EXPECT_EQ(f.Inked(0, 0, 290, 480), 0);
}

// The columns between the leftmost and the rightmost inked pixel of a band of rows.
std::pair<int, int> InkedColumns(const DrawFixture& f, int y0, int y1) {
  int left = 800, right = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < 800; ++x)
      if (f.At(x, y) != kWhite) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

// A centred caption's ink is in the middle of where it was placed, whatever its language and
// length, as a text shape (x is its middle) and as a field (the field's width); the fallback
// widths its bounds are made with do not move it.
TEST(SdlDraw, CentredTextsStandInTheMiddleInEveryLanguage) {
  for (const char* text : {"Play", "Продолжить игру", "Languages", "Weiter", "Sí"}) {
    SCOPED_TRACE(text);
    DrawFixture shape;
    Shape s = Filled(MakeText(text, 400 - 60, 200, 18, 120, 24), kRed);
    s.Centred = true;
    shape.Add({s});
    shape.Draw();
    auto [left, right] = InkedColumns(shape, 195, 230);
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right + 1) / 2.0, 400, 1.5) << left << ".." << right;

    DrawFixture field;
    auto t = field.player.CreateTextField("caption");
    t->X = 250;
    t->Y = 300;
    t->SetFieldWidth(300);
    t->SetFieldHeight(30);
    t->SetFontSize(18);
    t->SetCentred(true);
    t->SetText(text);
    field.root->AddChild(t);
    field.Draw();
    auto [fl, fr] = InkedColumns(field, 300, 330);
    ASSERT_GE(fr, fl);
    EXPECT_NEAR((fl + fr + 1) / 2.0, 400, 1.5) << fl << ".." << fr;
  }
}

TEST(SdlDraw, DevelopmentLabelsDrawOnlyWithLabelsOn) {
  DrawFixture f;
  f.Add({Filled(MakeLabel("CUARTO_INICIO", 300, 200, 18, 160, 24), kRed)});
  f.Draw();
  EXPECT_EQ(f.Count(kRed), 0);
  DrawStage(f.player, f.font, f.canvas, true);
  int red = 0;
  for (int y = 195; y < 230; ++y)
    for (int x = 295; x < 470; ++x) red += f.At(x, y) == kRed;
  EXPECT_GT(red, 20);
}

TEST(SdlDraw, OtherCanvasSizesFitTheStageWithBars) {
  DrawFixture f;
  f.Add({Filled(MakeRect(0, 0, 800, 480), kRed), Filled(MakeRect(0, 0, 400, 240), kBlue)});
  f.canvas = Canvas(400, 480);  // half scale, bars above and below
  f.Draw();
  EXPECT_EQ(f.At(200, 100), 0x000000u);
  EXPECT_EQ(f.At(200, 370), 0x000000u);
  EXPECT_EQ(f.At(100, 180), kBlue);
  EXPECT_EQ(f.At(300, 300), kRed);
  EXPECT_EQ(f.At(399, 359), kRed);
  f.canvas = Canvas(1600, 960);
  f.Draw();
  EXPECT_EQ(f.At(799, 479), kBlue);
  EXPECT_EQ(f.At(801, 481), kRed);
}

TEST(SdlDraw, AdvertPlaceholderCoversTheGame) {
  DrawFixture f;
  f.Add({Filled(MakeRect(0, 0, 800, 480), kRed)});
  AdExtension& ads = f.player.Ads();
  ads.SetListener([](AdReport, const std::string&, uint64_t) {});
  ASSERT_TRUE(ads.Init("app"));
  ads.QueueOutcome({AdFill::Filled, 0, -1});
  ASSERT_TRUE(ads.LoadInterstitial("unit"));
  for (int i = 0; i < 3 && !ads.IsReady(); ++i) f.player.Step();
  ASSERT_TRUE(ads.Show());
  f.Draw();
  uint32_t corner = f.At(5, 5);
  EXPECT_LT(Channel(corner, 16), 60);  // dark, the game's red barely through
  EXPECT_GT(f.Inked(250, 170, 550, 320), 0);
  ads.Dismiss();
  f.player.Step();
  f.Draw();
  EXPECT_EQ(f.At(5, 5), kRed);
}

// A rectangle on whole pixels is filled directly; the pixels are those of the same outline
// scan-converted as a polygon, whatever the alpha, the clip's offset or a mirror.
TEST(SdlDraw, APixelAlignedRectDrawsAsItsPolygonDoes) {
  struct Case {
    double X, Y, W, H, Alpha, ScaleX;
  } cases[] = {{10, 20, 300, 200, 1, 1},
               {0, 0, 800, 480, 0.55, 1},
               {-30, 400, 100, 200, 0.9, 1},
               {200, 50, 120, 60, 0.3, -1},
               {10.5, 20, 30, 40, 0.7, 1}};
  for (const Case& c : cases) {
    DrawFixture rect, polygon;
    for (DrawFixture* f : {&rect, &polygon}) f->Add({Filled(MakeRect(0, 0, 800, 480), kBlue)});
    Shape r = Filled(MakeRect(c.X, c.Y, c.W, c.H), kRed, c.Alpha);
    Shape p = Filled(
        MakePolygon({{c.X, c.Y}, {c.X + c.W, c.Y}, {c.X + c.W, c.Y + c.H}, {c.X, c.Y + c.H}}), kRed,
        c.Alpha);
    rect.Add({r}, nullptr, 300, 0)->ScaleX = c.ScaleX;
    polygon.Add({p}, nullptr, 300, 0)->ScaleX = c.ScaleX;
    rect.Draw();
    polygon.Draw();
    EXPECT_EQ(rect.canvas.Pixels(), polygon.canvas.Pixels()) << c.X << "," << c.Y;
  }
}

}  // namespace
}  // namespace rt
