// The runtime without a window: a virtual clock that moves 1000 / frame rate ms per frame
// (no sleeping), fakes that record what they were asked, storage in a folder of its own,
// and offscreen screenshots and offscreen drawing by the window's own drawing code.
#pragma once

#include <memory>
#include <string>

#include "runtime/player.h"

namespace rt {

class TtfFont;
class CanvasPainter;

class HeadlessHost {
 public:
  struct Options {
    std::string StorageFolder;  // empty: a fresh temporary folder, removed afterwards
    std::string FontFile;       // empty: the bundled font
  };
  HeadlessHost();
  explicit HeadlessHost(Options opts);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  Player& GetPlayer() { return *player_; }
  ManualClock& GetClock() { return clock_; }
  FakeMixer& GetMixer() { return *mixer_; }
  FileStorage& GetStorage() { return *storage_; }
  System& GetSystem() { return system_; }

  // The app started again on the same device: a fresh player, mixer and app object over
  // the same clock and storage. Whatever referred to the old player must be gone first.
  void Relaunch();

  // One display frame on the virtual clock.
  void Frame();
  void Frames(int n);
  // Draws the current state to a PNG file; false when it could not be written. With labels
  // on, the art's development labels are drawn too.
  bool Screenshot(const std::string& path);
  void SetLabels(bool on) { labels_ = on; }
  bool Exited() const { return system_.ExitRequested(); }

 private:
  ManualClock clock_;
  System system_;
  std::unique_ptr<FakeMixer> mixer_;
  std::unique_ptr<FileStorage> storage_;
  std::unique_ptr<TtfFont> font_;
  std::unique_ptr<CanvasPainter> painter_;
  std::unique_ptr<Player> player_;
  std::string tempFolder_;
  bool labels_ = false;
  void MakePlayer();
};

}  // namespace rt
