/*
 * Turns the JSON text of one room into a flat, ordered list of declarations, an index of the names
 * it defines and uses, and a list of errors with their place. ReadRoom checks the size, parses,
 * and hands the document to Reader::Read, which walks the sections in a fixed order. Each section
 * reader checks a value, reports it through Fail, and emits declarations into script_. The members
 * key_, item_, flow_ and task_ hold the current position, so an item must be added before its
 * flows are begun. A flow's tasks are gathered in a local list, and EndFlow checks the references
 * between them once the list is complete.
 */
#include "rooms/loader/room_reader.h"

#include "flow/dispatch.h"
#include "rooms/loader/room_reader_parts.h"

namespace rooms::reading {

// Without a usable key nothing is read and out_.Room stays unset. Later errors do not stop the
// walk, so one run reports as many as it can. Room is then filled even though Errors is not empty,
// so Errors tells whether the file was good.
void Reader::Read(const Json& doc) {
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
  // Fail copies key_ into each error, so errors raised above this line carry an empty room.
  key_ = *key;
  camel_ = eng::ToCamelCase(key_);
  Allow(doc, "",
        {"Room", "Stub", "Scene", "Start", "Delay", "Terrain", "Items", "Hidden", "SortRules",
         "Blocks", "Blocks2", "Hooks"});
  script_.Key = key_;
  script_.File = file_;
  // Only the type is checked here; the text itself is dropped.
  if (const Json* stub = Find(doc, "Stub")) String(*stub, "Stub");

  Emit(Op::FindScene, {key_});
  if (const Json* scene = Find(doc, "Scene")) ReadFields(*scene, "Scene", Record::Scene, {});
  // The frame's own items come before those of the document, and both come before SortRules,
  // because ReadSortRule looks its names up in the index the items have filled by then.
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
  // A room with two dialogue builders: the second list registers right after the first.
  if (const Json* blocks = Find(doc, "Blocks2"); blocks && Array(*blocks, "Blocks2"))
    for (size_t i = 0; i < blocks->size(); ++i) ReadBlock((*blocks)[i], At("Blocks2", i));
  if (const Json* hookList = Find(doc, "Hooks"); hookList && Array(*hookList, "Hooks"))
    for (size_t i = 0; i < hookList->size(); ++i) {
      std::optional<std::string> name = Name((*hookList)[i], At("Hooks", i));
      if (!name) continue;
      // An unknown hook is an error, but the walk goes on and the call is still emitted.
      if (!hooks_.FindDeclare(*name))
        Fail(At("Hooks", i), "names the hook " + Quoted(*name) + ", which no code registered");
      Emit(Op::CallHook, {*name});
    }
  // script_ is given away here, so nothing may be emitted after this line.
  out_.Room = std::move(script_);
}

// Takes the flow and task from the members at the moment of the call. Whoever sets flow_ or task_
// must clear it again, or later errors would be pinned to the wrong place.
void Reader::Fail(std::string field, std::string message) {
  out_.Errors.push_back({file_, key_, flow_, task_, std::move(field), std::move(message)});
}

// This check and its siblings below report the mismatch themselves, so a caller just stops on
// false or nullopt and must not report it a second time.
bool Reader::Object(const Json& v, const std::string& field) {
  if (v.is_object()) return true;
  Fail(field, "must be an object {...}, not " + Brief(v));
  return false;
}

bool Reader::Array(const Json& v, const std::string& field) {
  if (v.is_array()) return true;
  Fail(field, "must be a list [...], not " + Brief(v));
  return false;
}

std::optional<std::string> Reader::String(const Json& v, const std::string& field) {
  if (v.is_string()) return v.get<std::string>();
  Fail(field, "must be a text, not " + Brief(v));
  return std::nullopt;
}

// A text used as an identifier: by default it may not be empty, and control characters are refused
// in either case. Passing true for empty lets "" through, for keys where an empty text is a legal
// value.
std::optional<std::string> Reader::Name(const Json& v, const std::string& field, bool empty) {
  std::optional<std::string> s = String(v, field);
  if (!s) return s;
  if (!empty && s->empty()) {
    Fail(field, "must not be empty");
    return std::nullopt;
  }
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there, fall
  // below 0x20, and make an accented name fail.
  if (std::any_of(s->begin(), s->end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    Fail(field, "must not contain control characters: " + Brief(v));
    return std::nullopt;
  }
  return s;
}

std::optional<bool> Reader::Bool(const Json& v, const std::string& field) {
  if (v.is_boolean()) return v.get<bool>();
  Fail(field, "must be true or false, not " + Brief(v));
  return std::nullopt;
}

// Bad entries are reported and left out while the good ones are kept, so the result can be shorter
// than the list.
std::vector<std::string> Reader::Names(const Json& v, const std::string& field) {
  std::vector<std::string> out;
  if (!Array(v, field)) return out;
  for (size_t i = 0; i < v.size(); ++i)
    if (std::optional<std::string> s = Name(v[i], At(field, i))) out.push_back(*s);
  return out;
}

// A plain string becomes Es with no translations. An object must hold exactly the languages in
// kLanguages: "es" goes to Es and the others to Translations in the order of kLanguages, so a
// translation is known by its position alone.
std::optional<Text> Reader::ReadText(const Json& v, const std::string& field) {
  if (v.is_string()) return Text{v.get<std::string>(), {}};
  if (!v.is_object()) {
    Fail(field, "must be a text: a string, or an object of the languages " + LanguageList() +
                    ", not " + Brief(v));
    return std::nullopt;
  }
  // Failures are gathered rather than returned at once, so one pass names all unknown and missing
  // languages. A partly filled text is never returned, since a gap would shift the later
  // translations.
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

std::string Reader::LanguageList() {
  std::string s;
  for (std::string_view lang : kLanguages) s += (s.empty() ? "" : ", ") + Quoted(lang);
  return s;
}

// A key passes if it is in the list or, when a record is given, is a field of that record. Unknown
// keys are only reported; the object is still read.
void Reader::Allow(const Json& obj, const std::string& field, Keys allowed,
                   std::optional<Record> record) {
  for (const auto& item : obj.items()) {
    if (std::find(allowed.begin(), allowed.end(), item.key()) != allowed.end()) continue;
    if (record && FindField(*record, item.key())) continue;
    Fail(Sub(field, item.key()), "unknown key");
  }
}

std::string Reader::Sub(const std::string& field, std::string_view key) {
  return field.empty() ? std::string(key) : field + "." + std::string(key);
}

// Checks one value against the kind in its field info. Both number kinds come back as a double;
// Whole also requires that the JSON value is stored as an integer.
std::optional<FieldValue> Reader::ReadFieldValue(const FieldInfo& info, const Json& v,
                                                 const std::string& field) {
  switch (info.Kind) {
    case FieldKind::Bool:
      if (v.is_boolean()) return FieldValue(v.get<bool>());
      Fail(field, "must be true or false, not " + Brief(v));
      return std::nullopt;
    case FieldKind::Whole:
      // The bound keeps the value well inside the range a double holds exactly, so the conversion
      // loses nothing.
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
      // An empty Words means free text. Otherwise an empty value passes only if the list itself
      // holds an empty word.
      if (!info.Words.empty() && !HasWord(info.Words, *s)) {
        Fail(field, "must be one of " + WordList(info.Words) + ", not " + Brief(v));
        return std::nullopt;
      }
      return FieldValue(*s);
    }
  }
  return std::nullopt;
}

// Compares s with whole words between the bars, so "ab" does not match the list "abc|d".
bool Reader::HasWord(std::string_view words, std::string_view s) {
  size_t from = 0;
  // The test is <= so that an empty last word counts. For "a|b|" from runs 0, 2, 4; at 4 the
  // substring is empty and matches an empty s, and the next from, 5, ends the loop.
  while (from <= words.size()) {
    size_t bar = words.find('|', from);
    if (bar == std::string_view::npos) bar = words.size();
    if (words.substr(from, bar - from) == s) return true;
    from = bar + 1;
  }
  return false;
}

std::string Reader::WordList(std::string_view words) {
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

// Picks out the keys that are fields of the record and converts them. Other keys are skipped
// silently because Allow has the job of reporting them, and a field with a bad value is reported
// and left out.
std::vector<std::pair<std::string, FieldValue>> Reader::Fields(const Json& obj,
                                                               const std::string& field,
                                                               Record record) {
  std::vector<std::pair<std::string, FieldValue>> out;
  for (const auto& item : obj.items())
    if (const FieldInfo* info = FindField(record, item.key()))
      if (std::optional<FieldValue> v = ReadFieldValue(*info, item.value(), Sub(field, item.key())))
        out.emplace_back(item.key(), std::move(*v));
  return out;
}

void Reader::ReadFields(const Json& obj, const std::string& field, Record record, Keys others) {
  if (!Object(obj, field)) return;
  Allow(obj, field, others, record);
  SetFields(record, Fields(obj, field, record));
}

void Reader::SetFields(Record record,
                       const std::vector<std::pair<std::string, FieldValue>>& fields) {
  for (const auto& [name, value] : fields) EmitField(record, name, value);
}

void Reader::Emit(Op op, Decl::Args args) {
  script_.Decls.emplace_back(op, args);
}

// The declaration holds the record kind and the field name but not which scene, item or task is
// meant. It must therefore directly follow the declarations of its owner.
void Reader::EmitField(Record record, std::string name, FieldValue value) {
  script_.Decls.emplace_back(Op::SetField, Decl::Args{name}, record, std::move(value));
}

// Emits only the translations, because Es already travels in the declaration before. AddMessage
// names no owner, so call this right after that declaration; a text written as a plain string
// emits nothing.
void Reader::EmitText(const Text& text) {
  for (const std::string& t : text.Translations) Emit(Op::AddMessage, {t});
}

// Makes the item the current one. The declaration keeps the spelling of id, while item_ and the
// index hold it in upper case, the form in which references are compared.
void Reader::AddItem(std::optional<std::string> clip, const std::string& id,
                     const std::string& type, std::optional<Text> caption) {
  Emit(Op::AddItem, {std::move(clip), id, type,
                     caption ? std::optional<std::string>(caption->Es) : std::nullopt});
  if (caption) EmitText(*caption);
  item_ = eng::ToUpper(id);
  out_.Index.Items.push_back(item_);
}

// Declares the items a room gets without listing them, each followed by its own flows, since
// BeginFlow files a flow under the item added last.
void Reader::ReadFrame(const Json& doc) {
  AddItem(std::nullopt, "SCENE_START", "S", std::nullopt);
  if (const Json* start = Find(doc, "Start")) ReadTaskFlow(kSceneStart, *start, "Start");
  AddItem(std::nullopt, "DELAY_" + key_, "D", std::nullopt);
  if (const Json* delay = Find(doc, "Delay"); delay && Array(*delay, "Delay"))
    for (size_t i = 0; i < delay->size(); ++i) ReadDelayFlow((*delay)[i], At("Delay", i));
  AddItem(std::nullopt, "Inventory" + camel_, "I", std::nullopt);
  AddItem(std::nullopt, "Mouse" + camel_, "M", std::nullopt);
  // The ground: true (the plain walk), false (no ground), or the tasks of a ground that
  // decides before it walks.
  const Json* t = Find(doc, "Terrain");
  // Terrain false leaves out the ground item altogether. A missing key counts as true and falls
  // through to the plain walk.
  if (t && t->is_boolean() && !t->get<bool>()) return;
  if (t && !t->is_boolean() && !t->is_array()) {
    Fail("Terrain", "must be true, false or a list of tasks, not " + Brief(*t));
    return;
  }
  AddItem(std::string("mcWalkRange"), "Terreno" + camel_, "T", std::nullopt);
  if (t && t->is_array()) return ReadTaskFlow(kMouse, *t, "Terrain");
  // The plain walk is a flow with a single task, CAMINAR, which is its own root because its parent
  // is START.
  BeginFlow(kMouse);
  FlowTasks tasks;
  Add(tasks, Spec("CAMINAR", "WALK", "MOUSE", kStart));
  EndFlow(tasks);
}

void Reader::ReadDelayFlow(const Json& v, const std::string& field) {
  if (!Object(v, field)) return;
  if (Find(v, "Lose")) return ReadLoseFlow(v, field);
  ReadFlowObject(v, field);
}

// Opens a flow on the current item and must be paired with EndFlow, which clears flow_. The
// declaration carries the trigger as written; the index carries the name from FlowName, so that
// references in another spelling can be matched.
void Reader::BeginFlow(const std::string& trigger) {
  Emit(Op::AddFriend, {trigger});
  flow_ = trigger + " on " + item_;
  const std::string name = FlowName(key_, trigger);
  out_.Index.Flows.emplace_back(item_, name);
}

void Reader::ReadFlowObject(const Json& v, const std::string& field) {
  Allow(v, field, {"Trigger", "Tasks"}, Record::Flow);
  const Json* trigger = Find(v, "Trigger");
  std::optional<std::string> name =
      trigger ? Name(*trigger, Sub(field, "Trigger")) : std::optional<std::string>();
  if (!trigger) Fail(field, "misses its \"Trigger\"");
  // Without a trigger the flow cannot be named, so its tasks are not read and their errors do not
  // show until the trigger is mended.
  if (!name) return;
  BeginFlow(*name);
  // The flow's fields go out before its first task, while the flow is still the latest thing
  // declared.
  SetFields(Record::Flow, Fields(v, field, Record::Flow));
  FlowTasks tasks;
  if (const Json* list = Find(v, "Tasks")) ReadTasks(tasks, *list, Sub(field, "Tasks"));
  EndFlow(tasks);
}

void Reader::ReadTaskFlow(const std::string& trigger, const Json& list, const std::string& field) {
  BeginFlow(trigger);
  FlowTasks tasks;
  ReadTasks(tasks, list, field);
  EndFlow(tasks);
}

void Reader::ReadTasks(FlowTasks& tasks, const Json& list, const std::string& field) {
  if (!Array(list, field)) return;
  for (size_t i = 0; i < list.size(); ++i) ReadTask(tasks, list[i], At(field, i));
}

// Builds a task from code rather than from the document. The parameter fills only Es, so no
// translation messages follow it.
TaskSpec Reader::Spec(std::string id, std::string type, std::string sub, std::string parent,
                      std::string param) {
  TaskSpec s;
  s.ID = std::move(id);
  s.Type = std::move(type);
  s.SubType = std::move(sub);
  s.Parent = std::move(parent);
  s.Param.Es = std::move(param);
  return s;
}

// Returns the same spec so that calls can be chained.
TaskSpec& Reader::With(TaskSpec& s, std::string name, FieldValue value) {
  s.Fields.emplace_back(std::move(name), std::move(value));
  return s;
}

// Emits a task and what hangs on it, then records it for EndFlow. The fixed order ties each part
// to its owner: the parameter's translations come straight after AddTask, and those of a menu
// caption straight after its AddMenuOption.
void Reader::Add(FlowTasks& tasks, TaskSpec spec, std::string path) {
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
  // The braces evaluate left to right, so ID is copied before spec is moved from. The record keeps
  // the rewritten type for later checks, while Spec.Type keeps the type as given.
  tasks.push_back({spec.ID, kind.Type, std::move(spec), std::move(path)});
}

// Tries the short forms first, each known by its own key, and otherwise reads a full task or a
// Comment. Problems in single keys are reported and reading goes on; the task is dropped only if
// its ID or Type ends up empty.
void Reader::ReadTask(FlowTasks& tasks, const Json& v, const std::string& field) {
  if (!Object(v, field)) return;
  if (Find(v, "Win")) return ReadWin(tasks, v, field);
  // A task with both Advert and Type is not the short form and is read as a full task.
  if (Find(v, "Advert") && !Find(v, "Type")) return ReadAdvert(tasks, v, field);
  if (Find(v, "LoseScreen")) return ReadInlineLose(tasks, v, field);
  if (Find(v, "Once")) return ReadOnce(tasks, v, field);
  if (Find(v, "Hearts")) return ReadHearts(tasks, v, field);
  if (Find(v, "Mine")) return ReadMine(tasks, v, field);
  const Json* id = Find(v, "ID");
  // Set before the checks so that their errors can name the task, even when the ID later proves
  // unusable.
  task_ = id && id->is_string() ? id->get<std::string>() : std::string();
  const bool comment = Find(v, "Comment") != nullptr;
  Allow(v, field,
        comment ? Keys{"ID", "Comment", "Parent", "Parents", "FinishParents"}
                : Keys{"ID", "Type", "SubType", "Param", "Parent", "Parents", "FinishParents",
                       "Conditions", "MenuOptions", "ValidateFunction"},
        Record::Task);
  TaskSpec s;
  auto need = [&](const char* key) { return Need(v, field, key); };
  const Json* idv = need("ID");
  const Json* parent = need("Parent");
  if (idv) s.ID = Name(*idv, Sub(field, "ID")).value_or("");
  // The key must be present but may be an empty text; EndFlow then treats the task as neither a
  // root nor a child of Parent.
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
    // The type is looked up after rewriting, since that is the type Add emits. Clearing it on
    // failure keeps the task out of the flow, so references to it are reported as well.
    if (!s.Type.empty() && !eng::HasTaskHandler(eng::RewriteTaskType(s.Type, s.SubType).Type)) {
      Fail(Sub(field, "Type"), Quoted(s.Type) + " is no task type of the engine");
      s.Type.clear();
    }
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

// A pair is kept only if both halves are good, so a condition never stands without its target.
void Reader::ReadConditions(TaskSpec& s, const Json& v, const std::string& field) {
  Pairs(v, field, "[condition, target task]",
        [&](const Json& a, const Json& b, const std::string& f) {
          std::optional<std::string> cond = Name(a, At(f, 0));
          std::optional<std::string> target = Name(b, At(f, 1));
          if (cond && target) s.Conditions.emplace_back(*cond, *target);
        });
}

void Reader::ReadMenuOptions(TaskSpec& s, const Json& v, const std::string& field) {
  Pairs(v, field, "[caption, target task]",
        [&](const Json& a, const Json& b, const std::string& f) {
          std::optional<Text> caption = ReadText(a, At(f, 0));
          std::optional<std::string> target = Name(b, At(f, 1));
          if (caption && target) s.MenuOptions.emplace_back(*caption, *target);
        });
}

// Runs after the last task is in, so a task may refer to one written further down. It only
// reports; the declarations were already emitted by Add.
void Reader::EndFlow(FlowTasks& tasks) {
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
  // A task made by code has no path in the document, so its errors give the bare key.
  auto at = [&](const char* key) {
    return current->Path.empty() ? std::string(key) : current->Path + "." + key;
  };
  // Two tasks with one ID are an error here only once something refers to that ID. The parent flag
  // adds the check on the target's type, which does not apply to branch and option targets.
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
      Fail(at("ID"), Quoted(t.ID) + " is kept for targets that start nothing; no task may bear it");
    if (s.Parent == eng::kw::START || s.Parent == eng::kw::START_INV) {
      // slot is a reference to one of the two root pointers, so assigning it records the root. A
      // flow may have one root of each kind, and a second of the same kind is reported.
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
    // Reserved targets name no task, so they skip the lookup. Menu options below also accept DRAG,
    // which a condition does not.
    for (const auto& [condition, target] : s.Conditions)
      if (!IsReserved(target)) reference(target, "Conditions", "the branch target", false);
    for (const auto& option : s.MenuOptions)
      if (!IsReserved(option.second) && option.second != eng::kw::DRAG)
        reference(option.second, "MenuOptions", "the option target", false);
    // Must come before flow_ is cleared, because the collected references carry it as their place.
    GatherWorldRefs(tasks, t);
  }
  task_.clear();
  flow_.clear();
}

// Collects names that point outside the flow, to items, flows and dialogue blocks. They are stored
// with their place instead of being checked here, since the room may declare them later.
void Reader::GatherWorldRefs(const FlowTasks& tasks, const FlowTask& t) {
  RoomIndex::Where where{flow_, t.ID, ""};
  // Gives the first field of that name. std::get throws if the field holds a number or a boolean,
  // so ask only for fields of the text kind.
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
    // Example: a CHECKTASK on the item DOOR with no ItemName and FriendToLunch "open" gives the
    // reference DOOR, OPEN. A name containing "<" is not taken as a plain name and is left out.
    if (flow && !flow->empty() && !IsItemKeyword(item) && flow->find('<') == std::string::npos) {
      where.Field = "FriendToLunch";
      out_.Index.FlowRefs.push_back({eng::ToUpper(item), eng::ToUpper(*flow), where});
    }
  }
  if (t.Type == eng::kw::TALK && !t.Spec.Param.Es.empty() &&
      t.Spec.Param.Es.find('<') == std::string::npos) {
    RoomIndex::TalkRef ref{t.Spec.Param.Es, {}, {flow_, t.ID, "Param"}};
    // The task IDs are copied because the list is local to the reading of this flow and is gone
    // afterwards.
    for (const FlowTask& other : tasks) ref.FlowTasks.push_back(other.ID);
    out_.Index.TalkRefs.push_back(std::move(ref));
  }
}

// An item follows at most one pattern; with two pattern keys it is reported and skipped whole.
// With none it is read as a plain item here.
void Reader::ReadItem(const Json& v, const std::string& field) {
  if (!Object(v, field)) return;
  constexpr std::string_view kPatterns[] = {"Character", "Arrow", "PickUp", "Harvest", "Link"};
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
  if (pattern == "Harvest") return ReadHarvest(v, field);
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
    // These letters get a message of their own because ReadFrame adds those items. After any bad
    // Tipo the item is still added, as W.
    if (s && (*s == "S" || *s == "D" || *s == "I" || *s == "M" || *s == "T"))
      Fail(Sub(field, "Tipo"), "the room frame declares the " + *s + " item itself");
    else if (s && *s != "W")
      Fail(Sub(field, "Tipo"), "must be \"W\", not " + Brief(*t));
  }
  std::optional<Text> caption;
  if (const Json* c = Find(v, "Caption")) caption = ReadText(*c, Sub(field, "Caption"));
  AddItem(clip, *name, type, caption);
  // Follows AddItem, which has by now made this item the current one.
  ItemExtras(v, field, nullptr);
}

// Needs the full item index, so it may run only after the frame and Items are read. A rule without
// a usable name is dropped with its contents.
void Reader::ReadSortRule(const Json& v, const std::string& field) {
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
      // The lookup ignores case by using upper case on both sides, while the declaration keeps the
      // spelling of the document.
      const std::string up = eng::ToUpper(ids[i]);
      if (std::find(out_.Index.Items.begin(), out_.Index.Items.end(), up) == out_.Index.Items.end())
        Fail(At(Sub(field, "Items"), i), Quoted(ids[i]) + " is no item of the room");
      Emit(Op::AddSortItem, {ids[i]});
    }
  }
}

// Emits a block as a bracket: NewBlock, its text, fields and options, then AddBlock. Once the name
// is good the closing AddBlock is always reached, whatever else is reported in between.
void Reader::ReadBlock(const Json& v, const std::string& field) {
  if (!Object(v, field)) return;
  Allow(v, field,
        {"Name", "Speaker", "NextBlockName", "BlockType", "MainExpresionStart", "MainExpresionEnd",
         "MainPositionStart", "MainPositionEnd", "Texto", "Options"},
        Record::Block);
  const Json* nameV = Find(v, "Name");
  if (!nameV) Fail(Sub(field, "Name"), "missing");
  std::optional<std::string> name = nameV ? Name(*nameV, Sub(field, "Name")) : std::nullopt;
  if (!name) return;
  // Gives nullopt for a missing or bad key but "" for an empty text. Speaker and the next block
  // fold the two together; the expressions and positions pass the difference on.
  auto text = [&](const char* key) -> std::optional<std::string> {
    const Json* x = Find(v, key);
    return x ? Name(*x, Sub(field, key), true) : std::nullopt;
  };
  std::string kind = text("BlockType").value_or("B");
  if (kind != "B" && kind != "O") Fail(Sub(field, "BlockType"), "must be \"B\" or \"O\"");
  // Next gathers each block that can follow, first the block's own successor and then those of its
  // options. Empty names are left out.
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
  // std::get relies on TaskOnStart being a text field; another kind would throw here.
  for (const auto& [n, value] : fields)
    if (n == "TaskOnStart") info.TaskOnStart = std::get<std::string>(value);
  SetFields(Record::Block, fields);
  if (const Json* options = Find(v, "Options"); options && Array(*options, Sub(field, "Options"))) {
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
      if (const Json* x = Find(o, "OnlyOnce")) once = Bool(*x, Sub(f, "OnlyOnce")).value_or(false);
      // An option without a usable text is skipped before its target is recorded, so the index
      // names no successor that the script does not offer.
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

}  // namespace rooms::reading

namespace rooms {

// Joins the parts that are not empty with ": ". The first part follows severity directly, so
// severity must bring its own separator: "error: " with file a.json, room PARK and message m gives
// "error: a.json: room PARK: m".
std::string LoadError::Text(std::string_view severity) const {
  std::string out(severity);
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

// The mouse and inventory triggers get the room's name added: MOUSE in the room PARK gives
// MOUSEPARK, the same as the upper-case ID of the mouse item from ReadFrame. Other triggers are
// only put in upper case.
std::string FlowName(std::string_view key, std::string_view trigger) {
  if (trigger == eng::kw::MOUSE) return eng::ToUpper("Mouse" + eng::ToCamelCase(key));
  if (trigger == eng::kw::INVENTORY) return eng::ToUpper("Inventory" + eng::ToCamelCase(key));
  return eng::ToUpper(trigger);
}

// Reports failures in the result rather than by throwing from the reading step. A file that is too
// large or does not parse gives one error and no room; a file of exactly the size limit is
// accepted.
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
  // Keys written twice are reported but do not stop the reading. These errors name no room,
  // because its key has not been read yet.
  for (const rt::JsonPath& path : doc.Duplicates)
    out.Errors.push_back({file, "", "", "", rt::JoinJsonPath(path), "written twice"});
  // If reading throws, the room is reset, but errors and index entries gathered up to then stay in
  // the result.
  try {
    reading::Reader(file, hooks, settings, out).Read(doc.Doc);
  } catch (const std::exception& e) {
    // The reader checks every value before it takes it; this is a fault of ours or memory.
    out.Room.reset();
    out.Errors.push_back({file, "", "", "", "", std::string("could not be read: ") + e.what()});
  }
  return out;
}

}  // namespace rooms
