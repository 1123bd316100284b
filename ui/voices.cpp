#include "ui/voices.h"

namespace eng {

// Lip-sync comes with the voices.
void Voice::Pause(Engine&) {}
void Voice::Restart(Engine&) {}
void Voice::CancelDialog(Engine&) {
  CurDialog = nullptr;
}

}  // namespace eng
