/*
 * Samples each carryable object's box copy into a grid of pixels and judges the grids by size and
 * likeness. `PictureInBox` builds the copy in a scratch part, `Paint` gathers the colour at each
 * pixel's centre, and `Mixed` lays it over the box's ground. `CheckInventoryPictures` then
 * measures each grid and compares it with the earlier ones. The inventory must already have a
 * shown box part: without one the pictures are empty, and empty pictures are skipped with no
 * finding.
 */
#include "tools/check/inventory_pictures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/engine.h"
#include "runtime/clip.h"
#include "runtime/node.h"
#include "runtime/player.h"
#include "runtime/shape.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace check {
namespace {

// What a box shows under the picture: the opaque ground of the bar's boxes.
constexpr uint32_t kBackground = 0xcbbd9b;
// Two colours closer than this in every channel read as one at box size.
constexpr int kSameColour = 40;

double SegmentDistance(rt::Point p, rt::Point a, rt::Point b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double len = dx * dx + dy * dy;
  // Clamping keeps the nearest point on the segment; a segment of no length measures to `a`
  // instead of dividing by zero. From (0,0) to (10,0), the point (13,4) gives t = 1.3, cut to 1,
  // and a distance of 5.
  double t = len > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

bool OnOutline(const rt::Shape& s, rt::Point p) {
  // A stroke thinner than one unit is tested as one unit wide, so that hairlines are not lost
  // between samples.
  const double pad = std::max(s.StrokeWidth, 1.0) / 2;
  const size_t n = s.Points.size();
  if (n < 2) return false;
  // A closed outline has one more segment, from the last point back to the first, which the modulo
  // below reaches.
  const size_t segs = s.Closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i)
    if (SegmentDistance(p, s.Points[i], s.Points[(i + 1) % n]) <= pad) return true;
  return false;
}

// One sample of the picture: its colour so far and how much of it is covered.
struct Sample {
  // The channels are already weighted by cover, so the ground must be added in proportion to what
  // is left, not blended again.
  double R = 0, G = 0, B = 0, Cover = 0;
  void Over(uint32_t rgb, double alpha) {
    if (alpha <= 0) return;
    alpha = std::min(alpha, 1.0);
    R = R * (1 - alpha) + ((rgb >> 16) & 0xff) * alpha;
    G = G * (1 - alpha) + ((rgb >> 8) & 0xff) * alpha;
    B = B * (1 - alpha) + (rgb & 0xff) * alpha;
    // Two layers of alpha 0.5 cover 0.5, then 0.75.
    Cover += alpha * (1 - Cover);
  }
};

// Paints the subtree's shapes at one point of the part's space, bottom first, as the
// drawing does: hidden nodes and development labels draw nothing; a text is a word, which
// the pictures' own rule leaves to the words in the art.
void Paint(const rt::Node& n, const rt::Transform& toPart, double alpha, rt::Point p, Sample& s) {
  if (!n.Visible) return;
  alpha *= std::clamp(n.Alpha, 0.0, 1.0);
  if (alpha <= 0) return;
  const rt::Point local = toPart.ApplyInverse(p);
  // The fill goes down before the stroke, and the node's own shapes before its children: `Over`
  // depends on this order.
  n.ForEachOwnShape([&](const rt::Shape& shape) {
    if (shape.Kind == rt::ShapeKind::Label || shape.Kind == rt::ShapeKind::Text) return;
    // Half the stroke lies outside the shape's box, so the quick rejection below has to allow for
    // it.
    const double pad = shape.Stroke.On ? shape.StrokeWidth / 2 : 0;
    const rt::Rect& b = shape.Box;
    if (local.X < b.X - pad || local.X > b.Right() + pad || local.Y < b.Y - pad ||
        local.Y > b.Bottom() + pad)
      return;
    if (shape.Closed && shape.Fill.On && shape.Points.size() >= 3 &&
        rt::PointInPolygon(shape.Points, local))
      s.Over(shape.Fill.Rgb, alpha * shape.Fill.Alpha);
    if (shape.Stroke.On && OnOutline(shape, local))
      s.Over(shape.Stroke.Rgb, alpha * shape.Stroke.Alpha);
  });
  for (int i = 0; i < n.NumChildren(); ++i) {
    const rt::Node* c = n.ChildAt(i);
    Paint(*c, toPart.Then(c->LocalTransform()), alpha, p, s);
  }
}

uint32_t Mixed(const Sample& s) {
  // White at half cover over a ground channel of 203 gives 127.5 + 101.5 = 229.
  const double keep = 1 - s.Cover;
  auto channel = [keep](double v, int shift) {
    const double bg = (kBackground >> shift) & 0xff;
    return static_cast<uint32_t>(std::lround(std::clamp(v + bg * keep, 0.0, 255.0))) << shift;
  };
  return channel(s.R, 16) | channel(s.G, 8) | channel(s.B, 0);
}

bool SameColour(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    // A single channel that differs by 40 is enough to tell two colours apart; 39 in all three is
    // not.
    if (std::abs(d) >= kSameColour) return false;
  }
  return true;
}

std::string Percent(double share) {
  return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

}  // namespace

rt::Rect BoxPicture::DrawnBounds() const {
  rt::BoundsBuilder b;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (Drawn[static_cast<size_t>(y * Width + x)]) {
        b.Add(x, y);
        // Adding the far corner too makes the bounds span whole pixels: drawn columns 3 to 7 are 5
        // wide, and a lone pixel is 1 by 1.
        b.Add(x + 1, y + 1);
      }
  if (b.Empty()) return {};
  return {b.MinX, b.MinY, b.MaxX - b.MinX, b.MaxY - b.MinY};
}

BoxPicture PictureInBox(eng::Engine& e, const eng::SceneItem& item) {
  BoxPicture pic;
  const eng::Inventario* inv = e.Inventory.get();
  const rt::Node* show = inv && !inv->ShowBoxMovies.empty() ? inv->ShowBoxMovies.front() : nullptr;
  // Here and when no copy is made, the picture stays 0 by 0, which the caller takes as nothing to
  // judge.
  if (!show) return pic;
  const rt::Rect area = show->GetBounds(show);
  // The box's part stands in a scratch node of its own, so that nothing of the game changes.
  rt::NodePtr part = e.Player.CreateContainer("mcCheckBox");
  rt::Node* copy = eng::MakeBoxCopy(e, item, "_check", *part, area);
  if (!copy) return pic;
  pic.Width = static_cast<int>(std::lround(area.Width));
  pic.Height = static_cast<int>(std::lround(area.Height));
  const size_t n = static_cast<size_t>(pic.Width) * static_cast<size_t>(pic.Height);
  pic.Colour.assign(n, kBackground);
  pic.Drawn.assign(n, false);
  // `Paint` expects the transform of the node it is given and adds only those of the children, so
  // the copy's own placement goes in here.
  const rt::Transform toPart = copy->LocalTransform();
  for (int y = 0; y < pic.Height; ++y)
    for (int x = 0; x < pic.Width; ++x) {
      Sample s;
      Paint(*copy, toPart, 1, {area.X + x + 0.5, area.Y + y + 0.5}, s);
      const size_t k = static_cast<size_t>(y * pic.Width + x);
      pic.Colour[k] = Mixed(s);
      // Fainter paint still tints `Colour` but does not count as drawn.
      pic.Drawn[k] = s.Cover >= 0.5;
    }
  part->RemoveChild(copy);
  return pic;
}

double DifferentShare(const BoxPicture& a, const BoxPicture& b) {
  // Pixels are matched by index, which means nothing between grids of different sizes.
  if (a.Width != b.Width || a.Height != b.Height) return 1;
  size_t drawn = 0, different = 0;
  for (size_t k = 0; k < a.Colour.size(); ++k) {
    // Ground that neither picture touches is left out; otherwise two small pictures would seem
    // alike through their empty surroundings.
    if (!a.Drawn[k] && !b.Drawn[k]) continue;
    ++drawn;
    // A pixel that only one picture draws differs, even if its colour is close to the ground. With
    // 100 pixels drawn by either and 8 differing, the share is 0.08, under the limit of 0.10.
    if (a.Drawn[k] != b.Drawn[k] || !SameColour(a.Colour[k], b.Colour[k])) ++different;
  }
  return drawn == 0 ? 0 : static_cast<double>(different) / static_cast<double>(drawn);
}

std::vector<RoomFinding> CheckInventoryPictures(eng::Engine& e) {
  std::vector<RoomFinding> out;
  auto find = [&out](const eng::SceneItem& item, std::string problem) {
    RoomFinding f;
    f.Room = item.Scene ? item.Scene->Name : std::string();
    f.Class = item.mc ? item.mc->ClassName() : std::string();
    f.Label = item.ID;
    f.Problem = std::move(problem);
    out.push_back(std::move(f));
  };
  struct Shown {
    const eng::SceneItem* Item;
    BoxPicture Picture;
  };
  std::vector<Shown> shown;
  std::set<std::string> seen;
  // Items are numbered from 1; the second bound guards against a count beyond the vector's size.
  for (int k = 1; k <= e.nItems && k < static_cast<int>(e.Items.size()); ++k) {
    const eng::SceneItem* item = e.Items[k];
    if (!item || !item->mc || !item->Scene) continue;
    // The ID is recorded last in the test below, so an item without the "Inventory" label does not
    // use up its ID for a later one that has it.
    const rt::Clip* clip = item->mc->AsClip();
    // An object declared by several rooms is one object, with one picture.
    if (!clip || !clip->HasLabel("Inventory") || !seen.insert(item->ID).second) continue;
    BoxPicture pic = PictureInBox(e, *item);
    if (pic.Width <= 0 || pic.Height <= 0) continue;
    const rt::Rect r = pic.DrawnBounds();
    // Either side falling short is enough: in a box of 60 x 40, a picture of 30 x 12 is reported
    // for its height.
    if (r.Width < kMinFillShare * pic.Width || r.Height < kMinFillShare * pic.Height)
      find(*item, "shows a picture of " + std::to_string(static_cast<int>(r.Width)) + " x " +
                      std::to_string(static_cast<int>(r.Height)) + " px in its box of " +
                      std::to_string(pic.Width) + " x " + std::to_string(pic.Height) +
                      ": less than half the box, a part larger than its art enlarges it");
    // Comparing only with earlier pictures judges each pair once and names the later object. A
    // picture too small for its box is still compared.
    for (const Shown& other : shown)
      if (double d = DifferentShare(pic, other.Picture); d < kMinDifferentShare)
        find(*item, "shows the same picture as " + other.Item->ID + " (they differ in " +
                        Percent(d) + " of what they draw)");
    // Must come after the loop: the move empties `pic`, and an entry added sooner would be
    // compared with itself.
    shown.push_back({item, std::move(pic)});
  }
  return out;
}

}  // namespace check
