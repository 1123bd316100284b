/*
 * Stores named text variables in two parallel lists and turns flow text into values. EvalText
 * recognises references, gets their text from GetDynamicVar and hands any result that starts with
 * the root prefix to eval, which walks the clip tree. SetDynamicVar passes its name through
 * EvalText too, so the name may itself be a reference.
 */
#include "engine/dynamic_vars.h"

#include <vector>

#include "engine/engine.h"
#include "engine/logger.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace eng {
namespace {

constexpr std::string_view kRootPrefix = "Main.Root.";

std::string IdOf(const SceneItem* item) {
  return item ? item->ID : std::string();
}

// A value that names a root path is resolved; any other text is the value itself.
rt::Value Resolve(Engine& e, std::string text) {
  if (text.starts_with(kRootPrefix))
    return eval(e, e.Root(), text.substr(kRootPrefix.size())).Value;
  return rt::Value(std::move(text));
}

// One slash anywhere makes the slash the only separator: "a.b/c" gives "a.b" and "c". Empty text
// gives one empty piece, so the result always has a first element. The pieces are views into the
// path, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  char sep = path.find('/') != std::string_view::npos ? '/' : '.';
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t end = path.find(sep, start);
    pieces.push_back(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

bool HasMember(const rt::Node& n, std::string_view name) {
  return !name.empty() && (n.ChildByName(name) || n.HasProp(name) || n.HasOperation(name));
}

enum class Walk { Found, MissingLast, MissingOnTheWay };

// Children win over properties, and an operation counts only as the last piece. A middle piece
// that yields nothing is noticed on the next turn, when the current value is no node; an empty
// last piece returns MissingLast and leaves the result untouched.
Walk WalkPath(rt::Node* start, const std::vector<std::string_view>& pieces, size_t first,
              EvalResult& out) {
  rt::Value cur = rt::Value::FromNode(start);
  for (size_t k = first; k < pieces.size(); ++k) {
    bool last = k + 1 == pieces.size();
    rt::Node* node = cur.AsNode();
    if (!node) return Walk::MissingOnTheWay;
    std::string_view name = pieces[k];
    cur = rt::Value();
    if (name.empty()) {
      // nothing has an empty name
    } else if (rt::Node* child = node->ChildByName(name)) {
      cur = rt::Value::FromNode(child);
    } else if (node->HasProp(name)) {
      cur = node->GetProp(name);
    } else if (last && node->HasOperation(name)) {
      out.Owner = node;
      out.Operation = std::string(name);
      return Walk::Found;
    }
    if (cur.IsEmpty() && last) return Walk::MissingLast;
  }
  // With no pieces left after the prefix, as for "_root" alone, this is the start node itself.
  out.Value = cur;
  return Walk::Found;
}

EvalResult EvalFrom(Engine& e, rt::Node* base, std::string_view path, bool retried) {
  EvalResult out;
  std::vector<std::string_view> pieces = SplitPath(path);
  rt::Node* root = e.Player.Root();
  rt::Node* start;
  size_t first = 0;
  if (pieces[0] == "_root") {
    start = root;
    first = 1;
  } else if (pieces[0] == "Main" && pieces.size() > 1 && pieces[1] == "Root") {
    start = root;
    first = 2;
  } else {
    // The base is used only when it has the first piece; otherwise the path is read from the root.
    start = base && HasMember(*base, pieces[0]) ? base : root;
  }
  if (!start) return out;
  if (WalkPath(start, pieces, first, out) != Walk::MissingOnTheWay) return out;
  // A step through something missing: the path may be relative to the current room.
  rt::Node* sceneClip = e.curScene ? e.curScene->Movie : nullptr;
  // The flag limits this to one retry. If the root has no "a", the path "a.b" is tried again from
  // the room, while "a" alone is MissingLast and stays unset.
  if (retried || !sceneClip || (base && base->Name == sceneClip->Name)) return {};
  return EvalFrom(e, sceneClip, path, true);
}

// Replaces every "<NAME>" piece of the text by the variable's value, innermost first. A
// ">" that no "<" opens stays an ordinary character.
std::string ExpandInline(Engine& e, std::string_view text, Task* task) {
  struct Piece {
    std::string Text;
    bool Open;  // a "<" still waiting for its ">"
  };
  // Holds one piece per character or expanded value. With C holding "1", "A<B<C>>" first becomes
  // "A<B1>", then "A" followed by the value of B1. Expanded values go in as closed pieces, so a
  // "<" inside one opens nothing.
  std::vector<Piece> stack;
  stack.reserve(text.size());
  for (char c : text) {
    if (c != '>') {
      stack.push_back({std::string(1, c), c == '<'});
      continue;
    }
    size_t open = stack.size();
    while (open > 0 && !stack[open - 1].Open) --open;
    if (open == 0) {
      stack.push_back({">", false});
      continue;
    }
    std::string name;
    for (size_t k = open; k < stack.size(); ++k) name += stack[k].Text;
    stack.resize(open - 1);
    // A missing variable leaves the reference empty, with the variable's warning.
    stack.push_back({GetDynamicVar(e, name, task, true).value_or(""), false});
  }
  std::string joined;
  for (const Piece& p : stack) joined += p.Text;
  return joined;
}

}  // namespace

void SetDynamicVar(Engine& e, const rt::Value& nameValue, const rt::Value& value) {
  rt::Value name = EvalText(e, nameValue);
  if (!name.IsText()) {
    Log(e, "WARNING: the dynamic variable named " + nameValue.AsText() +
               " has no name to be set under");
    return;
  }
  // Values are kept as text, numbers included; unlike the name, the value is not evaluated here.
  std::string text = value.IsNumber() ? rt::NumberToText(value.AsNumber()) : value.AsText();
  if (std::optional<int> k = FindDynamicVar(e, name.AsText())) {
    e.DynamicVarsValue[*k] = std::move(text);
    return;
  }
  // Parallel 1-based lists: slot 0 stays empty.
  ++e.nDynamicVars;
  // One more than the count, because of the empty slot; both lists must grow together to share an
  // index.
  e.DynamicVars.resize(e.nDynamicVars + 1);
  e.DynamicVarsValue.resize(e.nDynamicVars + 1);
  e.DynamicVars[e.nDynamicVars] = name.AsText();
  e.DynamicVarsValue[e.nDynamicVars] = std::move(text);
}

std::optional<int> FindDynamicVar(const Engine& e, std::string_view name) {
  for (int k = 1; k <= e.nDynamicVars; ++k)
    if (e.DynamicVars[k] == name) return k;
  return std::nullopt;
}

std::optional<std::string> GetDynamicVar(Engine& e, std::string_view name, Task* task, bool warn) {
  // The two keywords are answered before the stored variables, so a variable of the same name is
  // hidden. When no item is there they give empty text, not an unset result, and no warning is
  // logged.
  if (name == kw::DRAGGED_ITEM) {
    if (task && task->Flow && task->Flow->DragItem) return task->Flow->DragItem->ID;
    return IdOf(e.Inventory->LastItemDragged);
  }
  if (name == kw::TARGET) return task && task->Flow ? IdOf(task->Flow->TargetItem) : "";
  if (std::optional<int> k = FindDynamicVar(e, name)) return e.DynamicVarsValue[*k];
  if (warn) Log(e, "WARNING!!!!!!!!!! La variable dinamica: " + std::string(name) + " no existe");
  return std::nullopt;
}

rt::Value EvalText(Engine& e, const rt::Value& value, Task* task) {
  if (!value.IsText()) return value;
  std::string text = value.AsText();
  bool opens = text.find('<') != std::string::npos;
  bool closes = text.find('>') != std::string::npos;
  // The whole text is a single reference, such as "<NAME>". A missing variable gives an unset
  // value without a warning, whereas inside longer text it becomes empty text.
  if (text.size() >= 2 && text.front() == '<' && text.find('<', 1) == std::string::npos &&
      text.back() == '>') {
    std::optional<std::string> v =
        GetDynamicVar(e, std::string_view(text).substr(1, text.size() - 2), task, false);
    return v ? Resolve(e, std::move(*v)) : rt::Value();
  }
  if ((opens && closes) || text.starts_with('<')) return Resolve(e, ExpandInline(e, text, task));
  // A lone bracket past the first character makes the text literal, even after a leading "*":
  // "*a>b" is returned as it stands.
  if (opens || closes) return value;
  if (text.starts_with('*')) {
    std::optional<std::string> v = GetDynamicVar(e, std::string_view(text).substr(1), task, true);
    return v ? Resolve(e, std::move(*v)) : rt::Value();
  }
  if (text.starts_with(kRootPrefix)) return Resolve(e, std::move(text));
  return value;
}

std::string DotsToSlashes(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '.') c = '/';
  return out;
}

// A path that is not text is returned as its own value. For a path ending in an operation, Value
// stays unset and Owner and Operation are filled instead.
EvalResult eval(Engine& e, rt::Node* base, const rt::Value& path) {
  if (!path.IsText()) {
    EvalResult same;
    same.Value = path;
    return same;
  }
  return EvalFrom(e, base, path.AsText(), false);
}

}  // namespace eng
