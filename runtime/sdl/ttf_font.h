// The bundled font through SDL_ttf: the metrics that text fields are laid out with and
// the coverage of rendered lines. Needs no video subsystem, so the window and the
// headless build measure and draw text with this same class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text.h"

namespace rt {

// One line of text as 8-bit coverage. Its top-left pixel sits at (OffsetX, OffsetY) from
// the line's origin (a glow reaches outside the glyphs).
struct GlyphBitmap {
  int Width = 0, Height = 0;
  int OffsetX = 0, OffsetY = 0;
  std::vector<uint8_t> Coverage;
};

class TtfFont : public Font {
 public:
  using LogFn = std::function<void(std::string_view)>;
  static constexpr int kGlowRadius = 2;

  // Opens the font file; the bold face comes from DejaVuSans-Bold.ttf beside it when
  // present, else from SDL_ttf's emboldening. A font that cannot be opened is logged once
  // and replaced by FixedFont metrics with nothing drawn.
  explicit TtfFont(std::string path, LogFn log = {});
  ~TtfFont() override;
  TtfFont(const TtfFont&) = delete;
  TtfFont& operator=(const TtfFont&) = delete;

  bool Ok() const;
  bool HasBoldFace() const;
  const std::string& Path() const;

  double TextWidth(std::string_view utf8, double size, bool bold) override;
  double LineHeight(double size, bool bold) override;

  // The whole pixel size that a font size is measured and drawn at.
  static int PixelSize(double size);

  // Coverage of a line at the given size. Cached; the result stays valid however long
  // the caller keeps it. Empty for empty text or a font that is not Ok.
  std::shared_ptr<const GlyphBitmap> RenderLine(std::string_view utf8, double size, bool bold);
  // A soft outline kGlowRadius pixels wide around the same line's glyphs.
  std::shared_ptr<const GlyphBitmap> RenderGlow(std::string_view utf8, double size, bool bold);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
