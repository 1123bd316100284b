// Proximity scaling: a character clip grows towards the front of a room and shrinks
// towards its back, between the room's two depth lines or along an item's ladder of
// mirror clips authored at the scales it should have at their heights.
#pragma once

#include <string_view>

namespace rt {
class Node;
}

namespace eng {

struct Engine;
struct SceneItem;

// Scales a character clip by its y (without a clip, the current scene's current character).
// Beyond the far line the clip stays as it is, or with `clampOutside` takes the band's
// extreme scale. Nothing while scaling is off, for a clip that is no walking character's or
// one whose character has its scaling off.
void ProcessProximity(Engine& e, rt::Node* clip = nullptr, bool clampOutside = false);

// Registers the item's mirror clips: children of the room clip named in the ";" list, front
// first, each a "mcProximity..." clip; they are hidden and stopped on frame 1. A missing or
// misnamed one is an authoring error that stops the engine.
void SetProximityMovies(Engine& e, SceneItem& item, std::string_view names);

}  // namespace eng
