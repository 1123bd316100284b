// The rules of the pictures in the inventory's boxes, over every object the player can carry
// (a clip with the frame "Inventory") after a full load of the game: test and design-time
// tooling, not part of the game. Each picture is the copy the box shows, made as the box
// makes it and sampled at the box's pixels; each finding names the object's room, clip
// class and ID.
//
//   - a picture fills at least half its box each way: what it draws reaches across half the
//     box's width and half its height (a hidden part that enlarges the copy's bounds, such
//     as a drop area larger than the art, shrinks the picture in the box);
//   - no two objects show the same picture: at the box's size, two objects' pictures differ
//     in at least kMinDifferentShare of what either draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "tools/check/room_check.h"

namespace eng {
struct Engine;
struct SceneItem;
}  // namespace eng

namespace check {

// Pictures that differ in less of what they draw look the same in a box.
inline constexpr double kMinDifferentShare = 0.10;
// A picture reaches at least this share of its box's width and of its height.
inline constexpr double kMinFillShare = 0.5;

// An object's picture as its box shows it: one colour per box pixel (0xRRGGBB, over the
// box's own colour), and the box pixels that the picture draws on.
struct BoxPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Colour;
  std::vector<bool> Drawn;
  // The bounds of the drawn pixels; empty when nothing is drawn.
  rt::Rect DrawnBounds() const;
};

// The picture of a held object in a box of the bar (the first box's shown part).
BoxPicture PictureInBox(eng::Engine& e, const eng::SceneItem& item);

// The share of the pixels that either picture draws on where the two differ in colour.
double DifferentShare(const BoxPicture& a, const BoxPicture& b);

std::vector<RoomFinding> CheckInventoryPictures(eng::Engine& e);

}  // namespace check
