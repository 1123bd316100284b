#include "scene/walking.h"

namespace eng {

// Walking comes with the scene model; until then no character walks.
void ProcessWalking(Engine&) {}

}  // namespace eng
