/*
 * Draws a node's subtree into a temporary canvas and returns its pixels row by row.
 */
#include "runtime/sdl/offscreen_painter.h"

#include "runtime/sdl/canvas.h"
#include "runtime/sdl/renderer.h"

namespace rt {

std::vector<uint32_t> CanvasPainter::Draw(const Node& node, const Transform& toPicture, int width,
                                          int height) {
  if (width < 1 || height < 1) return {};
  Canvas canvas(width, height);
  DrawNodeOffscreen(font_, node, toPicture, canvas);
  std::vector<uint32_t> rgb(canvas.Pixels().size());
  // Alpha is dropped, so pixels the node leaves untouched come back as 0, like black ones.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = canvas.Pixels()[i] & 0xFFFFFF;
  return rgb;
}

}  // namespace rt
