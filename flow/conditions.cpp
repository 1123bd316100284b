/*
 * Evaluates the conditions of a conditional task and launches the task of the first branch that
 * holds. A condition is a list of atoms parted by ";", each a key with an optional argument after
 * "@", and it holds when all of them do. An atom that cannot be tested may stop the engine or the
 * running flows; it records this in a context shared by the atoms, and the decision ends without
 * launching anything. The keyed table of numbers is separate from this and is read by the
 * animation skip of the clip tasks.
 */
#include "flow/conditions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"

namespace eng {
namespace {

// How an atom that could not be tested ends the decision.
enum class Stop {
  None,
  Frozen,    // the engine stopped: the decision neither launches nor finishes
  Finished,  // every flow stopped: the decision finishes and launches nothing
};

// Made once per condition text and passed to its atoms. Branch may be null, so the atoms test it
// before use. Halt carries a stop out of the helpers, whose false result cannot tell it from a
// plain failure.
struct AtomContext {
  Engine& E;
  Task& T;
  const ConditionBranch* Branch;
  Stop Halt = Stop::None;
};

using taskutil::Expand;

SceneItem* CurrentCharacterItem(const Engine& e) {
  return e.curScene ? e.curScene->CurCharacterItem : nullptr;
}

rt::Node* CurrentCharacterClip(const Engine& e) {
  if (!e.curScene) return nullptr;
  if (e.curScene->Personaje) return e.curScene->Personaje;
  SceneItem* item = e.curScene->CurCharacterItem;
  return item ? item->mc : nullptr;
}

rt::Point Origin(const rt::Node& n) {
  return n.LocalToGlobal({0, 0});
}

rt::Node* FromRoot(Engine& e, std::string_view path) {
  if (path.empty()) return nullptr;
  return eval(e, e.Root(), std::string(path)).Value.AsNode();
}

// The clip of the hit and pointer atoms: the branch's clip, its first clip, the argument
// from the root, then the argument inside the current room.
rt::Node* TestedClip(AtomContext& c, std::string_view arg) {
  // A name that finds no clip falls through to the next choice, so a wrong MovieName can still end
  // in a clip found by the argument.
  const ConditionBranch* b = c.Branch;
  if (b && b->MovieName)
    if (rt::Node* n = FromRoot(c.E, *b->MovieName)) return n;
  if (b && b->MovieName1)
    if (rt::Node* n = FromRoot(c.E, *b->MovieName1)) return n;
  if (rt::Node* n = FromRoot(c.E, arg)) return n;
  if (!c.E.curScene) return nullptr;
  return FindSceneMovie(c.E, *c.E.curScene, arg);
}

// The character clip of the hit, match and depth atoms: the branch's character item, else
// the current character.
rt::Node* BranchCharacterClip(AtomContext& c) {
  if (c.Branch && !c.Branch->CharacterName.empty()) {
    SceneItem* item = FindItem(c.E, c.Branch->CharacterName, &c.T);
    return item ? item->mc : nullptr;
  }
  return CurrentCharacterClip(c.E);
}

bool Walkable(Engine& e, const rt::Node* clip) {
  if (!clip || !e.curScene) return false;
  rt::Point p = Origin(*clip);
  return PointIsWalkable(e, *e.curScene, p.X, p.Y, false, false);
}

// Returns whether there was something to compare; the answer itself is in same. Both orientation
// keys therefore fail for a missing item. A start scale of 1 and a present one of -0.8 differ in
// sign, and a scale of 0 matches neither sign.
bool ScaleSigns(Engine& e, Task& t, std::string_view id, bool& same) {
  SceneItem* item = FindItem(e, id, &t);
  if (!item || !item->mc || !item->StartXScale) return false;
  double now = item->mc->ScaleX, start = *item->StartXScale;
  same = (now > 0 && start > 0) || (now < 0 && start < 0);
  return true;
}

// Tried in this order, so longer operators stand before the shorter ones they contain: with ">"
// first, "A>=5" would be cut into "A" and "=5".
constexpr std::string_view kOperators[] = {"!=", ">=", "<=", ">", "<", "==", "="};

// Marks the characters of the variable references ("<" name ">", innermost first, as the
// text references pair them) so that the cut of an atom looks only at its own syntax.
std::vector<bool> ReferenceMask(std::string_view raw) {
  // In "a<b>=3" the reference covers positions 1 to 3, so neither "<" nor ">=" is found and the
  // atom is cut at "=", giving the value "3". A "<" without its ">" stays unmarked, so "x<5" is
  // still a comparison.
  std::vector<bool> masked(raw.size(), false);
  std::vector<size_t> open;
  for (size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] == '<') {
      open.push_back(k);
    } else if (raw[k] == '>' && !open.empty()) {
      for (size_t j = open.back(); j <= k; ++j) masked[j] = true;
      open.pop_back();
    }
  }
  return masked;
}

// The first occurrence of `what` at or after `from` that lies outside every reference.
size_t FindOutside(std::string_view raw, const std::vector<bool>& masked, std::string_view what,
                   size_t from = 0) {
  for (size_t at = raw.find(what, from); at != std::string_view::npos;
       at = raw.find(what, at + 1)) {
    bool clear = true;
    for (size_t j = at; j < at + what.size(); ++j) clear = clear && !masked[j];
    if (clear) return at;
  }
  return std::string_view::npos;
}

bool Dynvar(AtomContext& c, std::string_view raw) {
  // The atom is cut before its pieces are expanded, so that a variable's value can never
  // change which operator or which pieces the atom has.
  std::vector<bool> masked = ReferenceMask(raw);
  for (std::string_view op : kOperators) {
    size_t at = FindOutside(raw, masked, op);
    if (at == std::string_view::npos) continue;
    // A second occurrence of the same operator ends the value: "A=1=2" compares A with "1" and
    // drops the rest.
    size_t next = FindOutside(raw, masked, op, at + op.size());
    size_t end = next == std::string_view::npos ? raw.size() : next;
    std::string_view rawValue = raw.substr(at + op.size(), end - at - op.size());
    std::string name = Expand(c.E, raw.substr(0, at), c.T);
    std::optional<std::string> left = GetDynamicVar(c.E, name, &c.T);
    return CompareValues(left, op, Expand(c.E, rawValue, c.T));
  }
  Log(c.E, "No se detectó el operador de la condicional de variable: " + Expand(c.E, raw, c.T));
  return false;
}

// "DYNVAR_IS" (`expandName` false) and "DYNVAR_ISNOT" (true): NAME "=" VALUE.
bool DynvarIs(AtomContext& c, std::string_view raw, bool expandName) {
  size_t at = FindOutside(raw, ReferenceMask(raw), "=");
  // Later "=" signs belong to the value here. Without one at all the result is false, so DYNVAR_IS
  // fails and DYNVAR_ISNOT holds.
  if (at == std::string_view::npos) return false;
  std::string name =
      expandName ? ToUpper(Expand(c.E, raw.substr(0, at), c.T)) : ToUpper(raw.substr(0, at));
  // "DYNVAR_ISNOT" expands its value before upper-casing it, as the other atoms do, so a
  // reference names the variable as written.
  std::string_view rawValue = raw.substr(at + 1);
  // DYNVAR_IS upper-cases before it expands, so in "DOOR=<state>" it looks up the reference as
  // STATE and keeps the case of what that stands for.
  std::string value =
      expandName ? ToUpper(Expand(c.E, rawValue, c.T)) : Expand(c.E, ToUpper(rawValue), c.T);
  return CompareValues(GetDynamicVar(c.E, name, &c.T), "=", value);
}

bool CharOrientation(AtomContext& c, std::string_view raw) {
  std::vector<bool> masked = ReferenceMask(raw);
  size_t at = FindOutside(raw, masked, "=");
  // Just one "=" outside the references is accepted; with none or two the atom fails without
  // stopping anything.
  if (at == std::string_view::npos ||
      FindOutside(raw, masked, "=", at + 1) != std::string_view::npos)
    return false;
  std::string clipName = Expand(c.E, raw.substr(0, at), c.T);
  std::string facing = Expand(c.E, raw.substr(at + 1), c.T);
  SceneItem* item = c.E.curScene ? FindItemByMovie(*c.E.curScene, clipName) : nullptr;
  if (!item || !item->mc) {
    Log(c.E, "FATAL ERROR!!! ... el caracter : " + clipName + " no existe en la escena actual");
    // The engine is stopped as well as Halt being set, because PerformConditional reads GameOver
    // to tell this case from Finished.
    StopEngine(c.E);
    c.Halt = Stop::Frozen;
    return false;
  }
  return item->mc->GetProp("Orientation").AsText() == facing;
}

// Whether the character's origin hits the tested clip; nothing when there is no
// character to test, so that both hit atoms fail.
std::optional<bool> Hit(AtomContext& c, std::string_view arg) {
  rt::Node* tested = TestedClip(c, arg);
  if (!tested) {
    StopAllTasks(c.E);
    c.Halt = Stop::Finished;
    return std::nullopt;
  }
  if (c.Branch && !c.Branch->CharacterName.empty()) {
    SceneItem* item = FindItem(c.E, c.Branch->CharacterName, &c.T);
    // The named character must also belong to the current scene; otherwise there is no position
    // worth testing against this room's clip.
    if (!item || !item->mc || item->Scene != c.E.curScene) return std::nullopt;
  }
  rt::Node* character = BranchCharacterClip(c);
  if (!character) return std::nullopt;
  rt::Point p = Origin(*character);
  return tested->HitTestPoint(p.X, p.Y, true);
}

// The child index of the item's clip against the character clip's; false when either is
// missing.
bool DepthIndexes(AtomContext& c, int& item, int& character) {
  SceneItem* it = c.Branch ? FindItem(c.E, c.Branch->ItemName, &c.T) : nullptr;
  rt::Node* clip = it ? it->mc : nullptr;
  rt::Node* body = BranchCharacterClip(c);
  if (!clip || !body || !clip->Parent() || !body->Parent()) return false;
  // Each index counts within the clip's own parent, so the two express drawing order only when
  // both clips share one.
  item = clip->Parent()->ChildIndex(clip);
  character = body->Parent()->ChildIndex(body);
  return true;
}

bool MouseOver(AtomContext& c, std::string_view key, std::string_view arg) {
  rt::Node* tested = TestedClip(c, arg);
  if (!tested) {
    Log(c.E, "NO SE HA DEFINIDO EL MOVIE PARA " + std::string(key) + " !!!!!!");
    return false;
  }
  // Without LiveMouse the point is the stored ReleaseXMouse and ReleaseYMouse, and the pointer's
  // present position plays no part.
  rt::Point p = c.Branch && c.Branch->LiveMouse ? c.E.Player.PointerPosition()
                                                : rt::Point{c.E.ReleaseXMouse, c.E.ReleaseYMouse};
  return tested->HitTestPoint(p.X, p.Y, true);
}

// X and Y are read as they stand in each clip's own parent. The limits are inclusive, and 20
// without a branch: 100 and 120 match, 100 and 121 do not. A missing clip never matches.
bool MatchXY(const rt::Node* a, const rt::Node* b, const ConditionBranch* branch) {
  double dx = branch ? branch->DeltaX : 20, dy = branch ? branch->DeltaY : 20;
  return a && b && std::abs(a->X - b->X) <= dx && std::abs(a->Y - b->Y) <= dy;
}

bool MouseIsBlocked(const Engine& e) {
  return e.WalkBlocked || e.MenuSceneBlocked || e.InventoryBlocked || e.SceneDragBlocked ||
         e.InventoryDragBlocked || !e.DisabledMenuItems.empty() || !e.NotDraggableItems.empty() ||
         !e.DisabledSceneDragItems.empty() || !e.DisabledInventoryDragItems.empty();
}

// The key picks the test, and raw is the argument before expansion. Many paired keys share a test
// written so that a missing item, clip or character makes both fail, rather than letting the
// negative one hold.
bool Atom(AtomContext& c, std::string_view key, std::string_view raw) {
  Engine& e = c.E;
  Task& t = c.T;
  // Expansion runs when a test asks for it. The DYNVAR and CHAR_ORIENTATION atoms get raw instead,
  // because they must cut at their operator first.
  auto arg = [&] { return Expand(e, raw, t); };
  auto upper = [&] { return ToUpper(arg()); };
  GameScene* scene = e.curScene;

  if (key == "HAVE") return HasAction(e, upper());
  if (key == "DONTHAVE") return !HasAction(e, upper());
  if (key == "HAVE_FAMILY" || key == "DONTHAVE_FAMILY") {
    const ItemFamily* family = FindItemFamily(e, upper());
    // An unknown family counts as incomplete, so DONTHAVE_FAMILY holds for it.
    bool have = family && family->IsComplete();
    return key == "HAVE_FAMILY" ? have : !have;
  }
  if (key == "FREE_FLOW_RUNNING") return e.nFreeFlows > 0;
  if (key == "TIMER_RUNNING") return e.TimerRunning;
  if (key == "MOUSE_IS_BLOCKED") return MouseIsBlocked(e);
  if (key == "MOUSE_STATE_GLOBAL") return !e.MouseStateCharacterMode;
  if (key == "MOUSE_STATE_CHARACTER") return e.MouseStateCharacterMode;
  if (key == "IS_FROZEN") {
    std::string id = upper();
    SceneItem* item = FindItem(e, id, &t);
    if (!item) {
      Log(e, "IS_FROZEN No existe el item: " + id + " en la escena actual!!!!! REVISAR!!!");
      return false;
    }
    return item->Frozen;
  }
  if (key == "ORIENTATION_DESIGN" || key == "NOT_ORIENTATION_DESIGN") {
    bool same = false;
    if (!ScaleSigns(e, t, upper(), same)) return false;
    return key == "ORIENTATION_DESIGN" ? same : !same;
  }
  if (key == "CURDELAY_IS") return e.curFlowFriend && e.curFlowFriend->Name == arg();
  if (key == "CANCELED_DELAY_IS") return e.CanceledDelayFlow && e.CanceledDelayFlow->Name == arg();
  if (key == "CHAR_ORIENTATION" || key == "CHAR_POSITION") return CharOrientation(c, raw);
  if (key == "DYNVAR") return Dynvar(c, raw);
  if (key == "DYNVAR_IS") return DynvarIs(c, raw, false);
  if (key == "DYNVAR_ISNOT") return !DynvarIs(c, raw, true);
  if (key == "MOVIE_IS_WALKABLE" || key == "MOVIE_ISNOT_WALKABLE") {
    rt::Node* clip = scene ? FindSceneMovie(e, *scene, arg()) : nullptr;
    if (!clip) return false;
    // The comparison turns the answer round for the negative key: a clip that is not walkable
    // gives false == false, so MOVIE_ISNOT_WALKABLE holds.
    return Walkable(e, clip) == (key == "MOVIE_IS_WALKABLE");
  }
  if (key == "TARGETITEM_IS_WALKABLE" || key == "TARGETITEM_ISNOT_WALKABLE") {
    SceneItem* item = FindItem(e, upper(), &t);
    rt::Node* marker = item && item->mc ? item->mc->ChildByName("mcTarget") : nullptr;
    if (!marker) return false;
    return Walkable(e, marker) == (key == "TARGETITEM_IS_WALKABLE");
  }
  if (key == "IN_SCENE") return scene && scene->Name == upper();
  if (key == "NOT_IN_SCENE") return !scene || scene->Name != upper();
  if (key == "PREVIOUS_SCENE") return e.PrevScene && e.PrevScene->Name == upper();
  if (key == "IN_SCENE_FAMILY")
    return scene && scene->SceneGroupID && *scene->SceneGroupID == upper();
  if (key == "NOT_IN_SCENE_FAMILY")
    return !scene || !scene->SceneGroupID || *scene->SceneGroupID != upper();
  if (key == "CHARACTER_IN_CURSCENE" || key == "CHARACTER_NOTIN_CURSCENE") {
    std::string name = arg();
    MovieCharacter* mc = FindMovieCharacter(e, name);
    // A character without a scene fails both keys, so CHARACTER_NOTIN_CURSCENE needs one that has
    // a scene other than the current one.
    if (!mc || !mc->CurrentScene) return false;
    return (mc->CurrentScene == scene) == (key == "CHARACTER_IN_CURSCENE");
  }
  if (key == "CURCHAR_IS" || key == "CURCHAR_ISNOT") {
    SceneItem* item = CurrentCharacterItem(e);
    if (!item || !item->mc) return false;
    return (item->mc->Name == arg()) == (key == "CURCHAR_IS");
  }
  if (key == "CURCHAR_IS_VISIBLE" || key == "CURCHAR_IS_NOT_VISIBLE") {
    rt::Node* clip = CurrentCharacterClip(e);
    if (!clip) return false;
    return clip->Visible == (key == "CURCHAR_IS_VISIBLE");
  }
  if (key == "CURCHAR_HAS_ITEM") {
    SceneItem* item = FindItem(e, arg(), &t);
    rt::Node* clip = CurrentCharacterClip(e);
    return item && clip && svc::CharacterHasItem(e, clip->Name, *item);
  }
  // Only the left side is upper-cased: a Language of "Spanish" matches the argument "SPANISH", not
  // "Spanish".
  if (key == "LANGUAGE_IS") return ToUpper(e.TheMain.RootVar("Language").AsText()) == arg();
  if (key == "TARGET_ITEM") return t.Flow && t.Flow->TargetItem && t.Flow->TargetItem->ID == arg();
  if (key == "DRAGGED_ITEM") return t.Flow && t.Flow->DragItem && t.Flow->DragItem->ID == arg();
  if (key == "MATCHXY_CHAR") {
    rt::Node* other = scene && scene->Movie ? scene->Movie->ChildByName(arg()) : nullptr;
    return MatchXY(BranchCharacterClip(c), other, c.Branch);
  }
  if (key == "MATCHXY_MOVIES") {
    if (!c.Branch || !c.Branch->MovieName1 || !c.Branch->MovieName2) return false;
    return MatchXY(FromRoot(e, *c.Branch->MovieName1), FromRoot(e, *c.Branch->MovieName2),
                   c.Branch);
  }
  if (key == "HIT_CHAR" || key == "DONTHIT_CHAR") {
    std::optional<bool> hit = Hit(c, arg());
    return hit && *hit == (key == "HIT_CHAR");
  }
  if (key == "DEPTH_ITEM_GREATER_THAN_CHAR" || key == "DEPTH_ITEM_LESS_THAN_CHAR") {
    int item = 0, character = 0;
    if (!DepthIndexes(c, item, character)) return false;
    // Equal indexes satisfy both keys: item 3 and character 3 pass >= as well as <=.
    return key == "DEPTH_ITEM_GREATER_THAN_CHAR" ? item >= character : item <= character;
  }
  if (key == "MENUSCENE_STATE") {
    std::string state = arg();
    if (state == kw::ENABLED) return !e.MenuSceneBlocked;
    if (state == kw::DISABLED) return e.MenuSceneBlocked;
    return true;
  }
  if (key == "MOUSE_OVER_MOVIE") return MouseOver(c, key, arg());
  if (key == "MOUSE_NOT_OVER_MOVIE") {
    // The clip is looked up here first because MouseOver answers false without one, and the
    // negation would make that hold.
    rt::Node* tested = TestedClip(c, arg());
    if (!tested) {
      Log(e, "NO SE HA DEFINIDO EL MOVIE PARA " + std::string(key) + " !!!!!!");
      return false;
    }
    return !MouseOver(c, key, arg());
  }
  if (key == "HAVE_TOUCH_SCREEN") return e.TouchMode;
  if (key == "HAVE_MOBILE_DEVICE") return e.TheMain.IsMobileApp;
  if (key == "HAVE_SOUND_ENABLED") return e.AudioDetected;
  if (key == "TEST_VERSION") return e.TheMain.TestVersion;
  return true;  // a key the engine does not know holds
}

}  // namespace

// Equality works on text, ordering on numbers: "5" and "5.0" are not equal, yet >= and <= both
// hold for them. A value that does not exist equals only another such value, not an empty text; in
// an ordering it becomes NaN and fails all four.
bool CompareValues(const std::optional<std::string>& left, std::string_view op,
                   const std::optional<std::string>& right) {
  if (op == "=" || op == "==") {
    if (!left || !right) return !left && !right;
    return *left == *right;
  }
  if (op == "!=") return !CompareValues(left, "=", right);
  double a = left ? TextToNumber(*left) : NAN;
  double b = right ? TextToNumber(*right) : NAN;
  if (op == ">") return a > b;
  if (op == "<") return a < b;
  if (op == ">=") return a >= b;
  if (op == "<=") return a <= b;
  return false;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
  std::string out;
  // An empty search text puts the replacement between the characters: "abc" with "-" gives
  // "a-b-c".
  if (find.empty()) {
    for (size_t k = 0; k < text.size(); ++k) {
      if (k > 0) out += replacement;
      out += text[k];
    }
    return out;
  }
  size_t start = 0;
  while (true) {
    size_t at = text.find(find, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(replacement);
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // "a" replaced by "aa" in "aba" gives "aabaa" and ends.
    start = at + find.size();
  }
  out.append(text.substr(start));
  return out;
}

void AddTableValue(Engine& e, std::string_view a, std::string_view b, std::string_view c,
                   double value) {
  std::string key = std::string(a) + "|" + std::string(b) + "|" + std::string(c);
  // Entries are numbered from 1 and slot 0 stays unused, hence the size of count + 1: the first
  // entry makes two slots and fills slot 1. A repeated key is stored again, but GetTableValue
  // returns the earlier entry.
  ++e.nTableValues;
  e.TableKeys.resize(e.nTableValues + 1);
  e.TableValues.resize(e.nTableValues + 1);
  e.TableKeys[e.nTableValues] = std::move(key);
  e.TableValues[e.nTableValues] = value;
}

double GetTableValue(const Engine& e, std::string_view a, std::string_view b, std::string_view c) {
  std::string key = std::string(a) + "|" + std::string(b) + "|" + std::string(c);
  for (int k = 1; k <= e.nTableValues; ++k)
    if (e.TableKeys[k] == key) return e.TableValues[k];
  return -1;
}

// Atoms run from left to right and the first failure ends the test, so later ones and their side
// effects are not reached. The flag stop is written only on a halt; the caller must set it to
// false beforehand.
bool CheckConditionText(Engine& e, Task& t, std::string_view condition,
                        const ConditionBranch* branch, bool* stop) {
  AtomContext c{e, t, branch};
  size_t start = 0;
  while (true) {
    size_t end = condition.find(';', start);
    std::string_view atom =
        condition.substr(start, end == std::string_view::npos ? end : end - start);
    // Empty atoms are skipped, so a trailing ";" changes nothing and an empty condition holds.
    if (!atom.empty()) {
      // Only the first "@" splits, so the argument may contain more of them.
      size_t at = atom.find('@');
      std::string_view key = atom.substr(0, at);
      std::string_view raw =
          at == std::string_view::npos ? std::string_view() : atom.substr(at + 1);
      bool holds = Atom(c, key, raw);
      if (c.Halt != Stop::None) {
        if (stop) *stop = true;
        // The caller tells the two kinds apart by the engine's state.
        return false;
      }
      if (!holds) return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The first branch that holds wins, so the order of the branches is part of the decision, and
// those behind an ELSE are never tested.
void PerformConditional(Engine& e, Task& t) {
  for (int i = 0; i < t.nConditions && i < static_cast<int>(t.Conditions.size()); ++i) {
    const ConditionBranch& branch = *t.Conditions[static_cast<size_t>(i)];
    if (branch.Condition == kw::ELSE) {
      Log(e, "Entra al ELSE");
      t.LaunchTask(e, branch.TargetTask);
      t.Finish(e);
      return;
    }
    bool stop = false;
    bool holds = CheckConditionText(e, t, branch.Condition, &branch, &stop);
    if (stop) {
      // A stopped engine freezes the decision; stopped flows let it finish, launching nothing.
      if (!e.GameOver) t.Finish(e);
      return;
    }
    if (holds) {
      Log(e, "Se cumplió la condición(" + std::to_string(i) + ")= <" + branch.Condition);
      t.LaunchTask(e, branch.TargetTask);
      t.Finish(e);
      return;
    }
  }
  // Reached when no branch held and none was ELSE: a conditional needs an ELSE unless its
  // conditions cover every case. The task finishes before the engine stops.
  Log(e,
      "FATAL ERROR !!!! No se lanzo ninguna tarea!!! Tal vez no hay una condicion ELSE en el "
      "condicional!!!!");
  t.Finish(e);
  StopEngine(e);
}

}  // namespace eng
