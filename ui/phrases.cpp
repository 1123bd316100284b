/*
 * Walks each pool's phrases round in turn and looks pools up by name; the making lookup asks the
 * finding one first.
 */
#include "ui/phrases.h"

#include "engine/engine.h"

namespace eng {

Phrase* PhrasePool::GetPhrase() {
  if (PoolPhrases.empty()) return nullptr;
  // Number is a public field, so a value out of range restarts at the first phrase.
  if (Number < 0 || Number >= static_cast<int>(PoolPhrases.size())) Number = 0;
  Phrase* phrase = PoolPhrases[static_cast<size_t>(Number)];
  Number = (Number + 1) % static_cast<int>(PoolPhrases.size());
  return phrase;
}

PhrasePool* FindPhrasePool(const Engine& e, std::string_view name) {
  for (PhrasePool* pool : e.PhrasePools)
    if (pool && pool->Name == name) return pool;
  return nullptr;
}

PhrasePool* GetPhrasePool(Engine& e, std::string_view name) {
  if (PhrasePool* pool = FindPhrasePool(e, name)) return pool;
  PhrasePool* pool = e.Make<PhrasePool>(std::string(name));
  e.PhrasePools.push_back(pool);
  return pool;
}

}  // namespace eng
