#include "tools/check/player_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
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

bool IsMarkerName(std::string_view name) {
  for (std::string_view exact : {"mcTarget", "mcBase", "mcYBase", "mcDrag", "mcGraphTouch",
                                 "mcPanel", "mcSincro", "mcRoll", "mcBlock"})
    if (name == exact) return true;
  return name.starts_with("mcGuia") || name.starts_with("mcFront") || name.starts_with("mcAux");
}

namespace {

using eng::SceneItem;

// Less than this alpha rounds to nothing on the screen.
bool Shows(double alpha) {
  return alpha * 255 >= 0.5;
}

bool IsMarker(const rt::Node& n) {
  const std::string cls = n.ClassName();
  for (std::string_view marker : kMarkerClasses)
    if (cls == marker) return true;
  return IsMarkerName(n.Name);
}

// Whether anything of the subtree would show at the alpha it is drawn with.
bool DrawsSomething(const rt::Node& n, double alpha) {
  if (!n.Visible) return false;
  alpha *= std::clamp(n.Alpha, 0.0, 1.0);
  if (!Shows(alpha)) return false;
  bool drawn = false;
  n.ForEachOwnShape([&](const rt::Shape& s) {
    if (s.Kind == rt::ShapeKind::Label) return;
    if (s.Kind == rt::ShapeKind::Text)
      drawn = drawn || (!s.Text.empty() && Shows(alpha * (s.Fill.On ? s.Fill.Alpha : 1)));
    else
      drawn = drawn || (s.Fill.On && s.Closed && Shows(alpha * s.Fill.Alpha)) ||
              (s.Stroke.On && Shows(alpha * s.Stroke.Alpha));
  });
  if (drawn) return true;
  if (const rt::TextField* t = n.AsText(); t && !t->Text().empty()) return true;
  for (int i = 0; i < n.NumChildren(); ++i)
    if (DrawsSomething(*n.ChildAt(i), alpha)) return true;
  return false;
}

// A tap at the stage point reaches the shapes of the subtree that are not hidden, whatever
// their alpha: what the runtime's picking sees.
bool VisibleHit(const rt::Node& n, const rt::Transform& toStage, rt::Point p) {
  if (!n.Visible) return false;
  if (n.OwnShapesHit(toStage.ApplyInverse(p))) return true;
  for (int i = n.NumChildren() - 1; i >= 0; --i) {
    const rt::Node* c = n.ChildAt(i);
    if (VisibleHit(*c, toStage.Then(c->LocalTransform()), p)) return true;
  }
  return false;
}

const rt::Rect kStage{0, 0, rt::Player::kStageWidth, rt::Player::kStageHeight};

// The part of a rectangle on the stage; the whole rectangle when none of it is (a clip
// waiting off the stage is measured as it will be brought in).
rt::Rect OnStage(const rt::Rect& r) {
  if (!r.Intersects(kStage)) return r;
  const double x0 = std::max(r.X, 0.0), y0 = std::max(r.Y, 0.0);
  const double x1 = std::min(r.Right(), kStage.Right()), y1 = std::min(r.Bottom(), kStage.Bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

// A rectangle of the room's space where the room shows it: the room clip is placed where it
// was authored whenever it is the current room, and parked out of sight otherwise.
rt::Rect Shown(const eng::GameScene& room, const rt::Rect& r) {
  return {room.InitialX + r.X * room.InitialXScale, room.InitialY + r.Y * room.InitialYScale,
          r.Width * room.InitialXScale, r.Height * room.InitialYScale};
}

// A node's bounds on the stage as its room shows it.
rt::Rect ShownBounds(const eng::GameScene& room, const rt::Node& n) {
  return Shown(room, n.GetBounds(room.Movie));
}

// The first hole of the hit shape in its stage bounds: a sampled row or column whose hits
// are not one run, named by its place in the node's own space. "" when there is none.
std::string HoleIn(const rt::Node& hit, const rt::Rect& bounds) {
  const rt::Transform toStage = hit.ToStage();
  const double step = std::max(2.0, std::min(bounds.Width, bounds.Height) / 40);
  const int cols = std::max(1, static_cast<int>(bounds.Width / step));
  const int rows = std::max(1, static_cast<int>(bounds.Height / step));
  std::vector<std::vector<bool>> in(static_cast<size_t>(rows), std::vector<bool>(cols));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      in[r][c] = VisibleHit(hit, toStage,
                            {bounds.X + (c + 0.5) * bounds.Width / cols,
                             bounds.Y + (r + 0.5) * bounds.Height / rows});
  auto runs = [](auto at, int n) {
    int count = 0;
    for (int k = 0; k < n; ++k)
      if (at(k) && (k == 0 || !at(k - 1))) ++count;
    return count;
  };
  auto local = [&](double x, double y) { return toStage.ApplyInverse(rt::Point{x, y}); };
  for (int r = 0; r < rows; ++r)
    if (runs([&](int c) { return in[r][c]; }, cols) > 1)
      return "a gap across its row at y " +
             Whole(local(bounds.X, bounds.Y + (r + 0.5) * bounds.Height / rows).Y);
  for (int c = 0; c < cols; ++c)
    if (runs([&](int r) { return in[r][c]; }, rows) > 1)
      return "a gap down its column at x " +
             Whole(local(bounds.X + (c + 0.5) * bounds.Width / cols, bounds.Y).X);
  return "";
}

class Viewer {
 public:
  explicit Viewer(eng::Engine& e) : e_(e) {}

  std::vector<RoomFinding> Run() {
    CollectCovers();
    CheckInterface();
    for (int k = 1; k <= e_.nItems && k < static_cast<int>(e_.Items.size()); ++k) {
      SceneItem* item = e_.Items[k];
      if (!item || !item->mc || !item->Scene) continue;
      if (item->MouseFriend && item->Tipo != "T") CheckTappable(*item);
      if (rt::Clip* clip = item->mc->AsClip(); clip && clip->HasLabel("Inventory"))
        CheckCarryable(*item);
    }
    for (int k = 1; k <= e_.nScenes && k < static_cast<int>(e_.Scenes.size()); ++k)
      if (eng::GameScene* room = e_.Scenes[k]; room && room->Movie)
        for (int i = 0; i < room->Movie->NumChildren(); ++i)
          CheckMarkers(*room, *room->Movie->ChildAt(i), room->Movie->ChildAt(i)->Name);
    return std::move(out_);
  }

 private:
  struct Cover {
    std::string Name;
    rt::Rect Area;
  };

  void Find(const eng::GameScene* room, const rt::Node* clip, std::string label,
            std::string problem) {
    RoomFinding f;
    f.Room = room ? room->Name : std::string();
    f.Class = clip ? clip->ClassName() : std::string();
    f.Label = std::move(label);
    f.Problem = std::move(problem);
    out_.push_back(std::move(f));
  }

  // What the interface lays over the rooms: the boxes' hit areas, the page buttons and the
  // settings button.
  void CollectCovers() {
    if (eng::Inventario* inv = e_.Inventory.get()) {
      for (const eng::Inventario::Box& box : inv->Boxes)
        if (box.Fondo) covers_.push_back({box.Clip->Name, box.Fondo->GetBounds(nullptr)});
      for (rt::Node* button : {inv->PrevPageButton, inv->NextPageButton})
        if (button) covers_.push_back({button->Name, button->GetBounds(nullptr)});
    }
    if (rt::Node* settings = e_.RootChild("mcSetupGame"))
      covers_.push_back({settings->Name, settings->GetBounds(nullptr)});
  }

  // A part of a screen or a room that an interface button may not stand on.
  struct Part {
    const eng::GameScene* Room;  // nullptr: a part of the root's screens
    Cover Where;
  };

  // The buttons of a screen: its button clips and the children named as buttons are.
  static void CollectButtons(const rt::Node& n, const std::string& path, std::vector<Part>& out) {
    for (int i = 0; i < n.NumChildren(); ++i) {
      const rt::Node& c = *n.ChildAt(i);
      if (c.Kind() == rt::NodeKind::Button || c.Name.starts_with("btn")) {
        out.push_back({nullptr, {path + "." + c.Name, c.GetBounds(nullptr)}});
        continue;
      }
      CollectButtons(c, path + "." + c.Name, out);
    }
  }

  // A room's framed panel: a stroked rectangle of its own art that leaves some of the stage
  // outside; its border is what a button must not cover.
  static bool FramesAPanel(const rt::Shape& s) {
    return (s.Kind == rt::ShapeKind::Rect || s.Kind == rt::ShapeKind::RoundRect) && s.Stroke.On;
  }

  void CheckInterface() {
    std::vector<Cover> buttons;
    for (std::string_view name : kInterfaceButtons)
      if (rt::Node* b = e_.RootChild(name)) buttons.push_back({b->Name, b->GetBounds(nullptr)});
    std::vector<Part> parts;
    for (const Cover& c : covers_)
      if (std::none_of(buttons.begin(), buttons.end(),
                       [&](const Cover& b) { return b.Name == c.Name; }))
        parts.push_back({nullptr, c});
    for (std::string_view name : kInterfaceScreens)
      if (rt::Node* screen = e_.RootChild(name)) {
        if (name == "mcDialogWindow")
          parts.push_back({nullptr, {screen->Name, screen->GetBounds(nullptr)}});
        else
          CollectButtons(*screen, screen->Name, parts);
      }
    for (int k = 1; k <= e_.nScenes && k < static_cast<int>(e_.Scenes.size()); ++k) {
      eng::GameScene* room = e_.Scenes[k];
      if (!room || !room->Movie) continue;
      for (int i = 0; i < room->Movie->NumChildren(); ++i)
        if (const rt::Node& c = *room->Movie->ChildAt(i); c.Name.starts_with("mcLifeBar"))
          parts.push_back({room, {c.Name, ShownBounds(*room, c)}});
      room->Movie->ForEachOwnShape([&](const rt::Shape& s) {
        if (!FramesAPanel(s)) return;
        const rt::Rect frame = Shown(*room, s.Box);
        if (frame.X <= 0 && frame.Y <= 0 && frame.Right() >= kStage.Right() &&
            frame.Bottom() >= kStage.Bottom())
          return;
        parts.push_back({room, {"its panel's frame", frame}});
      });
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      for (size_t j = i + 1; j < buttons.size(); ++j)
        if (buttons[i].Area.Intersects(buttons[j].Area))
          Find(nullptr, nullptr, buttons[i].Name,
               "stands at " + Box(buttons[i].Area) + ", over " + buttons[j].Name + " " +
                   Box(buttons[j].Area));
      for (const Part& part : parts)
        if (CoversBorder(buttons[i].Area, part))
          Find(part.Room, nullptr, buttons[i].Name,
               "stands at " + Box(buttons[i].Area) + ", over " + part.Where.Name + " " +
                   Box(part.Where.Area) + ": the interface hides it");
    }
  }

  // A frame is covered only where its border runs: a button wholly inside the panel is the
  // panel's own business.
  static bool CoversBorder(const rt::Rect& button, const Part& part) {
    const rt::Rect& a = part.Where.Area;
    if (!button.Intersects(a)) return false;
    if (part.Where.Name != "its panel's frame") return true;
    constexpr double kBorder = 4;
    return button.X < a.X + kBorder || button.Y < a.Y + kBorder ||
           button.Right() > a.Right() - kBorder || button.Bottom() > a.Bottom() - kBorder;
  }

  void CheckTappable(SceneItem& item) {
    rt::Node* graph = item.mc->ChildByName("mcGraph");
    rt::Node* hit = item.mc;
    if (!item.IsCharacter) {
      if (!graph) return;  // nothing takes its taps
      hit = item.mc->ChildByName("mcGraphTouch");
      if (!hit) {
        Find(item.Scene, item.mc, item.ID, "can be tapped but has no touch area mcGraphTouch");
        hit = graph;
      }
    }
    const eng::GameScene& room = *item.Scene;
    const rt::Rect area = ShownBounds(room, *hit);
    for (const Cover& c : covers_)
      if (area.Intersects(c.Area))
        Find(item.Scene, item.mc, item.ID,
             "is tapped at " + Box(area) + ", over " + c.Name + " " + Box(c.Area) +
                 ": a tap there presses the interface");
    // A character is tapped on its own figure, which its clip's art draws.
    if (item.IsCharacter) return;
    const rt::Rect shown = OnStage(area);
    if (shown.Width < kMinTouchSize || shown.Height < kMinTouchSize)
      Find(item.Scene, item.mc, item.ID,
           "is tapped on " + Box(shown) + ", less than a fingertip's " + Whole(kMinTouchSize) +
               " x " + Whole(kMinTouchSize));
    if (hit != graph) {
      const rt::Rect art = ShownBounds(room, *graph);
      constexpr double kSlack = 0.5;
      if (art.X < area.X - kSlack || art.Y < area.Y - kSlack ||
          art.Right() > area.Right() + kSlack || art.Bottom() > area.Bottom() + kSlack)
        Find(item.Scene, item.mc, item.ID,
             "has its art " + Box(art) + " outside its touch area " + Box(area));
    }
    if (std::string hole = HoleIn(*hit, hit->GetBounds(nullptr)); !hole.empty())
      Find(item.Scene, item.mc, item.ID, "is hit on a shape with a hole: " + hole);
  }

  void CheckCarryable(SceneItem& item) {
    std::shared_ptr<rt::Clip> copy = e_.Player.CreateClip(item.ExportMovieName);
    if (!copy) return;
    copy->GotoAndStop("Inventory");
    rt::Node* drag = copy->ChildByName("mcDrag");
    if (!drag)
      Find(item.Scene, item.mc, item.ID,
           "can be carried but has no drop area mcDrag on its frame Inventory: its box takes no "
           "drop and names nothing when it is selected");
    else if (rt::Rect r = drag->GetBounds(copy.get()); r.Width <= 0 || r.Height <= 0)
      Find(item.Scene, item.mc, item.ID, "has a drop area mcDrag with no area");
  }

  void CheckMarkers(const eng::GameScene& room, const rt::Node& n, const std::string& path) {
    if (IsMarker(n)) {
      // Drawn as the room would draw it: the room's own visibility is the room's business.
      double alpha = 1;
      bool hidden = false;
      for (const rt::Node* p = n.Parent(); p && p != room.Movie; p = p->Parent()) {
        hidden = hidden || !p->Visible;
        alpha *= std::clamp(p->Alpha, 0.0, 1.0);
      }
      if (!hidden && DrawsSomething(n, alpha))
        Find(&room, &n, path, "is a marker, drawn where the player sees it");
      return;
    }
    for (int i = 0; i < n.NumChildren(); ++i) {
      const rt::Node& c = *n.ChildAt(i);
      CheckMarkers(room, c, path + "." + c.Name);
    }
  }

  eng::Engine& e_;
  std::vector<Cover> covers_;
  std::vector<RoomFinding> out_;
};

}  // namespace

std::vector<RoomFinding> CheckPlayerView(eng::Engine& e) {
  return Viewer(e).Run();
}

}  // namespace check
