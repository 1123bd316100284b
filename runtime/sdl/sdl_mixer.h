// Sound on SDL_mixer's channels. One per process: SDL_mixer's device and channels are
// shared by everything in it. The library is loaded when the device is opened, so a process
// that plays without sound (headless) never loads it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/sound.h"

namespace rt {

class SdlMixer : public Mixer {
 public:
  using LogFn = std::function<void(std::string_view)>;
  static constexpr int kChannels = 32;
  // The sound library's file as the system's loader finds it (its run-time name).
  static constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

  // Loads the sound library and opens the audio device. When either cannot, the failure is
  // logged and every Start is refused, so the game runs on in silence.
  explicit SdlMixer(Clock& clock, LogFn log = {}, const std::string& library = kLibrary);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  bool Open() const;

  int ChannelCount() const override { return kChannels; }
  bool Start(int channel, const SoundAsset& asset, int plays, double startMs,
             double volume) override;
  void Halt(int channel) override;
  bool Busy(int channel) override;
  void SetVolume(int channel, double volume) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::unique_ptr<Mixer> MakeSdlMixer(Clock& clock, SdlMixer::LogFn log = {});

}  // namespace rt
