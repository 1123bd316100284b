// The window build's main loop: draws the stage, paces the frames and feeds SDL input
// to the player.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rt {

class Player;
class TtfFont;
class Canvas;

struct WindowOptions {
  std::string Title = "Adventure";
  double Scale = 1;  // initial window size in stage sizes; the window stays resizable
  // After each frame drawn and presented, with what was drawn (tests look at it).
  std::function<void(const Canvas&)> OnDraw;
  bool Labels = false;  // draw the art's development labels
};

// Runs until the game asks to exit (a closed window posts Exiting first) and returns
// the exit code; 1 when no window could be opened. Frames run at the stage's rate; a
// frame is drawn and presented only when the stage looks different from the last one
// presented, and the last one is presented again when the window is exposed. The stage is
// drawn at the window's own pixel size (scaled with its aspect kept, letterboxed), so
// shapes and text stay sharp however large the window is; a resized window is drawn anew.
// The pointer takes the system hand over what a tap reaches and the arrow elsewhere.
int RunWindow(Player& player, TtfFont& font, const WindowOptions& opts);

// Starts SDL's video for a window on a display; false, with why, when there is none. The
// drivers that show nothing are taken only when SDL_VIDEODRIVER asks for one (the tests).
bool StartVideo(std::string& error);

// The engine's key code for an SDL keycode; 0 for keys the game does not see.
int EngineKeyCode(int32_t sdlKeycode);
// Backspace and the phone's back key stand for the device back key.
bool IsBackKey(int32_t sdlKeycode, int sdlScancode);

}  // namespace rt
