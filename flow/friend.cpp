#include "flow/friend.h"

namespace eng {

// The flows' wiring and task linking come with the flows; until then the start-up passes
// have nothing to wire.
void PrepareFriends(Engine&, SceneItem&) {}
void InitFriends(Engine&, SceneItem&) {}
int InitFriendTasks(Engine&, SceneItem&) {
  return 0;
}

}  // namespace eng
