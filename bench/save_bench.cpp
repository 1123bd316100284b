// The stored-file layer on an 800 KB text shaped like a full save slot: scramble, unit-wise
// UTF-8 and deflate, and back, by compression level; the stored size is a counter.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "runtime/value.h"
#include "save/stored_text.h"

namespace {

using eng::Engine;

// A slot of 33 rooms' display states and run-time properties, and record lists of items,
// tasks and flows, with numbers that vary as a played game's do and a few translated texts.
std::string SlotShapedText(size_t size) {
  // The fixed seed makes every run of one build time the same text, so its figures can be
  // compared.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The shift drops the
    // lowest bits, which repeat after short periods; the result lies in 0 to range - 1, so range
    // must not be 0.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  // About half of the results are a bare 0 or 1; the rest are whole numbers below 100 or values
  // with up to two decimals, as 12345 / 100.0 = 123.45.
  auto number = [&]() -> std::string {
    switch (next(4)) {
      case 0:
        return std::to_string(next(100));
      case 1:
        return rt::NumberToText(next(80000) / 100.0);
      case 2:
        return "1";
      default:
        return "0";
    }
  };
  // The accented and Cyrillic letters take more than one byte each in UTF-8, so the encoder meets
  // more than ASCII. The draws below use next(10), which must match the number of entries.
  const char* texts[] = {"Cofre", "Llave", "Ventana", "Estantería", "¿Qué hago aquí?",
                         "Ключ",  "Окно",  "Fenêtre", "Schlüssel",  "ESTUDIANTE_CUARTO_PRUEBA_A"};
  const std::string crlf = Engine::LineBreak;
  std::string slot;
  int scene = 0, record = 0;
  // Each pass writes one scene's two entries and a task list. The longer inner loops test the size
  // too, so the text overshoots by little before the final cut.
  while (slot.size() < size) {
    ++scene;
    slot += std::string(Engine::SlotEntrySeparator) + "scene_" + std::to_string(scene) + ".txt" +
            Engine::SlotNameSeparator + "042" + crlf;
    for (int k = 0; k < 40 && slot.size() < size; ++k)
      slot += std::to_string(next(3)) + "%mcObjeto" + std::to_string(next(60)) + "%" +
              std::to_string(next(40)) + "%M%" + std::to_string(1 + next(30)) + "$1$" + number() +
              "$" + number() + "$0$1$1$" + number() + "$" + number() + "$" + number() + crlf;
    slot += "-1%1$1$480$1$1$800$0$0";
    slot += std::string(Engine::SlotEntrySeparator) + "scene_" + std::to_string(scene) +
            "_dynvar.txt" + Engine::SlotNameSeparator;
    for (int k = 0; k < 12; ++k)
      slot += "mcObjeto" + std::to_string(next(60)) + "@Task%T%" + std::to_string(next(4000)) +
              "|Parent%I%" + std::to_string(next(900)) + "|" + crlf;
    slot += std::string(Engine::SlotEntrySeparator) + "Tasks.txt" + Engine::SlotNameSeparator;
    for (int k = 0; k < 30 && slot.size() < size; ++k) {
      // The record number runs on across scenes, so no two records share an index or a TASK_ name.
      slot += std::to_string(++record) + Engine::IndexSeparator;
      slot += "S%TASK_" + std::to_string(record) + crlf + "S%" + texts[next(10)] + crlf;
      for (int f = 0; f < 14; ++f) {
        switch (next(5)) {
          case 0:
            slot += "N%" + number() + crlf;
            break;
          case 1:
            slot += std::string("B%") + (next(2) ? "t" : "f") + crlf;
            break;
          case 2:
            slot += "U%" + crlf;
            break;
          case 3:
            slot += "I%" + std::to_string(next(900)) + crlf;
            break;
          default:
            slot += "A%N&" + number() + "#N&" + number() + "#S&" + texts[next(10)] + crlf;
        }
      }
      slot += Engine::RecordSeparator;
    }
  }
  // The loop ends at size bytes or more, so this only ever shortens, possibly in the middle of a
  // record. The closing separator comes on top: the result is size bytes plus the separator.
  slot.resize(size);
  return slot + Engine::SlotEntrySeparator;
}

const std::string& Text() {
  // Built on the first call and kept, so all the benchmarks below work on one and the same string.
  static const std::string text = SlotShapedText(800 * 1000);
  return text;
}

void BM_StoredEncode(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  // Declared outside the loop because the counter below reads the size of the last result.
  std::string stored;
  for (auto _ : state) {
    stored = eng::EncodeStoredText(Text(), level);
    benchmark::DoNotOptimize(stored.data());
  }
  state.counters["stored_bytes"] = static_cast<double>(stored.size());
  state.counters["text_bytes"] = static_cast<double>(Text().size());
}
// Seven levels, 1 to 6 and 9, each repeated nine times; only the aggregates over the repetitions
// are printed.
BENCHMARK(BM_StoredEncode)
    ->DenseRange(1, 6)
    ->Arg(9)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_StoredDecode(benchmark::State& state) {
  // Encoded once before the loop, so only decoding is timed.
  const std::string stored = eng::EncodeStoredText(Text(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    eng::StoredText text = eng::DecodeStoredText(stored);
    benchmark::DoNotOptimize(text.Text.data());
    // Reported damage turns the run into an error, so it cannot pass as a plain timing.
    if (!text.Damage.empty()) state.SkipWithError(text.Damage.c_str());
  }
}
BENCHMARK(BM_StoredDecode)
    ->DenseRange(1, 6)
    ->Arg(9)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The pipeline without deflate: scrambling and the unit-wise UTF-8 alone.
void BM_ScrambledBytes(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = eng::ScrambledBytes(Text());
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ScrambledBytes)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// zlib alone on the same bytes at our level: how much of the figures above is compression.
void BM_ZlibDeflateAlone(benchmark::State& state) {
  const std::string bytes = eng::ScrambledBytes(Text());
  // compressBound is the largest size deflate can need for this input, so the one buffer serves
  // every iteration.
  std::string out(compressBound(bytes.size()), '\0');
  for (auto _ : state) {
    // compress2 takes the room in size and puts the compressed length there, so it is set anew
    // each time; otherwise the next call would be offered only the length of the last result.
    uLongf size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), eng::kStoredLevel);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ZlibDeflateAlone)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_ZlibInflateAlone(benchmark::State& state) {
  const std::string bytes = eng::ScrambledBytes(Text());
  // Handed to uncompress as it is, which relies on the stored form being a bare zlib stream of the
  // scrambled bytes; their length is then exactly the room needed in out.
  const std::string stored = eng::EncodeStoredText(Text());
  std::string out(bytes.size(), '\0');
  for (auto _ : state) {
    // Also read as room and overwritten with the length, hence the reset in each iteration.
    uLongf size = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(stored.data()), stored.size());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ZlibInflateAlone)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
