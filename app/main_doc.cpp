#include "app/main_doc.h"

namespace app {

void Main::EnterStage() {
  IsMobileApp = true;
  InitialFrameRate = Player.FrameRate();
  Player.SetFrameRate(250);
}

}  // namespace app
