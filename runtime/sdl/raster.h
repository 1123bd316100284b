// The software scan converter behind the renderer: shapes in canvas pixel coordinates
// become per-row coverage, which sinks blend into a canvas or gather into a mask.
// Coverage is the exact area of each pixel under the outline (signed areas summed along
// the row), computed the same way on every run, with no GPU and no sampling noise.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/sdl/canvas.h"

namespace rt {

struct PixelRect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // X1, Y1 exclusive
  bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
  PixelRect Intersect(const PixelRect& o) const;
  // The pixels whose centres lie inside r (non-finite parts give an empty rect).
  static PixelRect Around(const Rect& r);
  // Every pixel that r touches.
  static PixelRect Covering(const Rect& r);
};

// Coverage 0..255 over an area of the canvas; zero outside it.
struct CoverageMask {
  PixelRect Area;
  std::vector<uint8_t> Values;

  void Reset(PixelRect area);
  uint8_t At(int x, int y) const {
    if (x < Area.X0 || y < Area.Y0 || x >= Area.X1 || y >= Area.Y1) return 0;
    return Values[static_cast<size_t>(y - Area.Y0) * (Area.X1 - Area.X0) + (x - Area.X0)];
  }
  uint8_t* Row(int y) {
    return Values.data() + static_cast<size_t>(y - Area.Y0) * (Area.X1 - Area.X0);
  }
  // Keeps only what `other` covers too.
  void IntersectWith(const CoverageMask& other);
};

enum class FillRule { EvenOdd, NonZero };
using Contour = std::vector<Point>;

// Coverage of a fully covered pixel in the rows that the rasterizer hands to sinks.
constexpr int kFullCoverage = 1024;

class RowSink {
 public:
  virtual ~RowSink() = default;
  // coverage[i] (0..kFullCoverage) belongs to pixel x0 + i of row y, for x0 <= x < x1.
  virtual void Row(int y, int x0, int x1, const int32_t* coverage) = 0;
};

// Blends one colour into a canvas, scaled by alpha and by an optional mask.
class CanvasSink : public RowSink {
 public:
  CanvasSink(Canvas& canvas, uint32_t rgb, double alpha, const CoverageMask* mask);
  void Row(int y, int x0, int x1, const int32_t* coverage) override;

 private:
  Canvas& canvas_;
  uint32_t rgb_;
  int alpha_;
  const CoverageMask* mask_;
};

// Gathers the union of what is filled into a mask.
class MaskSink : public RowSink {
 public:
  explicit MaskSink(CoverageMask& mask) : mask_(mask) {}
  void Row(int y, int x0, int x1, const int32_t* coverage) override;

 private:
  CoverageMask& mask_;
};

class Rasterizer {
 public:
  // Fills the contours (all together, under the rule) inside clip. Non-finite points
  // fill nothing.
  void Fill(const std::vector<Contour>& contours, FillRule rule, PixelRect clip, RowSink& sink);
  // Outlines of a stroke of the given width along pts, with round joins and caps; all
  // of one orientation, to be filled with FillRule::NonZero.
  static void StrokeOutline(const std::vector<Point>& pts, bool closed, double width,
                            std::vector<Contour>& out);

 private:
  // Both in the coordinates of the area being filled: x within [0, width_].
  void AddEdge(Point a, Point b);
  void AddLine(double x0, double y0, double x1, double y1);

  int width_ = 0, height_ = 0, stride_ = 0;
  std::vector<float> cells_;             // signed area per cell; all zero between fills
  std::vector<int> rowFirst_, rowLast_;  // the cells each row touched
  std::vector<int32_t> row_;
};

// src over dst with alpha 0..255, result opaque. Red and blue share one multiply; each
// channel is rounded exactly ((v + 128 + ((v + 128) >> 8)) >> 8 is v / 255 rounded).
inline uint32_t BlendPixel(uint32_t dst, uint32_t rgb, int a) {
  if (a >= 255) return 0xFF000000u | rgb;
  uint32_t ua = static_cast<uint32_t>(a), ia = 255 - ua;
  uint32_t rb = (rgb & 0xFF00FFu) * ua + (dst & 0xFF00FFu) * ia + 0x800080u;
  uint32_t g = (rgb & 0x00FF00u) * ua + (dst & 0x00FF00u) * ia + 0x008000u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  g = ((g + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// Fills an axis-aligned rectangle (canvas pixels) with a colour at alpha.
void FillRect(Canvas& canvas, PixelRect r, uint32_t rgb, double alpha);

// An 8-bit coverage image (a line of text, its glow) placed with its top-left corner at
// (destX, destY) and scaled by (scaleX, scaleY); negative scales mirror. Sampled at pixel
// centres, nearest source pixel.
struct CoverageImage {
  int Width = 0, Height = 0;
  const uint8_t* Values = nullptr;
};
void BlitCoverage(Canvas& canvas, const CoverageImage& img, double destX, double destY,
                  double scaleX, double scaleY, uint32_t rgb, double alpha, PixelRect clip,
                  const CoverageMask* mask);

}  // namespace rt
