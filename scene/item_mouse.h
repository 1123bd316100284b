// Item mouse handling: the handlers that an item's clip carries. Pointing at an item shows
// the hover caption of its click flow (or, while an object is dragged, of the flow for that
// object); a click hands the item's click flow to the release processing, after the input
// locks; a press on the walkable ground hands over the ground's flow, which walks there.
// In touch mode an item with a larger touch area "mcGraphTouch" takes the pointer there.
#pragma once

namespace rt {
struct Event;
}

namespace eng {

struct Engine;
struct SceneItem;

// Attaches the item's handlers (roll over, roll out, click, and in touch mode press):
// on the character clip, or on "mcGraphTouch" in touch mode, else on "mcGraph". Nothing
// when they are attached already, unless forced.
void EnableEvents(Engine& e, SceneItem& item, bool force = false);
// Detaches them and makes the clip deaf; the item is marked `EventsDisabled` in any case.
void DisableEvents(Engine& e, SceneItem& item, bool force = false);

// The handlers; the event's current target is the element that carries them.
void onRollOver(Engine& e, rt::Event& ev);
void onRollOut(Engine& e, rt::Event& ev);
void onRelease(Engine& e, rt::Event& ev);
void onPress(Engine& e, rt::Event& ev);
void onTerrainPress(Engine& e, SceneItem& terrain, rt::Event& ev);

// The ground's press handler, which its clip carries from the item's construction on.
void AttachTerrainPress(Engine& e, SceneItem& terrain);

}  // namespace eng
