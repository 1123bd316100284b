// The game binary as a player's device runs it, each run a process of its own: from the
// process's start to the title shown and left (headless, adverts without fill), and the
// whole game from the title to the end screen, each with the process's peak memory, its own
// high-water mark of resident memory read as it exits. The bare process (the binary asked
// for its version) is the floor under both. BENCH_GAME_BINARY names another game binary to
// run instead of this build's.
#include <benchmark/benchmark.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
  bool Ok = false;
  double Seconds = 0;
  double PeakMiB = 0;
};

// The process's own high-water mark of resident memory ("VmHWM"), in MiB; 0 unread.
double HighWaterMiB(pid_t pid) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!status) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
  std::fclose(status);
  return kib / 1024.0;
}

// Runs the game binary with these arguments, its output discarded. The child is stopped as
// it exits, its memory still there, to read its own high-water mark: the kernel's count for
// the finished child would also hold the copy of this process it began as before its exec.
Run RunGame(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  // Another build of the game (an older one, to compare at the same machine load).
  const char* other = std::getenv("BENCH_GAME_BINARY");
  copies.insert(copies.begin(), other && *other ? other : GAME_BINARY);
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(127);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Run run;
  if (pid < 0) return run;
  int status = 0;
  bool traced = false;
  while (waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    int signal = WSTOPSIG(status);
    if (!traced && signal == SIGTRAP) {  // stopped at its exec
      traced = ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT) == 0;
      signal = 0;
    } else if (signal == SIGTRAP && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      run.PeakMiB = HighWaterMiB(pid);
      signal = 0;
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
  }
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.PeakMiB > 0;
  return run;
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) {
    const Run run = RunGame(args);
    if (!run.Ok) {
      state.SkipWithError("the game binary failed, or its memory could not be read");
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
