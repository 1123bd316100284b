/*
 * Turns the engine's own variables and the inventory's into two text entries of a save and reads
 * them back. One table per record pairs each saved name with the way its value is written and
 * read, and the same table drives both directions, so saving and loading cannot drift apart.
 * Loading writes straight into the running objects, so the counts that belong to the running game
 * are noted before the read and put back after it. Then the lists and their counts are checked
 * against each other, and a load that does not fit returns false.
 */
#include "save/engine_records.h"

#include <vector>

#include "engine/engine.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using E = Engine;
using I = Inventario;

// Each name does double duty: it is the key the entry is stored and fetched under, and the place
// named when a value does not fit.
constexpr const char* kEngineEntry = "Engine.txt";
constexpr const char* kInventoryEntry = "Inventario.txt";

// A display time: its frames, or "ASYNC" as a text for a time that never runs out.
template <DisplayTime Engine::*M>
constexpr RecordField<E> Delay(const char* name) {
  // Both lambdas capture nothing, since the member is a template argument; one instantiation
  // serves one DisplayTime member. A time of 48 frames is saved as the number 48 and comes back as
  // DisplayTime(48).
  return {name,
          [](const Engine&, const E& r) {
            const DisplayTime& t = r.*M;
            // TimesOut() has to be asked first: a time without an end is saved as a word, so no
            // frame number has to be set aside to mean "never".
            return t.TimesOut() ? SavedValue::Number(t.Frames()) : SavedValue::Text("ASYNC");
          },
          [](const Engine& e, const SavedValue& v, E& r) {
            // Just the exact text "ASYNC" is taken here. Any other value, another text included,
            // goes on to be read as a frame count and is accepted or refused there.
            if (const std::string* s = v.Get<std::string>(); s && *s == "ASYNC") {
              r.*M = DisplayTime::NoTimeOut();
              return true;
            }
            int frames = 0;
            // Returns before the assignment, so a value that is no frame count leaves the member
            // as it was.
            if (!ReadField(e, v, frames)) return false;
            r.*M = DisplayTime(frames);
            return true;
          }};
}

// The name string is what the save holds, so renaming a member is harmless while changing its
// string breaks the match with existing saves. Fixed lines have no member behind them: their text
// is given here and does not follow the engine's state. OneBased lines name a list together with
// its count member. The count of WalkingMovieCharacters stands at the far end of the table from
// its list, which is why lists and counts are compared after the whole record has been read.
const RecordField<E> kEngineFields[] = {
    OneBased<&E::WalkingMovieCharacters, &E::nWalkingMovieCharacters>("WalkingMovieCharacters"),
    Plain<&E::GameFrameRate>("GameFrameRate"),
    Plain<&E::SecondsAutoSave>("SecondsAutoSave"),
    Plain<&E::AutoSaveToleranciaSeconds>("AutoSaveToleranciaSeconds"),
    Plain<&E::LastSceneGroupUsed>("LastSceneGroupUsed"),
    Plain<&E::MouseStateCharacterMode>("MouseStateCharacterMode"),
    Plain<&E::JustProcessMiniGames>("JustProcessMiniGames"),
    Plain<&E::DisabledMenuItems>("DisabledMenuItems"),
    Plain<&E::NotDraggableItems>("NotDraggableItems"),
    Plain<&E::SceneDragBlocked>("SceneDragBlocked"),
    Plain<&E::EnabledSceneDragItems>("EnabledSceneDragItems"),
    Plain<&E::DisabledSceneDragItems>("DisabledSceneDragItems"),
    Plain<&E::InventoryDragBlocked>("InventoryDragBlocked"),
    Plain<&E::EnabledInventoryDragItems>("EnabledInventoryDragItems"),
    Plain<&E::DisabledInventoryDragItems>("DisabledInventoryDragItems"),
    Plain<&E::PlayingSceneMusic>("PlayingSceneMusic"),
    Plain<&E::CanProcessExitFrame>("CanProcessExitFrame"),
    Plain<&E::CanProcessExitFrame3>("CanProcessExitFrame3"),
    Plain<&E::ProcessingExitFrame>("ProcessingExitFrame"),
    Plain<&E::Puntaje>("Puntaje"),
    Plain<&E::NewVersion>("NewVersion"),
    Plain<&E::NewVersionSaved>("NewVersionSaved"),
    Plain<&E::NewVersion2>("NewVersion2"),
    Plain<&E::pais>("pais"),
    Plain<&E::AnyItemAdded>("AnyItemAdded"),
    Fixed<E>("curSceneIndex", "N%0"),
    Plain<&E::PrevAmbSound>("PrevAmbSound"),
    Plain<&E::swDrag>("swDrag"),
    Plain<&E::DialogsLocked>("DialogsLocked"),
    Plain<&E::VWalkCounter>("VWalkCounter"),
    Plain<&E::HWalkCounter>("HWalkCounter"),
    Plain<&E::SobreItem>("SobreItem"),
    Plain<&E::DeltaX>("DeltaX"),
    Plain<&E::DeltaY>("DeltaY"),
    Plain<&E::i>("i"),
    Plain<&E::j>("j"),
    Plain<&E::swWalking>("swWalking"),
    Plain<&E::curWalking>("curWalking"),
    Plain<&E::StartRow>("StartRow"),
    Plain<&E::StartCol>("StartCol"),
    Plain<&E::EndRow>("EndRow"),
    Plain<&E::EndCol>("EndCol"),
    Plain<&E::curWalkMode>("curWalkMode"),
    Plain<&E::MouseX>("MouseX"),
    Plain<&E::MouseY>("MouseY"),
    Plain<&E::nDynamicVars>("nDynamicVars"),
    Plain<&E::TimerRunning>("TimerRunning"),
    Plain<&E::ReleaseXMouse>("ReleaseXMouse"),
    Plain<&E::ReleaseYMouse>("ReleaseYMouse"),
    Plain<&E::VisibilityDisabled>("VisibilityDisabled"),
    Plain<&E::curFramesDelay>("curFramesDelay"),
    Plain<&E::TotalFramesDelay>("TotalFramesDelay"),
    Plain<&E::nFreeFlows>("nFreeFlows"),
    Plain<&E::LastCheckEventDelayFrame>("LastCheckEventDelayFrame"),
    Delay<&E::curDelay>("curDelay"),
    Plain<&E::curDelayTexto>("curDelayTexto"),
    Delay<&E::curDelayFreeFlow>("curDelayFreeFlow"),
    Plain<&E::curDelayTextoFreeFlow>("curDelayTextoFreeFlow"),
    Plain<&E::ProcessScoreTimer>("ProcessScoreTimer"),
    Plain<&E::LastPopUpSource>("LastPopUpSource"),
    Plain<&E::LastPopUpSourceFreeFlow>("LastPopUpSourceFreeFlow"),
    Plain<&E::MouseBlocked>("MouseBlocked"),
    Plain<&E::MouseDisabled>("MouseDisabled"),
    Plain<&E::WalkBlocked>("WalkBlocked"),
    Plain<&E::MenuSceneBlocked>("MenuSceneBlocked"),
    Plain<&E::EnabledMenuItems>("EnabledMenuItems"),
    Plain<&E::InventoryBlocked>("InventoryBlocked"),
    Plain<&E::DraggableItems>("DraggableItems"),
    Plain<&E::nActions>("nActions"),
    Plain<&E::nFriends>("nFriends"),
    Plain<&E::nTasks>("nTasks"),
    Plain<&E::nMovieCharacters>("nMovieCharacters"),
    Plain<&E::CheckProximity>("CheckProximity"),
    Plain<&E::MultiCharacterMode>("MultiCharacterMode"),
    Plain<&E::CharacterAlwaysForward>("CharacterAlwaysForward"),
    Plain<&E::CharacterAlwaysBackward>("CharacterAlwaysBackward"),
    Plain<&E::CheckVisibilityEnterFrame>("CheckVisibilityEnterFrame"),
    Plain<&E::GameOver>("GameOver"),
    Plain<&E::curScene>("curScene"),
    Plain<&E::NewScene>("NewScene"),
    Plain<&E::PrevScene>("PrevScene"),
    Plain<&E::SoundTask>("SoundTask"),
    Fixed<E>("DelayTask", "U%"),
    Plain<&E::curFlowFriend>("curFlowFriend"),
    Plain<&E::FriendToLunch>("FriendToLunch"),
    Plain<&E::WalkTask>("WalkTask"),
    Plain<&E::DialogTask>("DialogTask"),
    Plain<&E::ScreenTask>("ScreenTask"),
    Plain<&E::MenuSceneTask>("MenuSceneTask"),
    Plain<&E::MenuInvTask>("MenuInvTask"),
    Plain<&E::SceneChangeTask>("SceneChangeTask"),
    Plain<&E::PanelTask>("PanelTask"),
    Plain<&E::PanelTaskFreeFlow>("PanelTaskFreeFlow"),
    Plain<&E::NoFriendHandle>("NoFriendHandle"),
    Plain<&E::ActivatedScene>("ActivatedScene"),
    Plain<&E::TimerTask>("TimerTask"),
    Plain<&E::curMovieScreen>("curMovieScreen"),
    Plain<&E::LastMovieScreen>("LastMovieScreen"),
    Plain<&E::CurWalkingMovie>("CurWalkingMovie"),
    OneBased<&E::DynamicVars, &E::nDynamicVars>("DynamicVars"),
    OneBased<&E::DynamicVarsValue, &E::nDynamicVars>("DynamicVarsValue"),
    OneBased<&E::FreeFlows, &E::nFreeFlows>("FreeFlows"),
    Plain<&E::Actions>("Actions"),
    Plain<&E::nVoices>("nVoices"),
    Plain<&E::nSortRules>("nSortRules"),
    Plain<&E::nDialogs>("nDialogs"),
    Plain<&E::nGestures>("nGestures"),
    Plain<&E::SkipIntroVisible>("SkipIntroVisible"),
    Plain<&E::mcPopUp_visible>("mcPopUp_visible"),
    Plain<&E::mcPopUp_x>("mcPopUp_x"),
    Plain<&E::mcPopUp_y>("mcPopUp_y"),
    Plain<&E::mcPopUp_height>("mcPopUp_height"),
    Plain<&E::mcPopUp_width>("mcPopUp_width"),
    Plain<&E::mcPopUp_fondo>("mcPopUp_fondo"),
    Plain<&E::mcPopUp_rounded>("mcPopUp_rounded"),
    Plain<&E::mcPopUp_texto>("mcPopUp_texto"),
    Plain<&E::mcPopUp_font_size>("mcPopUp_font_size"),
    Plain<&E::mcPopUp_shadow>("mcPopUp_shadow"),
    Plain<&E::mcPopUp2_visible>("mcPopUp2_visible"),
    Plain<&E::mcPopUp2_x>("mcPopUp2_x"),
    Plain<&E::mcPopUp2_y>("mcPopUp2_y"),
    Plain<&E::mcPopUp2_height>("mcPopUp2_height"),
    Plain<&E::mcPopUp2_width>("mcPopUp2_width"),
    // This balloon writes its corners before its style, the main one the other way round.
    Plain<&E::mcPopUp2_rounded>("mcPopUp2_rounded"),
    Plain<&E::mcPopUp2_fondo>("mcPopUp2_fondo"),
    Plain<&E::mcPopUp2_texto>("mcPopUp2_texto"),
    Plain<&E::mcPopUp2_font_size>("mcPopUp2_font_size"),
    Plain<&E::mcPopUp2_shadow>("mcPopUp2_shadow"),
    Plain<&E::mcTimerVisible>("mcTimerVisible"),
    Plain<&E::mcTimerVisible2>("mcTimerVisible2"),
    Plain<&E::mcTimerText>("mcTimerText"),
    Plain<&E::mcTimerText2>("mcTimerText2"),
    Plain<&E::btnAlcanzarVisible>("btnAlcanzarVisible"),
    Plain<&E::btnPausarVisible>("btnPausarVisible"),
    Plain<&E::btnContinuarVisible>("btnContinuarVisible"),
    Plain<&E::TextoIngresoCodigo>("TextoIngresoCodigo"),
    Plain<&E::CodigoIngresado>("CodigoIngresado"),
    Plain<&E::LastActiveMovieChar>("LastActiveMovieChar"),
    Plain<&E::nWalkingMovieCharacters>("nWalkingMovieCharacters"),
};
// Stops the build when a line is added or dropped without the number being changed too, so the
// record's shape cannot change by accident.
static_assert(std::size(kEngineFields) == 139);

// Same scheme as the engine's table, over the inventory's members. Items is a Plain list, counted
// from slot 0, and nItems is its full length; the check after loading relies on that.
const RecordField<I> kInventoryFields[] = {
    Plain<&I::nBoxesVisible>("nBoxesVisible"),
    Plain<&I::ConMsgInvBorde>("ConMsgInvBorde"),
    Plain<&I::LabelFromDragHit>("LabelFromDragHit"),
    Plain<&I::AnulaBoxOnPress>("AnulaBoxOnPress"),
    Fixed<I>("AnularDragBoxOnPress", "B%f"),
    Plain<&I::LastBoxPressed>("LastBoxPressed"),
    Plain<&I::AuxRelease>("AuxRelease"),
    Plain<&I::swAuxDrag>("swAuxDrag"),
    Plain<&I::Dragging>("Dragging"),
    Plain<&I::BoxDragged>("BoxDragged"),
    Plain<&I::ItemDragged>("ItemDragged"),
    Plain<&I::LastItemDragged>("LastItemDragged"),
    Plain<&I::LastItemTargeted>("LastItemTargeted"),
    Fixed<I>("FirstIndex", "N%0"),
    Plain<&I::nItems>("nItems"),
    Plain<&I::nBoxes>("nBoxes"),
    Plain<&I::DisplayOwner>("DisplayOwner"),
    Plain<&I::CurTargetItem>("CurTargetItem"),
    Plain<&I::CurFriend>("CurFriend"),
    Plain<&I::ItemRolled>("ItemRolled"),
    Plain<&I::Visible>("Visible"),
    Plain<&I::Items>("Items"),
};
static_assert(std::size(kInventoryFields) == 22);

// A count the record carries that the load must find as it is.
struct RunningCount {
  // The name used when reporting a mismatch; it repeats the string of the same count in
  // kEngineFields.
  const char* Field;
  // A pointer to member, so one loop can note, compare and put back the counts of whichever engine
  // it is given.
  int Engine::*Count;
};
// Counts whose lists are not in the record, so a loaded number would have nothing to back it.
// nDynamicVars, nFreeFlows, nActions and nWalkingMovieCharacters are left out because their lists
// are loaded along with them.
constexpr RunningCount kRegistryCounts[] = {
    {"nFriends", &E::nFriends},
    {"nTasks", &E::nTasks},
    {"nMovieCharacters", &E::nMovieCharacters},
    {"nVoices", &E::nVoices},
    {"nSortRules", &E::nSortRules},
    {"nDialogs", &E::nDialogs},
    {"nGestures", &E::nGestures},
};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run and the caller
// owns nothing.
std::span<const RecordField<Engine>> EngineFields() {
  return kEngineFields;
}
std::span<const RecordField<Inventario>> InventoryFields() {
  return kInventoryFields;
}

bool SaveEngineVariables(Engine& e, std::string& out) {
  // The engine is passed twice: first as the context the field writers get, then as the record
  // whose members are written.
  return WriteRecord<E>(e, kEngineFields, e, {kEngineEntry}, out);
}

bool SaveInventoryVariables(Engine& e, std::string& out) {
  // Without an inventory this yields false before the pointer is followed, and SaveInventory turns
  // that into kSaveWriteFailed.
  return e.Inventory && WriteRecord<I>(e, kInventoryFields, *e.Inventory, {kInventoryEntry}, out);
}

// Fills the engine from the record and returns true if the read succeeded and its counts, lists
// and curWalking agree. On false just the registry counts are put back here; the other fields stay
// as the read left them, so the caller must not go on as if the old state were intact.
bool LoadEngineVariables(Engine& e, std::string_view text) {
  int running[std::size(kRegistryCounts)];
  // Must run before ReadRecord, which overwrites these same members.
  for (size_t k = 0; k < std::size(kRegistryCounts); ++k) running[k] = e.*kRegistryCounts[k].Count;
  const bool read = ReadRecord<E>(e, kEngineFields, text, e, {kEngineEntry});
  // The registries are the running game's whatever the record says.
  bool fits = read;
  // Runs to the end even after a failed read or a mismatch, because each count has to be restored.
  // With 12 tasks in the game and 14 in the save, nTasks is 14 here, the mismatch is reported, and
  // nTasks goes back to 12.
  for (size_t k = 0; k < std::size(kRegistryCounts); ++k) {
    int& count = e.*kRegistryCounts[k].Count;
    // Testing fits first means that one mismatch at most is reported, and none after a read that
    // has already failed.
    if (fits && count != running[k])
      fits = NotFit(
          e, kEngineEntry, kRegistryCounts[k].Field,
          "the save counts " + std::to_string(count) + ", the game " + std::to_string(running[k]));
    // count is a reference into the engine, so this line does the restoring; it has to follow the
    // comparison, which needs the loaded number.
    count = running[k];
  }
  if (!fits) return false;
  const RecordPlace entry{kEngineEntry};
  // The chain stops at the first check that fails. Lists counted from slot 1 are measured with
  // OneBasedLength and searched for empty slots from 1, while Actions is compared by its plain
  // size. For curWalking, -1 is the lowest value accepted, so -2 is refused.
  return CountFits(e, entry, "nDynamicVars", e.nDynamicVars, OneBasedLength(e.DynamicVars.size()),
                   "DynamicVars") &&
         CountFits(e, entry, "nDynamicVars", e.nDynamicVars,
                   OneBasedLength(e.DynamicVarsValue.size()), "DynamicVarsValue") &&
         CountFits(e, entry, "nFreeFlows", e.nFreeFlows, OneBasedLength(e.FreeFlows.size()),
                   "FreeFlows") &&
         CountFits(e, entry, "nActions", e.nActions, e.Actions.size(), "Actions") &&
         CountFits(e, entry, "nWalkingMovieCharacters", e.nWalkingMovieCharacters,
                   OneBasedLength(e.WalkingMovieCharacters.size()), "WalkingMovieCharacters") &&
         NoEmptySlot(e, entry, "FreeFlows", e.FreeFlows, 1) &&
         NoEmptySlot(e, entry, "WalkingMovieCharacters", e.WalkingMovieCharacters, 1) &&
         (e.curWalking >= -1 || NotFit(e, entry, "curWalking", "below -1"));
}

bool LoadInventoryVariables(Engine& e, std::string_view text) {
  if (!e.Inventory) return NotFit(e, kInventoryEntry, "", "the game has no inventory");
  I& inv = *e.Inventory;
  // The number of boxes belongs to the running game, so it is noted before the read replaces it.
  const int boxes = inv.nBoxes;
  const bool read = ReadRecord<I>(e, kInventoryFields, text, inv, {kInventoryEntry});
  // The result of NotFit is not used here, because nBoxes must still be put back before returning;
  // boxesFit carries the verdict instead. After a failed read the difference goes unreported.
  if (read && inv.nBoxes != boxes)
    NotFit(e, kInventoryEntry, "nBoxes",
           "the save counts " + std::to_string(inv.nBoxes) + ", the game " + std::to_string(boxes));
  // Has to be worked out before the next line, after which the two numbers are equal in any case.
  const bool boxesFit = inv.nBoxes == boxes;
  inv.nBoxes = boxes;
  if (!read || !boxesFit) return false;
  const RecordPlace entry{kInventoryEntry};
  // The limits use the game's own box count. With 8 boxes, BoxDragged may be -1 or 0 to 7, being
  // an index, while nBoxesVisible may be 0 to 8, being a count. Items is searched for empty slots
  // from 0, unlike the engine's one-based lists.
  return CountFits(e, entry, "nItems", inv.nItems, inv.Items.size(), "Items") &&
         NoEmptySlot(e, entry, "Items", inv.Items, 0) &&
         (inv.BoxDragged == -1 || (inv.BoxDragged >= 0 && inv.BoxDragged < boxes) ||
          NotFit(e, kInventoryEntry, "BoxDragged",
                 std::to_string(inv.BoxDragged) + " is no box of " + std::to_string(boxes))) &&
         ((inv.nBoxesVisible >= 0 && inv.nBoxesVisible <= boxes) ||
          NotFit(e, kInventoryEntry, "nBoxesVisible",
                 std::to_string(inv.nBoxesVisible) + " boxes of " + std::to_string(boxes)));
}

int SaveEngine(Engine& e) {
  std::string text;
  // The text is built in full before anything is stored, so a record that cannot be written puts
  // no entry into the save. Otherwise the result is whatever PutEntry reports.
  if (!SaveEngineVariables(e, text)) return kSaveWriteFailed;
  return PutEntry(e, kEngineEntry, text);
}

int SaveInventory(Engine& e) {
  std::string text;
  if (!SaveInventoryVariables(e, text)) return kSaveWriteFailed;
  return PutEntry(e, kInventoryEntry, text);
}

bool LoadEngine(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kEngineEntry);
  // A missing entry ends the load here with false, before any engine variable has been touched.
  return text && LoadEngineVariables(e, *text);
}

bool LoadInventory(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kInventoryEntry);
  // The entry is fetched first, so a save without it fails before the inventory is looked at; a
  // game without an inventory is refused inside the call.
  return text && LoadInventoryVariables(e, *text);
}

}  // namespace eng
