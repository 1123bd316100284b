// Conversations: the dialogue blocks that the rooms build while loading, and the dialogue
// manager that runs them frame by frame. A line block ("B") says one line in a balloon
// beside its speaker for its reading time plus a short pause; an options block ("O")
// offers up to three choices in the dialogue window and waits for one. The `TALK` task
// that started the conversation stays running until it ends or is cancelled.
//
// The records keep every field under its name and in its order, which the saved records
// follow by position.
//
// The rooms' dialogue builders: a `Block` made with `Engine::Make`, its Spanish text in
// `Texto`, then `AddMessage` once per translation (English, Portuguese, French, German,
// Italian, Russian), its options with `AddOption` (and each option's `AddMessage`), and
// last `AddBlock` of the engine's `DialogManager`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Voice;
struct Block;

// One choice of an options block.
struct DialogOption : rt::Object {
  DialogOption() = default;
  DialogOption(std::string text, std::string nextBlockName, bool onlyOnce = false);

  std::string OptionText;  // in the current language
  int nMessages = 1;
  std::vector<std::string> Messages{""};  // 1-based: Spanish, then the translations
  std::string NextBlockName;
  bool OnlyOnce = false;  // once chosen it stays on show and can no longer be chosen
  int nPhrases = 0;
  std::vector<std::string> Phrases{""};  // 1-based say-list
  int CurPhrase = 0;
  Block* Parent = nullptr;
  std::string JumpCondition;
  std::string JumpBlock;
  std::string ShowCondition;  // "" always holds
  std::string Action;
  bool EndDialog = false;
  bool Used = false;

  // The next translation; the current language's becomes the option's text.
  void AddMessage(const Engine& e, std::string text);
  // Says the next phrase of the say-list over the current character, round and round.
  void SayNextPhrase(Engine& e);
};

// A dialogue block: a spoken line ("B") or an options panel ("O").
struct Block : rt::Object {
  Block() = default;
  // A next block of "LAST_OPTION" leaves `NextBlockName` unset: the line returns to the
  // options block shown last.
  Block(std::string name, std::string speaker, std::string nextBlockName, std::string type,
        OptText startExpression = {}, OptText endExpression = {}, OptText startPosition = {},
        OptText endPosition = {});

  int VoiceStallFrames = 0;
  double VoiceLastPosition = -1;  // milliseconds; -1 for none
  OptText PanelAligment;
  int Index = 0;  // 1-based in the manager's `Blocks`
  bool UsePanelMovie = true;
  std::optional<bool> AdjustPanelPosition;
  bool AdjustPanelWidth = true;
  std::optional<double> ExtraWidth;
  double DeltaX = 0, DeltaY = 0;
  std::optional<double> FontSize;
  std::string PanelSide = "AUTO";
  bool ClickToClose = true;
  bool NoClickClose = false;
  bool LockOnStart = false;
  bool UnlockOnEnd = false;
  bool FinishDialog = false;
  bool EndDialog = false;
  std::string LineStartTask, TaskOnStart;
  std::string LineEndTask, TaskOnEnd;
  bool EndFlowOnClick = false;  // a cancel during this block also ends the talk's flow
  std::string VoiceDialogName;  // "" means the block's `Name`
  std::string Texto;            // the line in the current language
  int nMessages = 1;
  std::string Name;
  OptText MainPositionStart, MainPositionEnd;
  std::string Speaker;  // `PLAYER`, an item ID, or a clip path in the current scene
  OptText MainExpresionStart, MainExpresionEnd;
  std::string BlockType;
  OptText NextBlockName;
  int nOptions = 0;
  int OptionPage = 1;  // nothing pages: more than three options are never shown
  std::string JumpCondition, JumpBlock;
  std::string StartJumpCondition, StartJumpBlock;
  OptText ActionToAdd, Action;
  std::string SpeakerLabelStart, SpeakerLabelEnd;
  std::string SpeakerExpresionStart, SpeakerExpresionEnd;
  int TalkDelay = 0;
  bool OptionsShowed = false;
  int AditionalDelay = 5;
  int InitialDelay = 0;
  int curInitialDelay = 0, curAditionalDelay = 0, curTalkDelay = 0;
  bool EmptyMessage = false;    // says the text of the option chosen to reach it
  std::string MessageSelected;  // on an options block, the option chosen last
  bool Used = false;
  eng::Voice* Voice = nullptr;                     // the speaker's voice while it speaks
  std::vector<DialogOption*> OptionList{nullptr};  // 1-based

  // The next translation of the line.
  void AddMessage(const Engine& e, std::string text);
  // A new option of this block, returned for its translations and fields.
  DialogOption* AddOption(Engine& e, std::string text, std::string nextBlockName,
                          bool onlyOnce = false);
  // A phrase for the say-list of the block's last option.
  void AddOptionPhrase(std::string text);
  // The reading time of the text; a block without text keeps the one it has.
  void CalcTalkDelay(Engine& e);
  // A conditional jump's target, or "": with no target the condition is an action and a
  // block name joined by "@"; with one, the condition is tested.
  std::string GetJumpBlock(Engine& e, std::string_view condition, std::string_view block) const;
  // The dialogue window with this block's options, one numbered row each.
  void ShowOptions(Engine& e);
  // The window, its option rows and their buttons hidden.
  void HideOptions(Engine& e);
  void ResetCounters() { curInitialDelay = curAditionalDelay = curTalkDelay = 0; }
};

// Writes an option's numbered text into an option row of the dialogue window so that it
// shows whole: on one line at the row's own size when it fits, else wrapped onto more
// lines, else a size smaller at a time (down to `kMinOptionFontSize`), in the middle of the
// row's text area (the field as the window was authored). A text that fits at no size is
// logged and shown at the smallest, wrapped.
inline constexpr double kMinOptionFontSize = 11;
void ShowOptionText(Engine& e, rt::Node* row, const std::string& text);

class BlockAdmin : public rt::Object {
 public:
  // Takes the window's option rows and buttons, and hides the rows, their check marks and
  // the name fields. A missing row is reported once; other missing parts are skipped.
  BlockAdmin(Engine& e, rt::Node* window);

  rt::Node* DialogWindow = nullptr;
  std::vector<Block*> Blocks{nullptr};  // 1-based
  int nBlocks = 0;
  std::string BlockName;  // the current block; "" while no conversation runs
  Block* curBlock = nullptr;
  int curBlockIndex = 0;
  int prevBlock = 0;
  bool Started = false;            // the conversation was set up by its first `Perform`
  bool swNextBlock = false;        // a block was entered: its phase starts again
  int DialogTimerCurrentType = 0;  // 0 initial delay, 1 the line, 2 the pause after it
  bool DialogWindowVisible = false;
  rt::Node* MainMovie = nullptr;  // the current character's clip for this conversation
  Block* LastOptionBlock = nullptr;
  std::vector<rt::Node*> OptionList{nullptr};     // 1-based rows of the window
  std::vector<rt::Node*> OptionButtons{nullptr};  // 1-based
  int OptionFrame1 = 1, OptionFrame2 = 2;         // the engine sets 3 and 4
  std::optional<bool> AdjustPanelPosition;        // until set, the root's default applies
  std::string State = "D";

  // `AdjustPanelPosition` as read: the value set, else the root's default (kept from then
  // on), else false.
  bool GetAdjustPanelPosition(Engine& e);

  // Registers a block under the next index; the first block of a name keeps it.
  void AddBlock(Engine& e, Block* block);
  // The index of the first registered block of that name, or 0.
  int FindBlockIndex(std::string_view name) const;
  void Start() { curBlockIndex = 0; }
  // Once per frame before the flows: one frame more on the current phase's counter.
  void UpdateDelays(Engine& e);
  // Once per frame after the flows: the current block's step.
  void Perform(Engine& e);
  // Leaves the current block for the next (an options block for the chosen one).
  void GotoNextBlock(Engine& e, std::string_view chosenBlockName);
  // Stops the conversation ("DIALOG_CANCELED"); the talk task's flow goes on.
  void CancelDialog(Engine& e);
  // Ends the conversation as a block marked to end it does: the talk task finishes.
  void EndConversation(Engine& e);
  // The alignment of a line's balloon: the block's, else the talk task's, else its
  // speaker's (for a character its walking character's; the player's own item first).
  OptText LineAlignment(Engine& e, const Block& b) const;

 private:
  void BeginLine(Engine& e, Block& b);
  // The end of a line, run in every frame until it is done; true once it is.
  bool EndLine(Engine& e, Block& b);
  void AfterLine(Engine& e, Block& b);
  void HideWindow();
  bool FreeFlow(const Engine& e) const;

  ItemIndexMap byName_;  // block name -> the first index registered under it
};

}  // namespace eng
