#include "runtime/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

constexpr int kSoundRate = 22050;
// What a plain tone is made with: loud enough to hear, quiet beside the music, and a fade of
// 10 ms at either end so that it does not click.
constexpr double kToneVolume = 0.3;
constexpr double kToneFadeMs = 10;
// Harmonics above this share of the sample rate would fold back as tones nobody wrote.
constexpr double kHighestHarmonic = 0.45;
// A bound for callers that do not bound lengths themselves (the art files' checks do).
constexpr double kMaxScoreMs = 10 * 60 * 1000;

// Volumes are fractions; NaN and out-of-range values from callers become the nearest
// sensible one instead of reaching the mixer.
double Clamp01(double v) {
  return !(v > 0) ? 0 : v > 1 ? 1 : v;
}

double NonNegative(double v) {
  return v > 0 && std::isfinite(v) ? v : 0;
}

size_t SampleAt(double ms) {
  return static_cast<size_t>(std::llround(ms * kSoundRate / 1000.0));
}

// The note's loudness at sample i of n: a half cosine up over the attack and down over the
// release, each ending on silence, so that neither end clicks.
double Envelope(size_t i, size_t n, double attack, double release) {
  double e = 1;
  if (static_cast<double>(i) < attack)
    e *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / attack);
  const double left = static_cast<double>(n - 1 - i);
  if (left < release) e *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / release);
  return e;
}

struct Voice {
  std::vector<double> Timbre;     // the harmonics' strengths, none below 0
  std::vector<double> Harmonics;  // the note's, scaled so that their sum is the peak
  double Peak = 0;                // in sample units
  double Phase = 0;               // of the fundamental, in radians, kept below 2 pi

  // The wave at the current phase: the harmonics' sines from the fundamental's by the
  // angle-sum recurrence, k of them at most.
  double Wave(double sine, double cosine, size_t k) const {
    double previous = 0, current = sine, sum = 0;
    for (size_t h = 0; h < k; ++h) {
      sum += Harmonics[h] * current;
      const double next = 2 * cosine * current - previous;
      previous = current;
      current = next;
    }
    return sum;
  }
  void Advance(double step) {
    Phase += step;
    if (Phase >= 2 * std::numbers::pi) Phase = std::fmod(Phase, 2 * std::numbers::pi);
  }
};

void RenderNote(Voice& voice, const ScoreNote& note, const Score& score, int16_t* out, size_t n) {
  const double from = NonNegative(note.Hz);
  const double to = note.ToHz > 0 && std::isfinite(note.ToHz) ? note.ToHz : from;
  // The harmonics that stay below the fold over the whole note, scaled so that a high note
  // that loses some is as loud as a low one.
  size_t k = 0;
  double strength = 0;
  while (k < voice.Timbre.size() &&
         static_cast<double>(k + 1) * std::max(from, to) < kHighestHarmonic * kSoundRate)
    strength += voice.Timbre[k++];
  if (!(strength > 0)) return;
  voice.Harmonics.resize(k);
  for (size_t h = 0; h < k; ++h) voice.Harmonics[h] = voice.Timbre[h] * voice.Peak / strength;
  double attack = (note.AttackMs >= 0 ? NonNegative(note.AttackMs) : NonNegative(score.AttackMs)) *
                  kSoundRate / 1000.0;
  double release =
      (note.ReleaseMs >= 0 ? NonNegative(note.ReleaseMs) : NonNegative(score.ReleaseMs)) *
      kSoundRate / 1000.0;
  if (attack + release > static_cast<double>(n)) {
    const double fit = static_cast<double>(n) / (attack + release);
    attack *= fit;
    release *= fit;
  }
  const double twoPi = 2 * std::numbers::pi;
  double step = twoPi * from / kSoundRate;
  if (from != to && from > 0) {
    // A glide moves by equal musical steps: the frequency is multiplied by the same ratio
    // from each sample to the next.
    const double ratio = std::pow(to / from, 1.0 / static_cast<double>(n));
    for (size_t i = 0; i < n; ++i) {
      const double v = Envelope(i, n, attack, release) *
                       voice.Wave(std::sin(voice.Phase), std::cos(voice.Phase), k);
      out[i] = static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5);  // rounded half away from 0
      voice.Advance(step);
      step *= ratio;
    }
    return;
  }
  // A held pitch turns its sine on from sample to sample by the step's rotation, taken
  // afresh every block of samples, so that a long note costs few sines and drifts by nothing
  // heard.
  constexpr size_t kBlock = 64;
  const double stepSin = std::sin(step), stepCos = std::cos(step);
  double sine = 0, cosine = 1;
  for (size_t i = 0; i < n; ++i) {
    if (i % kBlock == 0) {
      sine = std::sin(voice.Phase);
      cosine = std::cos(voice.Phase);
    }
    const double v = Envelope(i, n, attack, release) * voice.Wave(sine, cosine, k);
    out[i] = static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5);
    const double next = sine * stepCos + cosine * stepSin;
    cosine = cosine * stepCos - sine * stepSin;
    sine = next;
    voice.Advance(step);
  }
}

}  // namespace

double Score::LengthMs() const {
  double ms = 0;
  for (const ScoreNote& note : Notes) ms += NonNegative(note.Ms) + NonNegative(note.RestMs);
  return ms;
}

SoundAsset MakeSound(std::string className, const Score& score) {
  SoundAsset a;
  a.ClassName = std::move(className);
  a.SampleRate = kSoundRate;
  const double length = score.LengthMs();
  if (!(length > 0) || length > kMaxScoreMs) return a;
  a.Samples.assign(SampleAt(length), 0);

  Voice voice;
  voice.Peak = Clamp01(score.Volume) * 32767;
  for (double h : score.Timbre) voice.Timbre.push_back(NonNegative(h));

  // Each note starts on the sample nearest its time, so that rounding never adds up.
  double at = 0;
  for (const ScoreNote& note : score.Notes) {
    const size_t first = SampleAt(at);
    at += NonNegative(note.Ms);
    const size_t last = std::min(SampleAt(at), a.Samples.size());
    at += NonNegative(note.RestMs);
    if (last > first) RenderNote(voice, note, score, a.Samples.data() + first, last - first);
  }
  return a;
}

Score PlainTone(double lengthMs, double frequency) {
  Score score;
  score.Notes = {{frequency, frequency, lengthMs, 0}};
  score.AttackMs = score.ReleaseMs = kToneFadeMs;
  score.Volume = kToneVolume;
  return score;
}

SoundAsset MakeTone(std::string className, double lengthMs, double frequency) {
  return MakeSound(std::move(className), PlainTone(lengthMs, frequency));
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

void SoundSystem::Register(const std::vector<SoundDef>& sounds) {
  for (const SoundDef& s : sounds) Register(MakeSound(s.ClassName, s.Sheet));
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
