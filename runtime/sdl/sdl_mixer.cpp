#include "runtime/sdl/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/sdl/quiet_stderr.h"

namespace rt {
namespace {

void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 16-bit mono WAV in memory; SDL_mixer converts it to the device's format on load.
std::string MakeWav(const int16_t* samples, size_t count, int rate) {
  uint32_t dataBytes = static_cast<uint32_t>(count * 2);
  std::string w;
  w.reserve(44 + dataBytes);
  w += "RIFF";
  PutLe(w, 36 + dataBytes, 4);
  w += "WAVEfmt ";
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);  // PCM
  PutLe(w, 1, 2);  // mono
  PutLe(w, static_cast<uint32_t>(rate), 4);
  PutLe(w, static_cast<uint32_t>(rate) * 2, 4);
  PutLe(w, 2, 2);
  PutLe(w, 16, 2);
  w += "data";
  PutLe(w, dataBytes, 4);
  for (size_t i = 0; i < count; ++i) PutLe(w, static_cast<uint16_t>(samples[i]), 2);
  return w;
}

}  // namespace

// The sound library's calls, found in the library once it is loaded. A process that never
// opens a sound device (a headless one) never loads the library nor the many codec and
// sound-server libraries it brings along.
struct MixerCalls {
  void* library = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;

  // False with the reason when the library or one of its calls is missing.
  bool Load(const std::string& name, std::string& error) {
    // Once loaded, the library stays for the rest of the process: it and the libraries it
    // brings keep state of their own that outlives a device closed.
    library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
      const char* why = dlerror();
      error = why ? why : name;
      return false;
    }
    bool all = true;
    auto find = [&](auto& call, const char* symbol) {
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, symbol));
      if (!call && all) error = std::string(name) + " has no " + symbol;
      all = all && call;
    };
    find(OpenAudio, "Mix_OpenAudio");
    find(CloseAudio, "Mix_CloseAudio");
    find(AllocateChannels, "Mix_AllocateChannels");
    find(LoadWAV_RW, "Mix_LoadWAV_RW");
    find(FreeChunk, "Mix_FreeChunk");
    find(PlayChannelTimed, "Mix_PlayChannelTimed");
    find(HaltChannel, "Mix_HaltChannel");
    find(Playing, "Mix_Playing");
    find(Volume, "Mix_Volume");
    if (!all) Unload();
    return all;
  }

  void Unload() {
    if (library) dlclose(library);
    *this = MixerCalls();
  }
};

struct SdlMixer::Impl {
  LogFn log;
  MixerCalls mix;
  bool audio = false, open = false;
  std::vector<Mix_Chunk*> chunks = std::vector<Mix_Chunk*>(kChannels, nullptr);

  void Log(const std::string& msg) {
    if (log)
      log(msg);
    else
      std::fprintf(stderr, "%s\n", msg.c_str());
  }

  void Free(int channel) {
    if (!chunks[channel]) return;
    mix.HaltChannel(channel);
    mix.FreeChunk(chunks[channel]);
    chunks[channel] = nullptr;
  }
};

SdlMixer::SdlMixer(Clock& clock, LogFn log, const std::string& library)
    : impl_(std::make_unique<Impl>()) {
  (void)clock;  // SDL_mixer keeps its own time; sound positions come from the game clock
  Impl& m = *impl_;
  m.log = std::move(log);
  std::string error;
  if (!m.mix.Load(library, error)) {
    m.Log("WARNING the sound library cannot be loaded, sound is off: " + error);
    return;
  }
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      m.audio = true;
      m.open = m.mix.OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) == 0;
    }
  }
  if (!m.open) {
    m.Log(std::string("WARNING no sound device, sound is off: ") + SDL_GetError());
    return;
  }
  m.mix.AllocateChannels(kChannels);
}

SdlMixer::~SdlMixer() {
  Impl& m = *impl_;
  if (m.open) {
    m.mix.HaltChannel(-1);
    for (int c = 0; c < kChannels; ++c) m.Free(c);
    m.mix.CloseAudio();
  }
  if (m.audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m.mix.Unload();
}

bool SdlMixer::Open() const {
  return impl_->open;
}

bool SdlMixer::Start(int channel, const SoundAsset& asset, int plays, double startMs,
                     double volume) {
  Impl& m = *impl_;
  if (!m.open || channel < 0 || channel >= kChannels || asset.SampleRate <= 0) return false;
  m.Free(channel);
  const size_t n = asset.Samples.size();
  plays = std::max(1, plays);
  double at = std::isfinite(startMs) ? std::max(0.0, startMs) : 0;
  size_t offset =
      static_cast<size_t>(std::min<double>(std::floor(at * asset.SampleRate / 1000), n));
  if (offset >= n) {
    // Started at or past the end: the first play is over before it begins.
    offset = 0;
    --plays;
  }
  // Nothing to hear; the channel simply reads as ended on the next look.
  if (n == 0 || plays == 0) return true;

  // Later plays start from the beginning, the first from the offset. A rotated copy
  // looped `plays` times and cut short by `offset` samples plays exactly that.
  std::vector<int16_t> rotated;
  const int16_t* data = asset.Samples.data() + offset;
  size_t count = n - offset;
  int ticks = -1;
  if (offset > 0 && plays > 1) {
    rotated.reserve(n);
    rotated.insert(rotated.end(), asset.Samples.begin() + static_cast<long>(offset),
                   asset.Samples.end());
    rotated.insert(rotated.end(), asset.Samples.begin(),
                   asset.Samples.begin() + static_cast<long>(offset));
    data = rotated.data();
    count = n;
    double ms = std::ceil((static_cast<double>(plays) * n - offset) * 1000.0 / asset.SampleRate);
    ticks = ms < INT_MAX ? static_cast<int>(ms) : -1;
  }
  std::string wav = MakeWav(data, count, asset.SampleRate);
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = rw ? m.mix.LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    m.Log("WARNING sound not loaded: " + asset.ClassName + " (" + SDL_GetError() + ")");
    return false;
  }
  SetVolume(channel, volume);
  if (m.mix.PlayChannelTimed(channel, chunk, plays - 1, ticks) < 0) {
    m.mix.FreeChunk(chunk);
    return false;
  }
  m.chunks[channel] = chunk;  // kept until the channel is halted or reused
  return true;
}

void SdlMixer::Halt(int channel) {
  if (!impl_->open || channel < 0 || channel >= kChannels) return;
  impl_->Free(channel);
}

bool SdlMixer::Busy(int channel) {
  if (!impl_->open || channel < 0 || channel >= kChannels) return false;
  return impl_->mix.Playing(channel) != 0;
}

void SdlMixer::SetVolume(int channel, double volume) {
  if (!impl_->open || channel < 0 || channel >= kChannels) return;
  double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0;
  impl_->mix.Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

std::unique_ptr<Mixer> MakeSdlMixer(Clock& clock, SdlMixer::LogFn log) {
  return std::make_unique<SdlMixer>(clock, std::move(log));
}

}  // namespace rt
