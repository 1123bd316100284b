// Library sounds by class name, played on channels of a mixer backend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/services.h"

namespace rt {

struct SoundAsset {
  std::string ClassName;
  int SampleRate = 22050;
  std::vector<int16_t> Samples;  // mono
  // A sound registered by its score is rendered only once something needs its samples;
  // until then Samples is empty and this many are due.
  size_t PendingSamples = 0;
  double LengthMs() const {
    const size_t n = Samples.empty() ? PendingSamples : Samples.size();
    return SampleRate > 0 ? 1000.0 * static_cast<double>(n) / SampleRate : 0;
  }
};

// A stand-in sound written as a short score: one voice playing its notes in turn, each a
// pitch (or a glide from one pitch to another), a length and a rest after it, shaped by a
// soft attack and release and coloured by a few harmonics.
struct ScoreNote {
  double Hz = 0;      // the pitch the note starts on
  double ToHz = 0;    // the pitch it glides to by its end; the same as Hz for a held note
  double Ms = 0;      // how long it sounds
  double RestMs = 0;  // the silence after it
  // Its own attack and release in ms; below 0, the score's. A note that ends without a
  // release and a next one that starts without an attack join as one gliding sound.
  double AttackMs = -1, ReleaseMs = -1;
};

struct Score {
  std::vector<ScoreNote> Notes;
  double AttackMs = 10, ReleaseMs = 10;
  std::vector<double> Timbre{1};  // the strengths of the harmonics, the fundamental first
  double Volume = 0.3;            // the loudest a note can reach, a fraction of full scale
  double LengthMs() const;
};

// The samples of a score; the same score always gives the same samples. Every note starts
// and ends in silence unless it joins its neighbour, so a sound that loops does not click.
SoundAsset MakeSound(std::string className, const Score& score);

// A stand-in sound of the art files: its class name and its score.
struct SoundDef {
  std::string ClassName;
  Score Sheet;
};

// One held note of the given length, a plain sine with short fades: the plain tone of the
// art files and what tests use for a sound of a length.
Score PlainTone(double lengthMs, double frequency);
SoundAsset MakeTone(std::string className, double lengthMs, double frequency);

// What a backend plays sounds on: a fixed set of hardware channels.
class Mixer {
 public:
  virtual ~Mixer() = default;
  virtual int ChannelCount() const = 0;
  // Starts asset on channel (replacing what played there); plays `plays` times in all,
  // the first time from startMs. Returns false when the channel could not start.
  virtual bool Start(int channel, const SoundAsset& asset, int plays, double startMs,
                     double volume) = 0;
  virtual void Halt(int channel) = 0;
  virtual bool Busy(int channel) = 0;
  virtual void SetVolume(int channel, double volume) = 0;
  // Whether Start reads the asset's samples; a mixer that only times sounds is handed them
  // unrendered.
  virtual bool NeedsSamples() const { return true; }
};

// The game's sound interface. Completion callbacks run on the game thread from Update,
// never for a channel that was stopped.
class SoundSystem {
 public:
  using ChannelId = uint64_t;

  SoundSystem(Clock& clock, Mixer& mixer);

  void Register(SoundAsset asset);
  // Registers each sound by its score; its samples are made when a mixer that needs them
  // first plays it, or when it is found, and are the same as MakeSound's.
  void Register(const std::vector<SoundDef>& sounds);
  bool Exists(std::string_view className) const;
  // The sound with its samples, or null.
  const SoundAsset* Find(std::string_view className) const;

  // plays: total number of plays (0 counts as 1). fromClip: a sound that a clip plays
  // from its frames, scaled by the clip volume. Nothing when the class is unknown or no
  // channel is free.
  std::optional<ChannelId> Play(std::string_view className, int plays = 1, double startMs = 0,
                                double volume = 1, std::function<void()> onComplete = {},
                                bool fromClip = false);
  void Stop(ChannelId id);
  bool IsPlaying(ChannelId id) const;
  // Whether any channel plays a sound of that class.
  bool IsClassPlaying(std::string_view className) const;
  // Milliseconds into the sound (within the current play); 0 for an unknown channel.
  double Position(ChannelId id) const;
  void SetChannelVolume(ChannelId id, double volume);
  void SetOnComplete(ChannelId id, std::function<void()> fn);
  // The raw stop of every channel; no completion events follow.
  void StopAll();

  void SetMasterVolume(double v);
  double MasterVolume() const { return master_; }
  void SetClipVolume(double v);
  double ClipVolume() const { return clipVolume_; }

  // Finds channels that have ended and runs their completion callbacks.
  void Update();

 private:
  struct Playing {
    ChannelId Id = 0;
    const SoundAsset* Asset = nullptr;
    int Plays = 1;
    double StartMs = 0, StartedAt = 0, Volume = 1;
    bool FromClip = false;
    std::function<void()> OnComplete;
  };
  struct Entry {
    SoundAsset Asset;
    std::optional<Score> Sheet;  // the score of a sound not rendered yet
  };
  void Put(std::string className, Entry entry);
  Entry* Lookup(std::string_view className) const;
  static const SoundAsset& Rendered(Entry& entry);
  int IndexOf(ChannelId id) const;  // the mixer channel of a playing id, or -1
  const Playing* FindPlaying(ChannelId id) const;
  double Effective(const Playing& p) const;

  Clock& clock_;
  Mixer& mixer_;
  // Rendering a sound on demand changes no sound that the system is seen to hold.
  mutable std::unordered_map<std::string, Entry> assets_;
  std::vector<std::optional<Playing>> channels_;
  ChannelId nextId_ = 1;
  double master_ = 1, clipVolume_ = 1;
};

// A mixer that plays nothing and ends each sound after its length on the given clock;
// used by the headless build and the tests. Channels can be forced to stall or refuse.
class FakeMixer : public Mixer {
 public:
  explicit FakeMixer(Clock& clock, int channels = 32) : clock_(clock), state_(channels) {}
  int ChannelCount() const override { return static_cast<int>(state_.size()); }
  bool Start(int channel, const SoundAsset& asset, int plays, double startMs,
             double volume) override;
  void Halt(int channel) override;
  bool Busy(int channel) override;
  void SetVolume(int channel, double volume) override;
  bool NeedsSamples() const override { return false; }

  // Test controls.
  void SetRefuseAll(bool refuse) { refuseAll_ = refuse; }
  void SetStalled(int channel, bool stalled);  // a stalled channel never ends
  double Volume(int channel) const { return Valid(channel) ? state_[channel].Volume : 0; }
  // "Start" (also when refused), "Halt" and "Volume", in order.
  struct Call {
    std::string Op, ClassName;
    int Channel = 0, Plays = 0;
    double StartMs = 0, Volume = 0;
  };
  const std::vector<Call>& Calls() const { return calls_; }

 private:
  struct Channel {
    bool On = false, Stalled = false;
    double EndsAt = 0, Volume = 1;
    std::string ClassName;
  };
  bool Valid(int channel) const { return channel >= 0 && channel < ChannelCount(); }
  Clock& clock_;
  std::vector<Channel> state_;
  std::vector<Call> calls_;
  bool refuseAll_ = false;
};

}  // namespace rt
