#include "runtime/sdl/raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

// Pixel coordinates far outside any canvas are clamped before they reach int.
constexpr double kCoordLimit = 1 << 24;

int ClampToInt(double v) {
  if (!(v > -kCoordLimit)) return static_cast<int>(-kCoordLimit);
  if (!(v < kCoordLimit)) return static_cast<int>(kCoordLimit);
  return static_cast<int>(v);
}

double SignedArea(const Contour& c) {
  double a = 0;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
    a += c[j].X * c[i].Y - c[i].X * c[j].Y;
  return a / 2;
}

void PushOriented(Contour c, std::vector<Contour>& out) {
  if (c.size() < 3) return;
  if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
  out.push_back(std::move(c));
}

int DiscSides(double r) {
  return std::clamp(static_cast<int>(std::ceil(r * 4)), 8, 64);
}

void PushDisc(Point centre, double r, std::vector<Contour>& out) {
  // Enough sides that the polygon stays within a small fraction of a pixel of the circle.
  int sides = DiscSides(r);
  Contour c;
  c.reserve(sides);
  for (int i = 0; i < sides; ++i) {
    double a = 2 * std::numbers::pi * i / sides;
    c.push_back({centre.X + r * std::cos(a), centre.Y + r * std::sin(a)});
  }
  PushOriented(std::move(c), out);
}

// A stand-in for the angle of a direction that grows with it, 0 to 4 for a full turn.
double DiamondAngle(Point d) {
  if (d.Y >= 0) return d.X >= 0 ? d.Y / (d.X + d.Y) : 1 - d.X / (-d.X + d.Y);
  return d.X < 0 ? 2 - d.Y / (-d.X - d.Y) : 3 + d.X / (d.X - d.Y);
}

// The stroke of a closed convex outline as two rings: the outline pushed out by h with
// round corners, and pushed in by h with mitred ones, wound the other way. Far fewer
// edges than a band per segment; false (nothing added) when the outline is not convex
// or the inner ring would fold over itself.
bool ConvexStroke(const std::vector<Point>& pts, double h, std::vector<Contour>& out) {
  Contour q;
  q.reserve(pts.size());
  for (const Point& p : pts)
    if (q.empty() || std::abs(p.X - q.back().X) + std::abs(p.Y - q.back().Y) > 1e-9) q.push_back(p);
  while (q.size() > 1 && std::abs(q[0].X - q.back().X) + std::abs(q[0].Y - q.back().Y) <= 1e-9)
    q.pop_back();
  size_t n = q.size();
  if (n < 3) return false;
  if (SignedArea(q) < 0) std::reverse(q.begin(), q.end());
  std::vector<Point> dir(n);  // unit direction of edge i, from q[i] to q[i + 1]
  std::vector<double> len(n), tanHalf(n);
  for (size_t i = 0; i < n; ++i) {
    Point a = q[i], b = q[(i + 1) % n];
    len[i] = std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
    dir[i] = {(b.X - a.X) / len[i], (b.Y - a.Y) / len[i]};
  }
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    const Point& u = dir[(i + n - 1) % n];
    const Point& w = dir[i];
    double cross = u.X * w.Y - u.Y * w.X, dot = u.X * w.X + u.Y * w.Y;
    if (cross < -1e-9) return false;  // turns the other way: not convex
    if (dot < -0.8) return false;     // too sharp for a mitred inner corner
    tanHalf[i] = std::max(0.0, cross) / (1 + dot);
    double d = DiamondAngle(w) - DiamondAngle(u);
    turning += d < -2 ? d + 4 : d;
  }
  // A star drawn in one go turns the same way at every corner but more than once around.
  if (std::abs(turning - 4) > 0.5) return false;
  for (size_t i = 0; i < n; ++i)
    if (h * (tanHalf[i] + tanHalf[(i + 1) % n]) > len[i]) return false;

  const double step = 2 * std::numbers::pi / DiscSides(h);
  // A corner gets a round outer edge when the bevel would leave a notch of a quarter pixel.
  const double minArc = 0.25 / h;
  const double cosMinArc = minArc < std::numbers::pi ? std::cos(minArc) : -2;
  Contour outer, inner;
  outer.reserve(2 * n + 16);
  inner.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Point& v = q[i];
    const Point& u = dir[(i + n - 1) % n];
    const Point& w = dir[i];
    // Outward normals for this winding.
    Point n1{u.Y, -u.X}, n2{w.Y, -w.X};
    double cross = u.X * w.Y - u.Y * w.X, dot = u.X * w.X + u.Y * w.Y;
    outer.push_back({v.X + h * n1.X, v.Y + h * n1.Y});
    if (dot <= cosMinArc) {
      double a1 = std::atan2(n1.Y, n1.X), turn = std::atan2(cross, dot);
      int k = static_cast<int>(std::ceil(turn / step));
      for (int j = 1; j < k; ++j) {
        double a = a1 + turn * j / k;
        outer.push_back({v.X + h * std::cos(a), v.Y + h * std::sin(a)});
      }
    }
    if (cross > 1e-12) outer.push_back({v.X + h * n2.X, v.Y + h * n2.Y});
    double k = h / (1 + n1.X * n2.X + n1.Y * n2.Y);
    inner.push_back({v.X - k * (n1.X + n2.X), v.Y - k * (n1.Y + n2.Y)});
  }
  std::reverse(inner.begin(), inner.end());
  out.push_back(std::move(outer));
  out.push_back(std::move(inner));
  return true;
}

}  // namespace

// ---------------------------------------------------------------- rectangles and masks

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  PixelRect r{std::max(X0, o.X0), std::max(Y0, o.Y0), std::min(X1, o.X1), std::min(Y1, o.Y1)};
  if (r.Empty()) return {};
  return r;
}

PixelRect PixelRect::Around(const Rect& r) {
  if (!std::isfinite(r.X) || !std::isfinite(r.Y) || !std::isfinite(r.Width) ||
      !std::isfinite(r.Height))
    return {};
  PixelRect p{ClampToInt(std::floor(r.Left() + 0.5)), ClampToInt(std::floor(r.Top() + 0.5)),
              ClampToInt(std::floor(r.Right() + 0.5)), ClampToInt(std::floor(r.Bottom() + 0.5))};
  return p.Empty() ? PixelRect{} : p;
}

PixelRect PixelRect::Covering(const Rect& r) {
  if (!std::isfinite(r.X) || !std::isfinite(r.Y) || !std::isfinite(r.Width) ||
      !std::isfinite(r.Height))
    return {};
  PixelRect p{ClampToInt(std::floor(r.Left())), ClampToInt(std::floor(r.Top())),
              ClampToInt(std::ceil(r.Right())), ClampToInt(std::ceil(r.Bottom()))};
  return p.Empty() ? PixelRect{} : p;
}

void CoverageMask::Reset(PixelRect area) {
  Area = area.Empty() ? PixelRect{} : area;
  Values.assign(static_cast<size_t>(Area.X1 - Area.X0) * (Area.Y1 - Area.Y0), 0);
}

void CoverageMask::IntersectWith(const CoverageMask& other) {
  for (int y = Area.Y0; y < Area.Y1; ++y) {
    uint8_t* row = Row(y);
    for (int x = Area.X0; x < Area.X1; ++x) {
      unsigned v = row[x - Area.X0];
      if (v) row[x - Area.X0] = static_cast<uint8_t>((v * other.At(x, y) + 127) / 255);
    }
  }
}

// ---------------------------------------------------------------- sinks

CanvasSink::CanvasSink(Canvas& canvas, uint32_t rgb, double alpha, const CoverageMask* mask)
    : canvas_(canvas),
      rgb_(rgb & 0xFFFFFF),
      alpha_(static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))),
      mask_(mask) {}

void CanvasSink::Row(int y, int x0, int x1, const int32_t* coverage) {
  static_assert(kFullCoverage == 1 << 10);
  uint32_t* row = canvas_.Row(y);
  if (!mask_) {
    for (int x = x0; x < x1; ++x) {
      int c = std::min<int32_t>(coverage[x - x0], kFullCoverage);
      int a = (c * alpha_ + kFullCoverage / 2) >> 10;
      if (a > 0) row[x] = BlendPixel(row[x], rgb_, a);
    }
    return;
  }
  for (int x = x0; x < x1; ++x) {
    int c = std::min<int32_t>(coverage[x - x0], kFullCoverage);
    int a = (c * alpha_ + kFullCoverage / 2) >> 10;
    a = (a * mask_->At(x, y) + 127) / 255;
    if (a > 0) row[x] = BlendPixel(row[x], rgb_, a);
  }
}

void MaskSink::Row(int y, int x0, int x1, const int32_t* coverage) {
  if (y < mask_.Area.Y0 || y >= mask_.Area.Y1) return;
  uint8_t* row = mask_.Row(y);
  for (int x = std::max(x0, mask_.Area.X0), end = std::min(x1, mask_.Area.X1); x < end; ++x) {
    int c = std::min<int32_t>(coverage[x - x0], kFullCoverage);
    if (c <= 0) continue;
    unsigned v = static_cast<unsigned>((c * 255 + kFullCoverage / 2) / kFullCoverage);
    unsigned m = row[x - mask_.Area.X0];
    row[x - mask_.Area.X0] = static_cast<uint8_t>(m + (v * (255 - m) + 127) / 255);
  }
}

// ---------------------------------------------------------------- scan conversion

void Rasterizer::Fill(const std::vector<Contour>& contours, FillRule rule, PixelRect clip,
                      RowSink& sink) {
  if (clip.Empty()) return;
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const Contour& c : contours) {
    if (c.size() < 3) continue;
    for (const Point& p : c) {
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
      minX = std::min(minX, p.X);
      maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y);
      maxY = std::max(maxY, p.Y);
    }
  }
  if (!(minX <= maxX)) return;
  // The cells of the outline's box inside the clip. Outline to the left of it still
  // covers the row (edges there run down the left side); to the right, nothing shows.
  PixelRect area = PixelRect{ClampToInt(std::floor(minX)), ClampToInt(std::floor(minY)),
                             ClampToInt(std::ceil(maxX)), ClampToInt(std::ceil(maxY))}
                       .Intersect(clip);
  if (area.Empty()) return;
  width_ = area.X1 - area.X0;
  height_ = area.Y1 - area.Y0;
  stride_ = width_ + 2;
  size_t cells = static_cast<size_t>(stride_) * height_;
  if (cells_.size() < cells) cells_.resize(cells, 0.0f);
  rowFirst_.assign(height_, INT_MAX);
  rowLast_.assign(height_, -1);
  row_.resize(static_cast<size_t>(width_));

  for (const Contour& c : contours) {
    size_t n = c.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      const Point& a = c[i];
      const Point& b = c[(i + 1) % n];
      AddEdge({a.X - area.X0, a.Y - area.Y0}, {b.X - area.X0, b.Y - area.Y0});
    }
  }

  for (int y = 0; y < height_; ++y) {
    int first = rowFirst_[y], last = rowLast_[y];
    if (first > last) continue;
    float* cell = cells_.data() + static_cast<size_t>(y) * stride_;
    int end = std::min(last, width_);
    double sum = 0;
    bool any = false;
    for (int x = first; x < end; ++x) {
      sum += cell[x];
      cell[x] = 0;
      double v = std::abs(sum);
      if (v > 1) {
        if (rule == FillRule::NonZero)
          v = 1;
        else  // even-odd: windings 2, 4, ... are outside
          v = v < 2 ? 2 - v : std::abs(v - 2 * std::floor(v / 2 + 0.5));
      }
      int32_t cov = static_cast<int32_t>(v * kFullCoverage + 0.5);
      row_[x - first] = cov;
      any |= cov > 0;
    }
    for (int x = std::max(first, end); x <= last; ++x) cell[x] = 0;
    if (any && end > first) sink.Row(area.Y0 + y, area.X0 + first, area.X0 + end, row_.data());
  }
}

// Splits the edge where it leaves [0, width_]: the parts beyond either side run straight
// down that side, which keeps the area to their right exact.
void Rasterizer::AddEdge(Point a, Point b) {
  if (a.Y == b.Y) return;
  if ((a.Y < 0 && b.Y < 0) || (a.Y >= height_ && b.Y >= height_)) return;
  const double w = width_;
  double ts[4] = {0, 0, 0, 1};
  int n = 1;
  double dx = b.X - a.X;
  if ((a.X < 0) != (b.X < 0)) ts[n++] = (0 - a.X) / dx;
  if ((a.X < w) != (b.X < w)) ts[n++] = (w - a.X) / dx;
  ts[n++] = 1;
  if (n == 4 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
  for (int i = 0; i + 1 < n; ++i) {
    double t0 = ts[i], t1 = ts[i + 1];
    if (t1 <= t0) continue;
    double y0 = a.Y + (b.Y - a.Y) * t0, y1 = a.Y + (b.Y - a.Y) * t1;
    double x0 = a.X + dx * t0, x1 = a.X + dx * t1;
    double mid = (x0 + x1) / 2;
    if (mid <= 0) {
      AddLine(0, y0, 0, y1);
    } else if (mid >= w) {
      AddLine(w, y0, w, y1);
    } else {
      AddLine(std::clamp(x0, 0.0, w), y0, std::clamp(x1, 0.0, w), y1);
    }
  }
}

// Adds a line's signed area to the cells of the rows it crosses (after the accumulation
// rasterizers of font renderers): each cell gets the part of the row's height the line
// covers there times the fraction of the cell to the line's right.
void Rasterizer::AddLine(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;
  double dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  const double w = width_;
  double dxdy = (x1 - x0) / (y1 - y0);
  int rowStart = std::max(0, ClampToInt(std::floor(y0)));
  int rowEnd = std::min(height_, ClampToInt(std::ceil(y1)));
  double x = x0 + (std::max(y0, static_cast<double>(rowStart)) - y0) * dxdy;
  for (int y = rowStart; y < rowEnd; ++y) {
    double dy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
    double xnext = std::clamp(x + dxdy * dy, 0.0, w);
    x = std::clamp(x, 0.0, w);
    double d = dy * dir;
    double xa = std::min(x, xnext), xb = std::max(x, xnext);
    float* row = cells_.data() + static_cast<size_t>(y) * stride_;
    // Both are within [0, width_]: truncation is floor, and ceil follows from it.
    int xai = static_cast<int>(xa), xbi = static_cast<int>(xb);
    if (xbi < xb) ++xbi;
    double xaFloor = xai, xbCeil = xbi;
    if (xbi <= xai + 1) {
      double xmf = 0.5 * (x + xnext) - xaFloor;
      row[xai] += static_cast<float>(d - d * xmf);
      row[xai + 1] += static_cast<float>(d * xmf);
      xbi = xai + 1;
    } else {
      double s = 1 / (xb - xa);
      double x0f = xa - xaFloor;
      double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
      double x1f = xb - xbCeil + 1;
      double am = 0.5 * s * x1f * x1f;
      row[xai] += static_cast<float>(d * a0);
      if (xbi == xai + 2) {
        row[xai + 1] += static_cast<float>(d * (1 - a0 - am));
      } else {
        double a1 = s * (1.5 - x0f);
        row[xai + 1] += static_cast<float>(d * (a1 - a0));
        for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += static_cast<float>(d * s);
        double a2 = a1 + (xbi - xai - 3) * s;
        row[xbi - 1] += static_cast<float>(d * (1 - a2 - am));
      }
      row[xbi] += static_cast<float>(d * am);
    }
    rowFirst_[y] = std::min(rowFirst_[y], xai);
    rowLast_[y] = std::max(rowLast_[y], xbi);
    x = xnext;
  }
}

void Rasterizer::StrokeOutline(const std::vector<Point>& pts, bool closed, double width,
                               std::vector<Contour>& out) {
  double h = width / 2;
  if (!(h > 0) || pts.empty()) return;
  size_t n = pts.size();
  if (n == 1) return PushDisc(pts[0], h, out);
  if (closed && n == 2) closed = false;
  if (closed && ConvexStroke(pts, h, out)) return;
  size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    Point a = pts[i], b = pts[(i + 1) % n];
    double dx = b.X - a.X, dy = b.Y - a.Y, len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 1e-9)) continue;
    double nx = -dy / len * h, ny = dx / len * h;
    PushOriented(
        {{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}},
        out);
  }
  // Round joins where the outline turns enough to leave a visible notch (the notch is
  // about h times the turn), and round caps.
  double maxTurn = 0.25 / h;
  double cosMaxTurn = maxTurn < std::numbers::pi ? std::cos(maxTurn) : -2;
  for (size_t i = 0; i < n; ++i) {
    bool end = !closed && (i == 0 || i == n - 1);
    if (!end) {
      Point p = pts[(i + n - 1) % n], v = pts[i], q = pts[(i + 1) % n];
      double ux = v.X - p.X, uy = v.Y - p.Y, wx = q.X - v.X, wy = q.Y - v.Y;
      double lens = std::sqrt((ux * ux + uy * uy) * (wx * wx + wy * wy));
      if (lens > 0 && (ux * wx + uy * wy) / lens > cosMaxTurn) continue;
    }
    PushDisc(pts[i], h, out);
  }
}

// ---------------------------------------------------------------- images

void FillRect(Canvas& canvas, PixelRect r, uint32_t rgb, double alpha) {
  r = r.Intersect({0, 0, canvas.Width(), canvas.Height()});
  int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  if (r.Empty() || a == 0) return;
  for (int y = r.Y0; y < r.Y1; ++y) {
    uint32_t* row = canvas.Row(y);
    for (int x = r.X0; x < r.X1; ++x) row[x] = BlendPixel(row[x], rgb & 0xFFFFFF, a);
  }
}

void BlitCoverage(Canvas& canvas, const CoverageImage& img, double destX, double destY,
                  double scaleX, double scaleY, uint32_t rgb, double alpha, PixelRect clip,
                  const CoverageMask* mask) {
  if (img.Width <= 0 || img.Height <= 0 || !img.Values) return;
  if (!std::isfinite(destX) || !std::isfinite(destY) || !std::isfinite(scaleX) ||
      !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0)
    return;
  int a8 = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  if (a8 == 0) return;
  double x2 = destX + img.Width * scaleX, y2 = destY + img.Height * scaleY;
  Rect box{std::min(destX, x2), std::min(destY, y2), std::abs(x2 - destX), std::abs(y2 - destY)};
  PixelRect r =
      PixelRect::Covering(box).Intersect(clip).Intersect({0, 0, canvas.Width(), canvas.Height()});
  if (r.Empty()) return;
  std::vector<int> columns(static_cast<size_t>(r.X1 - r.X0));
  for (int x = r.X0; x < r.X1; ++x) {
    double u = std::floor((x + 0.5 - destX) / scaleX);
    columns[x - r.X0] = u >= 0 && u < img.Width ? static_cast<int>(u) : -1;
  }
  rgb &= 0xFFFFFF;
  for (int y = r.Y0; y < r.Y1; ++y) {
    double v = std::floor((y + 0.5 - destY) / scaleY);
    if (!(v >= 0 && v < img.Height)) continue;
    const uint8_t* src = img.Values + static_cast<size_t>(v) * img.Width;
    uint32_t* row = canvas.Row(y);
    for (int x = r.X0; x < r.X1; ++x) {
      int u = columns[x - r.X0];
      if (u < 0 || src[u] == 0) continue;
      int a = (src[u] * a8 + 127) / 255;
      if (mask) a = (a * mask->At(x, y) + 127) / 255;
      if (a > 0) row[x] = BlendPixel(row[x], rgb, a);
    }
  }
}

}  // namespace rt
