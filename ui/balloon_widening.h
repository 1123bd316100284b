// Widening a balloon's text towards the balloon's shape: its field grows a pixel at a time
// until its width is at least a ratio times its height, or until it keeps its width (a
// field without word wrap keeps its text's width).
#pragma once

#include <string_view>

namespace rt {
class Font;
class TextField;
}  // namespace rt

namespace eng {

// The widening as stated, on the field itself: one pixel and one layout at a time.
void WidenByPixels(rt::TextField& field, double ratio);

// The width the one-pixel widening of a word-wrapped field that sizes itself ends at, from
// the width `start`, for that text in that size, found with a few layouts.
double WidenedWidth(rt::Font& font, std::string_view text, double size, bool bold, bool multiline,
                    double start, double ratio);

}  // namespace eng
