// Phrases, phrase pools and the failed-drop counter. What is here is what the panel and
// pool tasks use; the counting of failed drops comes with the inventory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace eng {

struct Engine;

struct Phrase : rt::Object {
  Phrase(std::string texto, std::string expresion, std::string position)
      : Texto(std::move(texto)), Expresion(std::move(expresion)), Position(std::move(position)) {}
  std::string Texto, Expresion, Position;
};

struct PhrasePool : rt::Object {
  explicit PhrasePool(std::string name) : Name(std::move(name)) {}

  std::string Name;
  int Number = 0;                    // the next phrase in `PoolPhrases`
  std::vector<Phrase*> PoolPhrases;  // 0-based, in the order added

  // The next phrase, one after the other and round again; null for an empty pool.
  Phrase* GetPhrase();
};

// The first pool of that name, or null.
PhrasePool* FindPhrasePool(const Engine& e, std::string_view name);
// The pool of that name, made and appended to the engine's pools when there is none yet.
PhrasePool* GetPhrasePool(Engine& e, std::string_view name);

// Counts the drops that found no flow while failed-drop counting is on.
struct DropCounter : rt::Object {
  int nFailedDrops = 0;
  int nRepeats = 0;

  void Reset() { nFailedDrops = nRepeats = 0; }
};

}  // namespace eng
