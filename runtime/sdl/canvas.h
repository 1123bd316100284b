// A pixel buffer that the software renderer draws into: 0xAARRGGBB words, row-major.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

class Canvas {
 public:
  Canvas() = default;
  // Opaque black; negative sizes count as zero.
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Fills every pixel with the colour (0xRRGGBB), fully opaque.
  void Clear(uint32_t rgb);
  // 0xAARRGGBB; 0 outside the canvas.
  uint32_t Pixel(int x, int y) const;
  // The colour part only (0xRRGGBB).
  uint32_t Rgb(int x, int y) const { return Pixel(x, y) & 0xFFFFFF; }
  void SetPixel(int x, int y, uint32_t argb);

  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace rt
