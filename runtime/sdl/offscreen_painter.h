// The backends' offscreen drawing: a subtree drawn by the window's own renderer into a
// canvas of its own.
#pragma once

#include "runtime/offscreen.h"

namespace rt {

class TtfFont;

class CanvasPainter : public OffscreenPainter {
 public:
  explicit CanvasPainter(TtfFont& font) : font_(font) {}
  std::vector<uint32_t> Draw(const Node& node, const Transform& toPicture, int width,
                             int height) override;

 private:
  TtfFont& font_;
};

}  // namespace rt
