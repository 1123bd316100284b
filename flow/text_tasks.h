// Talk, balloon, screen and menu tasks, and the operations that close balloons, hide
// screens and drive the skip-intro button.
#pragma once

#include <string_view>

namespace eng {

struct Engine;

// Hides the main balloon (or, with `freeFlow`, the free-flow one). A balloon that shows a
// panel is left alone unless the request comes from a panel too.
void HidePopUp(Engine& e, std::string_view source, bool freeFlow = false);
void HidePopUpNow(Engine& e, bool freeFlow = false);
// Hides the current full-screen clip.
void HideScreen(Engine& e);
void ShowSkipIntro(Engine& e);
void HideSkipIntro(Engine& e);

}  // namespace eng
