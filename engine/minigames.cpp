/*
 * Keeps the engine's list of minigames and passes the game's frame and pause steps on to their
 * clips, with each game's State deciding whether it is called. A clip may lack an operation; the
 * call is then skipped.
 */
#include "engine/minigames.h"

#include "engine/engine.h"

namespace eng {
namespace {

// Calls the clip's operation of that name when it offers one.
void CallIfPresent(Minigame& m, std::string_view op) {
  if (m.Movie && m.Movie->HasOperation(op)) m.Movie->Call(op);
}

}  // namespace

Minigame* AddMinigame(Engine& e, std::string name, rt::Node* clip) {
  Minigame* m = e.Make<Minigame>();
  m->Name = std::move(name);
  m->Movie = clip;
  return Register(e.Minigames, e.nMinigames, m);
}

Minigame* FindMinigame(Engine& e, std::string_view name) {
  // The list counts from 1, and the first of two equal names wins.
  for (int k = 1; k <= e.nMinigames; ++k)
    if (e.Minigames[k]->Name == name) return e.Minigames[k];
  return nullptr;
}

void PauseMinigames(Engine& e) {
  for (int k = 1; k <= e.nMinigames; ++k) {
    Minigame& m = *e.Minigames[k];
    if (m.State != Minigame::kRunning) continue;
    CallIfPresent(m, "Pause");
    // Set even if the clip has no Pause, so ProcessMinigames stops calling it either way.
    m.State = Minigame::kPaused;
  }
}

void ProcessMinigames(Engine& e) {
  for (int k = 1; k <= e.nMinigames; ++k)
    if (e.Minigames[k]->State == Minigame::kRunning) CallIfPresent(*e.Minigames[k], "Process");
}

void RestartMinigames(Engine& e) {
  for (int k = 1; k <= e.nMinigames; ++k)
    if (e.Minigames[k]->State == Minigame::kPaused) CallIfPresent(*e.Minigames[k], "Restart");
}

void ResetMinigames(Engine& e) {
  for (int k = 1; k <= e.nMinigames; ++k) {
    CallIfPresent(*e.Minigames[k], "Reset");
    // Whatever its state was, the game ends up idle and gets no more Process calls while it stays
    // so.
    e.Minigames[k]->State = Minigame::kIdle;
  }
}

}  // namespace eng
