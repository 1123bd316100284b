// Phrases, phrase pools and the failed-drop counter.
#pragma once

#include <string>

#include "runtime/value.h"

namespace eng {

struct Phrase : rt::Object {
  Phrase(std::string texto, std::string expresion, std::string position)
      : Texto(std::move(texto)), Expresion(std::move(expresion)), Position(std::move(position)) {}
  std::string Texto, Expresion, Position;
};

struct PhrasePool : rt::Object {};

// Counts the drops that found no flow while failed-drop counting is on.
struct DropCounter : rt::Object {};

}  // namespace eng
