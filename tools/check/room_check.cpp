/*
 * Works out statically which values, rooms and characters the game's flows can meet, then tests
 * each task's labels, clips, objects and dialogue blocks against the loaded clips. A Checker first
 * collects the values the variables may take, then the rooms each flow may run in, then the
 * characters that may be current in each room; the later checks read these three tables, so
 * Prepare must run before them. Task texts are expanded to the values their variables can have and
 * evaluated before they are looked up. Problems go through Find, which keeps one copy of each, and
 * CheckRooms returns them as a list. Arrivals uses the same tables to list which character enters
 * which room, and by which entry clip.
 */
#include "tools/check/room_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/event_checks.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tools/check/clip_rules.h"
#include "ui/block_admin.h"

namespace check {

// Rounds to the nearest whole number, halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
std::string Whole(double v) {
  return std::to_string(static_cast<long long>(std::lround(v)));
}

// Gives position, then size, as in "(10,20 30x40)". Each number is rounded on its own, so the
// printed right edge can differ by one from the rounded true one.
std::string Box(const rt::Rect& r) {
  return "(" + Whole(r.X) + "," + Whole(r.Y) + " " + Whole(r.Width) + "x" + Whole(r.Height) + ")";
}

// Empty parts are left out, so a finding about a clip alone shows no flow or task. Find also uses
// this text as the key that tells findings apart: a field missing here would let two different
// findings merge into one.
std::string RoomFinding::Text() const {
  std::string out = Room.empty() ? std::string("(no room)") : Room;
  if (!Flow.empty()) out += " flow " + Flow;
  if (!Task.empty()) out += " task " + Task;
  if (!Class.empty()) out += " class " + Class;
  if (!Label.empty()) out += " label \"" + Label + "\"";
  return out + ": " + Problem;
}

namespace {

namespace kw = eng::kw;
using eng::GameScene;
using eng::SceneItem;
using eng::Task;

// More expansions than this of one text are not followed: the rooms never come near it.
constexpr size_t kMaxExpansions = 256;
// Subtypes that the tasks are compared with here; kNormal is the expression an UNLOCK task is
// checked for in place of its own.
constexpr std::string_view kWalkAlias = "WALK_ALIAS";
constexpr std::string_view kUnlock = "UNLOCK";
constexpr std::string_view kNormal = "Normal";

// The counts that the rooms raise and lower with arithmetic and hold in their ranges by
// conditions the check cannot follow: every value of the range can reach a label or an
// object ID ("C<CORAZONES_ZANDRO>", "TORRE<FLECHA_TORRE>").
struct CountRange {
  // Both ends are included: 0 to 6 adds the seven values "0" to "6" in CollectValues. A range that
  // is too narrow hides missing labels, and one that is too wide reports labels that play can't
  // reach.
  const char* Name;
  int First, Last;
};
constexpr CountRange kCountRanges[] = {
    {"CORAZONES_ZANDRO", 0, 6},  {"CORAZONES_DRAGON", 0, 5}, {"CORAZONES_SKARVOL", 0, 5},
    {"CORAZONES_QUORRIX", 0, 5}, {"NUMERO_PAGINA", 1, 5},    {"FLECHA_TORRE", 1, 4},
};

// Where a finding comes from.
struct Where {
  // A null Room prints as "(no room)". Flow and TheTask stay null for findings about a clip
  // itself, and RoomsOf then falls back on Room alone.
  const GameScene* Room = nullptr;
  const eng::Friend* Flow = nullptr;
  const Task* TheTask = nullptr;
};

// Null for a null node and for a node that is not a clip, so callers can pass on the result of a
// look-up untested.
const rt::Symbol* SymbolOf(const rt::Node* clip) {
  const rt::Clip* c = clip ? clip->AsClip() : nullptr;
  return c ? c->GetSymbol() : nullptr;
}

std::string ClassOf(const rt::Node* clip) {
  return clip ? clip->ClassName() : std::string();
}

// A node that is not a clip, or a null one, counts as one frame, which puts it under the two-frame
// limit in CheckItemTask.
int FramesOf(const rt::Node* clip) {
  const rt::Clip* c = clip ? clip->AsClip() : nullptr;
  return c ? c->TotalFrames() : 1;
}

// Upper and lower case are the same here, and an empty mode counts as a facing. Any other mode is
// taken as the name of a frame label, which is why CheckStand and CheckCharacterClip ask this
// first.
bool IsFacing(std::string_view mode) {
  const std::string up = eng::ToUpper(mode);
  return up.empty() || up == "LEFT" || up == "RIGHT" || up == "FRONT" || up == "BACK" ||
         up == "LATERAL";
}

// The head that expressions go to, as the interpreter finds it.
rt::Node* HeadOf(rt::Node& clip) {
  // Tried in this order: mcCabeza in the clip, mcCabeza inside mcGraph, then mcGraph itself. In
  // the last case the expression labels must be on mcGraph, so a character with no separate head
  // is still checked.
  if (rt::Node* head = clip.ChildByName("mcCabeza")) return head;
  rt::Node* graph = clip.ChildByName("mcGraph");
  if (!graph) return nullptr;
  rt::Node* head = graph->ChildByName("mcCabeza");
  return head ? head : graph;
}

// One object serves one run: the tables and findings build up in its fields, and Run moves the
// findings out at the end.
class Checker {
 public:
  explicit Checker(eng::Engine& e) : e_(e) {}

  // The engine's lists count from 1 up to and including their `n...` count and may have null
  // entries, hence the loop bounds and the tests. A flow whose owner has no room is still checked
  // here, although Prepare's tables leave it out.
  std::vector<RoomFinding> Run() {
    Prepare();
    for (int k = 1; k <= e_.nItems; ++k)
      if (SceneItem* item = e_.Items[k]; item && item->IsCharacter && item->mc)
        CheckCharacterClip(*item);
    for (int k = 1; k <= e_.nFriends; ++k) {
      eng::Friend* flow = e_.Friends[k];
      if (!flow) continue;
      for (Task* t : flow->Tasks)
        if (t) CheckTask({RoomOf(*flow), flow, t}, *t);
    }
    CheckDisguises();
    return std::move(out_);
  }

  // Makes one entry for each mix of room left, room entered, character current in the first and
  // object with the same clip name in the second. With two rooms to leave, one to enter and one
  // matching character in each, a single task gives two arrivals. Changes to the previous room are
  // passed over, since the task itself names no target. Findings made on the way stay in this
  // Checker and are not returned.
  std::vector<Arrival> CollectArrivals() {
    Prepare();
    std::vector<Arrival> out;
    for (int k = 1; k <= e_.nFriends; ++k) {
      eng::Friend* flow = e_.Friends[k];
      const GameScene* room = flow ? RoomOf(*flow) : nullptr;
      if (!room) continue;
      for (Task* t : flow->Tasks) {
        if (!t || t->Type != kw::SCENE || !t->SceneChange().CarryCharacter ||
            t->SubType == kw::CHANGE_PREVIOUS)
          continue;
        const Where w{room, flow, t};
        for (const GameScene* from : RoomsOf(w))
          for (const GameScene* to : ChangeTargets(w, *t)) {
            if (from == to) continue;
            // May be null, when the change names no entry clip or the look-up fails; the arrival
            // is listed all the same.
            rt::Node* entry = EntryOf(*t, *to);
            for (SceneItem* item : current_[from])
              for (SceneItem* there : ItemsOfClip(e_, item->mc->Name, to))
                out.push_back({from, to, flow, t, there, entry});
          }
      }
    }
    return out;
  }

 private:
  // The variables' values, the rooms each flow may run in and the current characters.
  void Prepare() {
    // Values come first because scene names are expanded through them, and characters come last
    // because they follow the scene changes from the rooms found for each flow.
    CollectValues();
    // A saved scene is one the saving flow may run in, and the rooms a flow may run in
    // follow the scene changes, some of which go to saved scenes: grown together.
    do {
      // The rooms are rebuilt from nothing in each round, with the saved scene names found so far.
      // The loop ends because a further round needs a room name that a variable did not have yet,
      // and there are finitely many rooms.
      flowRooms_.clear();
      CollectFlowRooms();
    } while (AssignSavedScenes());
    CollectCurrentCharacters();
  }

  // The entry clip a scene change puts its character on, as the change finds it: an
  // object's walk target, or a path from the root, then from the new room.
  rt::Node* EntryOf(Task& t, const GameScene& to) {
    // An object name takes precedence over a clip path: when the object or its mcTarget is not
    // found the result is null, and MovieName is not tried.
    if (t.ItemName) {
      SceneItem* item = eng::FindItem(e_, *t.ItemName, &t);
      return item && item->mc ? item->mc->ChildByName("mcTarget") : nullptr;
    }
    if (t.MovieName.empty()) return nullptr;
    if (rt::Node* n = eng::eval(e_, e_.Root(), rt::Value(t.MovieName)).Value.AsNode()) return n;
    return eng::eval(e_, to.Movie, rt::Value(t.MovieName)).Value.AsNode();
  }
  // Null for a flow without an owning object; such flows get no entry in flowRooms_.
  static const GameScene* RoomOf(const eng::Friend& flow) {
    return flow.Item ? flow.Item->Scene : nullptr;
  }

  // The context is added before the key is made, so the same fault in two dialogue blocks counts
  // twice. A scene name with an unassigned variable is met in each round of Prepare, yet gives one
  // finding, because its text is the same each time.
  void Find(const Where& w, const rt::Node* clip, std::string label, std::string problem) {
    RoomFinding f;
    f.Room = w.Room ? w.Room->Name : std::string();
    f.Flow = w.Flow ? w.Flow->Name : std::string();
    f.Task = w.TheTask ? w.TheTask->ID : std::string();
    f.Class = ClassOf(clip);
    f.Label = std::move(label);
    f.Problem = std::move(problem) + context_;
    // One finding for one fault, however many roads lead to it.
    const std::string key = f.Text();
    if (seen_.insert(key).second) out_.push_back(std::move(f));
  }

  // ---------------------------------------------------------------- variables

  void Assign(const std::string& name, const std::string& value) {
    // Keeps the order in which values were first seen and drops repeats, so Expand does not give
    // the same text twice for one variable's repeated value.
    std::vector<std::string>& v = values_[name];
    if (std::find(v.begin(), v.end(), value) == v.end()) v.push_back(value);
  }

  // Takes the starting values and those the VARIABLE tasks set. INC, DEC and ADD are not followed;
  // the ranges in kCountRanges stand in for the counts. A variable that saves the current scene
  // gets an empty entry at once, so that Expand finds the name and reports no missing variable
  // before AssignSavedScenes fills it.
  void CollectValues() {
    for (int k = 1; k <= e_.nDynamicVars && k < static_cast<int>(e_.DynamicVars.size()); ++k)
      Assign(e_.DynamicVars[k], e_.DynamicVarsValue[k]);
    for (int k = 1; k <= e_.nTasks; ++k) {
      const Task* t = e_.Tasks[k];
      if (!t || t->Type != kw::VARIABLE) continue;
      const std::string param = t->Param();
      const std::string name = param.empty() ? t->Logic().VarName : param;
      if (t->SubType == kw::SET) {
        Assign(name, t->Logic().VarValue);
      } else if (t->SubType == kw::SET_RANDOM) {
        // A limit of 3 makes "1", "2" and "3" possible. A limit below 1 adds nothing, and one
        // above 100 is cut off at 100.
        const double n = rt::Value(t->Logic().VarValue).AsNumber();
        for (int v = 1; n >= 1 && v <= n && v <= 100; ++v) Assign(name, std::to_string(v));
      } else if (t->SubType == kw::SAVE_CURRENT_SCENE) {
        // Assigned with the rooms its flow may run in (AssignSavedScenes).
        values_.try_emplace(name);
      } else if (t->SubType != kw::SAVE_STOCK && t->SubType != kw::SAVE_DRAGGED_ITEM &&
                 t->SubType != kw::INC && t->SubType != kw::DEC && t->SubType != kw::ADD) {
        Assign(t->SubType, param);  // a subtype that names the variable it sets
      }
    }
    for (const CountRange& r : kCountRanges)
      for (int v = r.First; v <= r.Last; ++v) Assign(r.Name, std::to_string(v));
  }

  // The key of the scene current when a `SAVE_CURRENT_SCENE` task runs: each room its flow
  // may run in. True when a value was added.
  bool AssignSavedScenes() {
    // Needs flowRooms_ filled. A flow that may run in rooms A and B gives its variable both names;
    // ChangeTargets then reads them as scene keys, which can add rooms to other flows. The result
    // tells Prepare whether to go round again.
    bool grew = false;
    for (auto& [flow, rooms] : flowRooms_)
      for (const Task* t : flow->Tasks) {
        if (!t || t->Type != kw::VARIABLE || t->SubType != kw::SAVE_CURRENT_SCENE) continue;
        const std::string param = t->Param();
        std::vector<std::string>& v = values_[param.empty() ? t->Logic().VarName : param];
        for (const GameScene* room : rooms)
          if (std::find(v.begin(), v.end(), room->Name) == v.end())
            v.push_back(room->Name), grew = true;
      }
    return grew;
  }

  // Every text that `text` can become: each "<NAME>" (or a whole "*NAME") replaced by each
  // value assigned to NAME. A variable that nothing assigns is a finding.
  std::vector<std::string> Expand(const Where& w, const std::string& text) {
    // A text without a variable comes back as it is, and a variable with no values yet gives no
    // text and no finding. With A as 1 or 2 and B as x or y, "<A>_<B>" gives "1_x", "1_y", "2_x"
    // and "2_y". Values put in for "<NAME>" are scanned again for further names, while those of a
    // whole "*NAME" are returned as stored.
    std::vector<std::string> out;
    if (text.size() > 1 && text.front() == '*' && text.find('<') == std::string::npos) {
      const std::string name = text.substr(1);
      auto it = values_.find(name);
      if (it == values_.end()) {
        Find(w, nullptr, text, "names the variable " + name + ", which no task assigns");
        return out;
      }
      return it->second;
    }
    std::vector<std::string> todo{text};
    while (!todo.empty() && out.size() < kMaxExpansions) {
      std::string s = std::move(todo.back());
      todo.pop_back();
      const size_t open = s.find('<');
      // When there is no "<", `close` becomes npos as well, so the one test below covers both a
      // finished text and a "<" that is not closed, which is kept literally.
      const size_t close = open == std::string::npos ? open : s.find('>', open);
      if (close == std::string::npos) {
        out.push_back(std::move(s));
        continue;
      }
      const std::string name = s.substr(open + 1, close - open - 1);
      auto it = values_.find(name);
      if (it == values_.end()) {
        Find(w, nullptr, text, "names the variable " + name + ", which no task assigns");
        continue;
      }
      for (const std::string& v : it->second)
        todo.push_back(s.substr(0, open) + v + s.substr(close + 1));
    }
    // The list is worked from its back, so texts are finished last value first; turning them round
    // restores the order in which the values were assigned.
    std::reverse(out.begin(), out.end());
    return out;
  }

  // A text as the interpreter reads it: references ("Main.Root." paths) resolved.
  std::string Evaluated(const std::string& text, Task& t) {
    // An empty text is returned without evaluation, and an empty result becomes an empty string,
    // so callers deal with one kind of "nothing".
    if (text.empty()) return text;
    rt::Value v = eng::EvalText(e_, text, &t);
    return v.IsEmpty() ? std::string() : v.AsText();
  }

  // Expansion comes before evaluation, so that each possible value is put in, not just the one the
  // loaded engine holds now.
  std::vector<std::string> Texts(const Where& w, const std::string& text, Task& t) {
    std::vector<std::string> out;
    for (const std::string& s : Expand(w, text)) out.push_back(Evaluated(s, t));
    return out;
  }

  // ---------------------------------------------------------------- current characters

  static std::vector<SceneItem*> ItemsOfClip(eng::Engine& e, std::string_view clipName,
                                             const GameScene* room = nullptr) {
    // Compares the clip's instance name exactly. A null room means every room, and each object
    // returned has a clip. The same character in different rooms is a separate object each time;
    // the shared clip name is what links them.
    std::vector<SceneItem*> items;
    for (int k = 1; k <= e.nItems; ++k)
      if (SceneItem* item = e.Items[k];
          item && item->mc && item->mc->Name == clipName && (!room || item->Scene == room))
        items.push_back(item);
    return items;
  }

  // Only ever sets `grew` to true; the caller has to clear it before each pass, or its loop would
  // not end.
  void AddCurrent(const GameScene* room, SceneItem* item, bool& grew) {
    if (!room || !item) return;
    std::vector<SceneItem*>& v = current_[room];
    if (std::find(v.begin(), v.end(), item) != v.end()) return;
    v.push_back(item);
    grew = true;
  }

  // The rooms a `SCENE` `CHANGE` (or `CHANGE_FAMILY`) task may change to; none for any other
  // task.
  std::vector<const GameScene*> ChangeTargets(const Where& w, Task& t) {
    // SceneNameVar is used before SceneName. Keys that match no scene are skipped without a
    // finding, and the same room can appear twice when two values lead to it.
    std::vector<const GameScene*> to;
    if (t.Type != kw::SCENE || (t.SubType != kw::CHANGE && t.SubType != kw::CHANGE_FAMILY))
      return to;
    for (const std::string& key :
         Texts(w, t.SceneNameVar ? *t.SceneNameVar : t.SceneName.value_or(""), t))
      if (GameScene* scene = eng::FindScene(e_, key)) to.push_back(scene);
    return to;
  }

  // The start character in the start room and every character a room activates, then
  // carried along the scene changes (from every room the changing flow may run in) until
  // nothing more is carried.
  void CollectCurrentCharacters() {
    // Seeds the table first, collects the changes as pairs of rooms, then carries characters along
    // the pairs. Only activations and the start room put a character in without a change.
    bool grew = false;
    if (e_.StartSceneName)
      if (GameScene* start = eng::FindScene(e_, *e_.StartSceneName))
        AddCurrent(start, start->CurCharacterItem, grew);
    // One way from a room to another; From and To differ in each pair, as changes within a room
    // are dropped before they are stored.
    struct Change {
      const GameScene* From;
      const GameScene* To;
    };
    std::vector<Change> changes;
    std::vector<const GameScene*> backs;  // rooms that change back to the previous one
    for (int k = 1; k <= e_.nFriends; ++k) {
      eng::Friend* flow = e_.Friends[k];
      const GameScene* room = flow ? RoomOf(*flow) : nullptr;
      if (!room) continue;
      for (Task* t : flow->Tasks) {
        if (!t) continue;
        const Where w{room, flow, t};
        if (t->Type == kw::CHARACTER && t->SubType == kw::ACTIVATE) {
          for (const std::string& name : Texts(w, t->CharacterMovieName, *t))
            for (SceneItem* item : ItemsOfClip(e_, name, room)) AddCurrent(room, item, grew);
        } else if (t->Type == kw::SCENE && t->SceneChange().CarryCharacter) {
          if (t->SubType == kw::CHANGE_PREVIOUS) {
            // Put aside until all flows are read, since the changes that lead into this room may
            // be declared by later flows.
            backs.push_back(room);
          } else {
            // An intro flow queued by a neighbour's exit changes out of that neighbour.
            for (const GameScene* from : RoomsOf(w))
              for (const GameScene* to : ChangeTargets(w, *t))
                if (from != to) changes.push_back({from, to});
          }
        }
      }
    }
    // A change from A to B, where B goes back to the previous room, adds B to A. The count is
    // fixed before the inner loop, so it does not walk the pairs it is adding.
    for (const GameScene* room : backs)
      for (size_t k = 0, n = changes.size(); k < n; ++k)
        if (changes[k].To == room) changes.push_back({room, changes[k].From});
    // Repeats because the pairs are in no helpful order: with B to C listed before A to B, a
    // character of A reaches B in the first pass and C in the second. The third adds nothing and
    // ends the loop. A character with no object of the same clip name in the next room stops
    // there.
    for (grew = true; grew;) {
      grew = false;
      for (const Change& c : changes) {
        const std::vector<SceneItem*> from = current_[c.From];
        for (SceneItem* item : from)
          for (SceneItem* there : ItemsOfClip(e_, item->mc->Name, c.To))
            AddCurrent(c.To, there, grew);
      }
    }
  }

  // The rooms a flow may run in: its owner's, the rooms it changes to, and the rooms the
  // flows that queue it may run in (a delayed flow declared in one room and queued after a
  // change into the next; an object's inventory flow, in every room where a flow gives the
  // object).
  void CollectFlowRooms() {
    // Names are joined in upper case, such as "DOOR/OPEN", so that a task finds its flow whatever
    // the case it is written in.
    std::map<std::string, std::vector<const eng::Friend*>> queuers;  // by "ITEM/FLOW"
    for (int k = 1; k <= e_.nFriends; ++k) {
      eng::Friend* flow = e_.Friends[k];
      const GameScene* room = flow ? RoomOf(*flow) : nullptr;
      if (!room) continue;
      std::vector<const GameScene*>& rooms = flowRooms_[flow];
      // The owner's room goes in first, so the look-ups that take the first room with a match
      // prefer it.
      rooms.push_back(room);
      for (Task* t : flow->Tasks) {
        if (!t) continue;
        const Where w{room, flow, t};
        if (t->Type == kw::SCENE) {
          for (const GameScene* to : ChangeTargets(w, *t))
            if (!Has(rooms, to)) rooms.push_back(to);
        } else if (t->Type == kw::DELAY && t->ItemName && t->FriendToLunch) {
          queuers[eng::ToUpper(*t->ItemName) + "/" + eng::ToUpper(*t->FriendToLunch)].push_back(
              flow);
        } else if (t->Type == kw::INVENTORY && t->SubType == kw::ITEM && t->Param() == kw::ADD &&
                   t->ItemName) {
          // An object's inventory flow runs in the rooms where it comes into the inventory.
          queuers[eng::ToUpper(*t->ItemName) + "/" + std::string(kw::INVENTORY)].push_back(flow);
        }
      }
    }
    // Hands rooms from queuing flows to queued ones until nothing changes. If a flow of room A
    // changes to B and queues a flow declared in C, the queued flow gets C, A and B, and passes
    // all three on to what it queues itself.
    for (bool grew = true; grew;) {
      grew = false;
      for (auto& [flow, rooms] : flowRooms_) {
        if (!flow->Item) continue;
        auto it = queuers.find(eng::ToUpper(flow->Item->ID) + "/" + eng::ToUpper(flow->Name));
        if (it == queuers.end()) continue;
        // Each queuer already has an entry, so this indexing adds none to the map being walked. A
        // flow that queues itself walks its own list, where Has is true for every room, so that
        // list does not grow under the loop.
        for (const eng::Friend* queuer : it->second)
          for (const GameScene* room : flowRooms_[queuer])
            if (!Has(rooms, room)) rooms.push_back(room), grew = true;
      }
    }
  }

  static bool Has(const std::vector<const GameScene*>& rooms, const GameScene* room) {
    return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
  }

  // Falls back on the room of `w`, which may be null, when there is no flow or the flow has no
  // entry.
  std::vector<const GameScene*> RoomsOf(const Where& w) const {
    auto it = w.Flow ? flowRooms_.find(w.Flow) : flowRooms_.end();
    return it != flowRooms_.end() ? it->second : std::vector<const GameScene*>{w.Room};
  }

  // A clip by its path in any room the flow may run in.
  rt::Node* ChildOfSomeRoom(const Where& w, const std::string& path) {
    // One room with the clip is enough. A clip missing from some of the flow's rooms gives no
    // finding, because the table holds rooms the flow may run in, not rooms it must.
    for (const GameScene* room : RoomsOf(w))
      if (rt::Node* n = RoomChild(room, path)) return n;
    return nullptr;
  }

  // A clip as `MOVIE` tasks find theirs, in any room the flow may run in.
  rt::Node* MovieOfSomeRoom(const Where& w, const std::string& name) {
    // Differs from ChildOfSomeRoom in the look-up: MovieFrom starts at the root, RoomChild at the
    // room's own clip.
    for (const GameScene* room : RoomsOf(w))
      if (rt::Node* n = MovieFrom(room, name)) return n;
    return nullptr;
  }

  // Looks at the room of `w` only, not at all the rooms of the flow. An entry can exist and be
  // empty, because reading current_ with [] creates one, so both cases count as nobody. `why`
  // becomes the finding's label, and the empty result makes the callers' loops do nothing more.
  std::vector<SceneItem*> Current(const Where& w, std::string_view why) {
    auto it = current_.find(w.Room);
    if (it != current_.end() && !it->second.empty()) return it->second;
    Find(w, nullptr, std::string(why),
         "no character is current in the room: none starts there, none is activated there, "
         "and no scene change carries one in");
    return {};
  }

  // ---------------------------------------------------------------- labels

  enum class Use { Play, Still, Any };

  // Frame 0 stands for a missing label and also for a null clip or one without a symbol. Play is
  // for tasks that wait for the end, so the frames from the label on must reach one. Still is for
  // a clip stopped on the label, and Any asks only that the label exists.
  void CheckLabel(const Where& w, rt::Node* clip, const std::string& label, Use use,
                  int endDelay = 0) {
    const rt::Symbol* s = SymbolOf(clip);
    const int frame = s ? s->FrameOfLabel(label) : 0;
    if (frame == 0) {
      Find(w, clip, label, "the clip " + (clip ? clip->Name : std::string()) + " lacks the label");
      return;
    }
    if (use == Use::Play) {
      // The fault is tested first, as the end frame and its count mean something only for a play
      // that ends. With an end delay of 10 and two end calls on the last frame, the second finding
      // is made; without a delay, two calls pass.
      const Segment seg = SegmentFrom(*s, frame);
      if (!seg.Fault.empty())
        Find(w, clip, label, "a play that waits " + seg.Fault + "; its task would never end");
      else if (endDelay > 0 && seg.EndCalls > 1)
        Find(w, clip, label,
             "the play waits " + std::to_string(endDelay) + " frames after its end, but frame " +
                 std::to_string(seg.End) + " ends it " + std::to_string(seg.EndCalls) +
                 " times: the second call cuts the wait short");
    } else if (use == Use::Still) {
      if (std::string fault = StillFault(*s, frame); !fault.empty())
        Find(w, clip, label, "a still " + fault);
    }
  }

  // The label a stand mode puts the character on, as the stand pose picks it.
  void CheckStand(const Where& w, SceneItem& item, const std::string& mode,
                  std::string_view alias = {}) {
    // PoseLabels gives the front label first, the back one second and the sides after them. LEFT,
    // RIGHT, LATERAL and an empty mode are checked on all the side labels. Any other mode is a
    // label in its own right: "Sit" with the alias "wet" is looked up as "Sit@wet".
    const rt::Symbol* s = SymbolOf(item.mc);
    if (!s) return;
    const std::string up = eng::ToUpper(mode);
    std::vector<std::string> labels;
    const std::vector<std::string> all = PoseLabels(*s, "Stand", alias);
    if (up == "FRONT")
      labels = {all[0]};
    else if (up == "BACK")
      labels = {all[1]};
    else if (IsFacing(mode))
      labels.assign(all.begin() + 2, all.end());
    else
      labels = {alias.empty() ? mode : mode + "@" + std::string(alias)};
    for (const std::string& l : labels) CheckLabel(w, item.mc, l, Use::Still);
  }

  // The label is looked up in the head, but the finding carries the class of the character's clip,
  // which is where a maintainer starts looking. An empty label means no change of expression and
  // passes.
  void CheckExpression(const Where& w, SceneItem& item, const std::string& label) {
    if (label.empty() || !item.mc) return;
    rt::Node* head = HeadOf(*item.mc);
    const rt::Symbol* s = SymbolOf(head);
    if (!s || s->FrameOfLabel(label) == 0)
      Find(w, item.mc, label,
           head ? "its head " + head->Name + " lacks the expression"
                : "the character has no head mcCabeza for the expression");
  }

  // The stand and walk labels that the engine plays on every character, with an alias
  // when one is given, and the start pose.
  void CheckPoses(const Where& w, SceneItem& item, std::string_view alias) {
    // Stand labels must hold still and walk labels must loop, so each kind has its own test. A
    // missing walk label is reported here, because WalkLoopFrom needs a frame to start from.
    const rt::Symbol* s = SymbolOf(item.mc);
    if (!s) return;
    for (const std::string& l : PoseLabels(*s, "Stand", alias))
      CheckLabel(w, item.mc, l, Use::Still);
    for (const std::string& l : PoseLabels(*s, "Walk", alias)) {
      const int frame = s->FrameOfLabel(l);
      if (frame == 0) {
        Find(w, item.mc, l, "the clip " + item.mc->Name + " lacks the walk label");
        continue;
      }
      if (WalkLoop loop = WalkLoopFrom(*s, frame); !loop.Fault.empty())
        Find(w, item.mc, l, "a walk loop that " + loop.Fault);
    }
  }

  // A start position that is a facing is already covered by CheckPoses; only one that names its
  // own label needs the extra check. There is no flow here, so the finding names just the room and
  // the clip.
  void CheckCharacterClip(SceneItem& item) {
    const Where w{item.Scene, nullptr, nullptr};
    CheckPoses(w, item, "");
    if (const eng::MovieCharacter* c = item.MovieCharacter; c && !IsFacing(c->Position))
      CheckStand(w, item, c->Position);
  }

  // ---------------------------------------------------------------- tasks

  void CheckTask(const Where& w, Task& t) {
    // Sends each task to the check for its type; types not listed pass without a look.
    if (t.Type == kw::ITEM) {
      CheckItemTask(w, t);
    } else if (t.Type == kw::MOVIE) {
      CheckMovieTask(w, t);
    } else if (t.Type == kw::EXPRESION) {
      CheckExpressionTask(w, t);
    } else if (t.Type == kw::TALK) {
      CheckTalk(w, t);
    } else if (t.Type == kw::CHARACTER && t.SubType == kWalkAlias) {
      CheckWalkAlias(w, t);
    } else if (t.Type == kw::WALK) {
      CheckWalk(w, t);
    } else if (t.Type == kw::MOVE) {
      CheckMove(w, t);
    }
  }

  // The objects an `ITEM` task names, as its look-up finds them.
  std::vector<SceneItem*> ItemsNamed(const Where& w, Task& t, const std::string& name) {
    // The special names come before any look-up, since they stand for whoever fits at run time.
    // TARGET gives the owner of the flow, which can be null, so CheckItemTask and CheckWalk test
    // the entries. An object that is not found, or has no clip, is reported here and left out.
    if (name == kw::CURRENT_CHARACTER || name == kw::PLAYER) return Current(w, name);
    if (name == kw::TARGET) return {t.Flow ? t.Flow->Item : nullptr};
    if (name == kw::DRAGGED_ITEM) return {};  // whatever object the player drags there
    std::vector<SceneItem*> items;
    for (const std::string& id : Texts(w, name, t)) {
      SceneItem* item = eng::FindItem(e_, id, &t);
      if (!item)
        Find(w, nullptr, id, "names the object " + id + ", which no room declares");
      else if (!item->mc)
        Find(w, nullptr, id, "names the object " + id + ", which has no clip");
      else
        items.push_back(item);
    }
    return items;
  }

  // Finds the objects, picks the clip each label belongs to, and picks how strictly to test it.
  // Subtypes that move no clip to a label return at once.
  void CheckItemTask(const Where& w, Task& t) {
    const std::string& sub = t.SubType;
    const bool play = sub == kw::GOTOANDPLAY || sub == kw::GOTOANDPLAYMC;
    const bool stop = sub == kw::GOTOANDSTOP || sub == kw::GOTOANDSTOPMC;
    const bool graphChange = sub == kw::CHANGE_GRAPH;
    if (!play && !stop && !graphChange) return;
    const bool wait = t.Clip().WaitMode == kw::WAIT;
    std::vector<SceneItem*> items;
    // A graph change that names no object works on the owner of the flow.
    if (graphChange && (!t.ItemName || t.ItemName->empty()))
      items = {t.Flow ? t.Flow->Item : nullptr};
    else
      items = ItemsNamed(w, t, t.ItemName.value_or(""));
    const std::string label = graphChange ? t.Clip().GraphLabel.value_or("") : t.Label;
    for (SceneItem* item : items) {
      if (!item || !item->mc) continue;
      rt::Node* graph = item->mc->ChildByName("mcGraph");
      rt::Node* clip = item->mc;
      // The label belongs to mcGraph for a graph change, and for a plain play or stop on an object
      // with a graph and at most two frames of its own. With three frames, the object's own clip
      // is used. Characters and the ...MC subtypes keep the object's clip in a play or stop.
      if (graphChange || (sub != kw::GOTOANDPLAYMC && sub != kw::GOTOANDSTOPMC && graph &&
                          !item->IsCharacter && FramesOf(item->mc) <= 2))
        clip = graph;
      if (!clip) {
        Find(w, item->mc, label, "the object " + item->ID + " has no graph mcGraph to change");
        continue;
      }
      // A stop asks for a still even if the task waits. Only a waiting play has to reach an end;
      // one that doesn't wait may run on for good.
      const Use use = graphChange ? (t.Clip().GraphMode == kw::STOP ? Use::Still
                                     : wait                         ? Use::Play
                                                                    : Use::Any)
                      : stop      ? Use::Still
                      : wait      ? Use::Play
                                  : Use::Any;
      for (const std::string& l : Texts(w, label, t)) CheckLabel(w, clip, l, use, t.EndDelay);
      // Expressions need a head, so they are checked on characters only.
      if (item->IsCharacter && t.Expresion && !t.Expresion->empty())
        for (const std::string& x : Texts(w, *t.Expresion, t)) CheckExpression(w, *item, x);
    }
  }

  // A clip by name from the root, then from the room, as `MOVIE` tasks find theirs.
  rt::Node* MovieFrom(const GameScene* room, const std::string& name) {
    // FindMovie searches from the engine's current scene, so that is set to the room for the
    // look-up and put back afterwards. A return added between the two would leave the engine in
    // the wrong room for later checks. The path is tried with slashes first, then as written.
    GameScene* keep = e_.curScene;
    e_.curScene = const_cast<GameScene*>(room);
    rt::Node* clip = eng::FindMovie(e_, eng::DotsToSlashes(name));
    if (!clip) clip = eng::FindMovie(e_, name);
    e_.curScene = keep;
    return clip;
  }

  // The clip name is only expanded, not evaluated, because MovieFrom looks up the path itself; the
  // labels go through both steps.
  void CheckMovieTask(const Where& w, Task& t) {
    const std::string& sub = t.SubType;
    if (sub != kw::GOTOANDPLAY && sub != kw::GOTOANDSTOP) return;
    const Use use = sub == kw::GOTOANDSTOP          ? Use::Still
                    : t.Clip().WaitMode == kw::WAIT ? Use::Play
                                                    : Use::Any;
    for (const std::string& name : Expand(w, t.MovieName)) {
      rt::Node* clip = MovieOfSomeRoom(w, name);
      if (!clip) {
        Find(w, nullptr, name,
             "names the clip " + name + ", found neither from the root nor in the room");
        continue;
      }
      for (const std::string& l : Texts(w, t.Label, t)) CheckLabel(w, clip, l, use, t.EndDelay);
    }
  }

  // The first source that is filled in decides: the clip name, the character already set on the
  // task, the character's name, and last whoever is current in the room. A clip name gives its
  // objects in all rooms, so a label has to exist in each room's version of the character.
  std::vector<SceneItem*> CharactersNamed(const Where& w, Task& t, std::string_view why) {
    if (!t.CharacterMovieName.empty()) {
      std::vector<SceneItem*> items;
      for (const std::string& name : Texts(w, t.CharacterMovieName, t)) {
        std::vector<SceneItem*> found = ItemsOfClip(e_, name);
        if (found.empty())
          Find(w, nullptr, name, "names the character clip " + name + ", which no room declares");
        items.insert(items.end(), found.begin(), found.end());
      }
      return items;
    }
    if (t.ItemCharacter) return {t.ItemCharacter};
    // Before it first runs, a task names its character as the interpreter will find it: by
    // `CharacterName`, which an `ItemName` fills when the task starts (walks aside).
    std::string name = t.CharacterName;
    // In a walk, ItemName is the place to walk to, so reading it as the character would check the
    // wrong object.
    if (name.empty() && t.Type != kw::WALK && t.Type != kw::WATCH) name = t.ItemName.value_or("");
    if (!name.empty()) return ItemsNamed(w, t, name);
    return Current(w, why);
  }

  void CheckExpressionTask(const Where& w, Task& t) {
    const std::string value =
        t.SubType == kUnlock ? std::string(kNormal) : t.Expresion.value_or("");
    if (value.empty()) return;
    for (SceneItem* item : CharactersNamed(w, t, "CURRENT_CHARACTER"))
      for (const std::string& x : Texts(w, value, t)) CheckExpression(w, *item, x);
  }

  // An alias stays on after the task, so all stand and walk labels are checked with it, not only
  // those used next.
  void CheckWalkAlias(const Where& w, Task& t) {
    for (const std::string& alias : Texts(w, t.Param(), t)) {
      if (alias.empty()) continue;  // back to the plain labels
      for (SceneItem* item : CharactersNamed(w, t, "CURRENT_CHARACTER"))
        if (item && item->mc) CheckPoses(w, *item, alias);
    }
  }

  // ---------------------------------------------------------------- dialogue

  void CheckTalk(const Where& w, Task& t) {
    // Follows the dialogue from its first block through next blocks, jumps and options. `done`
    // holds the names already handled, so a dialogue that leads back, A to B to A, is checked once
    // and ends.
    eng::BlockAdmin* m = e_.DialogManager;
    if (!m || !t.Talk().BlockName) return;
    std::vector<std::string> todo{*t.Talk().BlockName};
    std::set<std::string> done;
    while (!todo.empty()) {
      const std::string name = todo.back();
      todo.pop_back();
      if (name.empty() || !done.insert(name).second) continue;
      // Blocks count from 1, so an index of 0 or less means that the name was not found.
      const int k = m->FindBlockIndex(name);
      eng::Block* b = k > 0 && k < static_cast<int>(m->Blocks.size()) ? m->Blocks[k] : nullptr;
      if (!b) {
        Find(w, nullptr, name,
             "starts or leads to the dialogue block " + name + ", which does not exist");
        continue;
      }
      CheckBlock(w, *b);
      // Unused jumps are empty strings; they are put on the list too and dropped when taken off.
      for (const std::string* next :
           {b->NextBlockName ? &*b->NextBlockName : nullptr, &b->JumpBlock, &b->StartJumpBlock})
        if (next) todo.push_back(*next);
      for (eng::DialogOption* o : b->OptionList)
        if (o) {
          todo.push_back(o->NextBlockName);
          todo.push_back(o->JumpBlock);
        }
    }
  }

  void CheckBlock(const Where& w, eng::Block& b) {
    // Runs before the context is set, as its label already names the block and the suffix would
    // repeat it.
    std::vector<SceneItem*> mains = Current(w, "the dialogue block " + b.Name);
    std::vector<SceneItem*> speakers;
    if (b.Speaker == kw::PLAYER || b.Speaker == kw::CURRENT_CHARACTER)
      speakers = mains;
    else if (SceneItem* s = b.Speaker.empty() ? nullptr : eng::FindItem(e_, b.Speaker))
      speakers = {s};
    // Its findings name the block after the problem.
    context_ = " (dialogue block " + b.Name + ")";
    for (SceneItem* main : mains) {
      if (b.MainExpresionStart) CheckExpression(w, *main, *b.MainExpresionStart);
      if (b.MainExpresionEnd) CheckExpression(w, *main, *b.MainExpresionEnd);
      if (b.MainPositionStart) CheckStand(w, *main, *b.MainPositionStart);
    }
    for (SceneItem* speaker : speakers) {
      if (!speaker->mc) continue;
      // The end position goes to the speaker, as the manager applies it.
      if (b.MainPositionEnd && speaker->IsCharacter) CheckStand(w, *speaker, *b.MainPositionEnd);
      // For a character these are stand modes, with facings allowed; for any other object they are
      // plain frame labels on its clip.
      for (const std::string* label : {&b.SpeakerLabelStart, &b.SpeakerLabelEnd}) {
        if (label->empty()) continue;
        if (speaker->IsCharacter)
          CheckStand(w, *speaker, *label);
        else
          CheckLabel(w, speaker->mc, *label, Use::Still);
      }
      if (speaker->IsCharacter)
        for (const std::string* x : {&b.SpeakerExpresionStart, &b.SpeakerExpresionEnd})
          CheckExpression(w, *speaker, *x);
    }
    // Without this, later findings would carry this block's name. The loops above only `continue`,
    // so this line is reached each time; an early return added there has to clear it as well.
    context_.clear();
  }

  // ---------------------------------------------------------------- walks and moves

  rt::Node* RoomChild(const GameScene* room, const std::string& path) {
    // Takes paths with slashes or dots: "mcA/mcB" is looked up as "mcA.mcB". An empty path, a null
    // room and a node without a name all count as not found.
    std::string dotted = path;
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    rt::Node* n = room && room->Movie && !dotted.empty() ? room->Movie->FindPath(dotted) : nullptr;
    return n && !n->Name.empty() ? n : nullptr;
  }

  // The clip that walks is checked first, whatever the subtype; the subtype then decides what the
  // walk goes to. Clips may be in any room the flow can run in.
  void CheckWalk(const Where& w, Task& t) {
    if (!t.CharacterMovieName.empty())
      for (const std::string& name : Texts(w, t.CharacterMovieName, t))
        if (!ChildOfSomeRoom(w, name))
          Find(w, nullptr, name, "walks the clip " + name + ", which the room lacks");
    const std::string& sub = t.SubType;
    if (sub == kw::CHARACTER) {
      if (!t.TargetMovieCharacter) {
        Find(w, nullptr, "", "walks to a character without naming it");
        return;
      }
      // Without a guide of its own, the walk goes to the other character's mcTarget. The guide has
      // to be a direct child of that character.
      const std::string guide = t.MovieName.empty() ? "mcTarget" : t.MovieName.str();
      for (const std::string& name : Texts(w, *t.TargetMovieCharacter, t)) {
        rt::Node* target = ChildOfSomeRoom(w, name);
        if (!target) {
          Find(w, nullptr, name, "walks to the character " + name + ", which the room lacks");
          continue;
        }
        for (const std::string& g : Texts(w, guide, t))
          if (!target->ChildByName(g))
            Find(w, target, g, "the walk's guide is not a child of " + name);
      }
    } else if (sub == kw::MOVIE) {
      for (const std::string& name : Texts(w, t.MovieName, t))
        if (!ChildOfSomeRoom(w, name))
          Find(w, nullptr, name, "walks to the clip " + name + ", which the room lacks");
    } else if (sub == kw::ITEM || sub == kw::TARGET) {
      // A walk to the flow's own object always needs mcTarget. One to a named object needs it only
      // if the task asks for the target, and otherwise passes without it.
      std::vector<SceneItem*> items = sub == kw::TARGET
                                          ? std::vector<SceneItem*>{t.Flow ? t.Flow->Item : nullptr}
                                          : ItemsNamed(w, t, t.ItemName.value_or(""));
      for (SceneItem* item : items)
        if (item && item->mc && (sub == kw::TARGET || t.Walk().UseTarget) &&
            !item->mc->ChildByName("mcTarget"))
          Find(w, item->mc, "mcTarget", "the walk's target " + item->ID + " has no mcTarget");
    }
  }

  void CheckMove(const Where& w, Task& t) {
    if (!t.Tween().TargetMovieName) return;
    // A path from the main timeline is looked up as written, as the move does.
    const std::string& written = *t.Tween().TargetMovieName;
    // Tried before evaluation because Evaluated would replace such a path with what it refers to.
    // If it is not found as written, the expanded texts below get their turn.
    if (written.starts_with("Main.Root.") && written.find('<') == std::string::npos &&
        MovieOfSomeRoom(w, written))
      return;
    for (const std::string& name : Texts(w, *t.Tween().TargetMovieName, t)) {
      // Either way of finding the clip is enough: from the root or the room as a MOVIE task does,
      // or as a path inside the room's clip.
      if (MovieOfSomeRoom(w, name) || ChildOfSomeRoom(w, name)) continue;
      Find(w, nullptr, name,
           "moves to the clip " + name + ", found neither from the root nor in the room");
    }
  }

  // ---------------------------------------------------------------- body parts

  void CheckDisguisePaths(SceneItem& item, const std::vector<eng::Disfraz*>& parts) {
    // Paths start at the object's own clip. Null parts, and objects without a clip, are skipped.
    for (const eng::Disfraz* d : parts) {
      if (!d || !item.mc) continue;
      std::string dotted = d->MoviePath;
      std::replace(dotted.begin(), dotted.end(), '/', '.');
      if (!item.mc->FindPath(dotted))
        Find({item.Scene, nullptr, nullptr}, item.mc, dotted,
             "the body part added with AddDisfraz is not in the clip of " + item.ID);
    }
  }

  // Parts added to a character are stored by its clip name, so they are checked on every object
  // with that clip, in all rooms. Parts added to an object are checked on that object alone.
  void CheckDisguises() {
    for (int k = 1; k <= e_.nDisfrazCharacters && k < static_cast<int>(e_.DisfrazCharacters.size());
         ++k)
      if (const eng::MovieCharacter* c = e_.DisfrazCharacters[k])
        for (SceneItem* item : ItemsOfClip(e_, c->MovieName))
          CheckDisguisePaths(*item, c->Disfraces);
    for (int k = 1; k <= e_.nDisfrazItems && k < static_cast<int>(e_.DisfrazItems.size()); ++k)
      if (SceneItem* item = e_.DisfrazItems[k]) CheckDisguisePaths(*item, item->Disfraces);
  }

  eng::Engine& e_;
  std::vector<RoomFinding> out_;
  // Holds the texts of the findings in out_; both grow together in Find.
  std::set<std::string> seen_;
  std::string context_;  // added to every problem found meanwhile
  // Filled by Prepare before any task is checked. A name that is present with no values is known
  // but not yet assigned.
  std::map<std::string, std::vector<std::string>> values_;
  std::map<const GameScene*, std::vector<SceneItem*>> current_;
  // Each list starts with the owner's room. Only flows whose owner has a room are keys.
  std::map<const eng::Friend*, std::vector<const GameScene*>> flowRooms_;
};

}  // namespace

// Each call starts with a fresh Checker, so nothing found earlier carries over.
std::vector<RoomFinding> CheckRooms(eng::Engine& e) {
  return Checker(e).Run();
}

std::vector<Arrival> Arrivals(eng::Engine& e) {
  return Checker(e).CollectArrivals();
}

}  // namespace check
