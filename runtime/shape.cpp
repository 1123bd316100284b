/*
 * Turns rectangles, ellipses, polygons and pen paths into flattened outlines with a bounding box,
 * and tests points against them. The builders of outlined shapes go through MakePolygon and then
 * set the kind, plus the exact box where sines and cosines would only come near it. Graphics keeps
 * the current fill, stroke, pen position and open path, and Push stamps that paint on a built
 * shape. While a fill is on, lines and curves only gather points, and their shape appears when
 * ClosePath runs.
 */
#include "runtime/shape.h"

#include <array>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

Rect BoundsOf(const std::vector<Point>& pts) {
  BoundsBuilder b;
  for (const Point& p : pts) b.Add(p.X, p.Y);
  return b.Result();
}

double SegmentDistance(Point p, Point a, Point b) {
  double dx = b.X - a.X, dy = b.Y - a.Y;
  double len2 = dx * dx + dy * dy;
  // A segment whose ends coincide has no direction, so t stays 0 and the distance is taken to a
  // itself instead of dividing by zero.
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double cx = a.X + t * dx - p.X, cy = a.Y + t * dy - p.Y;
  return std::sqrt(cx * cx + cy * cy);
}

void AddArc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double from,
            double to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    double a = from + (to - from) * i / steps;
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

}  // namespace

Outline::Outline(const std::vector<Point>& points) : size_(points.size()) {
  if (points.empty()) return;
  std::shared_ptr<Point[]> made = std::make_shared_for_overwrite<Point[]>(points.size());
  std::copy(points.begin(), points.end(), made.get());
  points_ = std::move(made);
}

Outline::Outline(std::initializer_list<Point> points) : Outline(std::vector<Point>(points)) {}

bool PointInPolygon(std::span<const Point> pts, Point p) {
  bool inside = false;
  size_t n = pts.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point& a = pts[i];
    const Point& b = pts[j];
    // Even-odd rule: each edge crossed by a ray from p toward larger X flips the answer. Level
    // edges never pass the first test, so the division cannot meet equal Y values.
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X)
      inside = !inside;
  }
  return inside;
}

bool Shape::Hit(Point local) const {
  if (Kind == ShapeKind::Label) return false;
  // Half the stroke lies outside the outline: with a width of 4, a line from (0,0) to (10,0) is
  // hit at (5,2) but not at (5,3).
  double pad = Stroke.On ? StrokeWidth / 2 : 0;
  if (local.X < Box.X - pad || local.X > Box.Right() + pad || local.Y < Box.Y - pad ||
      local.Y > Box.Bottom() + pad)
    return false;
  if (Kind == ShapeKind::Text) return true;
  if (Closed && Fill.On && Points.size() >= 3 && PointInPolygon(Points, local)) return true;
  if (Stroke.On && Points.size() >= 2) {
    size_t n = Points.size();
    // A closed outline has one more edge, from the last point back to the first, which the modulo
    // below reaches.
    size_t segs = Closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i)
      if (SegmentDistance(local, Points[i], Points[(i + 1) % n]) <= pad) return true;
  }
  return false;
}

Shape MakePolygon(std::vector<Point> points) {
  Shape s;
  s.Kind = ShapeKind::Polygon;
  s.Box = BoundsOf(points);
  s.Points = points;
  return s;
}

Shape MakeRect(double x, double y, double w, double h) {
  Shape s = MakePolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  s.Kind = ShapeKind::Rect;
  return s;
}

Shape MakeRoundRect(double x, double y, double w, double h, double radius) {
  // Capped at half the shorter side so that the corner arcs cannot overlap: 100 by 20 with radius
  // 30 gets 10.
  double r = std::min({radius, w / 2, h / 2});
  if (r <= 0) return MakeRect(x, y, w, h);
  const double pi = std::numbers::pi;
  std::vector<Point> pts;
  AddArc(pts, x + w - r, y + r, r, r, -pi / 2, 0, 6);
  AddArc(pts, x + w - r, y + h - r, r, r, 0, pi / 2, 6);
  AddArc(pts, x + r, y + h - r, r, r, pi / 2, pi, 6);
  AddArc(pts, x + r, y + r, r, r, pi, 3 * pi / 2, 6);
  Shape s = MakePolygon(std::move(pts));
  s.Kind = ShapeKind::RoundRect;
  s.Box = {x, y, w, h};
  return s;
}

Shape MakeEllipse(double cx, double cy, double rx, double ry) {
  constexpr int kSteps = 48;
  // The unit circle's points, the same for every ellipse: the art holds thousands.
  static const std::array<Point, kSteps> kCircle = [] {
    std::array<Point, kSteps> circle;
    for (int i = 0; i < kSteps; ++i) {
      double a = 2 * std::numbers::pi * i / kSteps;
      circle[i] = {std::cos(a), std::sin(a)};
    }
    return circle;
  }();
  std::vector<Point> pts;
  pts.reserve(kSteps);
  for (const Point& unit : kCircle) pts.push_back({cx + rx * unit.X, cy + ry * unit.Y});
  Shape s = MakePolygon(std::move(pts));
  s.Kind = ShapeKind::Ellipse;
  s.Box = {cx - rx, cy - ry, 2 * rx, 2 * ry};
  return s;
}

Shape MakeLine(std::vector<Point> points, double width) {
  Shape s = MakePolygon(std::move(points));
  s.Kind = ShapeKind::Line;
  s.Closed = false;
  s.StrokeWidth = width;
  return s;
}

Shape MakeText(std::string text, double x, double y, double size, double width, double height) {
  Shape s;
  s.Kind = ShapeKind::Text;
  s.Text = std::move(text);
  s.FontSize = size;
  s.Box = {x, y, width, height};
  return s;
}

Shape MakeLabel(std::string text, double x, double y, double size, double width, double height) {
  Shape s = MakeText(std::move(text), x, y, size, width, height);
  s.Kind = ShapeKind::Label;
  return s;
}

// The current paint replaces whatever the shape held; with neither fill nor stroke on, nothing is
// stored and the revision stays the same.
void Graphics::Push(Shape s) {
  s.Fill = fill_;
  s.Stroke = stroke_;
  s.StrokeWidth = strokeWidth_;
  if (s.Fill.On || s.Stroke.On) shapes_.push_back(std::move(s));
}

void Graphics::DrawRect(double x, double y, double w, double h) {
  Push(MakeRect(x, y, w, h));
}

void Graphics::DrawRoundRect(double x, double y, double w, double h, double ellipseSize) {
  // The size is a corner's full diameter, while MakeRoundRect takes a radius.
  Push(MakeRoundRect(x, y, w, h, ellipseSize / 2));
}

void Graphics::DrawEllipse(double cx, double cy, double rx, double ry) {
  Push(MakeEllipse(cx, cy, rx, ry));
}

void Graphics::DrawPolygon(std::vector<Point> points) {
  Push(MakePolygon(std::move(points)));
}

void Graphics::BeginFill(uint32_t rgb, double alpha) {
  // Must run before fill_ changes, since Push paints the pending outline with the fill it finds
  // there.
  ClosePath();
  fill_ = {true, rgb, alpha};
}

void Graphics::EndFill() {
  ClosePath();
  fill_ = {};
}

void Graphics::MoveTo(double x, double y) {
  ClosePath();
  pen_ = {x, y};
}

void Graphics::LineTo(double x, double y) {
  PenTo({{x, y}});
}

void Graphics::CurveTo(double cx, double cy, double x, double y) {
  // Flattened like every other outline, fine enough for the corners code draws.
  constexpr int kSteps = 10;
  std::vector<Point> points;
  points.reserve(kSteps);
  // Starts at 1 because PenTo supplies the pen's own position. From (0,0) with control (10,0) and
  // end (10,10), t = 0.5 lands on (7.5, 2.5).
  for (int i = 1; i <= kSteps; ++i) {
    double t = static_cast<double>(i) / kSteps, u = 1 - t;
    points.push_back(
        {u * u * pen_.X + 2 * u * t * cx + t * t * x, u * u * pen_.Y + 2 * u * t * cy + t * t * y});
  }
  PenTo(points);
}

// The pen moves along the points: into the fill's outline while a fill is begun, else as
// one stroke.
void Graphics::PenTo(const std::vector<Point>& points) {
  if (points.empty()) return;
  if (fill_.On) {
    if (path_.empty()) path_.push_back(pen_);
    path_.insert(path_.end(), points.begin(), points.end());
  } else if (stroke_.On) {
    std::vector<Point> line{pen_};
    line.insert(line.end(), points.begin(), points.end());
    Shape s = MakeLine(std::move(line), strokeWidth_);
    s.Stroke = stroke_;
    shapes_.push_back(std::move(s));
  }
  // Moves even with neither fill nor stroke on, so the next line starts here.
  pen_ = points.back();
}

void Graphics::ClosePath() {
  std::vector<Point> outline = std::move(path_);
  // A moved-from vector has no promised content, so it is emptied explicitly before the next path.
  path_.clear();
  // Fewer than three points enclose no area and are dropped.
  if (outline.size() >= 3) Push(MakePolygon(std::move(outline)));
}

}  // namespace rt
