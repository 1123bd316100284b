// The room file reader's own parts, shared by its two halves: the reader proper
// (room_reader.cpp) and the patterns it expands (room_patterns.cpp). Not for other code.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utils.h"
#include "flow/keywords.h"
#include "flow/room_api.h"
#include "rooms/loader/room_reader.h"
#include "runtime/json_dialect.h"
#include "runtime/services.h"

namespace rooms::reading {

using Json = rt::OrderedJson;
using Op = Decl::Op;
using Keys = std::initializer_list<std::string_view>;

// The languages of a text, in the order the engine takes them: Spanish, then the six
// translations.
constexpr std::string_view kLanguages[] = {"es", "en", "pt", "fr", "de", "it", "ru"};

// The keywords as the declarations carry them.
const std::string kStart(eng::kw::START), kElse(eng::kw::ELSE), kMouse(eng::kw::MOUSE),
    kSceneStart(eng::kw::SCENE_START), kPanel(eng::kw::PANEL);

// Targets that start nothing, on purpose; no task may bear them.
inline bool IsReserved(std::string_view name) {
  return name == "NADA" || name == "XXX";
}

inline bool MayNotBeParent(std::string_view type) {
  return type == eng::kw::CONDITIONAL || type == eng::kw::MENUSCENE || type == eng::kw::MENUINV;
}

// Names that a task may give for an item without the item being declared anywhere.
inline bool IsItemKeyword(std::string_view id) {
  return id.empty() || id == "CURRENT_CHARACTER" || id == "TARGET" || id == "PLAYER" ||
         id == "DRAGGED_ITEM" || id == "ANY" || id.find('<') != std::string_view::npos;
}

inline std::string Brief(const Json& v) {
  std::string s = rt::PrintableText(v.dump(-1, ' ', false, Json::error_handler_t::replace));
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

inline std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

inline std::string At(std::string_view field, size_t i) {
  return std::string(field) + "[" + std::to_string(i) + "]";
}

// A text: one for every language (no translation), or Spanish and its six translations.
struct Text {
  std::string Es;
  std::vector<std::string> Translations;
};

inline const Json* Find(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A task as a pattern or the file gives it, before it becomes declarations.
struct TaskSpec {
  std::string ID, Type, SubType;
  Text Param;
  std::string Parent;
  std::vector<std::pair<std::string, FieldValue>> Fields;
  std::vector<std::string> Parents, FinishParents;
  std::vector<std::pair<std::string, std::string>> Conditions;
  std::vector<std::pair<Text, std::string>> MenuOptions;
};

// What the checks of one flow need of each of its tasks.
struct FlowTask {
  std::string ID, Type;
  TaskSpec Spec;
  std::string Path;  // where the file wrote it; "" for a pattern's own task
};

class Reader {
 public:
  Reader(std::string file, const RoomHooks& hooks, const RoomSettings& settings, ReadResult& out)
      : file_(std::move(file)), hooks_(hooks), settings_(settings), out_(out) {}

  void Read(const Json& doc);

 private:
  // ------------------------------------------------------------ errors and values

  void Fail(std::string field, std::string message);

  bool Object(const Json& v, const std::string& field);
  bool Array(const Json& v, const std::string& field);
  std::optional<std::string> String(const Json& v, const std::string& field);
  // A name: a text without control characters (empty allowed where `empty`).
  std::optional<std::string> Name(const Json& v, const std::string& field, bool empty = false);
  std::optional<bool> Bool(const Json& v, const std::string& field);
  std::vector<std::string> Names(const Json& v, const std::string& field);

  // A text: a plain string, or an object with exactly the seven languages.
  std::optional<Text> ReadText(const Json& v, const std::string& field);
  static std::string LanguageList();

  // Unknown keys are errors, so that a misspelt field is never silently ignored. Keys that
  // name a field of `record` are allowed too.
  void Allow(const Json& obj, const std::string& field, Keys allowed,
             std::optional<Record> record = {});
  static std::string Sub(const std::string& field, std::string_view key);

  // A field of a record, checked against its kind and words.
  std::optional<FieldValue> ReadFieldValue(const FieldInfo& info, const Json& v,
                                           const std::string& field);
  static bool HasWord(std::string_view words, std::string_view s);
  static std::string WordList(std::string_view words);

  // The fields of a record among the keys of `obj` (the others are the caller's).
  std::vector<std::pair<std::string, FieldValue>> Fields(const Json& obj, const std::string& field,
                                                         Record record);
  // An object that holds only fields of the record, set at once.
  void ReadFields(const Json& obj, const std::string& field, Record record, Keys others);
  void SetFields(Record record, const std::vector<std::pair<std::string, FieldValue>>& fields);

  // ------------------------------------------------------------ declarations

  void Emit(Op op, Decl::Args args);
  void EmitField(Record record, std::string name, FieldValue value);
  void EmitText(const Text& text);

  void AddItem(std::optional<std::string> clip, const std::string& id, const std::string& type,
               std::optional<Text> caption);

  // ------------------------------------------------------------ the room frame

  void ReadFrame(const Json& doc);

  void ReadDelayFlow(const Json& v, const std::string& field);

  // ------------------------------------------------------------ flows and tasks

  using FlowTasks = std::vector<FlowTask>;

  void BeginFlow(const std::string& trigger);

  // {"Trigger": ..., "Tasks": [...], flow fields}
  void ReadFlowObject(const Json& v, const std::string& field);

  void ReadTaskFlow(const std::string& trigger, const Json& list, const std::string& field);

  void ReadTasks(FlowTasks& tasks, const Json& list, const std::string& field);

  static TaskSpec Spec(std::string id, std::string type, std::string sub, std::string parent,
                       std::string param = {});
  static TaskSpec& With(TaskSpec& s, std::string name, FieldValue value);

  // Declares the task and keeps it for the flow's checks.
  void Add(FlowTasks& tasks, TaskSpec spec, std::string path = {});

  void ReadTask(FlowTasks& tasks, const Json& v, const std::string& field);

  void ReadConditions(TaskSpec& s, const Json& v, const std::string& field);

  void ReadMenuOptions(TaskSpec& s, const Json& v, const std::string& field);

  // ------------------------------------------------------------ the checks of a flow

  void EndFlow(FlowTasks& tasks);

  void GatherWorldRefs(const FlowTasks& tasks, const FlowTask& t);

  // ------------------------------------------------------------ items and their patterns

  void ReadItem(const Json& v, const std::string& field);

  // The item's own settings and flows after a pattern's; `patternFlows` come between them.
  // A key the object must have; a missing one is an error.
  const Json* Need(const Json& v, const std::string& field, const char* key) {
    const Json* x = Find(v, key);
    if (!x) Fail(Sub(field, key), "missing");
    return x;
  }

  // A list of pairs [a, b], each given to `each` with its own field name.
  template <class F>
  void Pairs(const Json& v, const std::string& field, const char* shape, F each) {
    if (!Array(v, field)) return;
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& pair = v[i];
      if (!pair.is_array() || pair.size() != 2) {
        Fail(At(field, i), std::string("must be ") + shape + ", not " + Brief(pair));
        continue;
      }
      each(pair[0], pair[1], At(field, i));
    }
  }

  template <class F>
  void ItemExtras(const Json& v, const std::string& field, F patternFlows) {
    SetFields(Record::Item, Fields(v, field, Record::Item));
    if (const Json* d = Find(v, "AddDisfraz"))
      Pairs(*d, Sub(field, "AddDisfraz"), "[child path, condition]",
            [&](const Json& a, const Json& b, const std::string& f) {
              std::optional<std::string> path = Name(a, At(f, 0));
              std::optional<std::string> cond = Name(b, At(f, 1), true);
              if (path && cond) Emit(Op::AddDisfraz, {*path, *cond});
            });
    if constexpr (!std::is_same_v<F, std::nullptr_t>) patternFlows();
    if (const Json* f = Find(v, "Friends"); f && Array(*f, Sub(field, "Friends")))
      for (size_t i = 0; i < f->size(); ++i) {
        std::string ff = At(Sub(field, "Friends"), i);
        if (Object((*f)[i], ff)) ReadFlowObject((*f)[i], ff);
      }
  }

  // A character's own instance in the room: no caption, and a tap does nothing.
  void ReadCharacter(const Json& v, const std::string& field);

  void ReadArrow(const Json& v, const std::string& field);

  void ReadPickUp(const Json& v, const std::string& field);

  // A thing that gives an object on every tap: cut and grown again, or reached to.
  void ReadHarvest(const Json& v, const std::string& field);

  // The character's reach pose of a pick-up or a harvest, and how long it holds.
  struct Reach {
    std::string Label, Task;
    double Hold;
  };
  std::optional<Reach> ReadReach(const Json& v, const Json& poseV, const std::string& field);
  // The flow's first step: "CAMINAR", the walk to the thing's target, facing `facing`.
  void WalkToTarget(FlowTasks& tasks, const std::string& facing);
  // Declares the pose after `after`; returns its task's name.
  std::string AddReach(FlowTasks& tasks, const Reach& pose, const std::string& after);

  std::optional<std::string> Facing(const Json& v, const std::string& field);

  // The channel link button: a tap opens the channel page, with no walk.
  void ReadLink(const Json& v, const std::string& field);

  // ------------------------------------------------------------ lose and win

  void ReadLoseFlow(const Json& v, const std::string& field);

  void ReadWin(FlowTasks& tasks, const Json& v, const std::string& field);

  void ReadAdvert(FlowTasks& tasks, const Json& v, const std::string& field);

  // The advert after a win, asked for once the room's input is free again.
  void Advert(FlowTasks& tasks, const std::string& after);

  // A lose sequence inside the trap's own flow: the junction, the lose screen, the resets.
  void ReadInlineLose(FlowTasks& tasks, const Json& v, const std::string& field);

  // The reset tasks of a lose sequence, each a child of "REINICIA_JUEGO" unless it names a
  // parent. A marker object {KEY: true} in the list places the step of that key there; a
  // step no marker placed comes last.
  struct ResetStep {
    std::string_view Key;
    std::function<void()> Add;
    bool Done = false;
  };
  void ReadResets(FlowTasks& tasks, const Json* reset, const std::string& field,
                  std::vector<ResetStep> steps);

  // A pause of whole frames ("Pause"), or none.
  std::optional<double> Frames(const Json& v, const std::string& field);

  // ------------------------------------------------------------ guards

  // A one-time event: the guard that lets the event run while its action is absent.
  void ReadOnce(FlowTasks& tasks, const Json& v, const std::string& field);

  // The block-world figure's hearts on entering a room: the room's default only when no
  // room has given them yet, then the room's life bar.
  void ReadHearts(FlowTasks& tasks, const Json& v, const std::string& field);

  // A pickaxe dropped on an ore block: the walk facing left, the grab and swing poses
  // ("together" or "grab first"), the swing held 25 frames, then the outcome.
  void ReadMine(FlowTasks& tasks, const Json& v, const std::string& field);

  // ------------------------------------------------------------ sort rules and blocks

  void ReadSortRule(const Json& v, const std::string& field);

  void ReadBlock(const Json& v, const std::string& field);

  std::string file_;
  const RoomHooks& hooks_;
  const RoomSettings& settings_;
  ReadResult& out_;
  RoomScript script_;
  std::string key_, camel_, item_, flow_, task_;
};

}  // namespace rooms::reading
