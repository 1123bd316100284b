// The bundled font through SDL_ttf: metrics for layout and rendered lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/player.h"
#include "runtime/sdl/ttf_font.h"

namespace rt {
namespace {

TEST(SdlFont, MetricsAreStableAndOrdered) {
  TtfFont font(FONT_FILE);
  ASSERT_TRUE(font.Ok());
  double w = font.TextWidth("Hola", 16, false);
  EXPECT_GT(w, 0);
  // EXPECT_EQ on doubles is exact, so a repeated measurement must give the very same number, not a
  // close one.
  EXPECT_EQ(font.TextWidth("Hola", 16, false), w);
  EXPECT_GT(font.TextWidth("Hola mundo", 16, false), w);
  EXPECT_GT(font.TextWidth("Hola", 32, false), w);
  EXPECT_GT(font.TextWidth("Hola", 16, true), w);
  EXPECT_EQ(font.TextWidth("", 16, false), 0);
  double ru = font.TextWidth("Привет, мир", 16, false);
  EXPECT_GT(ru, 0);
  EXPECT_GT(ru, font.TextWidth("Привет", 16, false));
  EXPECT_GT(font.LineHeight(12, false), 0);
  EXPECT_GT(font.LineHeight(24, false), font.LineHeight(12, false));
  EXPECT_EQ(font.LineHeight(12, false), font.LineHeight(12, false));
}

TEST(SdlFont, TwoInstancesMeasureAlike) {
  // The window and the headless build each open their own font: layout must agree.
  TtfFont a(FONT_FILE), b(FONT_FILE);
  // All comparisons are exact. 17.5 is in the list because a size that is not whole must be
  // treated alike by both instances.
  for (const char* text : {"Inventario", "¿Dónde está?", "Съешь же ещё этих мягких булок"})
    for (double size : {10.0, 12.0, 17.5, 30.0}) {
      EXPECT_EQ(a.TextWidth(text, size, false), b.TextWidth(text, size, false));
      EXPECT_EQ(a.TextWidth(text, size, true), b.TextWidth(text, size, true));
    }
  EXPECT_EQ(a.LineHeight(14, true), b.LineHeight(14, true));
}

TEST(SdlFont, TextFieldsLayOutWithTheFont) {
  TtfFont font(FONT_FILE);
  PlayerServices s;
  // The services hold a bare pointer to the font, so the font is declared before the player and
  // destroyed after it.
  s.TheFont = &font;
  Player player(s);
  auto t = player.CreateTextField("t");
  t->SetFontSize(14);
  t->SetAutoSizeLeft(true);
  t->SetText("Hola mundo");
  EXPECT_EQ(t->TextWidth(), font.TextWidth("Hola mundo", 14, false));
  EXPECT_EQ(t->FieldWidth(), t->TextWidth() + 2 * TextField::kGutter);
}

TEST(SdlFont, RenderedLinesHaveCoverage) {
  TtfFont font(FONT_FILE);
  auto line = font.RenderLine("Жук", 20, false);
  ASSERT_GT(line->Width, 0);
  // Coverage is one byte per pixel with no padding between rows. The cast makes the product a
  // size_t, like size().
  ASSERT_EQ(line->Coverage.size(), static_cast<size_t>(line->Width) * line->Height);
  int inked = 0;
  // The comparison adds 0 or 1, so this counts pixels that are more than about half covered.
  for (uint8_t c : line->Coverage) inked += c > 128;
  EXPECT_GT(inked, 20);
  EXPECT_NEAR(line->Width, font.TextWidth("Жук", 20, false), 2);
  EXPECT_EQ(font.RenderLine("Жук", 20, false), line);  // cached

  auto glow = font.RenderGlow("Жук", 20, false);
  // The glow spreads kGlowRadius pixels past the text on both sides, and the negative offset
  // shifts it left so that the letters still line up.
  EXPECT_EQ(glow->Width, line->Width + 2 * TtfFont::kGlowRadius);
  EXPECT_EQ(glow->OffsetX, -TtfFont::kGlowRadius);
  int glowInked = 0;
  for (uint8_t c : glow->Coverage) glowInked += c > 128;
  EXPECT_GT(glowInked, inked);

  // Empty text still gives a line that can be dereferenced, with width 0.
  EXPECT_EQ(font.RenderLine("", 20, false)->Width, 0);
}

TEST(SdlFont, MissingFileFallsBackToFixedMetricsAndLogsOnce) {
  std::vector<std::string> log;
  TtfFont font("/nonexistent/NoSuchFont.ttf", [&](std::string_view m) { log.emplace_back(m); });
  EXPECT_FALSE(font.Ok());
  FixedFont fixed;
  EXPECT_EQ(font.TextWidth("Hola", 16, false), fixed.TextWidth("Hola", 16, false));
  EXPECT_EQ(font.LineHeight(16, true), fixed.LineHeight(16, true));
  EXPECT_EQ(font.RenderLine("Hola", 16, false)->Width, 0);
  // Another text, size and weight on the failed font must not log again: the log still holds one
  // line after all these calls.
  font.TextWidth("otra", 20, true);
  ASSERT_EQ(log.size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(log[0].rfind("CRITICAL ERROR font", 0), 0u) << log[0];
}

TEST(SdlFont, OddSizesAreClampedNotFatal) {
  TtfFont font(FONT_FILE);
  // NaN compares false with everything, so a clamp built from plain comparisons can let it
  // through.
  for (double size : {0.0, -5.0, 0.3, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_GE(font.TextWidth("x", size, false), 0) << size;
    EXPECT_GT(font.LineHeight(size, false), 0) << size;
  }
  EXPECT_EQ(TtfFont::PixelSize(12.4), 12);
  EXPECT_EQ(TtfFont::PixelSize(0), 1);
}

}  // namespace
}  // namespace rt
