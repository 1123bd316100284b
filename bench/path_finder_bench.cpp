// Path search on the largest walk grid of the game (160 x 60 cells), fast search against the
// literal list-scan one, on the hardest grids for each: a long serpentine (one and three rows
// wide), an open field crossed corner to corner, a walled-in target in an open field (the
// whole field is searched), a cup-shaped wall that traps the search before it finds the way
// round, and a target in a box whose door faces away from the start.
//
// BM_PathFinderCompare times both searches alternately in one run, each call on its own, and
// reports their medians (FastUs, ReferenceUs, in microseconds) and Ratio = ReferenceUs /
// FastUs. Alternating leaves each search's tables partly out of cache, as a walk's single
// search in the game finds them. BM_PathFinderFast times the fast search alone, warm, and
// BM_PathFinderCold with a new finder for every search, whose tables start empty.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "scene/path_finder.h"
#include "tests/scene/path_finder_reference.h"

namespace {

constexpr int kRows = 60, kCols = 160;

struct Room {
  eng::Grid Ground;
  eng::Cell Start, End;
};

eng::Grid OpenField() {
  eng::Grid g;
  g.Reset(kRows, kCols);
  std::fill(g.Cells.begin(), g.Cells.end(), 1);
  return g;
}

// Corridors `width` rows wide between one-row walls, each wall open at alternate ends, so
// the path runs the whole length of every corridor.
Room Serpentine(int width) {
  Room room{OpenField(), {0, 0}, {}};
  int walls = 0;
  for (int r = width; r < kRows - 1; r += width + 1, ++walls) {
    const int gap = walls % 2 == 0 ? kCols - 1 : 0;
    for (int c = 0; c < kCols; ++c) room.Ground.Set(r, c, c == gap);
  }
  room.End = {kRows - 1, walls % 2 == 0 ? kCols - 1 : 0};
  return room;
}

Room CornerToCorner() {
  return {OpenField(), {0, 0}, {kRows - 1, kCols - 1}};
}

Room WalledInTarget() {
  Room room{OpenField(), {0, 0}, {kRows / 2, kCols / 2}};
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      if (dr != 0 || dc != 0) room.Ground.Set(room.End.Row + dr, room.End.Col + dc, false);
    }
  }
  return room;
}

// A wall facing the target with arms reaching back past the start: the search fills the cup
// before it goes round.
Room Cup() {
  Room room{OpenField(), {kRows / 2, 40}, {kRows / 2, kCols - 10}};
  const int top = 5, bottom = kRows - 6, back = 10, face = 100;
  for (int r = top; r <= bottom; ++r) room.Ground.Set(r, face, false);
  for (int c = back; c <= face; ++c) {
    room.Ground.Set(top, c, false);
    room.Ground.Set(bottom, c, false);
  }
  return room;
}

// The target sits in a box whose only door faces away from the start: nearly the whole field
// is searched before the door is found.
Room BoxDoorAtTheBack() {
  Room room{OpenField(), {kRows / 2, 5}, {kRows / 2, 125}};
  const int top = 3, bottom = kRows - 4, left = 100, right = 150;
  for (int c = left; c <= right; ++c) {
    room.Ground.Set(top, c, false);
    room.Ground.Set(bottom, c, false);
  }
  for (int r = top; r <= bottom; ++r) {
    room.Ground.Set(r, left, false);
    room.Ground.Set(r, right, r >= kRows / 2 - 2 && r <= kRows / 2 + 2);
  }
  return room;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_PathFinderCompare(benchmark::State& state, Room (*make)()) {
  using Clock = std::chrono::steady_clock;
  const Room room = make();
  eng::PathFinder finder;
  std::vector<eng::Cell> path;
  const bool found = finder.FindPath(room.Ground, room.Start, room.End, path);
  const auto expected = eng::reference::FindPath(room.Ground, room.Start.Row, room.Start.Col,
                                                 room.End.Row, room.End.Col);
  if (found != expected.has_value() || (found && path != *expected)) {
    state.SkipWithError("the fast search and the reference disagree");
    return;
  }
  std::vector<double> fast, reference;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    finder.FindPath(room.Ground, room.Start, room.End, path);
    benchmark::DoNotOptimize(path.data());
    const auto t1 = Clock::now();
    auto slow = eng::reference::FindPath(room.Ground, room.Start.Row, room.Start.Col, room.End.Row,
                                         room.End.Col);
    benchmark::DoNotOptimize(slow);
    const auto t2 = Clock::now();
    fast.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    reference.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  const double fastUs = Median(fast), referenceUs = Median(reference);
  state.counters["FastUs"] = fastUs;
  state.counters["ReferenceUs"] = referenceUs;
  state.counters["Ratio"] = referenceUs / fastUs;
  state.counters["PathCells"] = static_cast<double>(path.size());
}

void BM_PathFinderFast(benchmark::State& state, Room (*make)()) {
  const Room room = make();
  eng::PathFinder finder;
  std::vector<eng::Cell> path;
  for (auto _ : state) {
    finder.FindPath(room.Ground, room.Start, room.End, path);
    benchmark::DoNotOptimize(path.data());
  }
}

void BM_PathFinderCold(benchmark::State& state, Room (*make)()) {
  const Room room = make();
  std::vector<eng::Cell> path;
  for (auto _ : state) {
    eng::PathFinder finder;
    finder.FindPath(room.Ground, room.Start, room.End, path);
    benchmark::DoNotOptimize(path.data());
  }
}

Room Serpentine1() {
  return Serpentine(1);
}
Room Serpentine3() {
  return Serpentine(3);
}

BENCHMARK_CAPTURE(BM_PathFinderCompare, Serpentine1Wide, Serpentine1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderCompare, Serpentine3Wide, Serpentine3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderCompare, OpenFieldCornerToCorner, CornerToCorner)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderCompare, WalledInTarget, WalledInTarget)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderCompare, Cup, Cup)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderCompare, BoxDoorAtTheBack, BoxDoorAtTheBack)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_PathFinderFast, Serpentine1Wide, Serpentine1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderFast, Serpentine3Wide, Serpentine3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderFast, OpenFieldCornerToCorner, CornerToCorner)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderFast, WalledInTarget, WalledInTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderFast, Cup, Cup)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderFast, BoxDoorAtTheBack, BoxDoorAtTheBack)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_PathFinderCold, OpenFieldCornerToCorner, CornerToCorner)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathFinderCold, WalledInTarget, WalledInTarget)->Unit(benchmark::kMicrosecond);

}  // namespace
