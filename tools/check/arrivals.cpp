/*
 * Reports characters who would stand inside another figure when they arrive in a room. For each
 * arrival it works out where the entry clip would put the character, shifts a copy of his body box
 * there and compares it with the boxes of the visible figures in the destination room. No clip is
 * moved; the work is done on rectangles in the room's space. Findings keep the order in which they
 * are met, and a repeated text is reported once.
 */
#include "tools/check/arrivals.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/engine.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "runtime/node.h"
#include "scene/depth_sort.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace check {
namespace {

using eng::GameScene;
using eng::SceneItem;

// Spans from 0 to 10 and from 8 to 20 share 2, while a gap gives a negative number. Both axes must
// exceed the slack, so boxes that merely graze along one side do not count.
bool Overlap(const rt::Rect& a, const rt::Rect& b) {
  const double w = std::min(a.Right(), b.Right()) - std::max(a.X, b.X);
  const double h = std::min(a.Bottom(), b.Bottom()) - std::max(a.Y, b.Y);
  return w > kTouchSlack && h > kTouchSlack;
}

// What the arriving figure may not stand in, with its body box in the room's space.
struct InTheWay {
  const SceneItem* Item;
  // Worded to follow "stands in" in the finding's text.
  const char* What;
  rt::Rect Area;
};

// Items are counted from 1, and the walk is bounded by both nItems and the vector's size. The
// arriving character is left out, or he would collide with himself.
std::vector<InTheWay> FiguresOf(const GameScene& room, const SceneItem& arriving) {
  std::vector<InTheWay> out;
  for (int k = 1; k <= room.nItems && k < static_cast<int>(room.Items.size()); ++k) {
    const SceneItem* item = room.Items[k];
    if (!item || item == &arriving || !item->mc || !item->mc->Visible || item->Tipo == "T")
      continue;
    if (item->IsCharacter) {
      if (const rt::Node* block = eng::SortBlock(*item))
        out.push_back({item, "the character", block->GetBounds(room.Movie)});
      // A character without a sort block is dropped here too, instead of being measured by his
      // mcGraph.
      continue;
    }
    const rt::Node* graph = item->mc->ChildByName("mcGraph");
    if (!graph || !graph->Visible) continue;
    // Tested before mcBase, so an arrow that also has a base is still called an arrow. Items with
    // neither are ignored.
    if (item->ID.starts_with("FLECHA"))
      out.push_back({item, "the exit arrow", graph->GetBounds(room.Movie)});
    else if (item->mc->ChildByName("mcBase"))
      out.push_back({item, "the figure", graph->GetBounds(room.Movie)});
  }
  return out;
}

}  // namespace

std::vector<RoomFinding> CheckArrivals(eng::Engine& e) {
  std::vector<RoomFinding> out;
  std::set<std::string> seen;
  for (const Arrival& a : Arrivals(e)) {
    if (!a.Entry || !a.Character || !a.Character->mc || !a.To->Movie) continue;
    const rt::Node* body = eng::SortBlock(*a.Character);
    if (!body) continue;
    const rt::Node& clip = *a.Character->mc;
    // Where the change puts him: the middle of the entry clip, in whole pixels.
    const rt::Rect mark = a.Entry->GetBounds(a.To->Movie);
    // A mark at X 100 with width 25 has its middle at 112.5, which rounds to 113.
    const double x = std::round(mark.X + mark.Width / 2), y = std::round(mark.Y + mark.Height / 2);
    rt::Rect figure = body->GetBounds(a.To->Movie);
    // The box was measured where the clip stands now, so it moves by the clip's own offset: clip
    // at 50, body from 40 to 60 and target 113 give a shift of 63 and a body from 103 to 123.
    figure.X += x - clip.X;
    figure.Y += y - clip.Y;
    for (const InTheWay& other : FiguresOf(*a.To, *a.Character)) {
      if (!Overlap(figure, other.Area)) continue;
      RoomFinding f;
      f.Room = a.To->Name;
      f.Flow = a.Flow ? a.Flow->Name : std::string();
      f.Task = a.TheTask ? a.TheTask->ID : std::string();
      f.Class = clip.ClassName();
      f.Label = other.Item->ID;
      f.Problem = "arriving from " + (a.From ? a.From->Name : std::string("?")) + " at (" +
                  Whole(x) + "," + Whole(y) + "), " + clip.Name + " " + Box(figure) +
                  " stands in " + other.What + " " + other.Item->ID + " " + Box(other.Area);
      // The text is taken before the finding is moved into the result.
      if (seen.insert(f.Text()).second) out.push_back(std::move(f));
    }
  }
  return out;
}

}  // namespace check
