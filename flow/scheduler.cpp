#include "flow/scheduler.h"

namespace eng {

// The scheduler and the flow start come with the flows; until then no flow runs.
void ProcessFlows(Engine&) {}
void StartFlow(Engine&, Friend*, Task*, SceneItem*) {}

}  // namespace eng
