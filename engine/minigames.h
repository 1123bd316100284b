// Minigames driven by the frame pass. None is registered in this game, so their steps run
// over an empty list.
#pragma once

#include <string>
#include <string_view>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;

struct Minigame : rt::Object {
  static constexpr int kIdle = 101, kRunning = 102, kPaused = 103, kUnused = 104;
  std::string Name;
  rt::Node* Movie = nullptr;  // may offer Pause, Process, Restart, Reset, Save and Load
  int Index = 0;
  int State = kIdle;
};

Minigame* AddMinigame(Engine& e, std::string name, rt::Node* clip);
Minigame* FindMinigame(Engine& e, std::string_view name);
void PauseMinigames(Engine& e);
void ProcessMinigames(Engine& e);
void RestartMinigames(Engine& e);
void ResetMinigames(Engine& e);

}  // namespace eng
