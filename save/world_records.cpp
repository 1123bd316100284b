/*
 * Saves and restores the state of items, scenes, characters and scene groups as text entries. One
 * field table per type is handed to both SaveRecordList and LoadRecordList, so the two directions
 * agree on which fields a record holds. On loading, a Restore function checks a record's counts,
 * links and indexes against each other and can refuse it, which makes the reader return false. The
 * list of walking characters goes through no table: it is written as bare character indexes and
 * read back into a list that must already have its length.
 */
#include "save/world_records.h"

#include <string>

#include "engine/engine.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "scene/terrain_export.h"
#include "ui/voices.h"

namespace eng {
namespace {

using It = SceneItem;
using Sc = GameScene;
using Mc = MovieCharacter;
using Sg = SceneGroup;

// Each name is shared by a writer and its reader and also appears in logged misfits, so changing
// one makes entries already saved under the old name unreachable.
constexpr const char* kItemsEntry = "Items.txt";
constexpr const char* kScenesEntry = "Scenes.txt";
constexpr const char* kCharactersEntry = "MovieCharacters.txt";
constexpr const char* kWalkingEntry = "WalkingMovieCharacters.txt";
constexpr const char* kGroupsEntry = "SceneGroups.txt";

// SaveItems and LoadItems both use this table, so adding, dropping or moving a row changes both
// sides at once and no longer matches records already saved. A OneBased row names a list together
// with its count, and the count also has a row of its own. Messages stands before its count and
// FrontBlocks after, so the pairs can only be compared once the whole record is in, as RestoreItem
// does. A Fixed row names no member, only a constant text.
const RecordField<It> kItemFields[] = {
    Plain<&It::WalkItemBases>("WalkItemBases"),
    Plain<&It::CheckingWalkItemBases>("CheckingWalkItemBases"),
    Plain<&It::InvMultipleCount>("InvMultipleCount"),
    OneBased<&It::Messages, &It::nMessages>("Messages"),
    Plain<&It::nMessages>("nMessages"),
    Plain<&It::Voice>("Voice"),
    Plain<&It::AlwaysWalkable>("AlwaysWalkable"),
    Plain<&It::ActiveCharacter>("ActiveCharacter"),
    Plain<&It::MouseBlocked>("MouseBlocked"),
    Fixed<It>("BlockedDrag", "B%f"),
    Plain<&It::Frozen>("Frozen"),
    Plain<&It::HitFrontVisibility>("HitFrontVisibility"),
    Plain<&It::HasMouseEvents>("HasMouseEvents"),
    Plain<&It::RefreshPanel>("RefreshPanel"),
    Scalar<&It::curGraphFrame>("curGraphFrame"),
    Plain<&It::BoxIndex>("BoxIndex"),
    Plain<&It::Scene>("Scene"),
    Plain<&It::InInventory>("InInventory"),
    Plain<&It::Used>("Used"),
    Plain<&It::Tipo>("Tipo"),
    Plain<&It::HaveRule>("HaveRule"),
    Plain<&It::RuleName>("RuleName"),
    Plain<&It::SortRule>("SortRule"),
    Plain<&It::StartX>("StartX"),
    Plain<&It::StartY>("StartY"),
    Plain<&It::StartWidth>("StartWidth"),
    Plain<&It::StartHeight>("StartHeight"),
    Plain<&It::StartXScale>("StartXScale"),
    Plain<&It::StartYScale>("StartYScale"),
    Plain<&It::StartAlpha>("StartAlpha"),
    Plain<&It::ExportMovieName>("ExportMovieName"),
    Plain<&It::nFrontBlocks>("nFrontBlocks"),
    OneBased<&It::FrontBlocks, &It::nFrontBlocks>("FrontBlocks"),
    Fixed<It>("ItemTable", "U%"),
    Plain<&It::ItemTableObject>("ItemTableObject"),
    Plain<&It::NormalExpresion>("NormalExpresion"),
    Plain<&It::LockedExpresion>("LockedExpresion"),
    Plain<&It::SortValidated>("SortValidated"),
    Plain<&It::SortType>("SortType"),
    Plain<&It::SincroSize>("SincroSize"),
    Plain<&It::SincroSizeFilter>("SincroSizeFilter"),
    Plain<&It::AlwaysBackward>("AlwaysBackward"),
    Plain<&It::AlwaysForward>("AlwaysForward"),
    Plain<&It::PerformBaseCache>("PerformBaseCache"),
    Plain<&It::BaseCached>("BaseCached"),
    Plain<&It::ZipBaseCacheBuffer>("ZipBaseCacheBuffer"),
    Plain<&It::BlockWalkOnBase>("BlockWalkOnBase"),
    Plain<&It::ReScanBase>("ReScanBase"),
    Plain<&It::Owner>("Owner"),
    Plain<&It::ForceOwner>("ForceOwner"),
    Plain<&It::MovieCharacter>("MovieCharacter"),
    Plain<&It::BaseBlocked>("BaseBlocked"),
    Plain<&It::AlwaysFirstInInventory>("AlwaysFirstInInventory"),
    Plain<&It::AlwaysSecondInInventory>("AlwaysSecondInInventory"),
    Plain<&It::AlwaysThirdInInventory>("AlwaysThirdInInventory"),
    Plain<&It::AdjustPanelPosition>("AdjustPanelPosition"),
    Plain<&It::AdjustPanelWidth>("AdjustPanelWidth"),
    Plain<&It::HasFrontCompuesto>("HasFrontCompuesto"),
    Plain<&It::HitGraph>("HitGraph"),
    Plain<&It::Front_xMin>("Front_xMin"),
    Plain<&It::Front_xMax>("Front_xMax"),
    Plain<&It::Front_yxMax>("Front_yxMax"),
    Plain<&It::Front_yxMin>("Front_yxMin"),
    Plain<&It::Front_yMax>("Front_yMax"),
    Plain<&It::Front_yMin>("Front_yMin"),
    Plain<&It::ComplexFront_Type>("ComplexFront_Type"),
    Plain<&It::Front_m>("Front_m"),
    Plain<&It::Front_b>("Front_b"),
    Plain<&It::UseComplexFrontLine>("UseComplexFrontLine"),
    Plain<&It::HitCharacterSortRule>("HitCharacterSortRule"),
    Plain<&It::HitCharacterSortRuleDirect>("HitCharacterSortRuleDirect"),
    Plain<&It::HitCharacterSortRuleIndirect>("HitCharacterSortRuleIndirect"),
    Plain<&It::SortAsCharacter>("SortAsCharacter"),
    Plain<&It::InitialFrame>("InitialFrame"),
    Plain<&It::FaceToFaceAction>("FaceToFaceAction"),
};
// A row added or removed without changing this number stops the build, which keeps the record
// length a deliberate choice. The header states the same 75 and has to be changed with it.
static_assert(std::size(kItemFields) == 75);

// nCols and nRows are saved although the walk grid is built elsewhere: RestoreScene compares them
// with the grid to notice a save that belongs to another terrain.
const RecordField<Sc> kSceneFields[] = {
    Plain<&Sc::Mapped>("Mapped"),
    Plain<&Sc::nVisibleChars>("nVisibleChars"),
    Plain<&Sc::MaxDepth>("MaxDepth"),
    Plain<&Sc::AmbientalSound>("AmbientalSound"),
    Fixed<Sc>("mcBlockWalk", "U%"),
    Plain<&Sc::nEventTasks>("nEventTasks"),
    OneBased<&Sc::EventTasks, &Sc::nEventTasks>("EventTasks"),
    Plain<&Sc::CurrentY>("CurrentY"),
    Plain<&Sc::CurrentX>("CurrentX"),
    Plain<&Sc::CurrentXScale>("CurrentXScale"),
    Plain<&Sc::CurrentYScale>("CurrentYScale"),
    Plain<&Sc::InZoom>("InZoom"),
    Plain<&Sc::CurCharacterItem>("CurCharacterItem"),
    Plain<&Sc::Personaje>("Personaje"),
    Plain<&Sc::nCols>("nCols"),
    Plain<&Sc::nRows>("nRows"),
    Plain<&Sc::CurCharacter>("CurCharacter"),
    Fixed<Sc>("PrevCharacter", "U%"),
    Plain<&Sc::NewVersionSube>("NewVersionSube"),
    Fixed<Sc>("TunedSorted", "B%f"),
};
static_assert(std::size(kSceneFields) == 20);

// fPath1 and fPath2 hold the x and y values of one path, and curWalking is an index into both. The
// three rows are only meaningful together, so RestoreCharacter checks them as a set.
const RecordField<Mc> kCharacterFields[] = {
    Plain<&Mc::WalkAlias>("WalkAlias"),
    Plain<&Mc::CurrentScene>("CurrentScene"),
    Plain<&Mc::swWalking>("swWalking"),
    Plain<&Mc::WalkTask>("WalkTask"),
    Plain<&Mc::curWalking>("curWalking"),
    Plain<&Mc::LastWalkMode>("LastWalkMode"),
    Plain<&Mc::curWalkMode>("curWalkMode"),
    Plain<&Mc::VWalkCounter>("VWalkCounter"),
    Plain<&Mc::HWalkCounter>("HWalkCounter"),
    Plain<&Mc::MouseX>("MouseX"),
    Plain<&Mc::MouseY>("MouseY"),
    Plain<&Mc::fPath1>("fPath1"),
    Plain<&Mc::fPath2>("fPath2"),
    Plain<&Mc::CurItem>("CurItem"),
    Plain<&Mc::CurMovie>("CurMovie"),
    Plain<&Mc::WalkBlocked>("WalkBlocked"),
    Plain<&Mc::MenuSceneBlocked>("MenuSceneBlocked"),
    Plain<&Mc::InventoryBlocked>("InventoryBlocked"),
    Plain<&Mc::EnabledMenuItems>("EnabledMenuItems"),
    Plain<&Mc::EnabledInventoryItems>("EnabledInventoryItems"),
    Plain<&Mc::DisabledMenuItems>("DisabledMenuItems"),
    Plain<&Mc::DisabledInventoryItems>("DisabledInventoryItems"),
    Plain<&Mc::SceneDragBlocked>("SceneDragBlocked"),
    Plain<&Mc::EnabledSceneDragItems>("EnabledSceneDragItems"),
    Plain<&Mc::DisabledSceneDragItems>("DisabledSceneDragItems"),
    Plain<&Mc::InventoryDragBlocked>("InventoryDragBlocked"),
    Plain<&Mc::EnabledInventoryDragItems>("EnabledInventoryDragItems"),
    Plain<&Mc::DisabledInventoryDragItems>("DisabledInventoryDragItems"),
    Plain<&Mc::ProcessProximity>("ProcessProximity"),
};
static_assert(std::size(kCharacterFields) == 29);

// These rows have no count or index to compare with one another, so LoadSceneGroups passes no
// Restore function.
const RecordField<Sg> kGroupFields[] = {
    Plain<&Sg::CurrentScene>("CurrentScene"),
    Plain<&Sg::PreviousScene>("PreviousScene"),
};

// An item whose base cells are cached carries them as text.
void ZipCache(Engine&, It& item) {
  // SaveItems passes this as its hook. ZipBaseCacheBuffer is itself a row of the item table, so
  // the text has to be packed before that row is written. When either flag is false the buffer is
  // left alone, and whatever it already holds is what the row saves.
  if (item.PerformBaseCache && item.BaseCached) item.ZipBaseCacheBuffer = ZipBaseCache(item);
}

// Last step for a loaded item; false refuses the record. Message and front block counts are
// checked against lists whose slot 0 is unused, so an nMessages of 3 speaks of slots 1 to 3. The
// last argument of NoEmptySlot is the first slot in use: 1 for FrontBlocks, but 0 for
// WalkItemBases, which is filled from the start.
bool RestoreItem(Engine& e, It& item, const RecordPlace& place) {
  if (!CountFits(e, place, "nMessages", item.nMessages, OneBasedLength(item.Messages.size()),
                 "Messages") ||
      !CountFits(e, place, "nFrontBlocks", item.nFrontBlocks,
                 OneBasedLength(item.FrontBlocks.size()), "FrontBlocks") ||
      !NoEmptySlot(e, place, "FrontBlocks", item.FrontBlocks, 1) ||
      !NoEmptySlot(e, place, "WalkItemBases", item.WalkItemBases, 0))
    return false;
  // The same two flags as in ZipCache, now with their loaded values, tell whether the buffer holds
  // a packed cache. This comes after the checks, so a refused item is never unpacked.
  if (item.PerformBaseCache && item.BaseCached) UnzipBaseCache(e, item, item.ZipBaseCacheBuffer);
  return true;
}

// The walk grids were rebuilt from "terrain.txt" before the scenes are read.
bool RestoreScene(Engine& e, Sc& scene, const RecordPlace& place) {
  // The scene's own nCols and nRows now hold the saved values, while WalkMap holds the built ones.
  // Equal sizes pass without a log line; 40 saved columns against 38 built give "40 is not the
  // walk grid's 38".
  const auto fitsGrid = [&](const char* field, int saved, int built) {
    return saved == built ||
           NotFit(e, place, field,
                  std::to_string(saved) + " is not the walk grid's " + std::to_string(built));
  };
  // The chain stops at the first misfit, so a scene reports one reason and not several.
  return CountFits(e, place, "nEventTasks", scene.nEventTasks,
                   OneBasedLength(scene.EventTasks.size()), "EventTasks") &&
         NoEmptySlot(e, place, "EventTasks", scene.EventTasks, 1) &&
         fitsGrid("nCols", scene.nCols, scene.WalkMap.Cols) &&
         fitsGrid("nRows", scene.nRows, scene.WalkMap.Rows);
}

// Checks that the path's two halves have equal length and that curWalking fits them. It can also
// change the character: an idle one with an unusable index is mended rather than refused.
bool RestoreCharacter(Engine& e, Mc& character, const RecordPlace& place) {
  const int points = static_cast<int>(character.fPath1.size());
  if (character.fPath2.size() != character.fPath1.size())
    return NotFit(e, place, "fPath2",
                  std::to_string(character.fPath2.size()) + " y values for " +
                      std::to_string(points) + " x values");
  // A walk counts down from the path's last point to -1 once it is over.
  const bool pointOfThePath =
      character.curWalking >= -1 && (character.curWalking <= 0 || character.curWalking < points);
  // For a path of 5 points, -1 to 4 pass, while -2 and 5 do not. With an empty path both -1 and 0
  // pass, since 0 is accepted whatever the length.
  if (pointOfThePath) return true;
  // A character in mid-walk would go on from this index, and the path has no such point, so the
  // record is refused.
  if (character.swWalking)
    return NotFit(e, place, "curWalking",
                  std::to_string(character.curWalking) + " is no point of a path of " +
                      std::to_string(points));
  // Builds before the engine's stop of every walk ended walks fully saved a stopped walk's
  // index: an idle character walks nowhere, so the index reads as idle.
  Log(e, "WARNING: " + PlaceName(place) + " curWalking " + std::to_string(character.curWalking) +
             " of an idle character is read as idle");
  // -1 is the value a finished walk leaves, so later code sees this character as one whose walk is
  // over.
  character.curWalking = -1;
  return true;
}

}  // namespace

// This accessor and the three below return views of the constant tables above, not copies, so the
// spans stay valid as long as the program runs.
std::span<const RecordField<SceneItem>> ItemFields() {
  return kItemFields;
}
std::span<const RecordField<GameScene>> SceneFields() {
  return kSceneFields;
}
std::span<const RecordField<MovieCharacter>> MovieCharacterFields() {
  return kCharacterFields;
}
std::span<const RecordField<SceneGroup>> SceneGroupFields() {
  return kGroupFields;
}

// With no items nothing is written and the save still counts as done. LoadItems accepts the absent
// entry under the same condition, so the two tests have to change together.
int SaveItems(Engine& e) {
  if (e.nItems <= 0) return kSaved;
  return SaveRecordList<It>(e, kItemsEntry, kItemFields, e.Items, e.nItems, ZipCache);
}

// There is no early return for an empty list as in SaveItems, because LoadScenes has no exception
// for a missing entry.
int SaveScenes(Engine& e) {
  return SaveRecordList<Sc>(e, kScenesEntry, kSceneFields, e.Scenes, e.nScenes);
}

int SaveMovieCharacters(Engine& e) {
  return SaveRecordList<Mc>(e, kCharactersEntry, kCharacterFields, e.MovieCharacters,
                            e.nMovieCharacters);
}

// Only the index of each walker is stored; its state is in the character records. Walkers 4 and 2
// become 4, a separator, 2 and a separator, in list order.
int SaveWalkingMovieCharacters(Engine& e) {
  std::string text;
  for (int k = 1; k <= e.nWalkingMovieCharacters; ++k) {
    const Mc* character = At(e.WalkingMovieCharacters, k);
    // An empty slot ends the save before PutEntry is reached, so no partial list is written. The
    // comma drops the result of CannotSave and makes kSaveWriteFailed the value returned.
    if (!character)
      return CannotSave(e, std::string(kWalkingEntry) + " record " + std::to_string(k),
                        "the list holds nothing there"),
             kSaveWriteFailed;
    text += std::to_string(character->Index);
    text += Engine::RecordSeparator;
  }
  // With nobody walking, the text is empty but the entry is still put, since its reader requires
  // it.
  return PutEntry(e, kWalkingEntry, text);
}

int SaveSceneGroups(Engine& e) {
  return SaveRecordList<Sg>(e, kGroupsEntry, kGroupFields, e.SceneGroups, e.nSceneGroups);
}

// A missing entry is fine only when the engine has no items. If an entry exists even so, it is
// read and judged like any other.
bool LoadItems(Engine& e) {
  if (e.nItems <= 0 && !ReadEntry(e, e.PlayerFolder, kItemsEntry)) return true;
  const std::optional<std::string_view> text = RequiredEntry(e, kItemsEntry);
  return text &&
         LoadRecordList<It>(e, kItemsEntry, kItemFields, e.Items, e.nItems, *text, RestoreItem);
}

// A missing entry gives false before any scene is changed. RestoreScene needs the walk grids in
// place, so this cannot run ahead of the terrain.
bool LoadScenes(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kScenesEntry);
  return text && LoadRecordList<Sc>(e, kScenesEntry, kSceneFields, e.Scenes, e.nScenes, *text,
                                    RestoreScene);
}

// RestoreCharacter runs on the loaded records, so an idle character may come out with a curWalking
// other than the saved one.
bool LoadMovieCharacters(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kCharactersEntry);
  return text && LoadRecordList<Mc>(e, kCharactersEntry, kCharacterFields, e.MovieCharacters,
                                    e.nMovieCharacters, *text, RestoreCharacter);
}

// Replaces the pointers in an existing list and never changes its length. The engine's own record
// must therefore be loaded first, as nWalkingMovieCharacters is the limit here.
bool LoadWalkingMovieCharacters(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kWalkingEntry);
  if (!text) return false;
  const std::vector<std::string_view> pieces = RecordPieces(*text);
  // The Engine record refilled the list; this entry writes the same characters into it.
  if (static_cast<int>(pieces.size()) > e.nWalkingMovieCharacters)
    return NotFit(e, kWalkingEntry, "",
                  std::to_string(pieces.size()) + " characters for a list of " +
                      std::to_string(e.nWalkingMovieCharacters));
  // Pieces count from 0 and the list from 1, so piece 0 fills slot 1. With 2 pieces for a list of
  // 3, slot 3 keeps the character it had.
  for (size_t k = 0; k < pieces.size(); ++k) {
    // An empty piece still uses up its position, so the pieces after it keep their own slots.
    if (pieces[k].empty()) continue;
    // The index is a place in the one-based character registry. Text that is no whole number and a
    // number outside the range both end in the null pointer tested below.
    const std::optional<int> n = WholeIn(pieces[k], 1, e.nMovieCharacters);
    Mc* character = n ? At(e.MovieCharacters, *n) : nullptr;
    if (!character)
      return NotFit(e, RecordPlace{kWalkingEntry, static_cast<int>(k) + 1}, "",
                    std::string(pieces[k]) + " names no character");
    // Slots are replaced as the pieces are read: a refusal at piece 3 leaves slots 1 and 2 already
    // changed, so false means the list is not to be used as it stands.
    e.WalkingMovieCharacters[k + 1] = character;
  }
  return true;
}

// No Restore function is passed, so the result rests on the entry being there and on
// LoadRecordList alone.
bool LoadSceneGroups(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kGroupsEntry);
  return text &&
         LoadRecordList<Sg>(e, kGroupsEntry, kGroupFields, e.SceneGroups, e.nSceneGroups, *text);
}

}  // namespace eng
