#include "ui/phrases.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/languages.h"
#include "scene/scene_item.h"

namespace eng {

Phrase::Phrase(std::string texto, std::string expresion, std::string position)
    : Texto(texto),
      Messages{"", std::move(texto)},
      Expresion(std::move(expresion)),
      Position(std::move(position)) {}

void Phrase::AddMessage(const Engine& e, std::string text) {
  ++nMessages;
  if (static_cast<int>(Messages.size()) <= nMessages) Messages.resize(nMessages + 1);
  Messages[static_cast<size_t>(nMessages)] = text;
  OfferTranslation(e, Texto, nMessages, std::move(text));
}

Phrase* PhrasePool::AddPhrase(std::string text, std::string expression, std::string position) {
  Phrase* phrase =
      engine_->Make<Phrase>(std::move(text), std::move(expression), std::move(position));
  PoolPhrases.push_back(phrase);
  return phrase;
}

void PhrasePool::RandomizeStart() {
  if (PoolPhrases.empty()) return;
  const int n = static_cast<int>(PoolPhrases.size());
  Number = std::clamp(static_cast<int>(std::floor(engine_->Random.NextUnit() * n)), 0, n - 1);
}

void PhrasePool::AdvancePhrase() {
  ++Number;
  if (Number >= static_cast<int>(PoolPhrases.size())) Number = 0;
}

Phrase* PhrasePool::GetPhrase() {
  std::vector<const PhrasePool*> asked;
  return GetPhrase(asked);
}

// `asked` holds the pools of this request: a chain of repeat pools that comes back to one
// of them would otherwise ask for ever.
Phrase* PhrasePool::GetPhrase(std::vector<const PhrasePool*>& asked) {
  Engine& e = *engine_;
  asked.push_back(this);
  const DropCounter* counter = e.FailedDropCounter;
  if (UseDropCounter && e.PoolCounterState && counter) {
    if (counter->nFailedDrops < counter->MinFailedDrops) return e.EmptyPhrase;
    if (counter->nRepeats > counter->MaxRepeats && !RepeatPool.empty())
      if (PhrasePool* repeat = FindPhrasePool(e, RepeatPool)) {
        if (std::find(asked.begin(), asked.end(), repeat) != asked.end()) return e.EmptyPhrase;
        return repeat->GetPhrase(asked);
      }
  }
  Phrase* phrase = e.EmptyPhrase;
  if (!PoolPhrases.empty()) {
    if (Number < 0 || Number >= static_cast<int>(PoolPhrases.size())) Number = 0;
    phrase = PoolPhrases[static_cast<size_t>(Number)];
    AdvancePhrase();
  }
  if (UseDropCounter && e.FailedDropCounter) e.FailedDropCounter->nFailedDrops = 0;
  return phrase;
}

PhrasePool* FindPhrasePool(const Engine& e, std::string_view name) {
  for (PhrasePool* pool : e.PhrasePools)
    if (pool && pool->Name == name) return pool;
  return nullptr;
}

PhrasePool* GetPhrasePool(Engine& e, std::string_view name) {
  if (PhrasePool* pool = FindPhrasePool(e, name)) return pool;
  PhrasePool* pool = e.Make<PhrasePool>(e, std::string(name));
  e.PhrasePools.push_back(pool);
  return pool;
}

void DropCounter::Process(SceneItem* dragged, SceneItem* target, bool failed) {
  CurDragged = dragged;
  CurTargetItem = target;
  if (failed) {
    const bool repeat = LastDragged && LastTarget && dragged && target &&
                        LastDragged->ID == dragged->ID && LastTarget->ID == target->ID;
    nRepeats = repeat ? nRepeats + 1 : 0;
    ++nFailedDrops;
  } else {
    nFailedDrops = nRepeats = 0;
  }
  LastDragged = dragged;
  LastTarget = target;
}

}  // namespace eng
