// The hand-over of a click or a drop to its flow: the locks of the moment, the cut of the
// player's walk by pointer when a new click may interrupt it, the drop permission, and the
// start of the target's flow.
#pragma once

namespace eng {

struct Engine;
struct Friend;
struct SceneItem;

// Passes a click (the scene's mouse item on an object or on the ground) or a drop (the
// dragged object on a target) on to the target's flow; 0.
int ProcessRelease(Engine& e, SceneItem* source, SceneItem* target, Friend* flow, bool isClick);
// Whether a drop on the target is allowed by the drag locks of the moment.
bool CanDropOn(Engine& e, const SceneItem& target);
// Stops the player's walk by pointer when that is allowed (with `checkWalkable`, only for a
// walkable release point); 1 when no main flow runs afterwards, else 0.
int CancelCurrentMouseWalkIfPossible(Engine& e, bool checkWalkable);

}  // namespace eng
