#include "ui/block_admin.h"

#include "engine/actions.h"
#include "engine/engine.h"
#include "flow/task.h"

namespace eng {

// Dialogue blocks come with the dialogue subsystem; until then no block runs.
void BlockAdmin::Perform(Engine&) {}
void BlockAdmin::UpdateDelays(Engine&) {}

// Of the cancel, what flows can see so far: the action and the finished dialogue task.
void BlockAdmin::CancelDialog(Engine& e) {
  AddAction(e, "DIALOG_CANCELED");
  if (e.DialogTask) e.DialogTask->Finish(e);
}

void BlockAdmin::GotoNextBlock(Engine&, std::string_view blockName) {
  BlockName = std::string(blockName);
}

std::string Block::GetJumpBlock(Engine&, std::string_view, std::string_view) {
  return "";
}

void Block::HideOptions(Engine&) {}

void DialogOption::SayNextPhrase(Engine&) {}

}  // namespace eng
