/*
 * Turns values of the save slot into typed text and back, with one table of object kinds tying a
 * record's letter to its registry. Writing runs through AppendValueText, which hands nodes and
 * lists to helpers and is called again for list items; reading runs through StringToValue, which
 * splits off the letter and recurses the same way. Records travel as positions, so a reference
 * finds the same record only if the registry holds it at the same place on reading. FromRtValue
 * and ToRtValue bridge property bag values, and the RecordRegistry functions serve the header's
 * field templates.
 */
#include "save/value_codec.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/logger.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "save/clip_paths.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "ui/block_admin.h"
#include "ui/voices.h"

namespace eng {
namespace {

// The position of a record in its registry by identity, for the records that carry no
// `Index` of their own; -1 when it is not there.
template <class T>
int ScanPosition(const std::vector<T*>& registry, int count, const void* record) {
  // Positions start at 1, so slot 0 is not looked at. The second bound keeps the scan inside the
  // vector when the count runs ahead of its size.
  for (int k = 1; k <= count && k < static_cast<int>(registry.size()); ++k)
    if (static_cast<const void*>(registry[k]) == record) return k;
  return -1;
}

// One object kind of the slot: its letter, the position of an object of that kind (-1 for
// an object of another kind), the registry's count and the record at a position (as an
// object, where its type is known here).
struct ObjectKind {
  char Letter;
  // A negative result lets FromRtValue go on to the next row, so a kind must not answer 0 or more
  // for an object of another type.
  int (*PositionOf)(const Engine&, const rt::Object&);
  int (*Count)(const Engine&);
  rt::Object* (*At)(const Engine&, int);
};

// A kind whose records carry their `Index`.
template <class T, std::vector<T*> Engine::*Registry, int Engine::*Count>
constexpr ObjectKind IndexedKind(char letter) {
  // The registry and its count are template arguments because a lambda stored as a plain function
  // pointer cannot capture them.
  return {letter,
          [](const Engine&, const rt::Object& o) {
            const T* t = dynamic_cast<const T*>(&o);
            return t ? t->Index : -1;
          },
          [](const Engine& e) { return e.*Count; },
          [](const Engine& e, int k) -> rt::Object* { return At(e.*Registry, k); }};
}

// A kind whose records are found by their place in the registry.
template <class T, std::vector<T*> Engine::*Registry, int Engine::*Count>
constexpr ObjectKind ScannedKind(char letter) {
  return {letter,
          [](const Engine& e, const rt::Object& o) {
            const T* t = dynamic_cast<const T*>(&o);
            return t ? ScanPosition(e.*Registry, e.*Count, t) : -1;
          },
          [](const Engine& e) { return e.*Count; },
          [](const Engine& e, int k) -> rt::Object* { return At(e.*Registry, k); }};
}

// The dialogue blocks, held by the dialogue manager rather than the engine.
const std::vector<Block*>* BlockList(const Engine& e) {
  return e.DialogManager ? &e.DialogManager->Blocks : nullptr;
}
int BlockCount(const Engine& e) {
  // With no dialogue manager the count is 0, so ReadReference takes any nonzero block position for
  // a bad reference.
  return e.DialogManager ? e.DialogManager->nBlocks : 0;
}

// Tested in this order: the first kind that the object is gives its letter.
const ObjectKind kObjectKinds[] = {
    IndexedKind<SceneItem, &Engine::Items, &Engine::nItems>('I'),
    IndexedKind<GameScene, &Engine::Scenes, &Engine::nScenes>('E'),
    IndexedKind<Task, &Engine::Tasks, &Engine::nTasks>('T'),
    IndexedKind<Friend, &Engine::Friends, &Engine::nFriends>('F'),
    IndexedKind<Voice, &Engine::Voices, &Engine::nVoices>('V'),
    IndexedKind<DepthSortRule, &Engine::SortRules, &Engine::nSortRules>('L'),
    IndexedKind<VoiceDialog, &Engine::Dialogs, &Engine::nDialogs>('D'),
    IndexedKind<Gesture, &Engine::Gestures, &Engine::nGestures>('G'),
    IndexedKind<MovieCharacter, &Engine::MovieCharacters, &Engine::nMovieCharacters>('O'),
    ScannedKind<SceneGroup, &Engine::SceneGroups, &Engine::nSceneGroups>('Z'),
    {'K',
     [](const Engine&, const rt::Object& o) {
       const Block* b = dynamic_cast<const Block*>(&o);
       return b ? b->Index : -1;
     },
     BlockCount,
     [](const Engine& e, int k) -> rt::Object* {
       const std::vector<Block*>* blocks = BlockList(e);
       return blocks ? At(*blocks, k) : nullptr;
     }},
};

// Null for a letter outside the table; StringToValue relies on that to tell record letters from
// unknown ones.
const ObjectKind* KindOf(char letter) {
  for (const ObjectKind& kind : kObjectKinds)
    if (kind.Letter == letter) return &kind;
  return nullptr;
}

void AppendNode(const Engine& e, std::string& out, const rt::Node& node,
                std::optional<std::string_view> property, std::string_view sep) {
  char letter;
  switch (node.Kind()) {
    case rt::NodeKind::Text:
      letter = 'D';
      break;
    case rt::NodeKind::Clip:
    case rt::NodeKind::Container:  // our one-frame containers stand for the art's plain clips
      letter = 'M';
      break;
    case rt::NodeKind::Button:
      letter = 'B';
      break;
    // Any other node kind has no saved form. Inside a list this verdict turns the whole list into
    // an error.
    default:
      out += kErrorVerdict;
      return;
  }
  // Tested before the path is built, so a node held under its own name is written as the bare
  // verdict, with neither letter nor path. List items pass no property and skip this.
  if (property && node.Name == *property) {
    out += kDesignVerdict;
    return;
  }
  const std::string path = DotPathOf(&node, e.Player.Root());
  // This path text stands for unset: the output is "U%", which reads back as an unset value, where
  // "M%U" would be resolved as a clip path.
  if (path == "U") {
    out += 'U';
    out += sep;
    return;
  }
  out += letter;
  out += sep;
  out += path;
}

void AppendList(Engine& e, std::string& out, const SavedList& list,
                std::optional<std::string_view> property, std::string_view sep) {
  // Marks where this list begins, so a failed item can take back everything the list has written
  // without touching what the caller had in the buffer before it.
  const size_t start = out.size();
  out += 'A';
  out += sep;
  for (size_t k = 0; k < list.size(); ++k) {
    if (k > 0) out += Engine::ArrayItemSeparator;
    const size_t item = out.size();
    AppendValueText(e, out, list[k], std::nullopt, Engine::ArrayValueSeparator);
    // The item is compared from its own start, so a text item spelling ERROR does not match: it is
    // written with its letter and separator in front. A nested list that failed does match, and so
    // fails the outer list too.
    if (std::string_view(out).substr(item) == kErrorVerdict) {
      Log(e, "No se pudo conseguir el elemento del arreglo:" + std::string(property.value_or("")));
      out.resize(start);
      out += kErrorVerdict;
      return;
    }
  }
}

// The letter must be one of the table's, since the kind is used unchecked. With 10 items, "12"
// under 'I' gives the bad reference "I%12", "0" gives unset and "10" gives position 10. The range
// test is written as a negated conjunction so that NaN, which fails every comparison, is refused
// as well.
SavedValue ReadReference(const Engine& e, char letter, std::string_view text) {
  const double n = rt::TextToNumber(text);
  if (n == 0) return {};
  const ObjectKind* kind = KindOf(letter);
  if (!(n >= 1 && n <= kind->Count(e) && n == std::floor(n)))
    return {SavedValue::BadRef{std::string(1, letter) + "%" + std::string(text)}};
  return SavedValue::Ref(letter, static_cast<int>(n));
}

}  // namespace

std::string ValueToString(Engine& e, const SavedValue& value,
                          std::optional<std::string_view> property, std::string_view sep) {
  std::string text;
  AppendValueText(e, text, value, property, sep);
  return text;
}

void AppendValueText(Engine& e, std::string& out, const SavedValue& value,
                     std::optional<std::string_view> property, std::string_view sep) {
  auto typed = [&](char letter) {
    out += letter;
    out += sep;
  };
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, SavedValue::Unset>) {
          typed('U');
        } else if constexpr (std::is_same_v<T, double>) {
          typed('N');
          rt::AppendNumberText(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          typed('S');
          out += v;
        } else if constexpr (std::is_same_v<T, bool>) {
          typed('B');
          out += v ? 't' : 'f';
        } else if constexpr (std::is_same_v<T, SavedValue::Record>) {
          typed(v.Letter);
          rt::AppendNumberText(out, v.Position);
        } else if constexpr (std::is_same_v<T, rt::Node*>) {
          // A null node or list is written as unset, the same text as an empty value.
          if (v)
            AppendNode(e, out, *v, property, sep);
          else
            typed('U');
        } else if constexpr (std::is_same_v<T, std::shared_ptr<SavedList>>) {
          if (v)
            AppendList(e, out, *v, property, sep);
          else
            typed('U');
        } else if constexpr (std::is_same_v<T, SavedValue::Function>) {
          // Carries no separator, so StringToValue reads it back as unset.
          out += kFunctionVerdict;
        } else {
          out += kErrorVerdict;  // a value of no kind, or a bad reference read earlier
        }
      },
      value.V);
}

SavedValue StringToValue(const Engine& e, std::string_view text, std::string_view sep,
                         std::shared_ptr<SavedList> refill) {
  // Only the first separator counts, so "S%50%" reads as the text "50%". The verdicts hold none
  // and come back unset.
  const size_t at = text.find(sep);
  if (at == std::string_view::npos) return {};
  const std::string_view letter = text.substr(0, at);
  const std::string_view value = text.substr(at + sep.size());
  if (letter.size() != 1) return {};
  switch (letter[0]) {
    case 'N':
      return SavedValue::Number(rt::TextToNumber(value));
    case 'S':
      return SavedValue::Text(std::string(value));
    case 'B':
      // Any value text other than "f" reads as true, an empty one included.
      return SavedValue::Bool(value != "f");
    case 'M': {
      const DotPathTarget target = ResolveDotPath(e.Player.Root(), value);
      // A broken path is kept as a bad reference so that ReadField can refuse it. A path that is
      // not broken but finds no clip becomes unset.
      if (target.Broken) return {SavedValue::BadRef{"M%" + std::string(value)}};
      return SavedValue::Clip(target.Found);
    }
    case 'A': {
      // Refilling clears and reuses the caller's list object, so other holders of the same pointer
      // see the new items. Nested lists get a new object.
      std::shared_ptr<SavedList> list = refill ? std::move(refill) : std::make_shared<SavedList>();
      list->clear();
      // For "A%N&1#S&a" the value is "N&1#S&a": the first pass takes "N&1" and moves start to 4,
      // the second finds no further separator, takes "S&a" and stops. An empty value gives an
      // empty list, while a trailing separator adds one last unset item. Stepping by one relies on
      // a separator one character wide.
      for (size_t start = 0; !value.empty();) {
        const size_t end = value.find(Engine::ArrayItemSeparator, start);
        const std::string_view item = value.substr(start, end == value.npos ? end : end - start);
        list->push_back(StringToValue(e, item, Engine::ArrayValueSeparator));
        if (end == std::string_view::npos) break;
        start = end + 1;
      }
      return SavedValue::List(std::move(list));
    }
    default:
      if (KindOf(letter[0])) return ReadReference(e, letter[0], value);
      return {};  // "U", and any letter outside the table
  }
}

SavedValue FromRtValue(const Engine& e, const rt::Value& v) {
  if (v.IsEmpty()) return {};
  if (v.IsBool()) return SavedValue::Bool(v.AsBool());
  if (v.IsNumber()) return SavedValue::Number(v.AsNumber());
  if (v.IsText()) return SavedValue::Text(v.AsText());
  if (rt::Node* n = v.AsNode()) return SavedValue::Clip(n);
  if (const rt::Object* o = v.AsObject()) {
    // An object that no row places, such as a scene group absent from its registry, falls through
    // to Unknown and is later written as the error verdict.
    for (const ObjectKind& kind : kObjectKinds)
      if (int position = kind.PositionOf(e, *o); position >= 0)
        return SavedValue::Ref(kind.Letter, position);
  }
  return {SavedValue::Unknown{}};
}

rt::Value ToRtValue(const Engine& e, const SavedValue& v) {
  if (const double* n = v.Get<double>()) return *n;
  if (const std::string* s = v.Get<std::string>()) return *s;
  if (const bool* b = v.Get<bool>()) return *b;
  if (rt::Node* const* n = v.Get<rt::Node*>()) return rt::Value::FromNode(*n);
  // Lists, functions, bad references and records with a letter outside the table end in the empty
  // value below.
  if (const SavedValue::Record* r = v.Get<SavedValue::Record>())
    if (const ObjectKind* kind = KindOf(r->Letter)) return rt::Value(kind->At(e, r->Position));
  return {};
}

// Records with an `Index` of their own give it; the others their place in the registry.
#define EN_INDEXED_REGISTRY(Type, Registry)                                 \
  int RecordRegistry<Type>::PositionOf(const Engine&, const Type* record) { \
    return record ? record->Index : 0;                                      \
  }                                                                         \
  Type* RecordRegistry<Type>::At(const Engine& e, int position) {           \
    return eng::At(e.Registry, position);                                   \
  }
// The scan's -1 becomes 0, which reads back as unset, so a typed field holding an unregistered
// group is saved as "Z%0". The same group in a property bag gives the error verdict instead.
#define EN_SCANNED_REGISTRY(Type, Registry, Count)                            \
  int RecordRegistry<Type>::PositionOf(const Engine& e, const Type* record) { \
    return std::max(0, ScanPosition(e.Registry, e.Count, record));            \
  }                                                                           \
  Type* RecordRegistry<Type>::At(const Engine& e, int position) {             \
    return position <= e.Count ? eng::At(e.Registry, position) : nullptr;     \
  }
// These pairings must agree with kObjectKinds: StringToValue checks a position against the table's
// count, and ReadField then fetches the record through the functions defined here.
EN_INDEXED_REGISTRY(SceneItem, Items)
EN_INDEXED_REGISTRY(GameScene, Scenes)
EN_INDEXED_REGISTRY(Task, Tasks)
EN_INDEXED_REGISTRY(Friend, Friends)
EN_INDEXED_REGISTRY(Voice, Voices)
EN_INDEXED_REGISTRY(DepthSortRule, SortRules)
EN_INDEXED_REGISTRY(VoiceDialog, Dialogs)
EN_INDEXED_REGISTRY(Gesture, Gestures)
EN_INDEXED_REGISTRY(MovieCharacter, MovieCharacters)
EN_SCANNED_REGISTRY(SceneGroup, SceneGroups, nSceneGroups)
#undef EN_INDEXED_REGISTRY
#undef EN_SCANNED_REGISTRY

int RecordRegistry<Block>::PositionOf(const Engine&, const Block* record) {
  return record ? record->Index : 0;
}
Block* RecordRegistry<Block>::At(const Engine& e, int position) {
  const std::vector<Block*>* blocks = BlockList(e);
  // Null without a dialogue manager or past the block count, which makes ReadField return false
  // and leave the field as it was.
  return blocks && position <= BlockCount(e) ? eng::At(*blocks, position) : nullptr;
}

namespace codec_detail {
// Kept out of the header, whose own declarations of Node and Clip are only forward ones. A null
// result makes ReadField refuse the value for a clip field.
rt::Clip* AsClip(rt::Node* n) {
  return n ? n->AsClip() : nullptr;
}
}  // namespace codec_detail

}  // namespace eng
