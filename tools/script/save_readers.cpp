#include "tools/script/save_readers.h"

#include "app/main_doc.h"
#include "engine/engine.h"
#include "save/settings.h"
#include "save/slot.h"
#include "save/storage.h"

namespace rt {

void AddSaveReaders(ScriptPlayer& script, eng::Engine& e) {
  using Reading = std::optional<std::string>;
  script.AddReader(
      "settings",
      [&e](const std::string&) -> Reading {
        return eng::ReadFile(e, e.GameFolder, eng::kSettingsFile);
      },
      false);
  script.AddReader(
      "savedgames",
      [&e](const std::string&) -> Reading {
        return eng::HoldsSavedGame(e, eng::ReadSlotFile(e)) ? "1" : "0";
      },
      false);
  script.AddReader(
      "savedversion",
      [&e](const std::string&) -> Reading { return NumberToText(e.SavedGameVersion); }, false);
  script.AddReader(
      "language",
      [&e](const std::string&) -> Reading { return e.TheMain.RootVar("Language").AsText(); },
      false);
  // The entries, past the nameless text in front of the first mark.
  script.AddReader(
      "slotentries",
      [&e](const std::string&) -> Reading {
        std::string names;
        const std::vector<eng::SlotEntry> entries = eng::SplitSlot(eng::ReadSlotFile(e));
        for (size_t k = 1; k < entries.size(); ++k) names += (k > 1 ? ";" : "") + entries[k].Name;
        return names;
      },
      false);
  script.AddReader(
      "loadaborted",
      [&e](const std::string&) -> Reading {
        return e.TheMain.RootVar("LoadAborted").AsBool() ? "true" : "false";
      },
      false);
  script.AddReader("slot", [&e](const std::string& name) -> Reading {
    const std::vector<eng::SlotEntry> entries = eng::SplitSlot(eng::ReadSlotFile(e));
    for (size_t k = 1; k < entries.size(); ++k)
      if (entries[k].Name == name) return entries[k].Text;
    return std::nullopt;
  });
}

void AddRelaunchCommands(ScriptPlayer& script, Relaunch relaunch) {
  script.AddCommand("relaunch",
                    [relaunch](const std::vector<std::string>& args, std::string& error) {
                      if (!args.empty())
                        return error = "relaunch takes no words but continue", false;
                      return relaunch(false, error);
                    });
  script.AddCommand("relaunch continue",
                    [relaunch](const std::vector<std::string>& args, std::string& error) {
                      if (!args.empty()) return error = "relaunch continue takes no more", false;
                      return relaunch(true, error);
                    });
}

}  // namespace rt
