// The loading information of the app's content: the bytes that have arrived, their total
// and a completion event. The game's content is local, so it is complete from the start:
// the total is known and equals what has arrived, and the completion event reaches the
// listeners of the first frame. Tests and benchmarks can make it arrive over frames
// instead, with or without a total.
#pragma once

#include <functional>
#include <map>

namespace rt {

class Player;

class LoadingInfo {
 public:
  explicit LoadingInfo(Player& player);

  double BytesLoaded() const { return loaded_; }
  // 0 when the size is not reported.
  double BytesTotal() const { return total_; }
  bool Complete() const { return complete_; }

  // Heard once, on a later frame, when the content has arrived; like any event, a listener
  // added after that never hears it.
  int AddCompleteListener(std::function<void()> fn);
  void RemoveCompleteListener(int id);

  // The content starts to arrive again from nothing: `total` bytes, or 0 when its size is
  // not reported.
  void Begin(double total);
  void SetLoaded(double bytes);
  // Everything has arrived: the listeners hear it on the next frame.
  void Finish();

 private:
  void Announce();

  Player& player_;
  double loaded_ = 1, total_ = 1;
  bool complete_ = true;
  int nextId_ = 1;
  std::map<int, std::function<void()>> listeners_;
};

}  // namespace rt
