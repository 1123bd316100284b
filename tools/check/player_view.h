// The rules of what the player sees and taps, over every room after a full load of the game:
// test and design-time tooling, not part of the game. Each finding names the room, the clip
// class and the object's ID (or the marker's path in its room).
//
//   - an exit or an object that can be tapped lies clear of the inventory boxes, the page
//     buttons and the settings button (the walkable ground is no such object);
//   - every object that can be tapped, exits included, has a touch area `mcGraphTouch` that
//     covers its whole art and is at least kMinTouchSize stage pixels each way, and the
//     shape it is hit on has no hole: every row and every column of it is one run (a
//     character is hit on its own figure, and is held to the first rule only);
//   - a marker (kMarkerClasses, or a clip named as guides, targets, bases, drop areas, front
//     blocks, zones and touch areas are) is never drawn: hidden, fully transparent, or with
//     nothing that shows;
//   - every object the player can carry (its clip has the frame "Inventory") has a drop area
//     `mcDrag` on that frame, with an area, so that its box takes drops and names it;
//   - the interface's own buttons (kInterfaceButtons), which stand over every room and
//     screen, lie clear of each other, of the inventory's boxes and page buttons, of the
//     dialogue window, of the buttons of the root's screens (kInterfaceScreens), and in every
//     room of its life bars ("mcLifeBar...") and of the borders of its framed panels (a
//     stroked rectangle of the room's own art that does not fill the stage).
#pragma once

#include <string_view>
#include <vector>

#include "tools/check/room_check.h"

namespace eng {
struct Engine;
}

namespace check {

// A fingertip on a phone covers about this many stage pixels.
inline constexpr double kMinTouchSize = 40;

// The marker classes: their clips only mark places or take taps, and never show.
inline constexpr std::string_view kMarkerClasses[] = {
    "mcGuia_203", "mcTarget_606", "mcGraphTouch_263", "mcGraphTouchRectangle_256"};

// The root's buttons that stand over play, and the root's screens they must leave clear.
inline constexpr std::string_view kInterfaceButtons[] = {"mcSetupGame", "mcSkipIntroText"};
inline constexpr std::string_view kInterfaceScreens[] = {
    "mcDialogWindow", "mcPerdiste", "mcIngresoCodigo", "mcScreen", "mcFacebookShare"};

// Whether a clip of this instance name is a marker by its name.
bool IsMarkerName(std::string_view name);

std::vector<RoomFinding> CheckPlayerView(eng::Engine& e);

}  // namespace check
