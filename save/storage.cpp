/*
 * Works out where the game's files live and passes whole files between the engine and the platform
 * storage, scrambling and deflating them on the way unless they are plain. `InitStorage` comes
 * first; `OpenStorageFolders` then builds the folder names that later reads and writes take as
 * arguments. With `LocalStorageEnabled` off, reads give an empty text and writes return false.
 */
#include "save/storage.h"

#include <new>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/pause_control.h"
#include "save/settings.h"
#include "save/slot.h"
#include "save/stored_text.h"

namespace eng {
namespace {

constexpr const char* kTestBaseFolder = "Tolmecgames";

// Log files are always plain; so is every file of the test build.
bool Encoded(const Engine& e, std::string_view name) {
  // `WriteFile` and `ReadFile` both ask this, so a file must be read under the same switches it
  // was written with; plain text read as encoded would count as damaged.
  return e.EncodeFiles && !e.TheMain.TestVersion && name != "log.txt" && name != "log_2.txt";
}

}  // namespace

void InitStorage(Engine& e) {
  if (e.TheMain.TestVersion) {
    RequestStoragePermission(e);
    return;
  }
  e.LocalStorageEnabled = true;
  OpenStorageFolders(e);
}

void OpenStorageFolders(Engine& e) {
  e.PathSeparator = "/";
  e.BaseFolder = e.TheMain.TestVersion ? kTestBaseFolder : "";
  e.GameFolder = StoredPath(e.BaseFolder, e.TheMain.RootVar("GameFolderName").AsText());
  e.PlayerFolder = StoredPath(e.GameFolder, Engine::PlayerName);
  // The saved-game check reads from `PlayerFolder`, so it has to follow the paths above.
  DetectSavedGames(e);
  LoadSettings(e);
}

std::string StoredPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (name.empty()) return std::string(folder);
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

bool WriteFile(Engine& e, std::string_view folder, std::string_view name, std::string_view text) {
  if (!e.LocalStorageEnabled) return false;
  const std::string path = StoredPath(folder, name);
  if (!Encoded(e, name)) return e.Player.GetStorage().Write(path, text);
  std::string stored;
  try {
    stored = EncodeStoredText(text);
  } catch (const std::bad_alloc&) {
    // Left empty: reported below as a text that cannot be stored.
  }
  // The empty text has a stored form too, so an empty result here means failure, not an empty
  // file.
  if (stored.empty()) {
    Log(e, "CRITICAL ERROR: stored file " + path + " is too big to be read back; not written");
    return false;
  }
  return e.Player.GetStorage().Write(path, stored);
}

std::string ReadFile(Engine& e, std::string_view folder, std::string_view name,
                     std::string* damage) {
  // Cleared first, so a missing file or switched-off storage leaves "" in it and not an older
  // reason.
  if (damage) damage->clear();
  if (!e.LocalStorageEnabled) return {};
  const std::string path = StoredPath(folder, name);
  std::optional<std::string> bytes = e.Player.GetStorage().Read(path);
  if (!bytes) return {};
  if (!Encoded(e, name)) return std::move(*bytes);
  StoredText stored;
  try {
    stored = DecodeStoredText(*bytes);
  } catch (const std::bad_alloc&) {
    stored = {{}, "not enough memory to read it"};
  }
  if (!stored.Damage.empty()) {
    Log(e, "WARNING: stored file " + path + " is damaged (" + stored.Damage + "); read as empty");
    if (damage) *damage = stored.Damage;
    return {};
  }
  return std::move(stored.Text);
}

void SaveLog(Engine& e) {
  if (!e.TheMain.SaveLog) return;
  if (e.FirstLogSave) {
    // "log.txt" is replaced whole further down, so the previous run's text is copied out on the
    // first call, and the flag keeps later calls from copying this run's log over it.
    e.FirstLogSave = false;
    WriteFile(e, e.GameFolder, "log_2.txt", ReadFile(e, e.GameFolder, "log.txt"));
  }
  if (e.PlayerFolder.empty()) return;
  const Logger& logger = e.TheLogger;
  WriteFile(e, e.GameFolder, "log.txt", logger.LoadingLog + Logger::CRLF + logger.GameLog);
}

}  // namespace eng
