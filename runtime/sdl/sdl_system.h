// The application services of the window build.
#pragma once

#include <string>

#include "runtime/services.h"

namespace rt {

class SdlSystem : public System {
 public:
  // Also keeps the screen saver away while the game asks to stay awake.
  void KeepAwake(bool on) override;
  void ShowPointer(bool shown) override;

 protected:
  // The URL has already been checked by System::OpenUrl; SDL hands it to the desktop's
  // opener directly, never through a shell.
  bool LaunchBrowser(const std::string& url) override;
};

}  // namespace rt
