// The game's own stand-in sounds, measured as a player would hear them: every sound the
// game plays by name exists and is valid, none holds one frequency for more than a second,
// each joins its own start when it loops, and the music sits well below the effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/scene_tables.h"
#include "runtime/art_loader.h"
#include "runtime/json_dialect.h"
#include "runtime/sound.h"
#include "tests/runtime/sound_measure.h"

namespace rt {
namespace {

// The sounds the app shell and the engine name themselves (the title's and the end
// screen's music, the audio probe, the lose jingle), as music or as an effect.
const std::map<std::string, bool> kShellSounds = {
    {"mordag_music", true}, {"gana2", true}, {"detect_audio", false}, {"Pierde", false}};

// Every class name the game plays, true for music: the scenes' ambient sounds, the sounds
// the rooms' tasks make the ambient sound, and the sounds they play as effects.
std::map<std::string, bool> SoundsTheGamePlays() {
  std::map<std::string, bool> played = kShellSounds;
  for (const app::SceneRow& row : app::SceneTable())
    if (*row.Ambient) played[row.Ambient] = true;
  std::function<void(const OrderedJson&)> walk = [&](const OrderedJson& v) {
    if (v.is_object()) {
      auto text = [&v](const char* key) {
        auto it = v.find(key);
        return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
      };
      const std::string type = text("Type"), sub = text("SubType"), name = text("SoundName");
      if (type == "SCENE" && sub == "CHANGE_SOUND" && !name.empty()) played[name] = true;
      if (type == "SOUND" && sub != "STOP" && !name.empty()) played.emplace(name, false);
    }
    if (v.is_structured())
      for (const OrderedJson& child : v) walk(child);
  };
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ROOMS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    JsonDocument doc = ParseJsonDialect(text.str());
    EXPECT_TRUE(doc.Failure.empty()) << entry.path() << ": " << doc.Failure;
    walk(doc.Doc);
  }
  return played;
}

struct ShippedSounds {
  ArtBundle Art = LoadArtFolder(ART_DIR);
  std::map<std::string, SoundAsset> Made;
  ShippedSounds() {
    for (const SoundDef& s : Art.Sounds) Made.emplace(s.ClassName, MakeSound(s.ClassName, s.Sheet));
  }
};

const ShippedSounds& Shipped() {
  static const ShippedSounds shipped;
  return shipped;
}

TEST(ShippedSounds, EverySoundTheGamePlaysIsThereAndValid) {
  const ShippedSounds& s = Shipped();
  for (const ArtError& e : s.Art.Errors) ADD_FAILURE() << e.Text();
  const std::map<std::string, bool> played = SoundsTheGamePlays();
  EXPECT_GE(played.size(), 12u);
  for (const auto& [name, music] : played) {
    auto it = s.Made.find(name);
    EXPECT_NE(it, s.Made.end()) << "the game plays " << name << ", which the art lacks";
    if (it != s.Made.end()) {
      EXPECT_GT(test::Peak(it->second.Samples), 0) << name << " is silent";
    }
  }
}

// Measured over two plays back to back, since any sound may be looped.
TEST(ShippedSounds, NoneHoldsOneFrequencyForMoreThanASecond) {
  for (const auto& [name, sound] : Shipped().Made) {
    std::vector<int16_t> twice = sound.Samples;
    twice.insert(twice.end(), sound.Samples.begin(), sound.Samples.end());
    const test::HeldFrequency held = test::LongestHeldFrequency(twice, sound.SampleRate);
    EXPECT_LE(held.Ms, 1000) << name << " holds " << held.Hz << " Hz for " << held.Ms << " ms from "
                             << held.AtMs << " ms";
  }
}

// Looped, a sound's last sample is followed by its first: that step is no larger than the
// wave's own steps, so the join does not click.
TEST(ShippedSounds, EveryEndJoinsItsStart) {
  for (const auto& [name, sound] : Shipped().Made) {
    ASSERT_GE(sound.Samples.size(), 2u) << name;
    const int join = std::abs(sound.Samples.back() - sound.Samples.front());
    EXPECT_LE(join, test::LargestStep(sound.Samples)) << name;
    EXPECT_LE(std::abs(sound.Samples.front()), 1) << name << " starts off silence";
    EXPECT_LE(std::abs(sound.Samples.back()), 1) << name << " ends off silence";
  }
}

// Music plays under everything else for minutes on end: every music loop measures at least
// 6 dB quieter than every effect, and none louder than -20 dBFS.
TEST(ShippedSounds, MusicIsWellBelowTheEffects) {
  const ShippedSounds& s = Shipped();
  double loudestMusic = -200, quietestEffect = 0;
  std::string music, effect;
  for (const auto& [name, isMusic] : SoundsTheGamePlays()) {
    auto it = s.Made.find(name);
    if (it == s.Made.end()) continue;  // reported above
    const double dbfs = test::RmsDbfs(it->second.Samples);
    if (isMusic && dbfs > loudestMusic) loudestMusic = dbfs, music = name;
    if (!isMusic && dbfs < quietestEffect) quietestEffect = dbfs, effect = name;
  }
  EXPECT_LE(loudestMusic, -20) << music;
  EXPECT_LE(loudestMusic + 6, quietestEffect)
      << "the music " << music << " at " << loudestMusic << " dBFS, the effect " << effect << " at "
      << quietestEffect << " dBFS";
}

}  // namespace
}  // namespace rt
