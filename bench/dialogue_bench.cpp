// One frame of a running conversation (the manager's counter step and block step on a line
// being shown, with the rooms' 143 blocks registered), and one frame of the voices of a
// scene with one voice speaking.
#include <benchmark/benchmark.h>

#include <string>

#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/ui/dialogue_fixture.h"
#include "ui/block_admin.h"
#include "ui/voices.h"

namespace {

using eng::BlockAdmin;
using eng::Engine;
using eng::test::Conversation;

constexpr int kBlocks = 143;

void BM_ConversationFrame(benchmark::State& state) {
  Conversation t([](Engine& e, BlockAdmin& m) {
    for (int k = 1; k <= kBlocks; ++k) {
      const std::string next = k < kBlocks ? "B" + std::to_string(k + 1) : "";
      eng::test::Line(e, m, "B" + std::to_string(k), k % 2 ? "PLAYER" : eng::test::kStatueID, next,
                      "Una línea de la conversación, de unas cuarenta letras");
    }
  });
  if (!t.Load()) state.SkipWithError("the room did not load");
  t.Start();
  t.Pass();  // B1 begins
  BlockAdmin& m = *t.e.DialogManager;
  if (m.nBlocks != kBlocks || !m.curBlock) state.SkipWithError("the conversation did not start");
  m.curBlock->TalkDelay = 1 << 30;  // the line stays up for as long as the benchmark runs
  t.e.TheLogger.Sink = nullptr;
  for (auto _ : state) {
    m.UpdateDelays(t.e);
    m.Perform(t.e);
  }
  if (m.curBlock->Name != "B1" || m.DialogTimerCurrentType != 1)
    state.SkipWithError("the line did not stay");
  benchmark::DoNotOptimize(m.curBlock->curTalkDelay);
}
BENCHMARK(BM_ConversationFrame);

// The statue speaks a long line with its mouth and gestures; the sound's clock stands.
void BM_ProcessVoicesOneSpeaking(benchmark::State& state) {
  Conversation t(nullptr);
  t.g.player.Sound().Register(rt::MakeTone("LINEA.mp3", 2000, 440));
  if (!t.Load()) state.SkipWithError("the room did not load");
  Engine& e = t.e;
  e.AudioDetected = true;
  eng::Voice* v = eng::CreateVoice(e, *t.statue);
  const std::string face = "mcCuartoPrueba.mcEstatua.";
  v->SetTargets(e, face + "mcOjos", face + "mcBoca", face + "mcBDer", face + "mcBIzq",
                face + "mcAux");
  v->AddDialog(e, "LINEA", {500, 1200, 2000});
  v->PlayDialog(e, "LINEA", 0);
  eng::GameScene& scene = *e.curScene;
  e.TheLogger.Sink = nullptr;
  for (auto _ : state) eng::ProcessVoices(e, scene);
  if (!v->CurDialog || !v->PlayingSound) state.SkipWithError("the voice stopped speaking");
  state.counters["items"] = scene.nItems;
}
BENCHMARK(BM_ProcessVoicesOneSpeaking);

}  // namespace
