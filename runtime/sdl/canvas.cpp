/*
 * Holds the picture in one row-major vector and guards single-pixel access against coordinates
 * outside it.
 */
#include "runtime/sdl/canvas.h"

#include <algorithm>

namespace rt {

// The buffer is sized from the clamped width_ and height_, which are declared, and so initialised,
// before pixels_.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, 0xFF000000u) {}

void Canvas::Clear(uint32_t rgb) {
  std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u | (rgb & 0xFFFFFF));
}

uint32_t Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = argb;
}

}  // namespace rt
