// The balloon clip class "mcPopUp_1412" that both balloons are instances of: a text field
// "txtPopUp", two hidden reference rectangles "mcBarFondo" and "mcBarFondo2" sized to the
// text, and two drawing surfaces under the text, "mc_globe_mcx" for a rounded body and
// "mc_globe_mcx2" for a square one. Its operations are registered by class name, so every
// instance answers them (a restored balloon is styled through `SetPopUpStyle` too).
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {
class Node;
}

namespace eng {

struct Engine;

inline constexpr const char* kBalloonClass = "mcPopUp_1412";

// Registers `SetPopUpStyle` (kind, rounded, shadow, extra), `DrawBalloon` (kind, rounded,
// extra), `DrawBalloonShape` (target, reference, rounded, line colour, fill, extra) and
// `DrawRoundRect` (target, width, height, radius, thickness, line colour, line alpha, fill,
// fill alpha, extra) on the class. The extra argument is carried and not read.
void InstallBalloonClass(Engine& e);

// Outline style (`shadow`): white text in a black glow and both surfaces cleared; balloon
// style: black text on a body filled 0xFFFFCC for kind "A", else white.
void SetPopUpStyle(Engine& e, rt::Node& balloon, std::string_view kind, bool rounded, bool shadow);
// The body on the rounded or the square surface, around "mcBarFondo2".
void DrawBalloon(Engine& e, rt::Node& balloon, std::string_view kind, bool rounded);
// The body's size and place from the reference: rounded with radius 20 and a margin of 2,
// square on the reference's size.
void DrawBalloonShape(Engine& e, rt::Node& target, const rt::Node& reference, bool rounded,
                      uint32_t lineColour, uint32_t fill);
// Clears both surfaces of the target's balloon, then draws a filled, outlined rectangle
// whose corners are quadratic curves of the radius.
void DrawRoundRect(Engine& e, rt::Node& target, double width, double height, double radius,
                   double thickness, uint32_t lineColour, double lineAlpha, uint32_t fill,
                   double fillAlpha);

}  // namespace eng
