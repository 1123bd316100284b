/*
 * Writes the state of the dialogue, sorting, minigame and notes objects into named slot entries
 * and reads it back. The field table of an entry serves both its save and its load, so the two
 * sides keep one layout. Saves return kSaved or an error code, and loads return false on failure.
 * The minigames' states have to be loaded before their own data, because LoadMinigameData picks
 * the minigames by state.
 */
#include "save/dialogue_records.h"

#include <string>

#include "engine/data_slots.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/minigames.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "scene/sort_rule.h"
#include "ui/block_admin.h"
#include "ui/voices.h"

namespace eng {
namespace {

using V = Voice;
using L = DepthSortRule;
using A = BlockAdmin;
using K = Block;
using G = Minigame;
using D = VoiceDialog;
using Ge = Gesture;

// Save and load share these names; a changed name would leave the entries of existing saves
// unfound.
constexpr const char* kVoicesEntry = "Voices.txt";
constexpr const char* kSortRulesEntry = "SortRules.txt";
constexpr const char* kBlockAdminEntry = "BlockAdmin.txt";
constexpr const char* kBlocksEntry = "Blocks.txt";
constexpr const char* kMinigamesEntry = "Minigames.txt";
constexpr const char* kXFilesEntry = "xFiles.txt";

// The sound position kept for a restart: its milliseconds, or "" for none.
constexpr RecordField<V> SoundPosition(const char* name) {
  // The member is an optional, so none and 0 milliseconds must stay apart: none is written as
  // empty text, 0 as a number.
  return {name,
          [](const Engine&, const V& v) {
            return v.CurSoundPosition ? SavedValue::Number(*v.CurSoundPosition)
                                      : SavedValue::Text("");
          },
          [](const Engine& e, const SavedValue& s, V& v) {
            // Only empty text clears the position; a number or any other value goes to ReadField,
            // whose answer is returned.
            if (const std::string* text = s.Get<std::string>(); text && text->empty()) {
              v.CurSoundPosition.reset();
              return true;
            }
            return ReadField(e, s, v.CurSoundPosition);
          }};
}

// A Fixed column is given a constant text and no member of the record; a Plain one is bound to the
// member named.
const RecordField<V> kVoiceFields[] = {
    Fixed<V>("CheckMovies", "B%t"),
    Plain<&V::AutoStart>("AutoStart"),
    Plain<&V::Task>("Task"),
    Plain<&V::State>("State"),
    Plain<&V::movOjos>("movOjos"),
    Plain<&V::movBoca>("movBoca"),
    Plain<&V::movBDer>("movBDer"),
    Plain<&V::movBIzq>("movBIzq"),
    Plain<&V::movAux>("movAux"),
    Plain<&V::AnimateArms>("AnimateArms"),
    Plain<&V::movOjos_Target>("movOjos_Target"),
    Plain<&V::movBoca_Target>("movBoca_Target"),
    Plain<&V::movBDer_Target>("movBDer_Target"),
    Plain<&V::movBIzq_Target>("movBIzq_Target"),
    Plain<&V::movAux_Target>("movAux_Target"),
    Plain<&V::SoundLastPosition>("SoundLastPosition"),
    Plain<&V::objSound_Ready>("objSound_Ready"),
    Plain<&V::CurSound>("CurSound"),
    Plain<&V::CurDialog>("CurDialog"),
    Plain<&V::swFrameDelay>("swFrameDelay"),
    Plain<&V::WaitBrazoCounter>("WaitBrazoCounter"),
    Plain<&V::CurBrazoCounter>("CurBrazoCounter"),
    Plain<&V::CurSincroBrazoCounter>("CurSincroBrazoCounter"),
    Plain<&V::SincroBrazoCounter>("SincroBrazoCounter"),
    Plain<&V::InSincroBrazo>("InSincroBrazo"),
    Plain<&V::GestoOjo>("GestoOjo"),
    Plain<&V::GestoBDer>("GestoBDer"),
    Plain<&V::GestoBIzq>("GestoBIzq"),
    Plain<&V::GestoAux>("GestoAux"),
    Plain<&V::PlayingSound>("PlayingSound"),
    Plain<&V::CurIDSound>("CurIDSound"),
    SoundPosition("CurSoundPosition"),
};
// The count is pinned: a column added or dropped stops the build until this number changes too,
// and the saved layout changes with the column.
static_assert(std::size(kVoiceFields) == 32);

const RecordField<L> kSortRuleFields[] = {
    Fixed<L>("Activated", "B%f"),
    Plain<&L::Enabled>("Enabled"),
    Fixed<L>("HasFrontCompuesto", "B%f"),
    Plain<&L::Strict>("Strict"),
    Plain<&L::ProcessAllItems>("ProcessAllItems"),
};
static_assert(std::size(kSortRuleFields) == 5);

const RecordField<A> kBlockAdminFields[] = {
    Plain<&A::DialogTimerCurrentType>("DialogTimerCurrentType"),
    Plain<&A::Started>("Started"),
    Plain<&A::swNextBlock>("swNextBlock"),
    Plain<&A::DialogWindowVisible>("DialogWindowVisible"),
    Plain<&A::MainMovie>("MainMovie"),
    Plain<&A::LastOptionBlock>("LastOptionBlock"),
    Plain<&A::prevBlock>("prevBlock"),
    Plain<&A::OptionFrame1>("OptionFrame1"),
    Plain<&A::OptionFrame2>("OptionFrame2"),
    Fixed<A>("State", "S%D"),
    Plain<&A::BlockName>("BlockName"),
    Plain<&A::curBlockIndex>("curBlockIndex"),
    Plain<&A::curBlock>("curBlock"),
};
static_assert(std::size(kBlockAdminFields) == 13);

const RecordField<K> kBlockFields[] = {
    Plain<&K::TalkDelay>("TalkDelay"),
    Plain<&K::OptionsShowed>("OptionsShowed"),
    Plain<&K::AditionalDelay>("AditionalDelay"),
    Plain<&K::InitialDelay>("InitialDelay"),
    Plain<&K::curInitialDelay>("curInitialDelay"),
    Plain<&K::EmptyMessage>("EmptyMessage"),
    Plain<&K::MessageSelected>("MessageSelected"),
    Plain<&K::curAditionalDelay>("curAditionalDelay"),
    Plain<&K::curTalkDelay>("curTalkDelay"),
    Plain<&K::Used>("Used"),
    Plain<&K::Voice>("Voice"),
};
static_assert(std::size(kBlockFields) == 11);

// State is the one member kept in this list, and IsSavingMinigame reads it, so it helps decide
// which minigames have an entry of their own.
const RecordField<G> kMinigameFields[] = {
    Plain<&G::State>("State"),
};

const RecordField<D> kVoiceDialogFields[] = {
    Plain<&D::Expression>("Expression"), Plain<&D::ID>("ID"),
    Plain<&D::State>("State"),           Plain<&D::PointIndex>("PointIndex"),
    Plain<&D::MovieState>("MovieState"), Plain<&D::Delay>("Delay"),
    Plain<&D::CurDelay>("CurDelay"),
};
static_assert(std::size(kVoiceDialogFields) == 7);

const RecordField<Ge> kGestureFields[] = {
    Plain<&Ge::mc>("mc"),
    Plain<&Ge::CurFrames>("CurFrames"),
    Plain<&Ge::IsBrazo>("IsBrazo"),
    Plain<&Ge::WaitFrames>("WaitFrames"),
    Plain<&Ge::State>("State"),
    Plain<&Ge::MaxWaitFrames>("MaxWaitFrames"),
    Plain<&Ge::MinWaitFrames>("MinWaitFrames"),
};
static_assert(std::size(kGestureFields) == 7);

// A block index of the manager: 0 for none, or a registered block.
bool BlockIndexFits(Engine& e, const char* field, int index, int blocks) {
  // With 4 blocks, 0 to 4 pass; -1 and 5 are reported through NotFit, whose result is then
  // returned.
  return (index >= 0 && index <= blocks) ||
         NotFit(e, kBlockAdminEntry, field,
                std::to_string(index) + " is no block of " + std::to_string(blocks));
}

rt::TextField* NotesField(rt::Node* panel) {
  rt::Node* field = panel ? panel->ChildByName("txtTexto1") : nullptr;
  // The result is null when the panel or the child is missing, so callers test it before use.
  return field ? field->AsText() : nullptr;
}

bool IsSavingMinigame(const Minigame& m) {
  // The save and the load of minigame data both use this test, so they look for the same entries
  // only while State has the saved value. The clip is tested before its operation is asked for.
  return m.State != Minigame::kIdle && m.Movie && m.Movie->HasOperation("Save");
}

}  // namespace

std::span<const RecordField<Voice>> VoiceFields() {
  // The span points into a static table, so it stays valid as long as the program runs.
  return kVoiceFields;
}
std::span<const RecordField<DepthSortRule>> SortRuleFields() {
  return kSortRuleFields;
}
std::span<const RecordField<BlockAdmin>> BlockAdminFields() {
  return kBlockAdminFields;
}
std::span<const RecordField<Block>> BlockFields() {
  return kBlockFields;
}
std::span<const RecordField<Minigame>> MinigameFields() {
  return kMinigameFields;
}
std::span<const RecordField<VoiceDialog>> VoiceDialogFields() {
  return kVoiceDialogFields;
}
std::span<const RecordField<Gesture>> GestureFields() {
  return kGestureFields;
}

int SaveVoices(Engine& e) {
  return SaveRecordList<V>(e, kVoicesEntry, kVoiceFields, e.Voices, e.nVoices);
}

int SaveSortRules(Engine& e) {
  return SaveRecordList<L>(e, kSortRulesEntry, kSortRuleFields, e.SortRules, e.nSortRules);
}

int SaveBlockAdmin(Engine& e) {
  std::string text;
  // Without a manager the entry is still put, with empty text, because LoadBlockAdmin requires it
  // and accepts an empty one when there is no manager. A failed record returns before PutEntry, so
  // no partial text is put.
  if (e.DialogManager &&
      !WriteRecord<A>(e, kBlockAdminFields, *e.DialogManager, {kBlockAdminEntry}, text))
    return kSaveWriteFailed;
  return PutEntry(e, kBlockAdminEntry, text);
}

int SaveBlocks(Engine& e) {
  if (!e.DialogManager) return PutEntry(e, kBlocksEntry, "");
  return SaveRecordList<K>(e, kBlocksEntry, kBlockFields, e.DialogManager->Blocks,
                           e.DialogManager->nBlocks);
}

int SaveMinigames(Engine& e) {
  return SaveRecordList<G>(e, kMinigamesEntry, kMinigameFields, e.Minigames, e.nMinigames);
}

int SaveXFiles(Engine& e) {
  rt::Node* panel = e.RootChild("mcXFiles");
  const rt::TextField* field = NotesField(panel);
  const std::string text = field ? field->Text() : std::string();
  constexpr std::string_view framing[] = {Engine::RecordSeparator};
  // LoadXFiles cuts at the first separator, so a text such as "a#@&b" would come back as "a" with
  // "b" in the flag's place; such a text is refused.
  if (std::string_view sep = FindSeparator(text, framing); !sep.empty())
    return CannotSave(e, std::string(kXFilesEntry) + " mcXFiles.txtTexto1",
                      "its text holds " + SeparatorName(sep)),
           kSaveWriteFailed;
  // Without a panel this writes "#@&0", which still has the separator that the load looks for.
  return PutEntry(e, kXFilesEntry,
                  text + Engine::RecordSeparator + (panel && panel->Visible ? "1" : "0"));
}

int SaveDataElements(Engine& e) {
  for (int k = 1; k <= e.nDataElements; ++k) {
    const Data* slot = At(e.DataElements, k);
    if (!slot) continue;
    // A slot without a Save operation still gets an entry, an empty one, so the load does not log
    // it as missing.
    const std::string text = slot->Save ? slot->Save() : std::string();
    if (const int r = PutEntry(e, slot->Name + "_cd.txt", text); r != kSaved) return r;
  }
  return kSaved;
}

int SaveMinigameData(Engine& e) {
  for (int k = 1; k <= e.nMinigames; ++k) {
    Minigame* m = At(e.Minigames, k);
    if (!m || !IsSavingMinigame(*m)) continue;
    // The clip's own operation makes the text; an unset result becomes "" and a number its text, 3
    // giving "3".
    const rt::Value text = m->Movie->Call("Save");
    if (const int r = PutEntry(e, m->Name + "_mg.txt", text.IsEmpty() ? "" : text.AsText());
        r != kSaved)
      return r;
  }
  return kSaved;
}

bool LoadVoices(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kVoicesEntry);
  return text && LoadRecordList<V>(e, kVoicesEntry, kVoiceFields, e.Voices, e.nVoices, *text);
}

bool LoadSortRules(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kSortRulesEntry);
  return text &&
         LoadRecordList<L>(e, kSortRulesEntry, kSortRuleFields, e.SortRules, e.nSortRules, *text);
}

bool LoadBlockAdmin(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kBlockAdminEntry);
  if (!text) return false;
  // Save and game must agree: text with no manager to take it is a misfit, while empty text
  // without a manager is accepted.
  if (!e.DialogManager) return text->empty() || NotFit(e, kBlockAdminEntry, "", "no manager");
  A& m = *e.DialogManager;
  // The index checks look at the values ReadRecord has just stored in m, so they must follow it,
  // and a misfit is found after the manager has changed.
  return ReadRecord<A>(e, kBlockAdminFields, *text, m, {kBlockAdminEntry}) &&
         BlockIndexFits(e, "curBlockIndex", m.curBlockIndex, m.nBlocks) &&
         BlockIndexFits(e, "prevBlock", m.prevBlock, m.nBlocks);
}

bool LoadBlocks(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kBlocksEntry);
  if (!text) return false;
  if (!e.DialogManager) return text->empty() || NotFit(e, kBlocksEntry, "", "no manager");
  return LoadRecordList<K>(e, kBlocksEntry, kBlockFields, e.DialogManager->Blocks,
                           e.DialogManager->nBlocks, *text);
}

bool LoadMinigames(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kMinigamesEntry);
  return text &&
         LoadRecordList<G>(e, kMinigamesEntry, kMinigameFields, e.Minigames, e.nMinigames, *text);
}

bool LoadXFiles(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kXFilesEntry);
  if (!text) return false;
  const size_t sep = text->find(Engine::RecordSeparator);
  if (sep == std::string::npos)
    return NotFit(e, kXFilesEntry, "", "no #@& between the text and the flag");
  rt::Node* panel = e.RootChild("mcXFiles");
  // The separator is checked before this, so the entry must be well formed even when there is no
  // panel to receive it.
  if (!panel) return true;
  const std::string_view flag =
      std::string_view(*text).substr(sep + std::string_view(Engine::RecordSeparator).size());
  // Only an exact "1" before any further separator shows the panel: "1#@&x" shows it, "0" and ""
  // hide it.
  const bool shown = flag.substr(0, flag.find(Engine::RecordSeparator)) == "1";
  panel->Visible = shown;
  if (rt::TextField* field = NotesField(panel); field && shown)
    field->SetText(std::string(text->substr(0, sep)));
  return true;
}

bool LoadDataElements(Engine& e) {
  for (int k = 1; k <= e.nDataElements; ++k) {
    const Data* slot = At(e.DataElements, k);
    if (!slot) continue;
    // ReadEntry is used and not RequiredEntry, because a missing entry is no failure here; no path
    // of this method returns false.
    const std::optional<std::string_view> text =
        ReadEntry(e, e.PlayerFolder, slot->Name + "_cd.txt");
    if (!text) {
      Log(e, "WARNING: the saved game has no entry for the data slot " + slot->Name +
                 "; it keeps its state");
      continue;
    }
    // Empty text is passed on too, so a slot's Load has to cope with it.
    if (slot->Load) slot->Load(std::string(*text));
  }
  return true;
}

bool LoadMinigameData(Engine& e) {
  for (int k = 1; k <= e.nMinigames; ++k) {
    Minigame* m = At(e.Minigames, k);
    // State must already hold the saved value, so LoadMinigames comes first; otherwise the state
    // from before the load would choose the entries.
    if (!m || !IsSavingMinigame(*m)) continue;
    const std::optional<std::string_view> text = RequiredEntry(e, m->Name + "_mg.txt");
    if (!text) return false;
    // The entry must exist even for a minigame without a Load operation; only its use is skipped.
    if (text->empty() || !m->Movie->HasOperation("Load")) continue;
    const rt::Value arg{std::string(*text)};
    // The span covers one local value, so the operation must not keep it after the call.
    m->Movie->Call("Load", {&arg, 1});
  }
  return true;
}

}  // namespace eng
