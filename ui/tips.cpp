#include "ui/tips.h"

namespace eng {

// Tips come with the dialogue and inventory subsystem.
void Tips::UpdateTips(Engine&) {}
void Tips::AddTip(Engine&, std::string_view, std::string_view, std::string_view, std::string_view,
                  std::string_view) {}

}  // namespace eng
