// The game binary as a player's device runs it, each run a process of its own: from the
// process's start to the title shown and left (headless, adverts without fill), and the
// whole game from the title to the end screen with the process's peak memory, its own
// high-water mark of resident memory as the kernel keeps it. The bare process (the binary
// asked for its version) is the floor under both.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Run {
  bool Ok = false;
  double Seconds = 0;
  double PeakMiB = 0;
};

// Runs the game binary with these arguments, its output discarded.
Run RunGame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string binary = GAME_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Run run;
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) {
    const Run run = RunGame(args);
    if (!run.Ok) {
      state.SkipWithError("the game binary failed");
      return;
    }
    state.SetIterationTime(run.Seconds);
    peak = run.PeakMiB;
  }
  state.counters["peak_MiB"] = peak;
}

void BM_BareProcess(benchmark::State& state) {
  TimeProcess(state, {"--version"});
}
BENCHMARK(BM_BareProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

void BM_ProcessStartToTitle(benchmark::State& state) {
  TimeProcess(state, {"--headless", "--script", ROOMS_DIR "/../bench/title.play"});
}
BENCHMARK(BM_ProcessStartToTitle)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

void BM_WholeGameProcess(benchmark::State& state) {
  TimeProcess(state, {"--headless", "--frames", "150000", "--script",
                      ROOMS_DIR "/../tests/play/whole_game.play"});
}
BENCHMARK(BM_WholeGameProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
