// The software renderer: draws a player's stage into a canvas, the same pixels on every
// run and in both builds.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/geometry.h"

namespace rt {

class Player;
class TtfFont;
class Canvas;

constexpr uint32_t kStageColor = 0xFFFFFF;      // behind everything on the stage
constexpr uint32_t kLetterboxColor = 0x000000;  // canvas outside the stage

// Stage coordinates to canvas pixels: the 800x480 stage scaled to fit the canvas with
// its aspect kept, centred.
Transform StageToCanvas(int canvasWidth, int canvasHeight);

// The pixel size a line of text is drawn at on a canvas `scale` times the stage: the size
// times the scale, or less where the hinted glyphs at that size would run wider than the
// line is laid out (its width at `size`, scaled), so that no field cuts off a line that fits
// it on the stage.
int LinePixelSize(TtfFont& font, std::string_view text, double size, bool bold, double scale);

// Paints the whole canvas: the letterbox, the stage colour, then the display tree from
// the stage down (invisible nodes and mask nodes skipped, alpha multiplied down the tree,
// each node's own shapes, then a text field's lines, then its children in order), and
// the advert placeholder over it all while an advert is showing. Development labels are
// drawn only with `labels`.
void DrawStage(Player& player, TtfFont& font, Canvas& canvas, bool labels = false);

// One node and its subtree on a white canvas, through `toCanvas` (the node's space to
// canvas pixels): the node itself whatever its own visibility and alpha, the rest as on the
// stage.
class Node;
void DrawNodeOffscreen(TtfFont& font, const Node& node, const Transform& toCanvas, Canvas& canvas);

// A full-stage placeholder for an interstitial advert: a dark panel with "Advert" and
// "tap to close".
void DrawAdvertPlaceholder(TtfFont& font, Canvas& canvas);

}  // namespace rt
