// Phrases, phrase pools and the failed-drop counter. A pool hands out its lines one after
// the other; a pool that follows the counter holds back until enough useless drops were
// counted, and hands over to its repeat pool when the player repeats the same useless pair.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace eng {

struct Engine;
struct SceneItem;

struct Phrase : rt::Object {
  explicit Phrase(std::string texto, std::string expresion = "Normal",
                  std::string position = "Front");

  std::string Texto;  // the line in the current language
  int nMessages = 1;
  std::vector<std::string> Messages;  // 1-based by language number: 1 Spanish, 2 English ...
  std::string Expresion;              // the speaker's head expression
  std::string Position;               // the speaker's facing

  // The next language's line; it becomes the text when that language is the current one.
  void AddMessage(const Engine& e, std::string text);
};

struct PhrasePool : rt::Object {
  PhrasePool(Engine& e, std::string name) : Name(std::move(name)), engine_(&e) {}

  std::string Name;
  int Number = 0;  // the next phrase in `PoolPhrases`
  bool UseDropCounter = false;
  std::string RepeatPool;            // the pool that answers a repeated useless pair, or ""
  std::vector<Phrase*> PoolPhrases;  // 0-based, in the order added

  // Appends a new phrase, made and owned by the engine.
  Phrase* AddPhrase(std::string text, std::string expression = "Normal",
                    std::string position = "Front");
  // `Number` := a random index, drawn with `random` (values in [0, 1)).
  void RandomizeStart();
  void AdvancePhrase();
  // The next phrase; the engine's `EmptyPhrase` while a counter pool holds back, for a pool
  // without phrases, and where its repeat pools lead back to a pool already asked.
  Phrase* GetPhrase();

 private:
  Phrase* GetPhrase(std::vector<const PhrasePool*>& asked);
  Engine* engine_;
};

// The first pool of that name, or null.
PhrasePool* FindPhrasePool(const Engine& e, std::string_view name);
// The pool of that name, made and appended to the engine's pools when there is none yet.
PhrasePool* GetPhrasePool(Engine& e, std::string_view name);

// Counts the drops that found no flow while failed-drop counting is on.
struct DropCounter : rt::Object {
  SceneItem* CurDragged = nullptr;
  SceneItem* CurTargetItem = nullptr;
  SceneItem* LastDragged = nullptr;
  SceneItem* LastTarget = nullptr;
  int nFailedDrops = 0;
  int MinFailedDrops = 4;  // below this a counter pool holds back
  int nRepeats = 0;        // failed drops in a row on the pair of the one before
  int MaxRepeats = 1;      // above this a counter pool hands over to its repeat pool

  void Reset() { nFailedDrops = nRepeats = 0; }
  // A drop of `dragged` on `target`: `failed` when it found no flow.
  void Process(SceneItem* dragged, SceneItem* target, bool failed);
};

}  // namespace eng
