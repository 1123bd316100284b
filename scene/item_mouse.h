// Item mouse handling: the handlers that a room's item clips take.
#pragma once

namespace eng {

struct Engine;
struct SceneItem;

// Attaches the item's mouse handlers (forced: even when they look attached).
void EnableEvents(Engine& e, SceneItem& item, bool force);
// Detaches them.
void DisableEvents(Engine& e, SceneItem& item);

}  // namespace eng
