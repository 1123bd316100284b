#include "runtime/loading.h"

#include <algorithm>
#include <vector>

#include "runtime/player.h"

namespace rt {

LoadingInfo::LoadingInfo(Player& player) : player_(player) {
  Announce();
}

int LoadingInfo::AddCompleteListener(std::function<void()> fn) {
  const int id = nextId_++;
  listeners_[id] = std::move(fn);
  return id;
}

void LoadingInfo::RemoveCompleteListener(int id) {
  listeners_.erase(id);
}

void LoadingInfo::Begin(double total) {
  loaded_ = 0;
  total_ = std::max(0.0, total);
  complete_ = false;
}

void LoadingInfo::SetLoaded(double bytes) {
  if (complete_) return;
  loaded_ = total_ > 0 ? std::clamp(bytes, 0.0, total_) : std::max(0.0, bytes);
}

void LoadingInfo::Finish() {
  if (complete_) return;
  if (total_ > 0) loaded_ = total_;
  complete_ = true;
  Announce();
}

// Delivered on the game thread at the start of the next frame, to the listeners of then.
void LoadingInfo::Announce() {
  player_.Post([this] {
    if (!complete_) return;  // begun again since
    std::map<int, std::function<void()>> heard;
    heard.swap(listeners_);
    for (auto& [id, fn] : heard)
      if (fn) fn();
  });
}

}  // namespace rt
