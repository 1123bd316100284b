/*
 * Assembles a player from a manual clock, a fake mixer, folder storage and an offscreen painter,
 * then steps it one frame at a time. The player holds plain pointers to these services, so they
 * must outlive it, and each teardown here drops the player first.
 */
#include "runtime/headless/headless.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "runtime/sdl/canvas.h"
#include "runtime/sdl/offscreen_painter.h"
#include "runtime/sdl/png.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"

namespace rt {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options opts) {
  std::string folder = opts.StorageFolder;
  if (folder.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "adventure-headless-XXXXXX").string();
    // mkdtemp fills in the X's within pattern itself; tempFolder_ is set only here, so a folder
    // given by the caller is never deleted.
    if (char* made = mkdtemp(pattern.data())) folder = tempFolder_ = made;
  }
  storage_ = std::make_unique<FileStorage>(folder);
  font_ = std::make_unique<TtfFont>(opts.FontFile.empty() ? FONT_FILE : opts.FontFile);
  painter_ = std::make_unique<CanvasPainter>(*font_);
  MakePlayer();
}

void HeadlessHost::MakePlayer() {
  mixer_ = std::make_unique<FakeMixer>(clock_);
  PlayerServices services;
  services.TheClock = &clock_;
  services.TheMixer = mixer_.get();
  services.TheStorage = storage_.get();
  services.TheSystem = &system_;
  services.TheFont = font_.get();
  services.ThePainter = painter_.get();
  player_ = std::make_unique<Player>(services);
}

void HeadlessHost::Relaunch() {
  // The same device's advertising: what every advert does carries over, not the queue.
  const AdOutcome adverts = player_->Ads().DefaultOutcome();
  // Must precede MakePlayer, which replaces the mixer the old player points to.
  player_.reset();
  System fresh;
  fresh.SetVersion(system_.Version());
  fresh.SetDeviceLanguage(system_.DeviceLanguage());
  system_ = fresh;
  MakePlayer();
  player_->Ads().SetDefaultOutcome(adverts);
}

HeadlessHost::~HeadlessHost() {
  player_.reset();
  if (!tempFolder_.empty()) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(tempFolder_, ec);
  }
}

void HeadlessHost::Frame() {
  // Time moves before the step: at 25 frames per second, Step sees a clock 40 ms later.
  clock_.Advance(1000.0 / player_->FrameRate());
  player_->Step();
}

void HeadlessHost::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

bool HeadlessHost::Screenshot(const std::string& path) {
  Canvas canvas(static_cast<int>(Player::kStageWidth), static_cast<int>(Player::kStageHeight));
  DrawStage(*player_, *font_, canvas, labels_);
  return WritePng(path, canvas);
}

}  // namespace rt
