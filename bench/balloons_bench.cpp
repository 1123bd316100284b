// The balloons on the bundled font: a 200-character line widened to its balloon's shape, a
// one-line caption, and the hover refresh over a room of 30 objects.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/headless/headless.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/engine/engine_fixture.h"
#include "tests/ui/balloon_fixture.h"
#include "ui/balloons.h"

namespace {

using eng::Engine;

// One stub room of `props` objects in a row, with the game's own balloon clips, at play.
struct BalloonRoom {
  rt::HeadlessHost host;
  eng::test::World w{host.GetPlayer()};
  Engine& e = w.engine;

  explicit BalloonRoom(int props) {
    eng::test::UseGameBalloons(host.GetPlayer(), *w.root);
    w.StubGame(props, 1);
    w.main.SetRootVar("PopUpLayout", true);
    w.Start();
    w.RunUntilPlaying();
    for (int k = 1; k <= props; ++k)
      if (eng::SceneItem* item = Prop(k)) item->mc->X = 20 + 25 * (k - 1);
  }
  eng::SceneItem* Prop(int k) {
    return eng::FindItem(e, "CUARTO_DORMITORIO_PROP" + std::to_string(k));
  }
  rt::Node* Graph(int k) { return Prop(k)->mc->ChildByName("mcGraph"); }
};

// A 200-character line of words of 2 to 8 letters; each seed gives other words, so that no
// width of it has been measured before.
std::string Line200(unsigned seed) {
  std::string text;
  unsigned x = seed * 2654435761u + 12345u;
  auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7FFF; };
  while (text.size() < 200) {
    int letters = 2 + static_cast<int>(next() % 7);
    for (int k = 0; k < letters; ++k) text += static_cast<char>('a' + next() % 26);
    text += ' ';
  }
  return text.substr(0, 200);
}

// A panel text of 200 characters, widened to the balloon's shape: a new line every time
// (as a game shows them; the lines are made beforehand, so a run has a fixed count), and
// the same line again (its widths already measured).
constexpr int kNewLines = 3000;
void ShowLine(benchmark::State& state, bool sameLine, bool widen = true) {
  BalloonRoom r(2);
  eng::Friend* flow = eng::AddFriend(r.e, r.Prop(1), "BANCO");
  eng::Task* task = eng::AddTask(r.e, flow, "P", "PANEL", "0", "", "");
  task->EditTalk().UsePanelMovie = false;
  task->EditTalk().AdjustPanelWidth = widen;
  std::vector<std::string> lines;
  for (int k = 0; k < (sameLine ? 1 : kNewLines); ++k) lines.push_back(Line200(k + 1));
  size_t next = 0;
  for (auto _ : state) {
    eng::ShowPopUp(r.e, lines[next], r.Graph(1), "PANEL", "A", task);
    eng::HidePopUp(r.e, "PANEL");
    if (!sameLine) ++next;
  }
  benchmark::DoNotOptimize(r.e.mcPopUp_width);
}
void BM_ShowPopUpLineWidened(benchmark::State& state) {
  ShowLine(state, false);
}
void BM_ShowPopUpLineWidenedAgain(benchmark::State& state) {
  ShowLine(state, true);
}
BENCHMARK(BM_ShowPopUpLineWidened)->Unit(benchmark::kMicrosecond)->Iterations(kNewLines);
BENCHMARK(BM_ShowPopUpLineWidenedAgain)->Unit(benchmark::kMicrosecond);
// The same new lines without widening: what laying a 200-character text out costs alone.
void BM_ShowPopUpLineNotWidened(benchmark::State& state) {
  ShowLine(state, false, false);
}
BENCHMARK(BM_ShowPopUpLineNotWidened)->Unit(benchmark::kMicrosecond)->Iterations(kNewLines);

// The widening as stated, one pixel and one layout at a time, on new lines: the figure the
// search replaces.
void BM_WidenByPixels(benchmark::State& state) {
  rt::HeadlessHost host;
  std::vector<std::string> lines;
  for (int k = 0; k < 300; ++k) lines.push_back(Line200(100000 + k));
  size_t next = 0;
  for (auto _ : state) {
    auto field = host.GetPlayer().CreateTextField();
    field->SetAutoSizeLeft(true);
    field->SetWordWrap(true);
    field->SetMultiline(true);
    field->SetFieldWidth(220);
    field->SetFontSize(15);
    field->SetText(lines[next++ % lines.size()]);
    while (field->FieldHeight() > 0 && field->FieldWidth() / field->FieldHeight() < 2.5) {
      const double before = field->FieldWidth();
      field->SetFieldWidth(before + 1);
      if (field->FieldWidth() == before) break;
    }
    benchmark::DoNotOptimize(field->FieldWidth());
  }
}
BENCHMARK(BM_WidenByPixels)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_ShowPopUpCaption(benchmark::State& state) {
  BalloonRoom r(2);
  for (auto _ : state) {
    eng::ShowPopUp(r.e, "Puerta del granero", r.Graph(2), "DRAG_ITEM");
    eng::HidePopUp(r.e, "DRAG_ITEM");
  }
  benchmark::DoNotOptimize(r.e.mcPopUp_width);
}
BENCHMARK(BM_ShowPopUpCaption)->Unit(benchmark::kMicrosecond);

void BM_RefreshRollOver30Objects(benchmark::State& state) {
  BalloonRoom r(30);
  rt::Rect over = r.Graph(17)->GetBounds(nullptr);
  r.host.GetPlayer().PostPointerMove(over.X + over.Width / 2, over.Y + over.Height / 2);
  r.host.Frame();
  for (auto _ : state) eng::RefreshRollOver(r.e);
  benchmark::DoNotOptimize(r.e.Inventory.get());
}
BENCHMARK(BM_RefreshRollOver30Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
