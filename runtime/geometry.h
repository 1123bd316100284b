// Points, rectangles and the scale-and-translate transform of display nodes.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
  double X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  double X = 0, Y = 0, Width = 0, Height = 0;
  double Left() const { return X; }
  double Top() const { return Y; }
  double Right() const { return X + Width; }
  double Bottom() const { return Y + Height; }
  bool Contains(double px, double py) const {
    return px >= X && px <= X + Width && py >= Y && py <= Y + Height;
  }
  bool Intersects(const Rect& o) const {
    return X <= o.Right() && o.X <= Right() && Y <= o.Bottom() && o.Y <= Bottom();
  }
  bool operator==(const Rect&) const = default;
};

// Accumulates points into a bounding box; empty until the first point.
struct BoundsBuilder {
  double MinX = std::numeric_limits<double>::infinity(), MinY = MinX;
  double MaxX = -std::numeric_limits<double>::infinity(), MaxY = MaxX;
  bool Empty() const { return MinX > MaxX; }
  void Add(double x, double y) {
    MinX = std::min(MinX, x);
    MinY = std::min(MinY, y);
    MaxX = std::max(MaxX, x);
    MaxY = std::max(MaxY, y);
  }
  void Add(const Rect& r) {
    Add(r.X, r.Y);
    Add(r.Right(), r.Bottom());
  }
  Rect Result() const { return Empty() ? Rect{} : Rect{MinX, MinY, MaxX - MinX, MaxY - MinY}; }
};

// Display nodes only scale (negative scales mirror) and translate, so a transform is
// four numbers and rectangles stay axis-aligned.
struct Transform {
  double A = 1, D = 1, Tx = 0, Ty = 0;  // x' = A*x + Tx, y' = D*y + Ty

  Point Apply(Point p) const { return {A * p.X + Tx, D * p.Y + Ty}; }
  Point ApplyInverse(Point p) const {
    return {A != 0 ? (p.X - Tx) / A : 0, D != 0 ? (p.Y - Ty) / D : 0};
  }
  Rect Apply(const Rect& r) const {
    Point a = Apply(Point{r.X, r.Y}), b = Apply(Point{r.Right(), r.Bottom()});
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
  }
  // this applied after inner: (this * inner)(p) = this(inner(p))
  Transform Then(const Transform& inner) const {
    return {A * inner.A, D * inner.D, A * inner.Tx + Tx, D * inner.Ty + Ty};
  }
  Transform Inverse() const {
    double ia = A != 0 ? 1 / A : 0, id = D != 0 ? 1 / D : 0;
    return {ia, id, -Tx * ia, -Ty * id};
  }
};

}  // namespace rt
