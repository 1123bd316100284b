// One display frame of a large tree: playheads, frame actions and pointer hit tests.
#include <benchmark/benchmark.h>

#include "runtime/player.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"

namespace {

// 2,000 clips of 24 frames in 40 rows, every second one stopped, each with two shapes.
struct BigTree {
  rt::Player player;
  BigTree() {
    player.SetLogSink([](std::string_view) {});
    rt::Symbol s;
    s.ClassName = "mcBench";
    s.TotalFrames = 24;
    s.Actions.resize(24);
    s.Labels = {{"Walk", 1}, {"Stand", 12}};
    // The list counts from 0 and the frames from 1, so index 11 belongs to frame 12, the one
    // labelled Stand. The resize above makes the index valid.
    s.Actions[11] = {rt::FrameAction(rt::ActionKind::StopUnlinked)};
    rt::Shape body = rt::MakeEllipse(5, 5, 5, 5);
    body.Fill = {true, 0x3366cc, 1};
    rt::Shape mark = rt::MakePolygon({{0, 0}, {10, 0}, {5, 8}});
    mark.Fill = {true, 0xffcc00, 1};
    mark.Frames = {1, 12};
    s.Shapes = {body, mark};
    player.AddSymbol(s);
    player.SetRoot(player.CreateContainer("root"));
    // Rows lie 12 apart and clips 16 apart, so 40 rows of 50 span 800 by 480, the area the hit
    // tests sample. The mark is only 10 wide and 8 high, which leaves gaps between clips.
    for (int row = 0; row < 40; ++row) {
      auto line = player.CreateContainer("row" + std::to_string(row));
      line->Y = row * 12;
      for (int i = 0; i < 50; ++i) {
        auto c = player.CreateClip("mcBench", "mc" + std::to_string(i));
        c->X = i * 16;
        c->SetProp("Task", rt::Value("NullTask"));
        // 50 is even, so the parity is that of i: the odd columns stop in every row.
        if ((row * 50 + i) % 2) c->Stop();
        line->AddChild(c);
      }
      player.Root()->AddChild(line);
    }
  }
};

void BM_FrameStep(benchmark::State& state) {
  // Built outside the timed loop, so the playheads carry on from one iteration to the next.
  BigTree t;
  for (auto _ : state) t.player.Step();
}
BENCHMARK(BM_FrameStep);

void BM_HundredHitTests(benchmark::State& state) {
  BigTree t;
  // The same 100 points in every iteration, wrapped to the grid: i = 22 gives x = 814 % 800 = 14
  // and y = 1166 % 480 = 206.
  for (auto _ : state)
    for (int i = 0; i < 100; ++i)
      benchmark::DoNotOptimize(t.player.PickTarget((i * 37) % 800, (i * 53) % 480));
}
BENCHMARK(BM_HundredHitTests);

// The whole display frame: step, 100 hit tests and the offscreen drawing.
void BM_DisplayFrame(benchmark::State& state) {
  BigTree t;
  rt::TtfFont font(FONT_FILE);
  rt::Canvas canvas(800, 480);
  for (auto _ : state) {
    t.player.Step();
    for (int i = 0; i < 100; ++i)
      benchmark::DoNotOptimize(t.player.PickTarget((i * 37) % 800, (i * 53) % 480));
    rt::DrawStage(t.player, font, canvas);
  }
}
BENCHMARK(BM_DisplayFrame);

}  // namespace
