// The document object of the main timeline: what the engine reads of it (its `Document`
// part), the stage entry and the advert wrapper. The main timeline's frames and screens
// build on this.
#pragma once

#include <memory>

#include "engine/document.h"

namespace app {

class NativeAdsManager;

struct Main : eng::Document {
  explicit Main(rt::Player& player) : Document(player) {}

  // Stage entry, as far as the engine depends on it: the authored frame rate is kept as
  // `InitialFrameRate` and the stage runs at 250 frames per second until play begins.
  void EnterStage();

  // The advert wrapper (`AdsManager`); the engine reaches it through the document's hooks.
  std::shared_ptr<NativeAdsManager> AdsManager;
};

using eng::CallHook;

}  // namespace app
