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

// A sine and cosine turned on by a fixed step from sample to sample, for the envelope's
// curves: a few multiplications where the functions themselves cost far more. Started
// afresh every block of samples, it drifts by nothing heard.
struct Turn {
  double Sin = 0, Cos = 1, StepSin = 0, StepCos = 1;
  Turn(double angle, double step)
      : Sin(std::sin(angle)),
        Cos(std::cos(angle)),
        StepSin(std::sin(step)),
        StepCos(std::cos(step)) {}
  void Next() {
    const double s = Sin * StepCos + Cos * StepSin;
    Cos = Cos * StepCos - Sin * StepSin;
    Sin = s;
  }
};

int16_t Rounded(double v) {
  return static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5);  // half away from 0
}

// One cycle of the wave is drawn once into a table, and every sample reads between two of
// its points: a note costs a few operations a sample however many harmonics it has, and the
// straight line between points strays from the curve by well under one sample step.
constexpr size_t kTablePoints = 2048;
constexpr size_t kTurnBlock = 64;  // samples or points between fresh sines

struct Voice {
  std::vector<double> Timbre;  // the harmonics' strengths, none below 0
  double Peak = 0;             // in sample units
  double Cycle = 0;            // how far into the fundamental's cycle, from 0 to below 1
  // One cycle of the wave of the first TableHarmonics harmonics, scaled so that their
  // strengths add up to the peak, and its first point again at the end.
  std::vector<double> Table;
  size_t TableHarmonics = 0;

  // Draws the table of the first k harmonics, unless it is drawn already.
  bool Draw(size_t k) {
    if (k == TableHarmonics && !Table.empty()) return true;
    double strength = 0;
    for (size_t h = 0; h < k; ++h) strength += Timbre[h];
    if (!(strength > 0)) return false;
    Table.assign(kTablePoints + 1, 0);
    for (size_t h = 0; h < k; ++h) {
      if (!(Timbre[h] > 0)) continue;
      const double scale = Timbre[h] * Peak / strength;
      const double step = 2 * std::numbers::pi * static_cast<double>(h + 1) / kTablePoints;
      for (size_t i = 0; i < kTablePoints; i += kTurnBlock) {
        Turn wave(step * static_cast<double>(i), step);
        for (size_t j = i; j < i + kTurnBlock; ++j, wave.Next()) Table[j] += scale * wave.Sin;
      }
    }
    Table[kTablePoints] = Table[0];
    TableHarmonics = k;
    return true;
  }
  double Wave() const {
    const double at = Cycle * kTablePoints;
    const auto i = std::min(static_cast<size_t>(at), kTablePoints - 1);
    return Table[i] + (at - static_cast<double>(i)) * (Table[i + 1] - Table[i]);
  }
  void Advance(double cycles) {
    Cycle += cycles;
    if (Cycle >= 1) Cycle -= std::floor(Cycle);
  }
};

// A note's attack or release in samples: its own, or the score's where it has none (below 0).
double EdgeSamples(double noteMs, double scoreMs) {
  return NonNegative(noteMs >= 0 ? noteMs : scoreMs) * kSoundRate / 1000.0;
}

void RenderNote(Voice& voice, const ScoreNote& note, const Score& score, int16_t* out, size_t n) {
  const double from = NonNegative(note.Hz);
  const double to = note.ToHz > 0 && std::isfinite(note.ToHz) ? note.ToHz : from;
  // The harmonics that stay below the fold over the whole note, scaled so that a high note
  // that loses some is as loud as a low one.
  size_t k = 0;
  while (k < voice.Timbre.size() &&
         static_cast<double>(k + 1) * std::max(from, to) < kHighestHarmonic * kSoundRate)
    ++k;
  if (!voice.Draw(k)) return;
  double attack = EdgeSamples(note.AttackMs, score.AttackMs);
  double release = EdgeSamples(note.ReleaseMs, score.ReleaseMs);
  if (attack + release > static_cast<double>(n)) {
    const double fit = static_cast<double>(n) / (attack + release);
    attack *= fit;
    release *= fit;
  }
  // A glide moves by equal musical steps: the frequency is multiplied by the same ratio
  // from each sample to the next, here from each block of samples to the next.
  const double first = from / kSoundRate;  // cycles a sample
  const double ratio =
      from > 0 && to != from ? std::pow(to / from, 1.0 / static_cast<double>(n)) : 1;
  const double pi = std::numbers::pi;
  // The loudness rises on a half cosine over the attack and falls on one over the release,
  // each ending on silence, so that neither end clicks.
  for (size_t block = 0; block < n; block += kTurnBlock) {
    const size_t end = std::min(n, block + kTurnBlock);
    const double step =
        ratio == 1 ? first : first * std::pow(ratio, static_cast<double>(block + end) / 2);
    const bool rising = static_cast<double>(block) < attack;
    const bool falling = static_cast<double>(n - end) < release;
    if (!rising && !falling) {
      for (size_t i = block; i < end; ++i, voice.Advance(step)) out[i] = Rounded(voice.Wave());
      continue;
    }
    Turn rise(rising ? pi * static_cast<double>(block) / attack : 0, rising ? pi / attack : 0);
    Turn fall(falling ? pi * static_cast<double>(n - 1 - block) / release : 0,
              falling ? -pi / release : 0);
    for (size_t i = block; i < end; ++i, voice.Advance(step), rise.Next(), fall.Next()) {
      double e = 1;
      if (static_cast<double>(i) < attack) e *= 0.5 - 0.5 * rise.Cos;
      if (static_cast<double>(n - 1 - i) < release) e *= 0.5 - 0.5 * fall.Cos;
      out[i] = Rounded(e * voice.Wave());
    }
  }
}

}  // namespace

double Score::LengthMs() const {
  double ms = 0;
  for (const ScoreNote& note : Notes) ms += NonNegative(note.Ms) + NonNegative(note.RestMs);
  return ms;
}

namespace {

size_t SampleCount(const Score& score) {
  const double length = score.LengthMs();
  return length > 0 && length <= kMaxScoreMs ? SampleAt(length) : 0;
}

}  // namespace

SoundAsset MakeSound(std::string className, const Score& score) {
  SoundAsset a;
  a.ClassName = std::move(className);
  a.SampleRate = kSoundRate;
  const size_t count = SampleCount(score);
  if (count == 0) return a;
  a.Samples.assign(count, 0);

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
  std::string name = asset.ClassName;
  Put(std::move(name), {std::move(asset), std::nullopt});
}

void SoundSystem::Register(const std::vector<SoundDef>& sounds) {
  for (const SoundDef& s : sounds) {
    Entry entry;
    entry.Asset.ClassName = s.ClassName;
    entry.Asset.SampleRate = kSoundRate;
    entry.Asset.PendingSamples = SampleCount(s.Sheet);
    if (entry.Asset.PendingSamples > 0) entry.Sheet = s.Sheet;
    Put(s.ClassName, std::move(entry));
  }
}

void SoundSystem::Put(std::string className, Entry entry) {
  auto it = assets_.find(className);
  if (it == assets_.end()) {
    assets_.emplace(std::move(className), std::move(entry));
    return;
  }
  // A mixer may still be reading the old samples: silence what plays them first.
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i] && channels_[i]->Asset == &it->second.Asset) {
      mixer_.Halt(static_cast<int>(i));
      channels_[i].reset();
    }
  it->second = std::move(entry);
}

SoundSystem::Entry* SoundSystem::Lookup(std::string_view className) const {
  auto it = assets_.find(std::string(className));
  return it == assets_.end() ? nullptr : &it->second;
}

const SoundAsset& SoundSystem::Rendered(Entry& entry) {
  if (entry.Sheet) {
    SoundAsset made = MakeSound(entry.Asset.ClassName, *entry.Sheet);
    entry.Asset.Samples = std::move(made.Samples);
    entry.Asset.PendingSamples = 0;
    entry.Sheet.reset();
  }
  return entry.Asset;
}

bool SoundSystem::Exists(std::string_view className) const {
  return Lookup(className) != nullptr;
}

const SoundAsset* SoundSystem::Find(std::string_view className) const {
  Entry* entry = Lookup(className);
  return entry ? &Rendered(*entry) : nullptr;
}

std::optional<SoundSystem::ChannelId> SoundSystem::Play(std::string_view className, int plays,
                                                        double startMs, double volume,
                                                        std::function<void()> onComplete,
                                                        bool fromClip) {
  Entry* entry = Lookup(className);
  if (!entry) return std::nullopt;
  const SoundAsset* asset = mixer_.NeedsSamples() ? &Rendered(*entry) : &entry->Asset;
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
