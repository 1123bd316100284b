/*
 * Gives scripts a view of the stored settings and save slot, a way to damage a stored file, and
 * the commands that start the app again. The slot readers read and split the file anew on each
 * call, so they follow what is stored at that moment.
 */
#include "tools/script/save_readers.h"

#include "app/main_doc.h"
#include "engine/engine.h"
#include "save/settings.h"
#include "save/slot.h"
#include "save/storage.h"

namespace rt {

// The lambdas hold the engine by reference, so they may be called only while that engine lives.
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
        // Starts at 1 to pass the nameless text: entries "", "A" and "B" give "A;B", and a slot
        // without marks gives "".
        for (size_t k = 1; k < entries.size(); ++k) names += (k > 1 ? ";" : "") + entries[k].Name;
        return names;
      },
      false);
  script.AddReader(
      "loadaborted",
      [&e](const std::string&) -> Reading {
        // Answers in words, while savedgames answers "1" or "0"; a script must compare with the
        // matching form.
        return e.TheMain.RootVar("LoadAborted").AsBool() ? "true" : "false";
      },
      false);
  // Test tooling: a stored file of the game folder cut to half its bytes, as an interrupted
  // copy leaves it.
  script.AddCommand("damage", [&e](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1 || !IsSafeStorageName(args[0]))
      return error = "damage: one file of the game folder, such as Player1/slot1.txt", false;
    Storage& storage = e.Player.GetStorage();
    const std::string path = eng::StoredPath(e.GameFolder, args[0]);
    const std::optional<std::string> bytes = storage.Read(path);
    // An empty file counts as missing, since there is nothing to cut.
    if (!bytes || bytes->empty()) return error = "damage: no file " + path, false;
    // The half is rounded down: 101 bytes leave 50, and a single byte leaves an empty file.
    if (!storage.Write(path, bytes->substr(0, bytes->size() / 2)))
      return error = "damage: " + path + " could not be written", false;
    return true;
  });
  script.AddReader("slot", [&e](const std::string& name) -> Reading {
    const std::vector<eng::SlotEntry> entries = eng::SplitSlot(eng::ReadSlotFile(e));
    // The first entry of that name wins. An entry with empty text reads as "", while an unknown
    // name gives no reading.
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
  // Registered under its two-word name; the plain command refuses any word after it.
  script.AddCommand("relaunch continue",
                    [relaunch](const std::vector<std::string>& args, std::string& error) {
                      if (!args.empty()) return error = "relaunch continue takes no more", false;
                      return relaunch(true, error);
                    });
}

}  // namespace rt
