/*
 * Runs a conversation as a walk over named blocks, either lines ("B") or lists of options ("O").
 * Perform looks up BlockName on each call, waits out the block's initial delay, then begins the
 * line or shows the options; a line ends through EndLine and AfterLine, and GotoNextBlock picks
 * what follows. UpdateDelays advances the counters Perform tests, and DialogTimerCurrentType tells
 * it which one. The talk task in e.DialogTask holds the settings and is finished when the
 * conversation ends, so code that has launched a task reads it again. Blocks, options, phrases and
 * rows are counted from 1, and index 0 means none.
 */
#include "ui/block_admin.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/document.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/menus.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/text.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/balloons.h"
#include "ui/voices.h"

namespace eng {
namespace {

// As a next block this word leaves NextBlockName unset, which GotoNextBlock reads as a return to
// the options block shown last.
constexpr std::string_view kLastOption = "LAST_OPTION";
constexpr std::string_view kEndOfGame = "FIN_JUEGO";
constexpr int kOptionRows = 3;
constexpr int kUsedOptionFrame = 5;  // the look of an option that can no longer be chosen
// Counted in calls of EndLine that find the sound at an unchanged position; the 26th in a row
// cancels the voice.
constexpr int kVoiceStallLimit = 25;

SceneItem* ItemOf(const rt::Node* clip) {
  return clip ? clip->GetProp("Parent").As<SceneItem>() : nullptr;
}

rt::Clip* HeadOf(rt::Node* clip) {
  rt::Node* head = clip ? clip->ChildByName("mcCabeza") : nullptr;
  return head ? head->AsClip() : nullptr;
}

// A null item counts as not locked, so callers may pass the result of ItemOf untested.
bool Locked(const SceneItem* item) {
  return item && !item->LockedExpresion.empty();
}

// Sends a clip to a label and stops it there; false when it has no such label. A clip
// already there is left alone, so that its frame actions do not run again.
bool StopOnLabel(rt::Clip* clip, const std::string& label) {
  // A null clip gives frame 0 and so takes the same way out as a missing label.
  const int frame = clip ? clip->FrameOfLabel(label) : 0;
  if (frame <= 0) return false;
  if (clip->CurrentFrame() != frame) clip->GotoAndStop(label);
  // Needed also when the clip was already on the frame, since it may be playing through it.
  clip->Stop();
  return true;
}

GameScene* SceneOf(Engine& e, SceneItem& item) {
  return item.Scene ? item.Scene : e.curScene;
}

void Stand(Engine& e, SceneItem& item, const std::string& pose) {
  if (GameScene* scene = SceneOf(e, item)) StandCharacter(e, *scene, pose, &item);
}

// The disguises of an item that speaks or listens, after its pose or head changed.
void RefreshLooks(Engine& e, SceneItem* item) {
  // A character is refreshed through its MovieCharacter, anything else through the item itself.
  if (!item) return;
  if (item->MovieCharacter)
    RefreshDisfraces(e, kw::TALK, false, item->MovieCharacter);
  else
    RefreshDisfraces(e, kw::TALK, false, nullptr, item);
}

// A speaker's look at a line's start or end: an object's frame label, or a character's
// stand pose and head (a head without the label is left as it is); "" leaves either.
void SpeakerLook(Engine& e, SceneItem& speaker, const std::string& label,
                 const std::string& expression) {
  // An object has no head to change, so its expression is ignored and only the label counts.
  if (!speaker.IsCharacter) {
    if (!label.empty()) StopOnLabel(speaker.mc ? speaker.mc->AsClip() : nullptr, label);
    return;
  }
  // The pose goes first: the head is looked up after it, and the disguises are refreshed once both
  // are settled.
  if (!label.empty()) Stand(e, speaker, label);
  if (!expression.empty() && !Locked(&speaker)) StopOnLabel(HeadOf(speaker.mc), expression);
  RefreshLooks(e, &speaker);
}

// The current character's head back on its normal look, unless its look is locked.
void NormalLook(Engine& e, rt::Node* mainMovie) {
  // The lock is read from the item of the clip itself, but the name of the normal look comes from
  // the scene's current character. Without a head or a current character nothing is changed or
  // logged.
  SceneItem* item = ItemOf(mainMovie);
  rt::Clip* head = HeadOf(mainMovie);
  SceneItem* current = e.curScene ? e.curScene->CurCharacterItem : nullptr;
  if (head && current && !Locked(item) && !StopOnLabel(head, current->NormalExpresion))
    Log(e, "El movie:" + mainMovie->Name + " no tiene la expresion:" + current->NormalExpresion);
  RefreshLooks(e, item);
}

// A clip path of the current scene ("mcA.mcB" or "mcA/mcB", references allowed).
rt::Node* SceneClip(Engine& e, const std::string& path) {
  rt::Node* scene = e.curScene ? e.curScene->Movie : nullptr;
  // The path is evaluated first, so a reference that yields no text or an empty one gives null,
  // and the caller falls back to another anchor.
  rt::Value text = EvalText(e, path);
  if (!scene || !text.IsText() || text.AsText().empty()) return nullptr;
  return eval(e, scene, rt::Value(DotsToSlashes(text.AsText()))).Value.AsNode();
}

// A block about to be entered: its reading time, and no voice watched yet.
void Entering(Engine& e, Block* block) {
  if (!block) return;
  block->CalcTalkDelay(e);
  // A negative position means no sample yet, so the first one EndLine takes cannot count as a
  // stall.
  block->VoiceLastPosition = -1;
  block->VoiceStallFrames = 0;
}

// Every line within the field's width and height, and every break at a space: the laid
// out text is the text, whole.
bool ShowsWhole(const rt::TextField& field, const std::string& text) {
  // The lines are joined with single spaces and compared with the text: "GO NORTH" laid out as
  // "GO" and "NORTH" matches, but a word cut into "NOR" and "TH" gives "NOR TH" and fails. The
  // gutter is taken off twice, once for each side.
  const std::vector<std::string>& lines = field.Lines();
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += ' ';
    joined += line;
  }
  return joined == text && field.TextWidth() <= field.FieldWidth() - 2 * rt::TextField::kGutter &&
         field.TextHeight() <= field.FieldHeight() - 2 * rt::TextField::kGutter;
}

}  // namespace

// Looks for the largest font size at which the option fits its row, trying one line before wrapped
// lines at each size: from 14 it tries 14 unwrapped, 14 wrapped, 13 unwrapped and so on. The first
// fit wins.
void ShowOptionText(Engine& e, rt::Node* row, const std::string& text) {
  rt::Node* node = row ? row->ChildByName("txtOpcion") : nullptr;
  rt::TextField* field = node ? node->AsText() : nullptr;
  if (!field) return;
  // The field as authored is the row's text area; kept before the first text moves it.
  if (!node->HasProp("TextAreaTop")) {
    node->SetProp("TextAreaTop", node->Y);
    node->SetProp("TextAreaHeight", field->FieldHeight());
    node->SetProp("TextAreaSize", field->FontSize());
  }
  const double top = node->GetProp("TextAreaTop").AsNumber();
  const double height = node->GetProp("TextAreaHeight").AsNumber();
  const double authored = node->GetProp("TextAreaSize").AsNumber();
  // The last call shrank the field to its text, so the full height must be back before anything is
  // measured.
  field->SetFieldHeight(height);
  field->SetText(text);
  bool whole = false;
  // The lower limit is never above the authored size, so at least one size is tried even when the
  // row's own font is smaller than the minimum. When nothing fits, the field keeps the last size
  // tried, wrapped.
  for (double size = authored; !whole && size >= std::min(authored, kMinOptionFontSize); --size) {
    field->SetFontSize(size);
    for (bool wrap : {false, true}) {
      field->SetWordWrap(wrap);
      field->SetMultiline(wrap);
      if ((whole = ShowsWhole(*field, text))) break;
    }
  }
  if (!whole)
    Log(e, "WARNING: the dialogue option \"" + text + "\" does not fit its row " + row->Name +
               " even at size " + rt::NumberToText(field->FontSize()) + "; it is cut");
  // The field fits its lines, in the middle of the area.
  const double used = std::min(height, field->TextHeight() + 2 * rt::TextField::kGutter);
  field->SetFieldHeight(used);
  node->Y = top + (height - used) / 2;
}

// ---------------------------------------------------------------------------- DialogOption

DialogOption::DialogOption(std::string text, std::string nextBlockName, bool onlyOnce)
    : OptionText(text),
      Messages{"", std::move(text)},
      NextBlockName(std::move(nextBlockName)),
      OnlyOnce(onlyOnce) {}

// Each call fills the next language's slot. The text is copied to OptionText before it is moved
// into the list, as it would be empty afterwards.
void DialogOption::AddMessage(const Engine& e, std::string text) {
  ++nMessages;
  if (static_cast<int>(Messages.size()) <= nMessages) Messages.resize(nMessages + 1);
  if (nMessages == e.CurLanguageIndex) OptionText = text;
  Messages[nMessages] = std::move(text);
}

// Goes round the phrases one per call: with three of them CurPhrase runs 0, 1, 2, 3, 1. The source
// is PANEL, so a hide asked for by a dialogue line does not remove the phrase.
void DialogOption::SayNextPhrase(Engine& e) {
  if (nPhrases <= 0) return;
  CurPhrase = CurPhrase <= 0 || CurPhrase >= nPhrases ? 1 : CurPhrase + 1;
  rt::Node* character = e.curScene ? e.curScene->Personaje : nullptr;
  rt::Node* graph = character ? character->ChildByName("mcGraph") : nullptr;
  ShowPopUp(e, Phrases[CurPhrase], graph, kw::PANEL, "", nullptr, {}, false, std::nullopt);
}

// ---------------------------------------------------------------------------- Block

Block::Block(std::string name, std::string speaker, std::string nextBlockName, std::string type,
             OptText startExpression, OptText endExpression, OptText startPosition,
             OptText endPosition)
    : Name(std::move(name)),
      MainPositionStart(std::move(startPosition)),
      MainPositionEnd(std::move(endPosition)),
      Speaker(std::move(speaker)),
      MainExpresionStart(std::move(startExpression)),
      MainExpresionEnd(std::move(endExpression)),
      BlockType(std::move(type)) {
  // An empty name is still stored and means that nothing follows; only the last-option word leaves
  // the field unset.
  if (nextBlockName != kLastOption) NextBlockName = std::move(nextBlockName);
}

// Only the text of the current language is kept; the others are counted, so that the position
// matches the language index, and then dropped.
void Block::AddMessage(const Engine& e, std::string text) {
  ++nMessages;
  if (nMessages == e.CurLanguageIndex) Texto = std::move(text);
}

DialogOption* Block::AddOption(Engine& e, std::string text, std::string nextBlockName,
                               bool onlyOnce) {
  DialogOption* option = e.Make<DialogOption>(std::move(text), std::move(nextBlockName), onlyOnce);
  option->Parent = this;
  return Append(OptionList, nOptions, option);
}

void Block::AddOptionPhrase(std::string text) {
  // A phrase belongs to the option added last, so the order of the calls matters; a phrase that
  // comes before any option is dropped.
  DialogOption* last = nOptions > 0 ? OptionList[nOptions] : nullptr;
  if (!last) return;
  ++last->nPhrases;
  if (static_cast<int>(last->Phrases.size()) <= last->nPhrases)
    last->Phrases.resize(last->nPhrases + 1);
  last->Phrases[last->nPhrases] = std::move(text);
}

void Block::CalcTalkDelay(Engine& e) {
  // A block without text keeps the TalkDelay it has.
  if (!Texto.empty()) TalkDelay = GetTextDelay(e, Texto);
}

// Returns the block to jump to, or "" for no jump. Without a block name the condition carries both
// parts: "KEY@B7" leads to B7 when the action KEY is present, and without an "@" it never jumps.
// With a block name the whole condition goes to CheckCondition.
std::string Block::GetJumpBlock(Engine& e, std::string_view condition,
                                std::string_view block) const {
  if (condition.empty()) return "";
  if (block.empty()) {
    const size_t at = condition.find('@');
    if (at == std::string_view::npos) return "";
    return HasAction(e, condition.substr(0, at)) ? std::string(condition.substr(at + 1)) : "";
  }
  return CheckCondition(e, condition) ? std::string(block) : "";
}

void Block::ShowOptions(Engine& e) {
  BlockAdmin* manager = e.DialogManager;
  if (!manager) return;
  SetVisible(manager->DialogWindow, true);
  manager->DialogWindowVisible = true;
  manager->LastOptionBlock = this;
  int row = 0;
  // Page 2 starts at option 1 + 3 * (2 - 1) = 4. The start counts every option, hidden ones too,
  // while on the page a hidden option takes no row and the next one moves up.
  for (int k = 1 + kOptionRows * (OptionPage - 1); k <= nOptions; ++k) {
    DialogOption* option = OptionList[k];
    if (!option || !CheckCondition(e, option->ShowCondition)) continue;
    if (row == kOptionRows) {
      Log(e,
          "SE INTENTO COLOCAR MAS DE 3 OPCIONES EN EL PANEL DE DIALOGO, SOLO PUEDEN HABER 3 .. "
          "REVISE EL SHOWCONDITION");
      continue;
    }
    // The row is used up even when its clip is missing, so the numbers shown still match the
    // clips.
    ++row;
    rt::Node* shown = manager->OptionList[row];
    rt::Node* button = manager->OptionButtons[row];
    if (!shown) continue;  // reported when the window was taken
    shown->Visible = true;
    SetVisible(button, true);
    // Without touch the row takes the click itself: its transparent button lets it through.
    if (button) button->MouseEnabled = e.TouchMode;
    ShowOptionText(e, shown, std::to_string(row) + ". " + option->OptionText);
    rt::Clip* clip = shown->AsClip();
    // The mark sits on the row's clip, which all blocks share, so it may have been left there by
    // an option of another block.
    const bool wasUsedLook = shown->GetProp("UsedOptionFrame").AsBool();
    if (option->OnlyOnce && option->Used) {
      // Done only on the first change to the used look; a second pass would save the used frame as
      // the normal one.
      if (!wasUsedLook) {
        RemoveOptionListeners(e, shown, button);
        shown->SetProp("NormalFrame", clip ? clip->CurrentFrame() : 1);
        shown->SetProp("UsedOptionFrame", true);
      }
      if (clip) clip->GotoAndStop(kUsedOptionFrame);
      continue;
    }
    if (wasUsedLook) {
      // The row showed an option that was used up: it looks and listens as before.
      shown->SetProp("UsedOptionFrame", false);
      if (clip) clip->GotoAndStop(static_cast<int>(shown->GetProp("NormalFrame").AsNumber()));
      SetupOptionButton(e, shown, manager->OptionFrame1, manager->OptionFrame2, 0);
    }
    // The option's place in the block, not its row: on page 2 the first row may carry 4.
    shown->SetProp("OptionIndex", k);
  }
  OptionsShowed = true;
}

void Block::HideOptions(Engine& e) {
  if (BlockAdmin* manager = e.DialogManager) {
    SetVisible(manager->DialogWindow, false);
    manager->DialogWindowVisible = false;
    // Each row is hidden by itself because ShowOptions only turns rows on; otherwise a shorter
    // list would still show rows of a longer one.
    for (int k = 1; k <= kOptionRows; ++k) {
      SetVisible(manager->OptionList[k], false);
      SetVisible(manager->OptionButtons[k], false);
    }
  }
  OptionsShowed = false;
}

// ---------------------------------------------------------------------------- BlockAdmin

BlockAdmin::BlockAdmin(Engine& e, rt::Node* window) : DialogWindow(window) {
  // One slot more than there are rows, so that index k matches the clip "mcOption" + k. Without a
  // window the slots stay null and ShowOptions skips them.
  OptionList.assign(kOptionRows + 1, nullptr);
  OptionButtons.assign(kOptionRows + 1, nullptr);
  if (!window) return;
  for (int k = 1; k <= kOptionRows; ++k) {
    const std::string name = "mcOption" + std::to_string(k);
    rt::Node* row = window->ChildByName(name);
    OptionList[k] = row;
    OptionButtons[k] = window->ChildByName(name + "Button");
    if (row) {
      SetVisible(row->ChildByName("mcCheck"), false);
      row->Visible = false;
    } else {
      Log(e, "WARNING: the dialogue window has no option row " + name +
                 "; the options meant for it are not shown");
    }
    SetVisible(window->ChildByName("txtCharacter" + std::to_string(k)), false);
  }
}

// The root variable is read once and its answer kept, so a later change to it has no effect here.
// An unset variable counts as false.
bool BlockAdmin::GetAdjustPanelPosition(Engine& e) {
  if (!AdjustPanelPosition) {
    rt::Value root = e.TheMain.RootVar("DefaultAdjustPanelPosition");
    AdjustPanelPosition = !root.IsEmpty() && root.AsBool();
  }
  return *AdjustPanelPosition;
}

void BlockAdmin::AddBlock(Engine& e, Block* block) {
  if (!block) return;
  // Registered before the name is mapped, because the map stores the block's Index. A block with a
  // name already in use still joins Blocks, but a search by name reaches the first.
  Register(Blocks, nBlocks, block);
  auto [first, fresh] = byName_.try_emplace(block->Name, block->Index);
  if (!fresh)
    Log(e, "WARNING: the dialogue block " + block->Name + " is registered twice (blocks " +
               std::to_string(first->second) + " and " + std::to_string(block->Index) +
               "); the first keeps the name");
}

// Returns 0 for an unknown name; callers hand that to At and test the block for null.
int BlockAdmin::FindBlockIndex(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? 0 : it->second;
}

// Tells which of the two balloons this conversation uses; without a talk task or a flow it is the
// main one.
bool BlockAdmin::FreeFlow(const Engine& e) const {
  const Task* talk = e.DialogTask;
  return talk && talk->Flow && talk->Flow->FreeFlow;
}

void BlockAdmin::HideWindow() {
  SetVisible(DialogWindow, false);
  DialogWindowVisible = false;
}

void BlockAdmin::UpdateDelays(Engine&) {
  // A block just left counts no more; the one entered starts counting once it is set up.
  if (!Started || BlockName.empty() || !curBlock || swNextBlock) return;
  Block& b = *curBlock;
  // Only one counter grows at a time: 0 is the wait before the block, 1 the reading time of the
  // line, 2 the pause after it. Each stops exactly at its limit, which matters because Perform
  // compares the first two with ==.
  switch (DialogTimerCurrentType) {
    case 0:
      if (b.curInitialDelay < b.InitialDelay) ++b.curInitialDelay;
      break;
    case 1:
      if (b.curTalkDelay < b.TalkDelay) ++b.curTalkDelay;
      break;
    case 2:
      if (b.curAditionalDelay < b.AditionalDelay) ++b.curAditionalDelay;
      break;
  }
}

// One step of the conversation; it does nothing while BlockName is empty, which is how a finished
// conversation stays idle.
void BlockAdmin::Perform(Engine& e) {
  if (BlockName.empty()) return;
  curBlockIndex = FindBlockIndex(BlockName);
  curBlock = At(Blocks, curBlockIndex);
  if (!curBlock) {
    Log(e, "No se encontro el bloque de dialogo: " + BlockName + " se cancelará la tarea");
    // Cleared before the tasks are stopped, so that a later step returns at once and does not
    // report the missing block again.
    BlockName.clear();
    HideWindow();
    e.TraceEvent("dialog-end", "");
    if (Task* talk = e.DialogTask) talk->Finish(e);
    StopAllTasks(e);
    return;
  }
  Block& b = *curBlock;
  // A start jump that holds skips the block; its target is taken up in the next frame.
  if (std::string jump = b.GetJumpBlock(e, b.StartJumpCondition, b.StartJumpBlock); !jump.empty()) {
    BlockName = std::move(jump);
    Entering(e, At(Blocks, FindBlockIndex(BlockName)));
    return;
  }
  if (!Started) {
    DialogTimerCurrentType = 0;
    b.ResetCounters();
    b.CalcTalkDelay(e);
    Started = true;
    swNextBlock = false;
  } else if (swNextBlock) {
    // The new block starts with its initial delay. Until swNextBlock is cleared UpdateDelays
    // counts nothing, so the block loses no frame of its wait.
    DialogTimerCurrentType = 0;
    swNextBlock = false;
  }
  if (b.LockOnStart) LockDialogs(e, true);
  // With an initial delay of 3 the counter waits at 0, 1 and 2, begins the block at 3 and moves on
  // to 4, so later calls pass both tests and the block is not begun twice. A delay of 0 begins at
  // once.
  if (b.curInitialDelay == b.InitialDelay) {
    ++b.curInitialDelay;  // begun from now on
    e.TraceEvent("dialog", b.Name);
    if (b.BlockType == "B")
      BeginLine(e, b);
    else if (b.BlockType == "O" && !b.OptionsShowed)
      b.ShowOptions(e);
    return;
  }
  if (b.curInitialDelay < b.InitialDelay) {
    Log(e, "Salimos del Enterframe esperando que el timer haga lo suyo");
    return;
  }
  // Options blocks wait for the player's choice.
  if (b.BlockType == "B" && b.curTalkDelay == b.TalkDelay && EndLine(e, b)) AfterLine(e, b);
}

// The first alignment found wins: the block's, the talk task's, then the speaker's. For the player
// the item's own comes before its character's; for any other character only the MovieCharacter's
// counts.
OptText BlockAdmin::LineAlignment(Engine& e, const Block& b) const {
  if (b.PanelAligment) return b.PanelAligment;
  if (e.DialogTask && e.DialogTask->Talk().PanelAligment) return e.DialogTask->Talk().PanelAligment;
  if (b.Speaker == kw::PLAYER) {
    SceneItem* item = ItemOf(MainMovie);
    if (!item) return std::nullopt;
    if (item->PanelAligment || !item->IsCharacter || !item->MovieCharacter)
      return item->PanelAligment;
    return item->MovieCharacter->PanelAligment;
  }
  SceneItem* speaker = FindItem(e, b.Speaker);
  if (!speaker) return std::nullopt;  // a clip path
  if (!speaker->IsCharacter) return speaker->PanelAligment;
  return speaker->MovieCharacter ? speaker->MovieCharacter->PanelAligment : std::nullopt;
}

void BlockAdmin::BeginLine(Engine& e, Block& b) {
  // A task given in TaskOnStart replaces the one in LineStartTask; when it is empty the older one
  // stays in force.
  if (!b.TaskOnStart.empty()) b.LineStartTask = b.TaskOnStart;
  if (!b.LineStartTask.empty() && e.DialogTask) e.DialogTask->LaunchTask(e, b.LineStartTask);
  Task* talk = e.DialogTask;
  if (!talk) return;  // the start task ended the conversation
  const OptText alignment = LineAlignment(e, b);
  const bool free = FreeFlow(e);

  if (b.Speaker == kw::PLAYER) {
    if (talk->Talk().ShowPopUps) {
      // The anchor is the clip the task names, else the "mcPanel" of the main clip when the task
      // asks for it, else "mcGraph". PanelAnchored records whether one of the first two was used.
      rt::Node* anchor = talk->Talk().PanelMovie ? SceneClip(e, *talk->Talk().PanelMovie) : nullptr;
      rt::Node* panel = MainMovie ? MainMovie->ChildByName("mcPanel") : nullptr;
      if (anchor) {
        talk->EditTalk().PanelAnchored = true;
      } else if (talk->Talk().UsePanelMovie && panel) {
        anchor = panel;
        talk->EditTalk().PanelAnchored = true;
      } else {
        anchor = MainMovie ? MainMovie->ChildByName("mcGraph") : nullptr;
        talk->EditTalk().PanelAnchored = false;
      }
      ShowPopUp(e, b.Texto, anchor, kw::TALK, "A", nullptr, {}, free, alignment);
    }
  } else {
    // A speaker that is no scene item is taken as a clip path, and that clip becomes the anchor
    // itself.
    SceneItem* speaker = FindItem(e, b.Speaker);
    // The voice does not depend on ShowPopUps, so a line can be heard without a balloon. Without a
    // voice name of its own the line plays under the block's name.
    if (talk->Talk().UseVoice && speaker && speaker->Voice) {
      b.Voice = speaker->Voice;
      b.Voice->Start(e);
      b.Voice->PlayDialog(e, b.VoiceDialogName.empty() ? b.Name : b.VoiceDialogName, 0);
    }
    rt::Node* anchor = nullptr;
    if (!speaker) {
      anchor = SceneClip(e, b.Speaker);
      b.UsePanelMovie = true;
    } else {
      anchor = speaker->mc ? speaker->mc->ChildByName("mcPanel") : nullptr;
    }
    if (talk->Talk().ShowPopUps) {
      talk->EditTalk().PanelAnchored = true;
      if (speaker) {
        // "mcPanel" is used only when the block asks for it and it exists; then "mcGraph", and at
        // last the speaker's whole clip.
        if (!anchor || !b.UsePanelMovie) {
          anchor = speaker->mc ? speaker->mc->ChildByName("mcGraph") : nullptr;
          talk->EditTalk().PanelAnchored = false;
        }
        if (!anchor) anchor = speaker->mc;
      }
      ShowPopUp(e, b.Texto, anchor, kw::TALK, "", nullptr, {}, free, alignment);
    }
    if (speaker) SpeakerLook(e, *speaker, b.SpeakerLabelStart, b.SpeakerExpresionStart);
  }

  SceneItem* mainItem = ItemOf(MainMovie);
  if (b.MainPositionStart && mainItem) {
    Stand(e, *mainItem, *b.MainPositionStart);
    RefreshLooks(e, mainItem);
  }
  if (b.MainExpresionStart) {
    if (rt::Clip* head = HeadOf(MainMovie)) {
      if (!Locked(mainItem)) StopOnLabel(head, *b.MainExpresionStart);
      RefreshLooks(e, mainItem);
    }
  } else {
    // Without a start expression the head returns to normal, so the look of an earlier line does
    // not stay on.
    NormalLook(e, MainMovie);
  }
  // Set last: from here UpdateDelays counts the reading time instead of the initial delay.
  DialogTimerCurrentType = 1;
}

// Called on each step once the reading time is up, and returns true when the line is really over:
// its pause has passed and its voice, if it has one, has ended.
bool BlockAdmin::EndLine(Engine& e, Block& b) {
  Task* talk = e.DialogTask;
  const bool voiced = talk && talk->Talk().UseVoice && b.Voice;
  if (DialogTimerCurrentType == 1) {
    // The looks of the line's end, once; the later frames of the pause only wait.
    DialogTimerCurrentType = 2;
    // A voiced line keeps its balloon until the sound ends; it is hidden further down.
    if (!voiced) HidePopUp(e, kw::TALK, FreeFlow(e));
    SceneItem* speaker = FindItem(e, b.Speaker);
    if (speaker) SpeakerLook(e, *speaker, b.SpeakerLabelEnd, b.SpeakerExpresionEnd);
    if (b.MainPositionEnd && speaker) {
      Stand(e, *speaker, *b.MainPositionEnd);
      RefreshLooks(e, speaker);
    }
    if (b.MainExpresionEnd && MainMovie) {
      SceneItem* mainItem = ItemOf(MainMovie);
      if (!Locked(mainItem) && !StopOnLabel(HeadOf(MainMovie), *b.MainExpresionEnd))
        Log(e, "El movie:" + MainMovie->Name + " no tiene la expresion:" + *b.MainExpresionEnd);
      // The property is recorded even when the look is locked or the head lacks the label.
      MainMovie->SetProp("Expresion", *b.MainExpresionEnd);
      RefreshLooks(e, mainItem);
    } else {
      NormalLook(e, MainMovie);
    }
  }
  if (b.curAditionalDelay < b.AditionalDelay) return false;
  if (!voiced) return true;
  Voice& voice = *b.Voice;
  if (voice.CurDialog) {
    if (!voice.objSound) {
      voice.CancelDialog(e);  // its sound is gone
    } else {
      // A sound whose position stands still for too long has stalled.
      const double at = e.Player.Sound().Position(*voice.objSound);
      // Only a repeated position counts, and any movement starts the count again, so a short
      // hiccup does not cut the voice off.
      if (b.VoiceLastPosition >= 0) {
        if (at == b.VoiceLastPosition) {
          if (++b.VoiceStallFrames > kVoiceStallLimit) voice.CancelDialog(e);
        } else {
          b.VoiceStallFrames = 0;
        }
      }
      b.VoiceLastPosition = at;
    }
  }
  // Read again because either cancel above may have ended the dialogue, in which case the line can
  // finish in this same call.
  if (voice.CurDialog) return false;
  HidePopUp(e, kw::TALK, FreeFlow(e));
  voice.Stop();
  return true;
}

void BlockAdmin::AfterLine(Engine& e, Block& b) {
  const bool endOfGame = b.NextBlockName && *b.NextBlockName == kEndOfGame;
  // The next block is chosen before the end task and the action run, so this line's jump condition
  // does not see the action the line itself adds. The reference b still means the block just left.
  GotoNextBlock(e, "");
  if (b.UnlockOnEnd) LockDialogs(e, false);
  if (!b.TaskOnEnd.empty()) b.LineEndTask = b.TaskOnEnd;
  if (!b.LineEndTask.empty() && e.DialogTask) e.DialogTask->LaunchTask(e, b.LineEndTask);
  if (b.Action) b.ActionToAdd = b.Action;
  if (b.ActionToAdd && !b.ActionToAdd->empty()) AddAction(e, *b.ActionToAdd);
  if (b.FinishDialog || b.EndDialog) {
    EndConversation(e);
  } else if (endOfGame) {
    // The manager would stay on the block and end its line again in every frame.
    Log(e, "WARNING: the dialogue block " + b.Name +
               " leads to FIN_JUEGO without ending the conversation; it ends here");
    EndConversation(e);
  } else if (BlockName.empty()) {
    // Nothing follows: without an end the talk task would wait for ever.
    Log(e, "WARNING: the dialogue block " + b.Name +
               " has no next block and does not end the conversation; it ends here");
    EndConversation(e);
  }
}

// Leaves the current block and names the next. The argument counts only for an options block; a
// line finds its own successor.
void BlockAdmin::GotoNextBlock(Engine& e, std::string_view chosenBlockName) {
  Block* current = curBlock;
  if (!current) return;
  current->Used = true;
  // BlockName stays as it is here, so the caller has to end the conversation, as AfterLine does.
  if (current->NextBlockName && *current->NextBlockName == kEndOfGame) return;
  current->ResetCounters();
  prevBlock = curBlockIndex;
  std::string next;
  if (current->BlockType == "B") {
    HidePopUp(e, kw::TALK, FreeFlow(e));
    // A jump that holds goes before the named next block, and an unset name leads back to the last
    // options shown. If none were shown the name stays empty, and AfterLine ends the conversation.
    next = current->GetJumpBlock(e, current->JumpCondition, current->JumpBlock);
    if (next.empty()) {
      if (current->NextBlockName)
        next = *current->NextBlockName;
      else if (LastOptionBlock)
        next = LastOptionBlock->Name;
    }
  } else {
    next = std::string(chosenBlockName);
    if (Block* target = At(Blocks, FindBlockIndex(next));
        target && (target->Texto.empty() || target->EmptyMessage)) {
      // The line says the option that led to it.
      target->EmptyMessage = true;
      target->Texto = current->MessageSelected;
    }
  }
  curBlockIndex = FindBlockIndex(next);
  BlockName = std::move(next);
  swNextBlock = true;
  // Comes after the text may have been filled in, because the reading time is worked out from it.
  // An unknown name gives no block here and is reported by Perform.
  Entering(e, At(Blocks, curBlockIndex));
}

// Breaks the conversation off: voice, window and balloon go, the head returns to normal, and the
// flow may end with the task. Without a talk task nothing happens.
void BlockAdmin::CancelDialog(Engine& e) {
  Task* talk = e.DialogTask;
  if (!talk) return;
  const bool free = FreeFlow(e);
  BlockName.clear();
  Block* block = curBlock;
  // Without a current block the flow is ended too; otherwise the block's EndFlowOnClick decides.
  bool endFlow = true;
  if (block) {
    if (block->Voice && block->Voice->CurDialog) block->Voice->CancelDialog(e);
    block->ResetCounters();
    endFlow = block->EndFlowOnClick;
    block->OptionsShowed = false;
  }
  HideWindow();
  HidePopUp(e, kw::TALK, free);
  GameScene* scene = e.curScene;
  SceneItem* character = scene ? scene->CurCharacterItem : nullptr;
  if (rt::Node* clip = scene ? scene->Personaje : nullptr;
      clip && character && !Locked(character)) {
    clip->SetProp("Expresion", character->NormalExpresion);
    StopOnLabel(HeadOf(clip), character->NormalExpresion);
  }
  e.TraceEvent("dialog-cancel", "");
  // Added before the task and the flow finish, so the action is already present when they end.
  AddAction(e, "DIALOG_CANCELED");
  talk->Finish(e);
  if (endFlow && talk->Flow) FinishFlow(e, talk->Flow);
}

// The ordinary end: unlike CancelDialog it finishes only the talk task and leaves its flow alone.
void BlockAdmin::EndConversation(Engine& e) {
  BlockName.clear();
  HideWindow();
  e.TraceEvent("dialog-end", "");
  if (Task* talk = e.DialogTask) talk->Finish(e);
}

}  // namespace eng
