#include "runtime/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "runtime/player.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/raster.h"
#include "runtime/sdl/ttf_font.h"

namespace rt {
namespace {

// Strokes thinner than this on the canvas would fade away when art is scaled down.
constexpr double kMinStrokePixels = 1;
// A drawn line may run this many pixels past its scaled layout width (rounding).
constexpr int kLineSlackPixels = 1;
// How far below the scaled size a line is drawn at most to keep to its width.
constexpr int kMaxLineShrink = 4;

// LinePixelSize for a line whose laid-out width at `size` is measured already.
int FittedPixelSize(TtfFont& font, std::string_view text, double width, double size, bool bold,
                    double scale) {
  const int scaled = TtfFont::PixelSize(size * scale);
  if (text.empty() || !font.Ok() || !(scale > 0)) return scaled;
  const double limit = width * scale + kLineSlackPixels;
  int px = scaled;
  while (px > 1 && scaled - px < kMaxLineShrink && font.RenderLine(text, px, bold)->Width > limit)
    --px;
  return px;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

class StageRenderer {
 public:
  StageRenderer(TtfFont& font, Canvas& canvas, Transform fit, bool labels = false)
      : font_(font), canvas_(canvas), fit_(fit), labels_(labels) {}

  void CollectMasks(const Node& n) {
    if (Node* m = n.Mask()) masks_.insert(m);
    for (int i = 0; i < n.NumChildren(); ++i) CollectMasks(*n.ChildAt(i));
  }

  void DrawNode(const Node& n, const Transform& parent, double alpha, PixelRect clip,
                const CoverageMask* mask) {
    if (!n.Visible || clip.Empty()) return;
    if (!masks_.empty() && masks_.count(&n)) return;  // a mask shapes others, it is not seen
    double a = alpha * std::clamp(n.Alpha, 0.0, 1.0);
    if (!(a > 0)) return;
    Transform t = parent.Then(n.LocalTransform());
    std::unique_ptr<CoverageMask> own;
    if (const Node* m = n.Mask()) {
      own = BuildMask(*m, clip, mask);
      if (!own) return;
      clip = clip.Intersect(own->Area);
      mask = own.get();
    }
    n.ForEachOwnShape([&](const Shape& s) { DrawShape(s, t, a, clip, mask); });
    if (const TextField* tf = n.AsText()) DrawTextField(*tf, t, a, clip, mask);
    for (int i = 0; i < n.NumChildren(); ++i) DrawNode(*n.ChildAt(i), t, a, clip, mask);
  }

  // The node's own shapes, text and children at full opacity, whatever its own
  // visibility and alpha; the children follow theirs.
  void DrawContent(const Node& n, const Transform& t, PixelRect clip) {
    n.ForEachOwnShape([&](const Shape& s) { DrawShape(s, t, 1, clip, nullptr); });
    if (const TextField* tf = n.AsText()) DrawTextField(*tf, t, 1, clip, nullptr);
    for (int i = 0; i < n.NumChildren(); ++i) DrawNode(*n.ChildAt(i), t, 1, clip, nullptr);
  }

 private:
  static double StrokePixels(const Shape& s, const Transform& t) {
    return std::max(kMinStrokePixels, s.StrokeWidth * std::sqrt(std::abs(t.A * t.D)));
  }

  static bool Visible(double alpha) { return alpha * 255 >= 0.5; }

  // contours_ = {points_}, reusing the storage.
  void SetSingleContour() {
    contours_.resize(1);
    contours_[0].assign(points_.begin(), points_.end());
  }

  // A rectangle whose placed corners fall on whole pixels covers its pixels fully, so it is
  // filled directly, pixel for pixel as the scan conversion would fill it. Rooms and screens
  // are mostly such rectangles, several of them the stage's whole size.
  bool PixelAlignedRect(const Shape& s, PixelRect clip) {
    if (s.Kind != ShapeKind::Rect || points_.size() != 4) return false;
    double x0 = points_[0].X, x1 = x0, y0 = points_[0].Y, y1 = y0;
    for (const Point& p : points_) {
      if (p.X != std::floor(p.X) || p.Y != std::floor(p.Y) || std::abs(p.X) > 1e7 ||
          std::abs(p.Y) > 1e7)
        return false;
      x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y),
      y1 = std::max(y1, p.Y);
    }
    for (const Point& p : points_)
      if ((p.X != x0 && p.X != x1) || (p.Y != y0 && p.Y != y1)) return false;
    alignedRect_ = PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                             static_cast<int>(y1)}
                       .Intersect(clip);
    return true;
  }

  // The shape's outline on the canvas, or false when it lies outside clip.
  bool Place(const Shape& s, const Transform& t, PixelRect clip) {
    double pad = (s.Stroke.On ? StrokePixels(s, t) / 2 : 0) + 1;
    Rect box = t.Apply(s.Box);
    box = {box.X - pad, box.Y - pad, box.Width + 2 * pad, box.Height + 2 * pad};
    if (PixelRect::Covering(box).Intersect(clip).Empty()) return false;
    points_.resize(s.Points.size());
    for (size_t i = 0; i < s.Points.size(); ++i) points_[i] = t.Apply(s.Points[i]);
    return true;
  }

  void DrawShape(const Shape& s, const Transform& t, double alpha, PixelRect clip,
                 const CoverageMask* mask) {
    if (s.Kind == ShapeKind::Text || s.Kind == ShapeKind::Label) {
      if (s.Kind == ShapeKind::Text || labels_) DrawStaticText(s, t, alpha, clip, mask);
      return;
    }
    // Zero-alpha shapes are common (zones that only take the pointer): nothing to draw.
    bool fill = s.Fill.On && s.Closed && Visible(alpha * s.Fill.Alpha);
    bool stroke = s.Stroke.On && Visible(alpha * s.Stroke.Alpha);
    if (!(fill || stroke) || !Place(s, t, clip)) return;
    if (fill && !mask && PixelAlignedRect(s, clip)) {
      FillRect(canvas_, alignedRect_, s.Fill.Rgb, alpha * s.Fill.Alpha);
    } else if (fill && points_.size() >= 3) {
      SetSingleContour();
      CanvasSink sink(canvas_, s.Fill.Rgb, alpha * s.Fill.Alpha, mask);
      raster_.Fill(contours_, FillRule::EvenOdd, clip, sink);
    }
    if (stroke && !points_.empty()) {
      contours_.clear();
      Rasterizer::StrokeOutline(points_, s.Closed, StrokePixels(s, t), contours_);
      CanvasSink sink(canvas_, s.Stroke.Rgb, alpha * s.Stroke.Alpha, mask);
      raster_.Fill(contours_, FillRule::NonZero, clip, sink);
    }
  }

  // One line of text with its top-left at the local point `origin`. A field's line keeps
  // to its laid-out width (`fitWidth`, measured by the caller), so the field's edge never
  // cuts its last letters.
  void DrawLine(std::string_view text, double size, bool bold, Point origin, const Transform& t,
                uint32_t rgb, const std::optional<uint32_t>& glow, double alpha, PixelRect clip,
                const CoverageMask* mask, std::optional<double> fitWidth = std::nullopt) {
    if (text.empty()) return;
    double drawnSize = size * std::abs(t.D);
    if (!(drawnSize >= 0.5)) return;
    if (fitWidth && std::abs(t.D) != 1)
      drawnSize = std::min(drawnSize, static_cast<double>(FittedPixelSize(
                                          font_, text, *fitWidth, size, bold, std::abs(t.D))));
    Point p = t.Apply(origin);
    double sx = t.A / std::abs(t.D), sy = t.D < 0 ? -1 : 1;
    auto blit = [&](const GlyphBitmap& g, uint32_t colour) {
      CoverageImage img{g.Width, g.Height, g.Coverage.data()};
      BlitCoverage(canvas_, img, p.X + g.OffsetX * sx, p.Y + g.OffsetY * sy, sx, sy, colour, alpha,
                   clip, mask);
    };
    if (glow) blit(*font_.RenderGlow(text, drawnSize, bold), *glow);
    blit(*font_.RenderLine(text, drawnSize, bold), rgb);
  }

  void DrawStaticText(const Shape& s, const Transform& t, double alpha, PixelRect clip,
                      const CoverageMask* mask) {
    // Text with no fill still shows, in black, so authored labels never vanish.
    double a = alpha * (s.Fill.On ? s.Fill.Alpha : 1);
    double lh = font_.LineHeight(s.FontSize, false);
    double y = s.Box.Y;
    const double middle = s.Box.X + s.Box.Width / 2;
    for (std::string_view line : SplitLines(s.Text)) {
      const double x = s.Centred ? middle - font_.TextWidth(line, s.FontSize, false) / 2 : s.Box.X;
      DrawLine(line, s.FontSize, false, {x, y}, t, s.Fill.Rgb, std::nullopt, a, clip, mask);
      y += lh;
    }
  }

  void DrawTextField(const TextField& tf, const Transform& t, double alpha, PixelRect clip,
                     const CoverageMask* mask) {
    clip =
        clip.Intersect(PixelRect::Around(t.Apply(Rect{0, 0, tf.FieldWidth(), tf.FieldHeight()})));
    if (clip.Empty()) return;
    const std::vector<std::string>& lines = tf.Lines();
    double lh = tf.LineHeight();
    // A line's width is measured once, and only where it is needed: to centre the line, and
    // to keep it to its width on a canvas at another scale than the stage's.
    const bool measure = tf.Centred() || std::abs(t.D) != 1;
    for (size_t i = 0; i < lines.size(); ++i) {
      const double y = TextField::kGutter + static_cast<double>(i) * lh;
      // Lines wholly below the field's box are not rendered at all.
      Rect band = t.Apply(
          Rect{0, y - TtfFont::kGlowRadius, tf.FieldWidth(), lh + 2 * TtfFont::kGlowRadius});
      if (PixelRect::Covering(band).Intersect(clip).Empty()) continue;
      std::optional<double> width;
      if (measure) width = font_.TextWidth(lines[i], tf.FontSize(), tf.Bold());
      double x = TextField::kGutter;
      if (tf.Centred()) x += (tf.FieldWidth() - 2 * TextField::kGutter - *width) / 2;
      DrawLine(lines[i], tf.FontSize(), tf.Bold(), {x, y}, t, tf.Color, tf.Glow, alpha, clip, mask,
               width);
    }
  }

  // Where the mask node's shapes cover, in its own place on the stage. Null when it covers
  // nothing inside clip.
  std::unique_ptr<CoverageMask> BuildMask(const Node& m, PixelRect clip,
                                          const CoverageMask* outer) {
    PixelRect area = PixelRect::Covering(fit_.Apply(m.GetBounds(nullptr)));
    area = area.Intersect(clip);
    if (area.Empty()) return nullptr;
    auto mask = std::make_unique<CoverageMask>();
    mask->Reset(area);
    MaskSink sink(*mask);
    Gather(m, fit_.Then(m.ToStage()), area, sink);
    if (outer) mask->IntersectWith(*outer);
    return mask;
  }

  // Masks take the shapes as hit tests see them: visibility and alpha do not matter.
  void Gather(const Node& n, const Transform& t, PixelRect area, MaskSink& sink) {
    n.ForEachOwnShape([&](const Shape& s) {
      if (s.Kind == ShapeKind::Text) return FillBox(s.Box, t, area, sink);
      if (s.Kind == ShapeKind::Label) return;
      if (!(s.Fill.On || s.Stroke.On) || !Place(s, t, area)) return;
      if (s.Fill.On && s.Closed && points_.size() >= 3) {
        SetSingleContour();
        raster_.Fill(contours_, FillRule::EvenOdd, area, sink);
      }
      if (s.Stroke.On) {
        contours_.clear();
        Rasterizer::StrokeOutline(points_, s.Closed, StrokePixels(s, t), contours_);
        raster_.Fill(contours_, FillRule::NonZero, area, sink);
      }
    });
    if (const TextField* tf = n.AsText())
      FillBox({0, 0, tf->FieldWidth(), tf->FieldHeight()}, t, area, sink);
    for (int i = 0; i < n.NumChildren(); ++i) {
      const Node* c = n.ChildAt(i);
      Gather(*c, t.Then(c->LocalTransform()), area, sink);
    }
  }

  void FillBox(const Rect& box, const Transform& t, PixelRect area, MaskSink& sink) {
    Rect r = t.Apply(box);
    contours_.assign(1, Contour{{r.Left(), r.Top()},
                                {r.Right(), r.Top()},
                                {r.Right(), r.Bottom()},
                                {r.Left(), r.Bottom()}});
    raster_.Fill(contours_, FillRule::EvenOdd, area, sink);
  }

  TtfFont& font_;
  Canvas& canvas_;
  Transform fit_;
  bool labels_;
  Rasterizer raster_;
  std::unordered_set<const Node*> masks_;
  std::vector<Point> points_;
  PixelRect alignedRect_;
  std::vector<Contour> contours_;
};

PixelRect StageRect(const Canvas& canvas) {
  Transform fit = StageToCanvas(canvas.Width(), canvas.Height());
  return PixelRect::Around(fit.Apply(Rect{0, 0, Player::kStageWidth, Player::kStageHeight}))
      .Intersect({0, 0, canvas.Width(), canvas.Height()});
}

void DrawCentred(TtfFont& font, Canvas& canvas, std::string_view text, double size, double centreX,
                 double top, uint32_t rgb, PixelRect clip) {
  std::shared_ptr<const GlyphBitmap> g = font.RenderLine(text, size, true);
  CoverageImage img{g->Width, g->Height, g->Coverage.data()};
  BlitCoverage(canvas, img, std::floor(centreX - g->Width / 2.0), std::floor(top), 1, 1, rgb, 1,
               clip, nullptr);
}

}  // namespace

int LinePixelSize(TtfFont& font, std::string_view text, double size, bool bold, double scale) {
  return FittedPixelSize(font, text, font.TextWidth(text, size, bold), size, bold, scale);
}

Transform StageToCanvas(int canvasWidth, int canvasHeight) {
  double w = std::max(0, canvasWidth), h = std::max(0, canvasHeight);
  double s = std::min(w / Player::kStageWidth, h / Player::kStageHeight);
  return {s, s, (w - Player::kStageWidth * s) / 2, (h - Player::kStageHeight * s) / 2};
}

void DrawStage(Player& player, TtfFont& font, Canvas& canvas, bool labels) {
  if (canvas.Empty()) return;
  canvas.Clear(kLetterboxColor);
  PixelRect stage = StageRect(canvas);
  FillRect(canvas, stage, kStageColor, 1);
  StageRenderer r(font, canvas, StageToCanvas(canvas.Width(), canvas.Height()), labels);
  r.CollectMasks(player.Stage());
  r.DrawNode(player.Stage(), StageToCanvas(canvas.Width(), canvas.Height()), 1, stage, nullptr);
  if (player.Ads().Showing()) DrawAdvertPlaceholder(font, canvas);
}

void DrawNodeOffscreen(TtfFont& font, const Node& node, const Transform& toCanvas, Canvas& canvas) {
  if (canvas.Empty()) return;
  canvas.Clear(0xFFFFFF);
  // Masks inside the subtree are placed from the stage: stage -> node -> canvas.
  StageRenderer r(font, canvas, toCanvas.Then(node.ToStage().Inverse()));
  r.CollectMasks(node);
  r.DrawContent(node, toCanvas, {0, 0, canvas.Width(), canvas.Height()});
}

void DrawAdvertPlaceholder(TtfFont& font, Canvas& canvas) {
  if (canvas.Empty()) return;
  PixelRect stage = StageRect(canvas);
  Transform fit = StageToCanvas(canvas.Width(), canvas.Height());
  FillRect(canvas, stage, 0x15151C, 0.94);
  PixelRect panel = PixelRect::Around(fit.Apply(Rect{200, 140, 400, 200}));
  FillRect(canvas, panel, 0x2A2A36, 1);
  double cx = fit.Apply(Point{400, 0}).X;
  DrawCentred(font, canvas, "Advert", 44 * fit.A, cx, fit.Apply(Point{0, 180}).Y, 0xFFFFFF, stage);
  DrawCentred(font, canvas, "tap to close", 20 * fit.A, cx, fit.Apply(Point{0, 270}).Y, 0xB8B8C8,
              stage);
}

}  // namespace rt
