// Vector shapes: what a symbol's art and code drawing are made of. Outlines are kept as
// flattened point lists in the owner's coordinates, so drawing and hit tests share them.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace rt {

struct FrameRange {
  int First = 1, Last = INT_MAX;
  bool Contains(int f) const { return f >= First && f <= Last; }
  bool operator==(const FrameRange&) const = default;
};

struct Paint {
  bool On = false;
  uint32_t Rgb = 0;  // 0xRRGGBB
  double Alpha = 1;
};

// A Label is a development label (a key, an ID, a frame label's name): drawn only when the
// stage is drawn with labels on, and never part of a hit test or of a node's bounds, so the
// game plays the same with labels shown or not.
enum class ShapeKind { Polygon, Rect, RoundRect, Ellipse, Line, Text, Label };

// A shape's flattened outline: points that never change once made, shared by the copies of
// a shape and by shapes of the same outline (the art repeats many an ellipse and rectangle).
class Outline {
 public:
  using value_type = Point;
  using const_iterator = const Point*;
  using iterator = const_iterator;

  Outline() = default;
  Outline(const std::vector<Point>& points);  // NOLINT: an outline is its points
  Outline(std::initializer_list<Point> points);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Point& operator[](size_t i) const { return points_[i]; }
  const Point& front() const { return points_[0]; }
  const Point& back() const { return points_[size_ - 1]; }
  const Point* begin() const { return points_.get(); }
  const Point* end() const { return points_.get() + size_; }
  operator std::span<const Point>() const { return {begin(), size_}; }  // NOLINT

  // Whether the two hold the very same points (one is a copy of the other, or shares them).
  bool Shares(const Outline& other) const { return points_ == other.points_; }

  friend bool operator==(const Outline& a, const Outline& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const Outline& a, const std::vector<Point>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::shared_ptr<const Point[]> points_;
  size_t size_ = 0;
};

struct Shape {
  ShapeKind Kind = ShapeKind::Polygon;
  Outline Points;  // flattened outline; for Line an open polyline
  bool Closed = true;
  Paint Fill;
  Paint Stroke;
  double StrokeWidth = 1;
  // Static text (Kind Text or Label): drawn with the bundled font at Box's origin, or with
  // each line centred on Box's middle when Centred, measured with the font it is drawn in
  // (so a caption stays centred in every language, whatever the fallback widths say).
  std::string Text;
  double FontSize = 12;
  bool Centred = false;
  Rect Box;  // bounds of the outline (for text, of the text block)
  FrameRange Frames;

  bool Hit(Point local) const;
};

// Builders return shapes with their outline flattened and Box computed.
Shape MakePolygon(std::vector<Point> points);
Shape MakeRect(double x, double y, double w, double h);
Shape MakeRoundRect(double x, double y, double w, double h, double radius);
Shape MakeEllipse(double cx, double cy, double rx, double ry);
Shape MakeLine(std::vector<Point> points, double width);
Shape MakeText(std::string text, double x, double y, double size, double width, double height);
Shape MakeLabel(std::string text, double x, double y, double size, double width, double height);

bool PointInPolygon(std::span<const Point> pts, Point p);

// The shapes of a code drawing. Every change goes through push_back or clear, which count
// a revision, so whatever drawing operation adds shapes, a drawing that changed can be told
// from one that did not without comparing shapes.
class ShapeList {
 public:
  void push_back(Shape s) {
    shapes_.push_back(std::move(s));
    ++revision_;
  }
  void clear() {
    if (shapes_.empty()) return;
    shapes_.clear();
    ++revision_;
  }
  const std::vector<Shape>& All() const { return shapes_; }
  bool empty() const { return shapes_.empty(); }
  uint64_t Revision() const { return revision_; }

 private:
  std::vector<Shape> shapes_;
  uint64_t revision_ = 0;
};

// Code drawing on a node (fills, lines, rectangles, pen paths); each call appends finished
// shapes. While a fill is begun, the pen's lines and curves outline one filled shape, which
// `EndFill` (or the next `MoveTo` or `BeginFill`) closes; without a fill each of them is a
// stroke of its own.
class Graphics {
 public:
  void Clear() {
    shapes_.clear();
    path_.clear();
  }
  void BeginFill(uint32_t rgb, double alpha = 1);
  void EndFill();
  void LineStyle(double width, uint32_t rgb, double alpha = 1) {
    stroke_ = {width > 0, rgb, alpha};
    strokeWidth_ = width;
  }
  void DrawRect(double x, double y, double w, double h);
  void DrawRoundRect(double x, double y, double w, double h, double ellipseSize);
  void DrawEllipse(double cx, double cy, double rx, double ry);
  void DrawPolygon(std::vector<Point> points);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  // A quadratic curve from the pen through the control point (cx, cy) to (x, y).
  void CurveTo(double cx, double cy, double x, double y);
  const std::vector<Shape>& Shapes() const { return shapes_.All(); }
  bool Empty() const { return shapes_.empty(); }
  // Changes with every shape added and every clear of a drawing that had shapes.
  uint64_t Revision() const { return shapes_.Revision(); }

 private:
  void Push(Shape s);
  void PenTo(const std::vector<Point>& points);
  void ClosePath();
  ShapeList shapes_;
  Paint fill_, stroke_;
  double strokeWidth_ = 1;
  Point pen_;
  std::vector<Point> path_;  // the outline of the fill being drawn with the pen
};

}  // namespace rt
