// The dialogue manager: runs the dialogue blocks of a talk task in the dialogue window.
// The fields here are those the engine core reads and writes so far; the dialogue
// subsystem adds the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct Voice;
struct Block;

// One choice of an options block.
struct DialogOption : rt::Object {
  std::string OptionText;  // in the current language
  bool OnlyOnce = false;
  bool Used = false;
  std::string Action;
  bool EndDialog = false;
  std::string JumpCondition;
  std::string JumpBlock;
  std::string NextBlockName;
  Block* Parent = nullptr;

  // Says the option's next phrase as a caption over the current character.
  void SayNextPhrase(Engine& e);
};

// A dialogue block: a spoken line ("B") or an options panel ("O").
struct Block : rt::Object {
  std::string BlockType;
  bool NoClickClose = false;
  bool ClickToClose = true;
  int TalkDelay = 0, curTalkDelay = 0;
  int AditionalDelay = 0, curAditionalDelay = 0;
  int curInitialDelay = 0;
  eng::Voice* Voice = nullptr;                     // the speaking voice
  std::vector<DialogOption*> OptionList{nullptr};  // 1-based
  int OptionPage = 1;
  std::string MessageSelected;
  bool EndDialog = false;
  bool EndFlowOnClick = false;  // a cancel also ends the talk task's flow
  // The balloon settings of the line, which its balloon's placement reads.
  std::optional<std::string> PanelAligment;
  bool UsePanelMovie = true;
  std::optional<bool> AdjustPanelPosition;
  bool AdjustPanelWidth = true;
  std::optional<double> ExtraWidth;
  double DeltaX = 0, DeltaY = 0;
  std::optional<double> FontSize;
  std::string PanelSide = "AUTO";

  // The block to jump to for an option's jump condition, "" for none.
  std::string GetJumpBlock(Engine& e, std::string_view condition, std::string_view block);
  // Hides the window's option rows and their buttons.
  void HideOptions(Engine& e);
};

class BlockAdmin : public rt::Object {
 public:
  explicit BlockAdmin(rt::Node* window) : DialogWindow(window) {}

  rt::Node* MainMovie = nullptr;  // the current character's clip when the dialogue started
  std::string BlockName;          // the block to run; "" for none
  bool Started = false;
  Block* curBlock = nullptr;
  rt::Node* DialogWindow = nullptr;
  bool DialogWindowVisible = false;
  std::optional<bool> AdjustPanelPosition;  // until set, the root's default applies
  int OptionFrame1 = 0, OptionFrame2 = 0;

  // The per-frame step of the running block.
  void Perform(Engine& e);
  // One frame more on the counter of the running block's phase.
  void UpdateDelays(Engine& e);
  // Ends the running dialogue at once.
  void CancelDialog(Engine& e);
  // Leaves the options and continues at that block.
  void GotoNextBlock(Engine& e, std::string_view blockName);
  // The dialogue block of that name, or null.
  Block* FindBlock(std::string_view name) const;
};

}  // namespace eng
