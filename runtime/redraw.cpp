#include "runtime/redraw.h"

#include <algorithm>
#include <bit>

#include "runtime/player.h"

namespace rt {

void RedrawCheck::Put(double v) {
  Put(std::bit_cast<uint64_t>(v));
}

// What the renderer reads of a node, in the order it draws. A mask's shapes are taken
// whatever their visibility and alpha, so its subtree is recorded whole.
void RedrawCheck::Record(const Node& n, double alpha, bool asMask) {
  Put(n.Serial());
  Put(n.X);
  Put(n.Y);
  Put(n.ScaleX);
  Put(n.ScaleY);
  Put(n.Alpha);
  Put(uint64_t{n.Visible});
  const double a = alpha * std::clamp(n.Alpha, 0.0, 1.0);
  if (!asMask && (!n.Visible || !(a > 0))) return;
  if (const Clip* c = n.AsClip()) Put(static_cast<uint64_t>(c->CurrentFrame()));
  Put(n.Draw().Revision());
  if (const TextField* t = n.AsText()) {
    Put(t->Revision());
    Put(uint64_t{t->Color});
    Put(t->Glow ? uint64_t{*t->Glow} | uint64_t{1} << 32 : 0);
  }
  // A mask's own masks play no part in what it covers.
  if (const Node* m = asMask ? nullptr : n.Mask()) {
    // Where the mask sits on the stage, though its own ancestors may not be drawn.
    const Transform t = m->ToStage();
    for (double v : {t.A, t.D, t.Tx, t.Ty}) Put(v);
    Record(*m, 1, true);
  }
  Put(static_cast<uint64_t>(n.NumChildren()));
  for (int i = 0; i < n.NumChildren(); ++i) Record(*n.ChildAt(i), a, asMask);
}

bool RedrawCheck::Changed(Player& player) {
  now_.clear();
  Put(uint64_t{player.Ads().Showing()});
  Record(player.Stage(), 1, false);
  const bool changed = first_ || now_ != last_;
  first_ = false;
  now_.swap(last_);
  return changed;
}

}  // namespace rt
