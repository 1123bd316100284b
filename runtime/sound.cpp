#include "runtime/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

constexpr int kToneRate = 22050;
constexpr double kToneAmplitude = 0.3 * 32767;  // loud enough to hear, quiet beside music
constexpr double kToneFadeMs = 10;              // no click at either end

// Volumes are fractions; NaN and out-of-range values from callers become the nearest
// sensible one instead of reaching the mixer.
double Clamp01(double v) {
  return !(v > 0) ? 0 : v > 1 ? 1 : v;
}

}  // namespace

SoundAsset MakeTone(std::string className, double lengthMs, double frequency) {
  SoundAsset a;
  a.ClassName = std::move(className);
  a.SampleRate = kToneRate;
  if (!(lengthMs > 0)) return a;
  auto n = static_cast<size_t>(std::llround(lengthMs * kToneRate / 1000.0));
  size_t fade = std::min(n / 4, static_cast<size_t>(kToneFadeMs * kToneRate / 1000.0));
  a.Samples.resize(n);
  double step = 2 * std::numbers::pi * (std::isfinite(frequency) ? frequency : 0) / kToneRate;
  // The sine is turned on from sample to sample by the step's rotation and taken afresh every
  // block of samples, so that a tone a minute long costs few sines and drifts by nothing heard.
  constexpr size_t kBlock = 64;
  const double stepSin = std::sin(step), stepCos = std::cos(step);
  double sine = 0, cosine = 1;
  for (size_t i = 0; i < n; ++i) {
    if (i % kBlock == 0) {
      sine = std::sin(step * static_cast<double>(i));
      cosine = std::cos(step * static_cast<double>(i));
    }
    double envelope = 1;
    if (fade > 0 && i < fade) envelope = static_cast<double>(i) / fade;
    if (fade > 0 && n - 1 - i < fade) envelope = static_cast<double>(n - 1 - i) / fade;
    const double v = kToneAmplitude * envelope * sine;
    a.Samples[i] = static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5);  // rounded half away from 0
    const double next = sine * stepCos + cosine * stepSin;
    cosine = cosine * stepCos - sine * stepSin;
    sine = next;
  }
  return a;
}

// ---------------------------------------------------------------- the sound system

SoundSystem::SoundSystem(Clock& clock, Mixer& mixer) : clock_(clock), mixer_(mixer) {
  channels_.resize(static_cast<size_t>(std::max(0, mixer_.ChannelCount())));
}

void SoundSystem::Register(SoundAsset asset) {
  auto it = assets_.find(asset.ClassName);
  if (it == assets_.end()) {
    std::string name = asset.ClassName;
    assets_.emplace(std::move(name), std::move(asset));
    return;
  }
  // A mixer may still be reading the old samples: silence what plays them first.
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i] && channels_[i]->Asset == &it->second) {
      mixer_.Halt(static_cast<int>(i));
      channels_[i].reset();
    }
  it->second = std::move(asset);
}

bool SoundSystem::Exists(std::string_view className) const {
  return Find(className) != nullptr;
}

const SoundAsset* SoundSystem::Find(std::string_view className) const {
  auto it = assets_.find(std::string(className));
  return it == assets_.end() ? nullptr : &it->second;
}

std::optional<SoundSystem::ChannelId> SoundSystem::Play(std::string_view className, int plays,
                                                        double startMs, double volume,
                                                        std::function<void()> onComplete,
                                                        bool fromClip) {
  const SoundAsset* asset = Find(className);
  if (!asset) return std::nullopt;
  int channel = -1;
  for (size_t i = 0; i < channels_.size() && channel < 0; ++i)
    if (!channels_[i] && !mixer_.Busy(static_cast<int>(i))) channel = static_cast<int>(i);
  if (channel < 0) return std::nullopt;

  Playing p;
  p.Id = nextId_++;
  p.Asset = asset;
  p.Plays = std::max(1, plays);
  p.StartMs = std::isfinite(startMs) ? std::clamp(startMs, 0.0, asset->LengthMs()) : 0;
  p.Volume = Clamp01(volume);
  p.FromClip = fromClip;
  p.OnComplete = std::move(onComplete);
  if (!mixer_.Start(channel, *asset, p.Plays, p.StartMs, Effective(p))) return std::nullopt;
  p.StartedAt = clock_.NowMs();
  ChannelId id = p.Id;
  channels_[static_cast<size_t>(channel)] = std::move(p);
  return id;
}

int SoundSystem::IndexOf(ChannelId id) const {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i] && channels_[i]->Id == id) return static_cast<int>(i);
  return -1;
}

const SoundSystem::Playing* SoundSystem::FindPlaying(ChannelId id) const {
  int i = IndexOf(id);
  return i < 0 ? nullptr : &*channels_[static_cast<size_t>(i)];
}

double SoundSystem::Effective(const Playing& p) const {
  return p.Volume * master_ * (p.FromClip ? clipVolume_ : 1);
}

void SoundSystem::Stop(ChannelId id) {
  int i = IndexOf(id);
  if (i < 0) return;
  mixer_.Halt(i);
  channels_[static_cast<size_t>(i)].reset();
}

bool SoundSystem::IsPlaying(ChannelId id) const {
  return IndexOf(id) >= 0;
}

bool SoundSystem::IsClassPlaying(std::string_view className) const {
  for (const std::optional<Playing>& p : channels_)
    if (p && p->Asset && p->Asset->ClassName == className) return true;
  return false;
}

double SoundSystem::Position(ChannelId id) const {
  const Playing* p = FindPlaying(id);
  if (!p) return 0;
  double length = p->Asset->LengthMs();
  if (length <= 0) return 0;
  // The mixer cannot tell us; the first play starts at StartMs, later plays at 0.
  double at = p->StartMs + std::max(0.0, clock_.NowMs() - p->StartedAt);
  if (at >= length * p->Plays) return length;  // ended, completion not yet delivered
  return at < length ? at : std::fmod(at, length);
}

void SoundSystem::SetChannelVolume(ChannelId id, double volume) {
  int i = IndexOf(id);
  if (i < 0) return;
  Playing& p = *channels_[static_cast<size_t>(i)];
  p.Volume = Clamp01(volume);
  mixer_.SetVolume(i, Effective(p));
}

void SoundSystem::SetOnComplete(ChannelId id, std::function<void()> fn) {
  int i = IndexOf(id);
  if (i >= 0) channels_[static_cast<size_t>(i)]->OnComplete = std::move(fn);
}

void SoundSystem::StopAll() {
  for (size_t i = 0; i < channels_.size(); ++i) {
    int c = static_cast<int>(i);
    if (channels_[i] || mixer_.Busy(c)) mixer_.Halt(c);
    channels_[i].reset();
  }
}

void SoundSystem::SetMasterVolume(double v) {
  master_ = Clamp01(v);
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i]) mixer_.SetVolume(static_cast<int>(i), Effective(*channels_[i]));
}

void SoundSystem::SetClipVolume(double v) {
  clipVolume_ = Clamp01(v);
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i] && channels_[i]->FromClip)
      mixer_.SetVolume(static_cast<int>(i), Effective(*channels_[i]));
}

void SoundSystem::Update() {
  std::vector<ChannelId> ended;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i] && !mixer_.Busy(static_cast<int>(i))) ended.push_back(channels_[i]->Id);
  std::sort(ended.begin(), ended.end());  // in the order they started
  // Ended channels stay held until their turn, so a callback that stops one of them
  // takes back its completion, and one that starts a sound cannot land on them.
  for (ChannelId id : ended) {
    int i = IndexOf(id);
    if (i < 0) continue;
    std::function<void()> fn = std::move(channels_[static_cast<size_t>(i)]->OnComplete);
    channels_[static_cast<size_t>(i)].reset();
    if (fn) fn();
  }
}

// ---------------------------------------------------------------- the fake mixer

bool FakeMixer::Start(int channel, const SoundAsset& asset, int plays, double startMs,
                      double volume) {
  calls_.push_back({"Start", asset.ClassName, channel, plays, startMs, volume});
  if (refuseAll_ || !Valid(channel)) return false;
  Channel& c = state_[static_cast<size_t>(channel)];
  c.On = true;
  c.EndsAt = clock_.NowMs() + std::max(0.0, asset.LengthMs() * std::max(1, plays) - startMs);
  c.Volume = volume;
  c.ClassName = asset.ClassName;
  return true;
}

void FakeMixer::Halt(int channel) {
  if (!Valid(channel)) return;
  Channel& c = state_[static_cast<size_t>(channel)];
  calls_.push_back({"Halt", c.ClassName, channel, 0, 0, c.Volume});
  c.On = false;
}

bool FakeMixer::Busy(int channel) {
  if (!Valid(channel)) return false;
  const Channel& c = state_[static_cast<size_t>(channel)];
  return c.On && (c.Stalled || clock_.NowMs() < c.EndsAt);
}

void FakeMixer::SetVolume(int channel, double volume) {
  if (!Valid(channel)) return;
  Channel& c = state_[static_cast<size_t>(channel)];
  c.Volume = volume;
  calls_.push_back({"Volume", c.ClassName, channel, 0, 0, volume});
}

void FakeMixer::SetStalled(int channel, bool stalled) {
  if (Valid(channel)) state_[static_cast<size_t>(channel)].Stalled = stalled;
}

}  // namespace rt
