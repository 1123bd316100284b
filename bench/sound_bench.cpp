// The shipped stand-in sounds made from their scores, as the app does at start-up before
// the title shows: the art's sounds read once, then every one of them generated.
#include <benchmark/benchmark.h>

#include "runtime/art_loader.h"
#include "runtime/sound.h"

namespace {

void BM_MakeShippedSounds(benchmark::State& state) {
  const rt::ArtBundle art = rt::LoadArtFolder(ART_DIR);
  if (art.Sounds.empty()) state.SkipWithError("the art holds no sounds");
  double seconds = 0;
  for (const rt::SoundDef& s : art.Sounds) seconds += s.Sheet.LengthMs() / 1000;
  for (auto _ : state)
    for (const rt::SoundDef& s : art.Sounds)
      benchmark::DoNotOptimize(rt::MakeSound(s.ClassName, s.Sheet));
  state.counters["sounds"] = static_cast<double>(art.Sounds.size());
  state.counters["seconds_of_sound"] = seconds;
}
BENCHMARK(BM_MakeShippedSounds)->Unit(benchmark::kMillisecond);

}  // namespace
