// The software renderer on a busy stage: 2,000 clips of a few shapes each, drawn into
// an 800x480 canvas, with and without text fields, masks and a scaled canvas.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/player.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"

namespace {

// Builds one fixed stage in a player and times how long `rt::DrawStage` takes to draw it. `Scene`
// does all the setup in its constructor, before the timed loops, and its two flags add the text
// fields and the masks. The benchmarks never step the player, so every iteration draws the same
// nodes into the same canvas.
constexpr int kGroups = 100, kPerGroup = 20;  // 2,000 clips

// A room-sized backdrop, then 100 groups of 20 props: a filled body, an outlined
// rounded box and a facing mark, some mirrored, some half transparent.
struct Scene {
  // Must stay declared before `player`: members are built in this order, and `Services()` passes
  // the address of `font` to the player's constructor. Destruction runs in reverse, so the font
  // also outlives the player.
  rt::TtfFont font{FONT_FILE};
  rt::Player player{Services()};

  rt::PlayerServices Services() {
    rt::PlayerServices s;
    s.TheFont = &font;
    return s;
  }

  explicit Scene(bool text, bool masks) {
    player.SetLogSink([](std::string_view) {});
    rt::Symbol ground;
    ground.ClassName = "Ground";
    rt::Shape floor = rt::MakePolygon({{0, 200}, {800, 180}, {800, 480}, {0, 480}});
    floor.Fill = {true, 0x8a7a5a, 1};
    rt::Shape sky = rt::MakeRect(0, 0, 800, 200);
    sky.Fill = {true, 0xbcd4e6, 1};
    ground.Shapes = {sky, floor};
    player.AddSymbol(ground);
    for (int k = 0; k < 4; ++k) {
      rt::Symbol s;
      s.ClassName = "Prop" + std::to_string(k);
      rt::Shape body = rt::MakeEllipse(12, 14, 10 + k, 12);
      // Each step adds 0x20 to red and 0x10 to green without carrying over: k = 3 gives 0x9396cc.
      body.Fill = {true, 0x3366cc + 0x201000u * k, 1};
      rt::Shape box = rt::MakeRoundRect(0, 20, 24, 16, 6);
      box.Fill = {true, 0xeeeeee, 0.9};
      box.Stroke = {true, 0x222222, 1};
      box.StrokeWidth = 1.5;
      rt::Shape mark = rt::MakePolygon({{16, 8}, {28, 14}, {16, 20}});
      mark.Fill = {true, 0xffcc00, 1};
      s.Shapes = {body, box, mark};
      player.AddSymbol(s);
    }
    player.SetRoot(player.CreateContainer("root"));
    player.Root()->AddChild(player.CreateClip("Ground", "ground"));
    for (int g = 0; g < kGroups; ++g) {
      auto group = player.CreateContainer("group" + std::to_string(g));
      // Ten columns by ten rows of 80x48 cells fill the 800x480 stage; g = 37 lands at (560, 144).
      group->X = (g % 10) * 80;
      group->Y = (g / 10) * 48;
      for (int i = 0; i < kPerGroup; ++i) {
        auto c = player.CreateClip("Prop" + std::to_string((g + i) % 4), "p" + std::to_string(i));
        c->X = (i % 5) * 16 + (i % 2 ? 24 : 0);
        c->Y = (i / 5) * 10;
        // The shapes lie almost wholly right of the clip's origin, so mirroring swings them to its
        // left. Seven of each twenty are mirrored and five half transparent; i = 0 and i = 12 are
        // both.
        if (i % 3 == 0) c->ScaleX = -1;
        if (i % 4 == 0) c->Alpha = 0.5;
        group->AddChild(c);
      }
      // Only the leftmost group of each row is masked, ten in all, by an ellipse that nearly fills
      // its 80x48 cell.
      if (masks && g % 10 == 0) {
        rt::NodePtr m = player.CreateContainer("mask");
        m->Draw().BeginFill(0);
        m->Draw().DrawEllipse(40, 24, 36, 22);
        group->AddChild(m);
        group->SetMask(m.get());
      }
      player.Root()->AddChild(group);
    }
    if (text) {
      for (int i = 0; i < 20; ++i) {
        auto t = player.CreateTextField("t" + std::to_string(i));
        t->X = (i % 4) * 200 + 4;
        t->Y = (i / 4) * 96 + 40;
        t->SetFieldWidth(190);
        t->SetFieldHeight(50);
        t->SetWordWrap(true);
        t->SetMultiline(true);
        t->SetFontSize(14);
        t->Color = 0xffffff;
        if (i % 2) t->Glow = 0x000000;
        t->SetText("Línea " + std::to_string(i) + ": ¿Dónde está la llave? Где ключ?");
        player.Root()->AddChild(t);
      }
    }
  }
};

void BM_DrawStage2000Clips(benchmark::State& state) {
  Scene s(false, false);
  rt::Canvas canvas(800, 480);
  for (auto _ : state) {
    rt::DrawStage(s.player, s.font, canvas);
    benchmark::DoNotOptimize(canvas.Pixels().data());
  }
}
BENCHMARK(BM_DrawStage2000Clips)->Unit(benchmark::kMillisecond);

void BM_DrawStage2000ClipsTextMasks(benchmark::State& state) {
  Scene s(true, true);
  rt::Canvas canvas(800, 480);
  for (auto _ : state) {
    rt::DrawStage(s.player, s.font, canvas);
    benchmark::DoNotOptimize(canvas.Pixels().data());
  }
}
BENCHMARK(BM_DrawStage2000ClipsTextMasks)->Unit(benchmark::kMillisecond);

// The same stage on a double-size canvas: four times the pixels.
void BM_DrawStage2000ClipsLarge(benchmark::State& state) {
  // Text and masks are on, so compare this with `BM_DrawStage2000ClipsTextMasks`, not with the
  // plain stage.
  Scene s(true, true);
  rt::Canvas canvas(1600, 960);
  for (auto _ : state) {
    rt::DrawStage(s.player, s.font, canvas);
    benchmark::DoNotOptimize(canvas.Pixels().data());
  }
}
BENCHMARK(BM_DrawStage2000ClipsLarge)->Unit(benchmark::kMillisecond);

}  // namespace
