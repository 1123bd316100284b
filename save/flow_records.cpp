/*
 * Saves and restores the running state of flows and tasks, each type through one table that ties
 * its members to field names. Saving walks the live world to gather the objects that matter and
 * writes each one's record behind its `Index`. Loading goes the other way: it looks that index up
 * in the engine's registry and fills the object found there in place, so the flows and tasks must
 * have been built before. A failure is logged and returned at once, and records already read by
 * then stay applied.
 */
#include "save/flow_records.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "runtime/value.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

using F = Friend;
using T = Task;

constexpr const char* kFriendsEntry = "Friends.txt";
constexpr const char* kTasksEntry = "Tasks.txt";
// Handed on in each `RecordPlace`, so that `LineFits` refuses a field text holding either
// separator.
constexpr std::string_view kIndexedFraming[] = {Engine::RecordSeparator, Engine::IndexSeparator};

// `nMessages` counts both one-based message lists. `nTasks` has no row: it keeps the value the
// built flow has, and `RestoreFlow` holds the restored `Tasks` to it.
const RecordField<F> kFriendFields[] = {
    Plain<&F::TargetItem>("TargetItem"),
    Plain<&F::EventTask>("EventTask"),
    Plain<&F::Tasks>("Tasks"),
    Plain<&F::DragMovie>("DragMovie"),
    Plain<&F::DragItem>("DragItem"),
    Plain<&F::nMessages>("nMessages"),
    OneBased<&F::Messages, &F::nMessages>("Messages"),
    OneBased<&F::Messages2, &F::nMessages>("Messages2"),
    Plain<&F::FinishedTasks>("FinishedTasks"),
    Plain<&F::PassedFrames>("PassedFrames"),
    Plain<&F::LastWalkTask>("LastWalkTask"),
    Plain<&F::FreeFlow>("FreeFlow"),
    Plain<&F::State>("State"),
    Plain<&F::conFinalizado>("conFinalizado"),
};
// A row added or dropped changes the saved record, so the build stops until this number is changed
// with it.
static_assert(std::size(kFriendFields) == 14);

// The two `Fixed` rows name no member. They keep a line in the record with the text given here,
// the letter of an unset value and its separator.
const RecordField<T> kTaskFields[] = {
    Plain<&T::ReleaseNearBases>("ReleaseNearBases"),
    Plain<&T::FreeTargetPointIfBlocked>("FreeTargetPointIfBlocked"),
    Plain<&T::HasEnableAction>("HasEnableAction"),
    Plain<&T::HasDisableAction>("HasDisableAction"),
    Plain<&T::mcTarget>("mcTarget"),
    Plain<&T::State>("State"),
    Scalar<&T::val>("val"),
    Plain<&T::DeltaAlpha>("DeltaAlpha"),
    Plain<&T::curWaitFramesAtEnd>("curWaitFramesAtEnd"),
    Plain<&T::mcMenuInv>("mcMenuInv"),
    Plain<&T::mcMenuScene>("mcMenuScene"),
    Plain<&T::CurrentMovie>("CurrentMovie"),
    Plain<&T::Waiting>("Waiting"),
    Plain<&T::CheckCode>("CheckCode"),
    Plain<&T::AniMovieTarget>("AniMovieTarget"),
    Plain<&T::FriendToLunch>("FriendToLunch"),
    Plain<&T::PlayingSound>("PlayingSound"),
    Plain<&T::PlayingSoundID>("PlayingSoundID"),
    Plain<&T::PlayingSoundPosition>("PlayingSoundPosition"),
    Plain<&T::ItemName>("ItemName"),
    Plain<&T::Item>("Item"),
    Fixed<T>("AsyncItem", "U%"),
    Plain<&T::Position>("Position"),
    Plain<&T::SceneName>("SceneName"),
    Plain<&T::SceneNameVar>("SceneNameVar"),
    Plain<&T::Scene>("Scene"),
    Plain<&T::TextoXFilesCurDelay>("TextoXFilesCurDelay"),
    Plain<&T::pRefreshTerrain>("pRefreshTerrain"),
    Plain<&T::RefreshTerrainState>("RefreshTerrainState"),
    Plain<&T::WaitTerrainUntilFinish>("WaitTerrainUntilFinish"),
    Plain<&T::MovingClip>("MovingClip"),
    Plain<&T::DistanceX>("DistanceX"),
    Plain<&T::DistanceY>("DistanceY"),
    Plain<&T::TargetX>("TargetX"),
    Plain<&T::TargetY>("TargetY"),
    Plain<&T::DeltaX>("DeltaX"),
    Plain<&T::DeltaY>("DeltaY"),
    Plain<&T::CurrentX>("CurrentX"),
    Plain<&T::CurrentY>("CurrentY"),
    Plain<&T::TargetMovie>("TargetMovie"),
    Plain<&T::Expresion>("Expresion"),
    Plain<&T::CurScreenDelay>("CurScreenDelay"),
    Plain<&T::curCharXFiles>("curCharXFiles"),
    Plain<&T::CharXFileDelay>("CharXFileDelay"),
    Plain<&T::CharXFileCurDelay>("CharXFileCurDelay"),
    Plain<&T::TimerState>("TimerState"),
    Plain<&T::TimerCounter>("TimerCounter"),
    Plain<&T::TimerFrameCounter>("TimerFrameCounter"),
    Plain<&T::ItemCharacter>("ItemCharacter"),
    Plain<&T::CharacterName>("CharacterName"),
    Plain<&T::CharacterMovieName>("CharacterMovieName"),
    Plain<&T::TargetCharacterMovieName>("TargetCharacterMovieName"),
    Plain<&T::TargetMovieCharacter>("TargetMovieCharacter"),
    Plain<&T::TargetCharMovie>("TargetCharMovie"),
    Plain<&T::StartFrame>("StartFrame"),
    Plain<&T::DeltaXScale>("DeltaXScale"),
    Plain<&T::DeltaYScale>("DeltaYScale"),
    Plain<&T::TargetXScale>("TargetXScale"),
    Plain<&T::TargetYScale>("TargetYScale"),
    Plain<&T::TargetWidth>("TargetWidth"),
    Plain<&T::TargetHeight>("TargetHeight"),
    Plain<&T::DeltaWidth>("DeltaWidth"),
    Plain<&T::DeltaHeight>("DeltaHeight"),
    Plain<&T::CurWaitForActionFrames>("CurWaitForActionFrames"),
    Plain<&T::CurZoomFrame>("CurZoomFrame"),
    Plain<&T::ZoomFrames>("ZoomFrames"),
    Fixed<T>("PositionType", "U%"),
};
static_assert(std::size(kTaskFields) == 67);

// The flows listed in "Friends.txt", in order: the main flow, the free flows, then for
// each scene the flow of each of its event tasks.
std::vector<Friend*> ListedFlows(const Engine& e) {
  // Nothing is filtered out: a flow reached by two ways is listed twice, and an empty place goes
  // in as null, which makes `SaveIndexedList` fail the save. A missing main flow or scene is
  // passed over quietly.
  std::vector<Friend*> flows;
  if (e.curFlowFriend) flows.push_back(e.curFlowFriend);
  // The engine's lists are one-based, so the loops run from 1 up to and including the count.
  for (int k = 1; k <= e.nFreeFlows; ++k) flows.push_back(At(e.FreeFlows, k));
  for (int s = 1; s <= e.nScenes; ++s)
    if (const GameScene* scene = At(e.Scenes, s))
      for (int k = 1; k <= scene->nEventTasks; ++k) {
        const Task* t = At(scene->EventTasks, k);
        // An event task that has no flow gives null too, and so fails the save just as a missing
        // task does.
        flows.push_back(t ? t->Flow : nullptr);
      }
  return flows;
}

// The tasks listed in "Tasks.txt": the running flows' tasks, then every event task.
std::vector<Task*> ListedTasks(const Engine& e) {
  std::vector<Task*> tasks;
  // A null flow adds no tasks here. The flow's own `Tasks` is taken whole from its first element,
  // unlike the one-based lists of the engine and the scenes.
  auto flowTasks = [&tasks](const Friend* flow) {
    if (flow) tasks.insert(tasks.end(), flow->Tasks.begin(), flow->Tasks.end());
  };
  flowTasks(e.curFlowFriend);
  for (int k = 1; k <= e.nFreeFlows; ++k) flowTasks(At(e.FreeFlows, k));
  for (int s = 1; s <= e.nScenes; ++s)
    if (const GameScene* scene = At(e.Scenes, s))
      for (int k = 1; k <= scene->nEventTasks; ++k) tasks.push_back(At(scene->EventTasks, k));
  return tasks;
}

// The text is one run of index, "%&%", field lines and record separator per object: flows with the
// indices 3, 7 and 3 give three records, the first and last alike. The separator also follows the
// last record, which `RecordPieces` allows for.
template <class R>
int SaveIndexedList(Engine& e, const char* entry, std::span<const RecordField<R>> table,
                    const std::vector<R*>& objects) {
  SlotEntryWriter writer(e, entry);
  std::string& text = writer.Text();
  for (size_t k = 0; k < objects.size(); ++k) {
    // While saving, the number in a log line is the place in the list, counted from 1, and not the
    // object's `Index`.
    const RecordPlace place{entry, static_cast<int>(k) + 1, kIndexedFraming};
    // The comma drops the false that `CannotSave` returns, as this function answers with a save
    // code.
    if (!objects[k])
      return CannotSave(e, PlaceName(place), "the list holds nothing there"), kSaveWriteFailed;
    rt::AppendNumberText(text, objects[k]->Index);
    text += Engine::IndexSeparator;
    if (!WriteRecord(e, table, *objects[k], place, text)) return kSaveWriteFailed;
    text += Engine::RecordSeparator;
  }
  return writer.Close() ? kSaved : kSaveWriteFailed;
}

// Objects are looked up, not created. An index that comes twice is read twice into the same
// object, so the later record wins. `after`, where given, checks an object once its fields are in.
template <class R>
bool LoadIndexedList(Engine& e, const char* entry, std::span<const RecordField<R>> table,
                     const std::vector<R*>& registry, int count,
                     bool (*after)(Engine&, R&, const RecordPlace&)) {
  const std::optional<std::string_view> text = RequiredEntry(e, entry);
  if (!text) return false;
  // Counts empty pieces as well, so a message about a record without a usable index names its true
  // place in the text.
  int number = 0;
  // Declared outside the loop so that one buffer can serve all the records.
  std::vector<std::string_view> lines;
  for (std::string_view piece : RecordPieces(*text)) {
    ++number;
    // An entry with no records at all therefore loads as a success and changes nothing.
    if (piece.empty()) continue;
    const size_t sep = piece.find(Engine::IndexSeparator);
    RecordPlace place{entry, number, kIndexedFraming};
    if (sep == std::string_view::npos)
      return NotFit(e, place, "", "the record has no index before %&%");
    // With a `count` of 40, "7" finds object 7, while "0", "41" and "2.5" give no index and the
    // load is refused. A null place in the registry is refused in the same way.
    const std::optional<int> index = WholeIn(piece.substr(0, sep), 1, count);
    R* r = index ? At(registry, *index) : nullptr;
    if (!r)
      return NotFit(e, place, "",
                    "the index " + std::string(piece.substr(0, sep)) + " names no object of " +
                        std::to_string(count));
    // From here on messages name the object by its `Index`, no longer by its place in the text.
    place.Number = *index;
    const std::string_view record =
        piece.substr(sep + std::string_view(Engine::IndexSeparator).size());
    if (!ReadRecord(e, table, record, *r, place, lines)) return false;
    if (after && !after(e, *r, place)) return false;
  }
  return true;
}

// A flow's tasks are its own, as many as the room script gave it.
bool RestoreFlow(Engine& e, Friend& flow, const RecordPlace& place) {
  // Runs after the flow's record is read, so it compares the new lists with the new `nMessages`,
  // but with the `nTasks` the flow had before: a flow built with three tasks refuses a record that
  // lists two.
  if (!CountFits(e, place, "nMessages", flow.nMessages, OneBasedLength(flow.Messages.size()),
                 "Messages") ||
      !CountFits(e, place, "nMessages", flow.nMessages, OneBasedLength(flow.Messages2.size()),
                 "Messages2") ||
      !CountFits(e, place, "Tasks", flow.nTasks, flow.Tasks.size(), "the flow's tasks"))
    return false;
  // `Flow` is no saved field of a task, so this back pointer comes from the built world and can be
  // relied on before "Tasks.txt" is read.
  for (const Task* t : flow.Tasks)
    if (!t || t->Flow != &flow)
      return NotFit(
          e, place, "Tasks",
          "a task of another flow: " + (t ? std::to_string(t->Index) : std::string("none")));
  return true;
}

}  // namespace

// The span views a table that lives as long as the program, so a caller may keep it.
std::span<const RecordField<Friend>> FriendFields() {
  return kFriendFields;
}
std::span<const RecordField<Task>> TaskFields() {
  return kTaskFields;
}

// The type is named because a plain array does not let the compiler deduce the span's record type;
// once it is given, the array converts.
int SaveFriends(Engine& e) {
  return SaveIndexedList<F>(e, kFriendsEntry, kFriendFields, ListedFlows(e));
}

int SaveTasks(Engine& e) {
  return SaveIndexedList<T>(e, kTasksEntry, kTaskFields, ListedTasks(e));
}

// The bound is the count of all registered flows, not of the listed ones, since a record holds a
// registry index.
bool LoadFriends(Engine& e) {
  return LoadIndexedList<F>(e, kFriendsEntry, kFriendFields, e.Friends, e.nFriends, RestoreFlow);
}

// Tasks have no check that spans several fields, hence the null `after`.
bool LoadTasks(Engine& e) {
  return LoadIndexedList<T>(e, kTasksEntry, kTaskFields, e.Tasks, e.nTasks, nullptr);
}

}  // namespace eng
