#include "rooms/loader/room_reader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/utils.h"
#include "flow/keywords.h"
#include "flow/room_api.h"
#include "runtime/json_dialect.h"
#include "runtime/services.h"

namespace rooms {
namespace {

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
bool IsReserved(std::string_view name) {
  return name == "NADA" || name == "XXX";
}

bool MayNotBeParent(std::string_view type) {
  return type == eng::kw::CONDITIONAL || type == eng::kw::MENUSCENE || type == eng::kw::MENUINV;
}

// Names that a task may give for an item without the item being declared anywhere.
bool IsItemKeyword(std::string_view id) {
  return id.empty() || id == "CURRENT_CHARACTER" || id == "TARGET" || id == "PLAYER" ||
         id == "DRAGGED_ITEM" || id == "ANY" || id.find('<') != std::string_view::npos;
}

std::string Brief(const Json& v) {
  std::string s = rt::PrintableText(v.dump(-1, ' ', false, Json::error_handler_t::replace));
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string At(std::string_view field, size_t i) {
  return std::string(field) + "[" + std::to_string(i) + "]";
}

// A text: one for every language (no translation), or Spanish and its six translations.
struct Text {
  std::string Es;
  std::vector<std::string> Translations;
};

const Json* Find(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

struct Exit {
  std::string_view Direction, Clip, Position, Entry;
};

constexpr Exit kExits[] = {
    {"ARRIBA", "mcFlechaArriba", "BACK", "mcFlechaAbajo.mcTarget"},
    {"ABAJO", "mcFlechaAbajo", "FRONT", "mcFlechaArriba.mcTarget"},
    {"IZQUIERDA", "mcFlechaIzquierda", "LEFT", "mcFlechaDerecha.mcTarget"},
    {"DERECHA", "mcFlechaDerecha", "RIGHT", "mcFlechaIzquierda.mcTarget"},
};

struct Pose {
  std::string_view Label, Task;
};

constexpr Pose kPoses[] = {
    {"AgachaPerfil", "AGACHA_PERFIL"},
    {"AgachaEspalda", "AGACHA_ESPALDA"},
    {"EstiraManoPerfil", "ESTIRA_PERFIL"},
    {"EstiraManoEspalda", "ESTIRA_ESPALDA"},
};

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

  void Read(const Json& doc) {
    if (!Object(doc, "")) return;
    const Json* room = Find(doc, "Room");
    if (!room) {
      Fail("Room", "missing: the scene key of the room");
      return;
    }
    std::optional<std::string> key = Name(*room, "Room");
    if (!key) return;
    if (*key != eng::ToUpper(*key)) {
      Fail("Room", "must be a scene key in upper case, not " + Brief(*room));
      return;
    }
    key_ = *key;
    camel_ = eng::ToCamelCase(key_);
    Allow(doc, "",
          {"Room", "Stub", "Scene", "Start", "Delay", "Terrain", "Items", "Hidden", "SortRules",
           "Blocks", "Hooks"});
    script_.Key = key_;
    script_.File = file_;
    if (const Json* stub = Find(doc, "Stub")) String(*stub, "Stub");

    Emit(Op::FindScene, {key_});
    if (const Json* scene = Find(doc, "Scene")) ReadFields(*scene, "Scene", Record::Scene, {});
    ReadFrame(doc);
    if (const Json* items = Find(doc, "Items"); items && Array(*items, "Items"))
      for (size_t i = 0; i < items->size(); ++i) ReadItem((*items)[i], At("Items", i));
    if (const Json* hidden = Find(doc, "Hidden"); hidden && Array(*hidden, "Hidden"))
      for (size_t i = 0; i < hidden->size(); ++i)
        if (std::optional<std::string> path = Name((*hidden)[i], At("Hidden", i)))
          Emit(Op::Hide, {*path});
    if (const Json* rules = Find(doc, "SortRules"); rules && Array(*rules, "SortRules"))
      for (size_t i = 0; i < rules->size(); ++i) ReadSortRule((*rules)[i], At("SortRules", i));
    if (const Json* blocks = Find(doc, "Blocks"); blocks && Array(*blocks, "Blocks"))
      for (size_t i = 0; i < blocks->size(); ++i) ReadBlock((*blocks)[i], At("Blocks", i));
    if (const Json* hookList = Find(doc, "Hooks"); hookList && Array(*hookList, "Hooks"))
      for (size_t i = 0; i < hookList->size(); ++i) {
        std::optional<std::string> name = Name((*hookList)[i], At("Hooks", i));
        if (!name) continue;
        if (!hooks_.FindDeclare(*name))
          Fail(At("Hooks", i), "names the hook " + Quoted(*name) + ", which no code registered");
        Emit(Op::CallHook, {*name});
      }
    out_.Room = std::move(script_);
  }

 private:
  // ------------------------------------------------------------ errors and values

  void Fail(std::string field, std::string message) {
    out_.Errors.push_back({file_, key_, flow_, task_, std::move(field), std::move(message)});
  }

  bool Object(const Json& v, const std::string& field) {
    if (v.is_object()) return true;
    Fail(field, "must be an object {...}, not " + Brief(v));
    return false;
  }
  bool Array(const Json& v, const std::string& field) {
    if (v.is_array()) return true;
    Fail(field, "must be a list [...], not " + Brief(v));
    return false;
  }
  std::optional<std::string> String(const Json& v, const std::string& field) {
    if (v.is_string()) return v.get<std::string>();
    Fail(field, "must be a text, not " + Brief(v));
    return std::nullopt;
  }
  // A name: a text without control characters (empty allowed where `empty`).
  std::optional<std::string> Name(const Json& v, const std::string& field, bool empty = false) {
    std::optional<std::string> s = String(v, field);
    if (!s) return s;
    if (!empty && s->empty()) {
      Fail(field, "must not be empty");
      return std::nullopt;
    }
    if (std::any_of(s->begin(), s->end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
      Fail(field, "must not contain control characters: " + Brief(v));
      return std::nullopt;
    }
    return s;
  }
  std::optional<bool> Bool(const Json& v, const std::string& field) {
    if (v.is_boolean()) return v.get<bool>();
    Fail(field, "must be true or false, not " + Brief(v));
    return std::nullopt;
  }
  std::vector<std::string> Names(const Json& v, const std::string& field) {
    std::vector<std::string> out;
    if (!Array(v, field)) return out;
    for (size_t i = 0; i < v.size(); ++i)
      if (std::optional<std::string> s = Name(v[i], At(field, i))) out.push_back(*s);
    return out;
  }

  // A text: a plain string, or an object with exactly the seven languages.
  std::optional<Text> ReadText(const Json& v, const std::string& field) {
    if (v.is_string()) return Text{v.get<std::string>(), {}};
    if (!v.is_object()) {
      Fail(field, "must be a text: a string, or an object of the languages " + LanguageList() +
                      ", not " + Brief(v));
      return std::nullopt;
    }
    bool ok = true;
    for (const auto& item : v.items())
      if (std::find(std::begin(kLanguages), std::end(kLanguages), item.key()) ==
          std::end(kLanguages)) {
        Fail(field + "." + item.key(), "is no language of the game (" + LanguageList() + ")");
        ok = false;
      }
    Text t;
    for (std::string_view lang : kLanguages) {
      const Json* x = Find(v, lang);
      if (!x) {
        Fail(field, "misses the language " + Quoted(lang));
        ok = false;
        continue;
      }
      std::optional<std::string> s = String(*x, field + "." + std::string(lang));
      if (!s) {
        ok = false;
        continue;
      }
      if (lang == "es")
        t.Es = *s;
      else
        t.Translations.push_back(*s);
    }
    if (!ok) return std::nullopt;
    return t;
  }
  static std::string LanguageList() {
    std::string s;
    for (std::string_view lang : kLanguages) s += (s.empty() ? "" : ", ") + Quoted(lang);
    return s;
  }

  // Unknown keys are errors, so that a misspelt field is never silently ignored. Keys that
  // name a field of `record` are allowed too.
  void Allow(const Json& obj, const std::string& field, Keys allowed,
             std::optional<Record> record = {}) {
    for (const auto& item : obj.items()) {
      if (std::find(allowed.begin(), allowed.end(), item.key()) != allowed.end()) continue;
      if (record && FindField(*record, item.key())) continue;
      Fail(Sub(field, item.key()), "unknown key");
    }
  }
  static std::string Sub(const std::string& field, std::string_view key) {
    return field.empty() ? std::string(key) : field + "." + std::string(key);
  }

  // A field of a record, checked against its kind and words.
  std::optional<FieldValue> ReadFieldValue(const FieldInfo& info, const Json& v,
                                           const std::string& field) {
    switch (info.Kind) {
      case FieldKind::Bool:
        if (v.is_boolean()) return FieldValue(v.get<bool>());
        Fail(field, "must be true or false, not " + Brief(v));
        return std::nullopt;
      case FieldKind::Whole:
        if (v.is_number_integer() && std::fabs(v.get<double>()) <= 1e9)
          return FieldValue(v.get<double>());
        Fail(field, "must be a whole number, not " + Brief(v));
        return std::nullopt;
      case FieldKind::Number:
        if (v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= 1e9)
          return FieldValue(v.get<double>());
        Fail(field, "must be a number, not " + Brief(v));
        return std::nullopt;
      case FieldKind::Text: {
        std::optional<std::string> s = Name(v, field, true);
        if (!s) return std::nullopt;
        if (!info.Words.empty() && !HasWord(info.Words, *s)) {
          Fail(field, "must be one of " + WordList(info.Words) + ", not " + Brief(v));
          return std::nullopt;
        }
        return FieldValue(*s);
      }
    }
    return std::nullopt;
  }
  static bool HasWord(std::string_view words, std::string_view s) {
    size_t from = 0;
    while (from <= words.size()) {
      size_t bar = words.find('|', from);
      if (bar == std::string_view::npos) bar = words.size();
      if (words.substr(from, bar - from) == s) return true;
      from = bar + 1;
    }
    return false;
  }
  static std::string WordList(std::string_view words) {
    std::string out;
    size_t from = 0;
    while (from <= words.size()) {
      size_t bar = words.find('|', from);
      if (bar == std::string_view::npos) bar = words.size();
      out += (out.empty() ? "" : ", ") + Quoted(words.substr(from, bar - from));
      from = bar + 1;
    }
    return out;
  }

  // The fields of a record among the keys of `obj` (the others are the caller's).
  std::vector<std::pair<std::string, FieldValue>> Fields(const Json& obj, const std::string& field,
                                                         Record record) {
    std::vector<std::pair<std::string, FieldValue>> out;
    for (const auto& item : obj.items())
      if (const FieldInfo* info = FindField(record, item.key()))
        if (std::optional<FieldValue> v =
                ReadFieldValue(*info, item.value(), Sub(field, item.key())))
          out.emplace_back(item.key(), std::move(*v));
    return out;
  }
  // An object that holds only fields of the record, set at once.
  void ReadFields(const Json& obj, const std::string& field, Record record, Keys others) {
    if (!Object(obj, field)) return;
    Allow(obj, field, others, record);
    SetFields(record, Fields(obj, field, record));
  }
  void SetFields(Record record, const std::vector<std::pair<std::string, FieldValue>>& fields) {
    for (const auto& [name, value] : fields) EmitField(record, name, value);
  }

  // ------------------------------------------------------------ declarations

  void Emit(Op op, std::vector<std::optional<std::string>> args) {
    script_.Decls.push_back({op, std::move(args), Record::Task, {}});
  }
  void EmitField(Record record, std::string name, FieldValue value) {
    script_.Decls.push_back({Op::SetField, {std::move(name)}, record, std::move(value)});
  }
  void EmitText(const Text& text) {
    for (const std::string& t : text.Translations) Emit(Op::AddMessage, {t});
  }

  void AddItem(std::optional<std::string> clip, const std::string& id, const std::string& type,
               std::optional<Text> caption) {
    Emit(Op::AddItem, {std::move(clip), id, type,
                       caption ? std::optional<std::string>(caption->Es) : std::nullopt});
    if (caption) EmitText(*caption);
    item_ = eng::ToUpper(id);
    out_.Index.Items.push_back(item_);
  }

  // ------------------------------------------------------------ the room frame

  void ReadFrame(const Json& doc) {
    AddItem(std::nullopt, "SCENE_START", "S", std::nullopt);
    if (const Json* start = Find(doc, "Start")) ReadTaskFlow(kSceneStart, *start, "Start");
    AddItem(std::nullopt, "DELAY_" + key_, "D", std::nullopt);
    if (const Json* delay = Find(doc, "Delay"); delay && Array(*delay, "Delay"))
      for (size_t i = 0; i < delay->size(); ++i) ReadDelayFlow((*delay)[i], At("Delay", i));
    AddItem(std::nullopt, "Inventory" + camel_, "I", std::nullopt);
    AddItem(std::nullopt, "Mouse" + camel_, "M", std::nullopt);
    bool terrain = true;
    if (const Json* t = Find(doc, "Terrain")) terrain = Bool(*t, "Terrain").value_or(true);
    if (!terrain) return;
    AddItem(std::string("mcWalkRange"), "Terreno" + camel_, "T", std::nullopt);
    BeginFlow(kMouse);
    FlowTasks tasks;
    Add(tasks, Spec("CAMINAR", "WALK", "MOUSE", kStart));
    EndFlow(tasks);
  }

  void ReadDelayFlow(const Json& v, const std::string& field) {
    if (!Object(v, field)) return;
    if (Find(v, "Lose")) return ReadLoseFlow(v, field);
    ReadFlowObject(v, field);
  }

  // ------------------------------------------------------------ flows and tasks

  using FlowTasks = std::vector<FlowTask>;

  void BeginFlow(const std::string& trigger) {
    Emit(Op::AddFriend, {trigger});
    flow_ = trigger + " on " + item_;
    const std::string name = FlowName(key_, trigger);
    out_.Index.Flows.emplace_back(item_, name);
  }

  // {"Trigger": ..., "Tasks": [...], flow fields}
  void ReadFlowObject(const Json& v, const std::string& field) {
    Allow(v, field, {"Trigger", "Tasks"}, Record::Flow);
    const Json* trigger = Find(v, "Trigger");
    std::optional<std::string> name =
        trigger ? Name(*trigger, Sub(field, "Trigger")) : std::optional<std::string>();
    if (!trigger) Fail(field, "misses its \"Trigger\"");
    if (!name) return;
    BeginFlow(*name);
    SetFields(Record::Flow, Fields(v, field, Record::Flow));
    FlowTasks tasks;
    if (const Json* list = Find(v, "Tasks")) ReadTasks(tasks, *list, Sub(field, "Tasks"));
    EndFlow(tasks);
  }

  void ReadTaskFlow(const std::string& trigger, const Json& list, const std::string& field) {
    BeginFlow(trigger);
    FlowTasks tasks;
    ReadTasks(tasks, list, field);
    EndFlow(tasks);
  }

  void ReadTasks(FlowTasks& tasks, const Json& list, const std::string& field) {
    if (!Array(list, field)) return;
    for (size_t i = 0; i < list.size(); ++i) ReadTask(tasks, list[i], At(field, i));
  }

  static TaskSpec Spec(std::string id, std::string type, std::string sub, std::string parent,
                       std::string param = {}) {
    TaskSpec s;
    s.ID = std::move(id);
    s.Type = std::move(type);
    s.SubType = std::move(sub);
    s.Parent = std::move(parent);
    s.Param.Es = std::move(param);
    return s;
  }
  static TaskSpec& With(TaskSpec& s, std::string name, FieldValue value) {
    s.Fields.emplace_back(std::move(name), std::move(value));
    return s;
  }

  // Declares the task and keeps it for the flow's checks.
  void Add(FlowTasks& tasks, TaskSpec spec, std::string path = {}) {
    eng::TaskKind kind = eng::RewriteTaskType(spec.Type, spec.SubType);
    Emit(Op::AddTask, {spec.ID, kind.Type, kind.SubType, spec.Param.Es, spec.Parent});
    EmitText(spec.Param);
    for (const auto& [name, value] : spec.Fields) EmitField(Record::Task, name, value);
    for (const std::string& p : spec.Parents) Emit(Op::AddParent, {p});
    for (const std::string& p : spec.FinishParents) Emit(Op::AddFinishParent, {p});
    for (const auto& [condition, target] : spec.Conditions)
      Emit(Op::AddCondition, {condition, target});
    for (const auto& [caption, target] : spec.MenuOptions) {
      Emit(Op::AddMenuOption, {caption.Es, target});
      EmitText(caption);
    }
    tasks.push_back({spec.ID, kind.Type, std::move(spec), std::move(path)});
  }

  void ReadTask(FlowTasks& tasks, const Json& v, const std::string& field) {
    if (!Object(v, field)) return;
    if (Find(v, "Win")) return ReadWin(tasks, v, field);
    if (Find(v, "Advert") && !Find(v, "Type")) return ReadAdvert(tasks, v, field);
    const Json* id = Find(v, "ID");
    task_ = id && id->is_string() ? id->get<std::string>() : std::string();
    const bool comment = Find(v, "Comment") != nullptr;
    Allow(v, field,
          comment ? Keys{"ID", "Comment", "Parent", "Parents", "FinishParents"}
                  : Keys{"ID", "Type", "SubType", "Param", "Parent", "Parents", "FinishParents",
                         "Conditions", "MenuOptions", "ValidateFunction"},
          Record::Task);
    TaskSpec s;
    auto need = [&](const char* key) -> const Json* {
      const Json* x = Find(v, key);
      if (!x) Fail(Sub(field, key), "missing");
      return x;
    };
    const Json* idv = need("ID");
    const Json* parent = need("Parent");
    if (idv) s.ID = Name(*idv, Sub(field, "ID")).value_or("");
    if (parent) s.Parent = Name(*parent, Sub(field, "Parent"), true).value_or("");
    if (comment) {
      // A remark of the current character, shown for its reading time.
      s.Type = kPanel;
      s.SubType = "0";
      s.Param = ReadText(*Find(v, "Comment"), Sub(field, "Comment")).value_or(Text{});
    } else {
      if (const Json* type = need("Type")) s.Type = Name(*type, Sub(field, "Type")).value_or("");
      if (const Json* sub = Find(v, "SubType"))
        s.SubType = Name(*sub, Sub(field, "SubType"), true).value_or("");
      if (const Json* param = Find(v, "Param"))
        s.Param = ReadText(*param, Sub(field, "Param")).value_or(Text{});
    }
    if (const Json* x = Find(v, "Parents")) s.Parents = Names(*x, Sub(field, "Parents"));
    if (const Json* x = Find(v, "FinishParents"))
      s.FinishParents = Names(*x, Sub(field, "FinishParents"));
    if (const Json* x = Find(v, "Conditions")) ReadConditions(s, *x, Sub(field, "Conditions"));
    if (const Json* x = Find(v, "MenuOptions")) ReadMenuOptions(s, *x, Sub(field, "MenuOptions"));
    s.Fields = Fields(v, field, Record::Task);
    if (const Json* x = Find(v, "ValidateFunction"))
      if (std::optional<std::string> hook = Name(*x, Sub(field, "ValidateFunction"))) {
        if (!hooks_.FindValidate(*hook))
          Fail(Sub(field, "ValidateFunction"),
               "names the hook " + Quoted(*hook) + ", which no code registered");
        With(s, "ValidateFunction", *hook);
      }
    if (!s.Type.empty() && !s.ID.empty()) Add(tasks, std::move(s), field);
    task_.clear();
  }

  void ReadConditions(TaskSpec& s, const Json& v, const std::string& field) {
    if (!Array(v, field)) return;
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& c = v[i];
      if (!c.is_array() || c.size() != 2) {
        Fail(At(field, i), "must be [condition, target task], not " + Brief(c));
        continue;
      }
      std::optional<std::string> cond = Name(c[0], At(At(field, i), 0));
      std::optional<std::string> target = Name(c[1], At(At(field, i), 1));
      if (cond && target) s.Conditions.emplace_back(*cond, *target);
    }
  }

  void ReadMenuOptions(TaskSpec& s, const Json& v, const std::string& field) {
    if (!Array(v, field)) return;
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& c = v[i];
      if (!c.is_array() || c.size() != 2) {
        Fail(At(field, i), "must be [caption, target task], not " + Brief(c));
        continue;
      }
      std::optional<Text> caption = ReadText(c[0], At(At(field, i), 0));
      std::optional<std::string> target = Name(c[1], At(At(field, i), 1));
      if (caption && target) s.MenuOptions.emplace_back(*caption, *target);
    }
  }

  // ------------------------------------------------------------ the checks of a flow

  void EndFlow(FlowTasks& tasks) {
    auto count = [&](std::string_view name) {
      return std::count_if(tasks.begin(), tasks.end(),
                           [&](const FlowTask& t) { return t.ID == name; });
    };
    auto first = [&](std::string_view name) -> const FlowTask* {
      for (const FlowTask& t : tasks)
        if (t.ID == name) return &t;
      return nullptr;
    };
    // A reference by name: to exactly one task of the flow.
    const FlowTask* current = nullptr;
    auto at = [&](const char* key) {
      return current->Path.empty() ? std::string(key) : current->Path + "." + key;
    };
    auto reference = [&](std::string_view name, const char* key, const char* what, bool parent) {
      const std::string field = at(key);
      const long n = count(name);
      if (n == 0) {
        Fail(field, std::string(what) + " " + Quoted(name) + " names no task of the flow");
      } else if (n > 1) {
        Fail(field, std::string(what) + " " + Quoted(name) + " names " + std::to_string(n) +
                        " tasks of the flow; only the first would be reached");
      } else if (parent && MayNotBeParent(first(name)->Type)) {
        Fail(field, std::string(what) + " " + Quoted(name) + " is a " + first(name)->Type +
                        ", which starts its targets by name and cannot be a parent");
      }
    };
    const FlowTask* root = nullptr;
    const FlowTask* invRoot = nullptr;
    for (const FlowTask& t : tasks) {
      task_ = t.ID;
      current = &t;
      const TaskSpec& s = t.Spec;
      if (IsReserved(t.ID) || t.ID == eng::kw::DRAG)
        Fail(at("ID"),
             Quoted(t.ID) + " is kept for targets that start nothing; no task may bear it");
      if (s.Parent == eng::kw::START || s.Parent == eng::kw::START_INV) {
        const FlowTask*& slot = s.Parent == kStart ? root : invRoot;
        if (slot)
          Fail(at("Parent"), "a second " + s.Parent + " root; the task " + Quoted(slot->ID) +
                                 " is the flow's root already");
        else
          slot = &t;
      } else if (!s.Parent.empty()) {
        reference(s.Parent, "Parent", "the parent", true);
      }
      for (const std::string& p : s.Parents) reference(p, "Parents", "the parent", true);
      for (const std::string& p : s.FinishParents)
        reference(p, "FinishParents", "the finish parent", true);
      for (const auto& [condition, target] : s.Conditions)
        if (!IsReserved(target)) reference(target, "Conditions", "the branch target", false);
      for (const auto& option : s.MenuOptions)
        if (!IsReserved(option.second) && option.second != eng::kw::DRAG)
          reference(option.second, "MenuOptions", "the option target", false);
      GatherWorldRefs(tasks, t);
    }
    task_.clear();
    flow_.clear();
  }

  void GatherWorldRefs(const FlowTasks& tasks, const FlowTask& t) {
    RoomIndex::Where where{flow_, t.ID, ""};
    auto field = [&](std::string_view name) -> std::optional<std::string> {
      for (const auto& [n, v] : t.Spec.Fields)
        if (n == name) return std::get<std::string>(v);
      return std::nullopt;
    };
    std::optional<std::string> itemName = field("ItemName");
    if (itemName && !IsItemKeyword(*itemName))
      out_.Index.ItemRefs.push_back({eng::ToUpper(*itemName), "", {flow_, t.ID, "ItemName"}});
    if (t.Type == eng::kw::DELAY || t.Type == eng::kw::CHECKTASK) {
      std::optional<std::string> flow = field("FriendToLunch");
      std::string item = itemName.value_or("");
      // An event task without an item queues a flow of its own item.
      if (item.empty() && t.Type == eng::kw::CHECKTASK) item = item_;
      if (flow && !flow->empty() && !IsItemKeyword(item) && flow->find('<') == std::string::npos) {
        where.Field = "FriendToLunch";
        out_.Index.FlowRefs.push_back({eng::ToUpper(item), eng::ToUpper(*flow), where});
      }
    }
    if (t.Type == eng::kw::TALK && !t.Spec.Param.Es.empty() &&
        t.Spec.Param.Es.find('<') == std::string::npos) {
      RoomIndex::TalkRef ref{t.Spec.Param.Es, {}, {flow_, t.ID, "Param"}};
      for (const FlowTask& other : tasks) ref.FlowTasks.push_back(other.ID);
      out_.Index.TalkRefs.push_back(std::move(ref));
    }
  }

  // ------------------------------------------------------------ items and their patterns

  void ReadItem(const Json& v, const std::string& field) {
    if (!Object(v, field)) return;
    constexpr std::string_view kPatterns[] = {"Character", "Arrow", "PickUp", "Link"};
    std::string_view pattern;
    for (std::string_view p : kPatterns)
      if (Find(v, p)) {
        if (!pattern.empty()) {
          Fail(field, "one pattern per item: " + Quoted(pattern) + " and " + Quoted(p));
          return;
        }
        pattern = p;
      }
    if (pattern == "Character") return ReadCharacter(v, field);
    if (pattern == "Arrow") return ReadArrow(v, field);
    if (pattern == "PickUp") return ReadPickUp(v, field);
    if (pattern == "Link") return ReadLink(v, field);
    Allow(v, field, {"ID", "Clip", "Tipo", "Caption", "AddDisfraz", "Friends"}, Record::Item);
    const Json* id = Find(v, "ID");
    if (!id) {
      Fail(Sub(field, "ID"), "missing");
      return;
    }
    std::optional<std::string> name = Name(*id, Sub(field, "ID"));
    if (!name) return;
    std::optional<std::string> clip;
    if (const Json* c = Find(v, "Clip")) clip = Name(*c, Sub(field, "Clip"));
    std::string type = "W";
    if (const Json* t = Find(v, "Tipo")) {
      std::optional<std::string> s = Name(*t, Sub(field, "Tipo"));
      if (s && (*s == "S" || *s == "D" || *s == "I" || *s == "M" || *s == "T"))
        Fail(Sub(field, "Tipo"), "the room frame declares the " + *s + " item itself");
      else if (s && *s != "W")
        Fail(Sub(field, "Tipo"), "must be \"W\", not " + Brief(*t));
    }
    std::optional<Text> caption;
    if (const Json* c = Find(v, "Caption")) caption = ReadText(*c, Sub(field, "Caption"));
    AddItem(clip, *name, type, caption);
    ItemExtras(v, field, nullptr);
  }

  // The item's own settings and flows after a pattern's; `patternFlows` come between them.
  template <class F>
  void ItemExtras(const Json& v, const std::string& field, F patternFlows) {
    SetFields(Record::Item, Fields(v, field, Record::Item));
    if (const Json* d = Find(v, "AddDisfraz"); d && Array(*d, Sub(field, "AddDisfraz")))
      for (size_t i = 0; i < d->size(); ++i) {
        const Json& pair = (*d)[i];
        std::string f = At(Sub(field, "AddDisfraz"), i);
        if (!pair.is_array() || pair.size() != 2) {
          Fail(f, "must be [child path, condition], not " + Brief(pair));
          continue;
        }
        std::optional<std::string> path = Name(pair[0], At(f, 0));
        std::optional<std::string> cond = Name(pair[1], At(f, 1), true);
        if (path && cond) Emit(Op::AddDisfraz, {*path, *cond});
      }
    if constexpr (!std::is_same_v<F, std::nullptr_t>) patternFlows();
    if (const Json* f = Find(v, "Friends"); f && Array(*f, Sub(field, "Friends")))
      for (size_t i = 0; i < f->size(); ++i) {
        std::string ff = At(Sub(field, "Friends"), i);
        if (Object((*f)[i], ff)) ReadFlowObject((*f)[i], ff);
      }
  }

  // A character's own instance in the room: no caption, and a tap does nothing.
  void ReadCharacter(const Json& v, const std::string& field) {
    Allow(v, field, {"Character", "Clip", "AddDisfraz", "Friends"}, Record::Item);
    std::optional<std::string> word = Name(*Find(v, "Character"), Sub(field, "Character"));
    if (!word) return;
    std::optional<std::string> clip = "mc" + eng::ToCamelCase(*word);
    if (const Json* c = Find(v, "Clip")) clip = Name(*c, Sub(field, "Clip"));
    if (!clip) return;
    AddItem(clip, *word + "_" + key_, "W", std::nullopt);
    ItemExtras(v, field, [&] {
      BeginFlow(kMouse);
      FlowTasks none;
      EndFlow(none);
    });
  }

  void ReadArrow(const Json& v, const std::string& field) {
    Allow(v, field,
          {"Arrow", "To", "Map", "Intro", "Decide", "Mask", "DirectWalk", "Tasks", "AddDisfraz",
           "Friends"},
          Record::Item);
    std::optional<std::string> dir = Name(*Find(v, "Arrow"), Sub(field, "Arrow"));
    if (!dir) return;
    const Exit* exit = nullptr;
    for (const Exit& x : kExits)
      if (x.Direction == *dir) exit = &x;
    if (!exit) {
      Fail(Sub(field, "Arrow"),
           "must be one of \"ARRIBA\", \"ABAJO\", \"IZQUIERDA\", \"DERECHA\", not " +
               Brief(*Find(v, "Arrow")));
      return;
    }
    const Json* toV = Find(v, "To");
    std::optional<std::string> to = toV ? Name(*toV, Sub(field, "To")) : std::nullopt;
    if (!toV) Fail(Sub(field, "To"), "missing: the key of the next room");
    if (!to) return;
    auto flag = [&](const char* key) {
      const Json* x = Find(v, key);
      return x ? Bool(*x, Sub(field, key)).value_or(false) : false;
    };
    const bool map = flag("Map"), intro = flag("Intro");
    std::optional<std::string> decide;
    if (const Json* x = Find(v, "Decide")) decide = Name(*x, Sub(field, "Decide"));
    std::optional<Text> mask;
    if (const Json* x = Find(v, "Mask")) mask = ReadText(*x, Sub(field, "Mask"));
    std::optional<bool> direct;
    if (const Json* x = Find(v, "DirectWalk")) direct = Bool(*x, Sub(field, "DirectWalk"));

    const std::string id = "FLECHA_" + *dir + "_" + key_;
    AddItem(std::string(exit->Clip), id, "W", Text{});
    ItemExtras(v, field, [&] {
      BeginFlow(kMouse);
      FlowTasks tasks;
      const std::string position(exit->Position);
      TaskSpec walk = Spec("CAMINAR", "WALK", "TARGET", kStart);
      With(walk, "Position", position);
      if (direct) With(walk, "DirectWalk", *direct);
      Add(tasks, std::move(walk));
      if (map) Add(tasks, Spec("SHOW_MAP_" + *to, "MAP", "SHOW", "CAMINAR", *to));
      const std::string change = "A_" + *to;
      if (decide) {
        TaskSpec d = Spec("DECIDE_" + *decide, "CONDITIONAL", "", "CAMINAR");
        d.Conditions = {{"HAVE@" + *decide, change}, {kElse, "DELAY_INTRO"}};
        Add(tasks, std::move(d));
      }
      TaskSpec scene = Spec(change, "SCENE", "CHANGE", decide ? "" : "CAMINAR", *to);
      With(scene, "Fade", false);
      With(scene, "Position", position);
      With(scene, "MovieName", std::string(exit->Entry));
      Add(tasks, std::move(scene));
      if (intro) {
        TaskSpec delay = Spec("DELAY_INTRO", "DELAY", "", decide ? "" : change, "0");
        With(delay, "ItemName", "DELAY_" + *to);
        With(delay, "FriendToLunch", "DELAY_" + *to + "_INTRO");
        Add(tasks, std::move(delay));
      }
      if (mask) {
        // The mask comes off on leaving.
        TaskSpec d = Spec("DECIDE_PUSO_MASCARA", "CONDITIONAL", "", change);
        d.Conditions = {{"HAVE@PUSO_MASCARA", "DROP_PUSO_MASCARA"}, {kElse, "NADA"}};
        Add(tasks, std::move(d));
        Add(tasks, Spec("DROP_PUSO_MASCARA", "ACTION", "DROP", "", "PUSO_MASCARA"));
        TaskSpec panel = Spec("PANEL_MASCARA", "PANEL", "0", "DROP_PUSO_MASCARA");
        panel.Param = *mask;
        Add(tasks, std::move(panel));
      }
      if (const Json* more = Find(v, "Tasks")) ReadTasks(tasks, *more, Sub(field, "Tasks"));
      EndFlow(tasks);
    });
  }

  void ReadPickUp(const Json& v, const std::string& field) {
    Allow(v, field, {"PickUp", "Clip", "Facing", "Pose", "Info", "Turn", "AddDisfraz", "Friends"},
          Record::Item);
    std::optional<std::string> id = Name(*Find(v, "PickUp"), Sub(field, "PickUp"));
    auto need = [&](const char* key) -> const Json* {
      const Json* x = Find(v, key);
      if (!x) Fail(Sub(field, key), "missing");
      return x;
    };
    const Json* clipV = need("Clip");
    const Json* facingV = need("Facing");
    const Json* poseV = need("Pose");
    const Json* infoV = need("Info");
    const Json* turnV = need("Turn");
    if (!id || !clipV || !facingV || !poseV || !infoV || !turnV) return;
    std::optional<std::string> clip = Name(*clipV, Sub(field, "Clip"));
    std::optional<std::string> facing = Facing(*facingV, Sub(field, "Facing"));
    std::optional<std::string> turn = Facing(*turnV, Sub(field, "Turn"));
    std::optional<Text> info = ReadText(*infoV, Sub(field, "Info"));
    std::optional<std::string> label = Name(*poseV, Sub(field, "Pose"));
    const Pose* pose = nullptr;
    for (const Pose& p : kPoses)
      if (label && p.Label == *label) pose = &p;
    if (label && !pose)
      Fail(Sub(field, "Pose"),
           "must be one of \"AgachaPerfil\", \"AgachaEspalda\", \"EstiraManoPerfil\", "
           "\"EstiraManoEspalda\", not " +
               Brief(*poseV));
    if (!clip || !facing || !turn || !info || !pose) return;
    AddItem(clip, *id, "W", Text{});
    ItemExtras(v, field, [&] {
      BeginFlow(kMouse);
      FlowTasks tasks;
      TaskSpec walk = Spec("CAMINAR", "WALK", "TARGET", kStart);
      With(walk, "Position", *facing);
      Add(tasks, std::move(walk));
      const std::string reach(pose->Task);
      TaskSpec stoop = Spec(reach, "ITEM", "GOTOANDSTOP", "CAMINAR");
      With(stoop, "ItemName", std::string("CURRENT_CHARACTER"));
      With(stoop, "Label", std::string(pose->Label));
      With(stoop, "WaitMode", std::string("NO_WAIT"));
      With(stoop, "EndDelay", 10.0);
      Add(tasks, std::move(stoop));
      TaskSpec take = Spec("GANA_" + *id, "INV", "ITEM", reach, "ADD");
      With(take, "ItemName", *id);
      Add(tasks, std::move(take));
      TaskSpec caption = Spec("CAMBIA_INFO", "ITEM", "CHANGE_INFO", reach);
      caption.Param = *info;
      With(caption, "ItemName", *id);
      Add(tasks, std::move(caption));
      Add(tasks, Spec("CHAR_" + *turn, "ORIENTATION", "", reach, *turn));
      EndFlow(tasks);
    });
  }

  std::optional<std::string> Facing(const Json& v, const std::string& field) {
    std::optional<std::string> s = Name(v, field);
    if (s && (*s == "LEFT" || *s == "RIGHT" || *s == "FRONT" || *s == "BACK")) return s;
    if (s) Fail(field, "must be one of \"LEFT\", \"RIGHT\", \"FRONT\", \"BACK\", not " + Brief(v));
    return std::nullopt;
  }

  // The channel link button: a tap opens the channel page, with no walk.
  void ReadLink(const Json& v, const std::string& field) {
    Allow(v, field, {"Link", "AddDisfraz", "Friends"}, Record::Item);
    if (!Bool(*Find(v, "Link"), Sub(field, "Link")).value_or(false)) return;
    std::string rest = key_.rfind("CUARTO_", 0) == 0 ? key_.substr(7) : key_;
    AddItem("mcBotonZandro" + eng::ToCamelCase(rest), "BOTON_ZANDRO_" + rest, "W", Text{});
    EmitField(Record::Item, "AlwaysForward", true);
    ItemExtras(v, field, [&] {
      BeginFlow(kMouse);
      FlowTasks tasks;
      Add(tasks, Spec("LINK_ZANDRO", "LINK_YOUTUBE", "URL", kStart, settings_.ChannelPage));
      EndFlow(tasks);
    });
  }

  // ------------------------------------------------------------ lose and win

  void ReadLoseFlow(const Json& v, const std::string& field) {
    Allow(v, field, {"Lose", "Trigger", "Pause", "Endings", "Reset"});
    std::optional<std::string> word = Name(*Find(v, "Lose"), Sub(field, "Lose"));
    if (!word) return;
    std::string name = "DELAY_" + key_ + "_PIERDE";
    if (const Json* t = Find(v, "Trigger")) name = Name(*t, Sub(field, "Trigger")).value_or(name);
    std::optional<double> pause;
    if (const Json* p = Find(v, "Pause")) {
      if (p->is_number_integer() && p->get<double>() >= 0 && p->get<double>() <= 100000)
        pause = p->get<double>();
      else
        Fail(Sub(field, "Pause"), "must be a whole number of frames, not " + Brief(*p));
    }
    struct Ending {
      std::string Word, Label;
    };
    std::vector<Ending> endings;
    const Json* list = Find(v, "Endings");
    if (!list) Fail(Sub(field, "Endings"), "missing");
    if (list && Array(*list, Sub(field, "Endings")))
      for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        std::string f = At(Sub(field, "Endings"), i);
        if (!e.is_array() || e.size() != 2) {
          Fail(f, "must be [ending, lose screen label], not " + Brief(e));
          continue;
        }
        std::optional<std::string> w = Name(e[0], At(f, 0));
        std::optional<std::string> label = Name(e[1], At(f, 1));
        if (w && label) endings.push_back({*w, *label});
      }

    BeginFlow(name);
    FlowTasks tasks;
    TaskSpec root = Spec("REINICIA_JUEGO", "DUMMY", "", kStart);
    if (pause) With(root, "EndDelay", *pause);
    Add(tasks, std::move(root));
    TaskSpec decide = Spec("DECIDE_PIERDE_" + *word, "CONDITIONAL", "", "REINICIA_JUEGO");
    for (const Ending& e : endings)
      decide.Conditions.emplace_back("HAVE@PIERDE_" + *word + "_" + e.Word,
                                     "SCREEN_PERDISTE_" + e.Word);
    decide.Conditions.emplace_back(kElse, "NADA");
    Add(tasks, std::move(decide));
    for (const Ending& e : endings) {
      TaskSpec screen = Spec("SCREEN_PERDISTE_" + e.Word, "SCREEN", "", "");
      With(screen, "MovieName", std::string("mcPerdiste"));
      With(screen, "Label", e.Label);
      Add(tasks, std::move(screen));
    }
    // The ambient sound comes back when a lose screen is closed; the room says where among
    // its reset tasks the step stands, else it closes the list.
    bool resumed = false;
    auto resume = [&] {
      TaskSpec sound = Spec("REACTIVA_SONIDO", "SCENE", "RESUME_SOUND", "");
      for (const Ending& e : endings) sound.FinishParents.push_back("SCREEN_PERDISTE_" + e.Word);
      Add(tasks, std::move(sound));
      resumed = true;
    };
    if (const Json* reset = Find(v, "Reset"); reset && Array(*reset, Sub(field, "Reset")))
      for (size_t i = 0; i < reset->size(); ++i) {
        const Json& t = (*reset)[i];
        std::string f = At(Sub(field, "Reset"), i);
        if (t.is_object() && Find(t, "ResumeSound")) {
          Allow(t, f, {"ResumeSound"});
          if (Bool(*Find(t, "ResumeSound"), Sub(f, "ResumeSound")).value_or(false) && !resumed)
            resume();
          continue;
        }
        // A reset task follows the root unless it says otherwise.
        if (t.is_object() && !Find(t, "Parent") && !Find(t, "Win") && !Find(t, "Advert")) {
          Json copy = t;
          copy["Parent"] = "REINICIA_JUEGO";
          ReadTask(tasks, copy, f);
        } else {
          ReadTask(tasks, t, f);
        }
      }
    if (!resumed) resume();
    EndFlow(tasks);
  }

  void ReadWin(FlowTasks& tasks, const Json& v, const std::string& field) {
    Allow(v, field, {"Win", "Parent", "Map", "Advert"});
    std::optional<std::string> word = Name(*Find(v, "Win"), Sub(field, "Win"));
    const Json* parentV = Find(v, "Parent");
    if (!parentV) Fail(Sub(field, "Parent"), "missing");
    std::optional<std::string> parent =
        parentV ? Name(*parentV, Sub(field, "Parent"), true) : std::nullopt;
    std::string map = key_;
    if (const Json* m = Find(v, "Map")) map = Name(*m, Sub(field, "Map")).value_or(map);
    if (!word || !parent) return;
    Add(tasks, Spec("ADD_DERROTO_" + *word, "ACTION", "ADD", *parent, "DERROTO_" + *word));
    Add(tasks, Spec("SHOW_X_" + map, "MAP", "SHOW_X", "ADD_DERROTO_" + *word, map));
    if (const Json* a = Find(v, "Advert"))
      if (std::optional<std::string> after = Name(*a, Sub(field, "Advert"))) Advert(tasks, *after);
  }

  void ReadAdvert(FlowTasks& tasks, const Json& v, const std::string& field) {
    Allow(v, field, {"Advert"});
    if (std::optional<std::string> after = Name(*Find(v, "Advert"), Sub(field, "Advert")))
      Advert(tasks, *after);
  }

  // The advert after a win, asked for once the room's input is free again.
  void Advert(FlowTasks& tasks, const std::string& after) {
    Add(tasks, Spec("DUMMY_ANUNCIO", "DUMMY", "", after));
    Add(tasks, Spec("REQUEST_AD", "REQUEST_AD", "", "DUMMY_ANUNCIO"));
    TaskSpec d = Spec("DECIDE_ADS_RETURNED", "CONDITIONAL", "", "REQUEST_AD");
    d.Conditions = {{"HAVE@ADS_RETURNED", "MUESTRA_ANUNCIO"}, {kElse, "NADA"}};
    Add(tasks, std::move(d));
    Add(tasks, Spec("MUESTRA_ANUNCIO", "SHOW_AD", "", ""));
  }

  // ------------------------------------------------------------ sort rules and blocks

  void ReadSortRule(const Json& v, const std::string& field) {
    if (!Object(v, field)) return;
    Allow(v, field, {"Name", "Items"}, Record::SortRule);
    const Json* name = Find(v, "Name");
    if (!name) Fail(Sub(field, "Name"), "missing");
    std::optional<std::string> n = name ? Name(*name, Sub(field, "Name")) : std::nullopt;
    if (!n) return;
    Emit(Op::AddSortRule, {*n});
    SetFields(Record::SortRule, Fields(v, field, Record::SortRule));
    if (const Json* items = Find(v, "Items")) {
      std::vector<std::string> ids = Names(*items, Sub(field, "Items"));
      for (size_t i = 0; i < ids.size(); ++i) {
        const std::string up = eng::ToUpper(ids[i]);
        if (std::find(out_.Index.Items.begin(), out_.Index.Items.end(), up) ==
            out_.Index.Items.end())
          Fail(At(Sub(field, "Items"), i), Quoted(ids[i]) + " is no item of the room");
        Emit(Op::AddSortItem, {ids[i]});
      }
    }
  }

  void ReadBlock(const Json& v, const std::string& field) {
    if (!Object(v, field)) return;
    Allow(v, field,
          {"Name", "Speaker", "NextBlockName", "BlockType", "MainExpresionStart",
           "MainExpresionEnd", "MainPositionStart", "MainPositionEnd", "Texto", "Options"},
          Record::Block);
    const Json* nameV = Find(v, "Name");
    if (!nameV) Fail(Sub(field, "Name"), "missing");
    std::optional<std::string> name = nameV ? Name(*nameV, Sub(field, "Name")) : std::nullopt;
    if (!name) return;
    auto text = [&](const char* key) -> std::optional<std::string> {
      const Json* x = Find(v, key);
      return x ? Name(*x, Sub(field, key), true) : std::nullopt;
    };
    std::string kind = text("BlockType").value_or("B");
    if (kind != "B" && kind != "O") Fail(Sub(field, "BlockType"), "must be \"B\" or \"O\"");
    RoomIndex::BlockInfo info{*name, {}, ""};
    const std::string next = text("NextBlockName").value_or("");
    if (!next.empty()) info.Next.push_back(next);
    Emit(Op::NewBlock,
         {*name, text("Speaker").value_or(""), next, kind, text("MainExpresionStart"),
          text("MainExpresionEnd"), text("MainPositionStart"), text("MainPositionEnd")});
    if (const Json* t = Find(v, "Texto"))
      if (std::optional<Text> texto = ReadText(*t, Sub(field, "Texto"))) {
        Emit(Op::SetTexto, {texto->Es});
        EmitText(*texto);
      }
    auto fields = Fields(v, field, Record::Block);
    for (const auto& [n, value] : fields)
      if (n == "TaskOnStart") info.TaskOnStart = std::get<std::string>(value);
    SetFields(Record::Block, fields);
    if (const Json* options = Find(v, "Options");
        options && Array(*options, Sub(field, "Options"))) {
      if (kind != "O") Fail(Sub(field, "Options"), "only an options block (\"O\") has options");
      for (size_t i = 0; i < options->size(); ++i) {
        const Json& o = (*options)[i];
        std::string f = At(Sub(field, "Options"), i);
        if (!Object(o, f)) continue;
        Allow(o, f, {"OptionText", "NextBlockName", "OnlyOnce"}, Record::Option);
        const Json* t = Find(o, "OptionText");
        if (!t) Fail(Sub(f, "OptionText"), "missing");
        std::optional<Text> optionText = t ? ReadText(*t, Sub(f, "OptionText")) : std::nullopt;
        std::string optionNext;
        if (const Json* x = Find(o, "NextBlockName"))
          optionNext = Name(*x, Sub(f, "NextBlockName"), true).value_or("");
        bool once = false;
        if (const Json* x = Find(o, "OnlyOnce"))
          once = Bool(*x, Sub(f, "OnlyOnce")).value_or(false);
        if (!optionText) continue;
        if (!optionNext.empty()) info.Next.push_back(optionNext);
        Emit(Op::AddOption, {optionText->Es, optionNext, once ? "true" : "false"});
        EmitText(*optionText);
        SetFields(Record::Option, Fields(o, f, Record::Option));
      }
    }
    Emit(Op::AddBlock, {});
    out_.Index.Blocks.push_back(std::move(info));
  }

  std::string file_;
  const RoomHooks& hooks_;
  const RoomSettings& settings_;
  ReadResult& out_;
  RoomScript script_;
  std::string key_, camel_, item_, flow_, task_;
};

}  // namespace

std::string LoadError::Text() const {
  std::string out = "FATAL ERROR: ";
  bool first = true;
  auto part = [&](const char* label, const std::string& value) {
    if (value.empty()) return;
    out += (first ? "" : ": ") + std::string(label) + value;
    first = false;
  };
  part("", File);
  part("room ", Room);
  part("flow ", Flow);
  part("task ", Task);
  part("field ", Field);
  part("", Message);
  return out;
}

std::string FlowName(std::string_view key, std::string_view trigger) {
  if (trigger == eng::kw::MOUSE) return eng::ToUpper("Mouse" + eng::ToCamelCase(key));
  if (trigger == eng::kw::INVENTORY) return eng::ToUpper("Inventory" + eng::ToCamelCase(key));
  return eng::ToUpper(trigger);
}

ReadResult ReadRoom(std::string_view text, std::string_view fileName, const RoomHooks& hooks,
                    const RoomSettings& settings) {
  ReadResult out;
  const std::string file(fileName);
  if (text.size() > kRoomMaxFileBytes) {
    out.Errors.push_back(
        {file, "", "", "", "", "larger than " + std::to_string(kRoomMaxFileBytes) + " bytes"});
    return out;
  }
  rt::JsonDocument doc = rt::ParseJsonDialect(text);
  if (!doc.Failure.empty()) {
    out.Errors.push_back({file, "", "", "", "", doc.Failure});
    return out;
  }
  for (const rt::JsonPath& path : doc.Duplicates)
    out.Errors.push_back({file, "", "", "", rt::JoinJsonPath(path), "written twice"});
  try {
    Reader(file, hooks, settings, out).Read(doc.Doc);
  } catch (const std::exception& e) {
    // The reader checks every value before it takes it; this is a fault of ours or memory.
    out.Room.reset();
    out.Errors.push_back({file, "", "", "", "", std::string("could not be read: ") + e.what()});
  }
  return out;
}

}  // namespace rooms
