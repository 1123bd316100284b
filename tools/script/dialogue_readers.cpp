/*
 * Lets a script follow a conversation through the dialogue manager's fields and answer it by
 * tapping an option row. The manager is fetched from the engine at every reading, so nothing is
 * kept between calls. Answering goes from the row number to the row, then to the node that takes
 * the tap, then to a point on it. The trace wraps the engine's single event hook.
 */
#include "tools/script/dialogue_readers.h"

#include <string>

#include "engine/engine.h"
#include "runtime/text.h"
#include "ui/block_admin.h"

// Reads the dialogue manager's fields directly: this library links below the game's, so
// it calls none of the game's operations.
namespace rt {

namespace {

constexpr int kRows = 3;

// Rows count from 1, so entry 0 of the list is never handed out; null without a manager or past
// either limit.
Node* Row(const eng::Engine& e, int k) {
  const eng::BlockAdmin* m = e.DialogManager;
  if (!m || k < 1 || k > kRows || k >= static_cast<int>(m->OptionList.size())) return nullptr;
  return m->OptionList[k];
}

}  // namespace

void AddDialogueReaders(ScriptPlayer& script, eng::Engine& e) {
  using Reading = std::optional<std::string>;
  script.AddReader(
      "dialog",
      [&e](const std::string&) -> Reading {
        // The block the manager runs: the one left stays current until the next begins.
        const eng::BlockAdmin* m = e.DialogManager;
        // An empty BlockName alone means that no conversation runs, even if curBlock is still set.
        if (!m || m->BlockName.empty()) return std::string();
        return m->curBlock ? m->curBlock->Name : m->BlockName;
      },
      false);
  script.AddReader(
      "options",
      [&e](const std::string&) -> Reading {
        if (!ShownOnStage(e.DialogWindow)) return std::string();
        std::string texts;
        for (int k = 1; k <= kRows; ++k) {
          Node* row = Row(e, k);
          // Hidden rows leave no gap in the text: with rows 1 and 3 shown, the second text belongs
          // to row 3, and `choose` still needs 3.
          if (!ShownOnStage(row)) continue;
          Node* field = row->ChildByName("txtOpcion");
          if (!texts.empty()) texts += ';';
          texts += field && field->AsText() ? field->AsText()->Text() : std::string();
        }
        return texts;
      },
      false);
  script.AddReader("blockused", [&e](const std::string& name) -> Reading {
    const eng::BlockAdmin* m = e.DialogManager;
    if (!m) return std::nullopt;
    for (int k = 1; k <= m->nBlocks && k < static_cast<int>(m->Blocks.size()); ++k)
      if (m->Blocks[k] && m->Blocks[k]->Name == name) return m->Blocks[k]->Used ? "true" : "false";
    return std::nullopt;
  });
  script.AddCommand("choose", [&script, &e](const std::vector<std::string>& args,
                                            std::string& error) {
    // Only a single character is taken as a row: "3" gives 3, "12" gives 0 and "x" gives 72, and
    // the range check refuses the last two.
    const int k = args.size() == 1 && args[0].size() == 1 ? args[0][0] - '0' : 0;
    if (k < 1 || k > kRows) return error = "choose needs a row from 1 to 3", false;
    Node* row = Row(e, k);
    if (!ShownOnStage(row)) return error = "option row " + args[0] + " is hidden", false;
    const eng::BlockAdmin* m = e.DialogManager;
    // The row decides whether the option is on show, but in touch mode its button takes the tap;
    // the row stands in only where the button list is too short.
    Node* target =
        e.TouchMode && k < static_cast<int>(m->OptionButtons.size()) ? m->OptionButtons[k] : row;
    Point p;
    if (!target || !script.PointIn(*target, p))
      return error = "option row " + args[0] + " cannot be hit", false;
    script.TapAt(p);
    return true;
  });
}

void TraceDialogue(ScriptPlayer& script, eng::Engine& e) {
  // The hook set before is copied into the new one, which would otherwise replace it. The three
  // dialogue kinds stop here and do not reach it.
  e.OnTraceEvent = [&script, previous = e.OnTraceEvent](std::string_view kind,
                                                        std::string_view text) {
    if (kind == "dialog" || kind == "dialog-end" || kind == "dialog-cancel") {
      script.Trace(text.empty() ? std::string(kind) : std::string(kind) + " " + std::string(text));
      return;
    }
    if (previous) previous(kind, text);
  };
}

}  // namespace rt
