#include "ui/tips.h"

namespace eng {

// Tips come with the dialogue and inventory subsystem.
void Tips::UpdateTips(Engine&) {}

}  // namespace eng
