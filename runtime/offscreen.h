// Drawing a subtree into a picture of its own, for code that needs the pixels a clip really
// covers. The backends draw with the window's own drawing code; a player without a backend
// has no painter.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/geometry.h"

namespace rt {

class Node;

class OffscreenPainter {
 public:
  virtual ~OffscreenPainter() = default;
  // `node` and what it holds, drawn through `toPicture` (the node's space to picture
  // pixels) over an opaque white picture of width x height: 0xRRGGBB per pixel, row-major.
  // The node itself is drawn whatever its own visibility and alpha say; what it holds
  // follows its own. Empty for a size below one pixel.
  virtual std::vector<uint32_t> Draw(const Node& node, const Transform& toPicture, int width,
                                     int height) = 0;
};

}  // namespace rt
