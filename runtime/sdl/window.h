// The window build's main loop: draws the stage, paces the frames and feeds SDL input
// to the player.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

class Player;
class TtfFont;

struct WindowOptions {
  std::string Title = "Adventure";
  double Scale = 1;  // initial window size in stage sizes; the window stays resizable
};

// Runs until the game asks to exit (a closed window posts Exiting first) and returns
// the exit code; 1 when no window could be opened.
int RunWindow(Player& player, TtfFont& font, const WindowOptions& opts);

// The engine's key code for an SDL keycode; 0 for keys the game does not see.
int EngineKeyCode(int32_t sdlKeycode);
// Backspace and the phone's back key stand for the device back key.
bool IsBackKey(int32_t sdlKeycode, int sdlScancode);

}  // namespace rt
