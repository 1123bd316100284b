// The storage folders and the stored-file layer: every file the game keeps between runs
// is written and read here, whole, in its stored form (save/stored_text.h), or plain for
// the log files and in the test build.
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct Engine;

// The storage start-up of the engine bootstrap: storage on, folders opened.
void InitStorage(Engine& e);
// Sets the folders from the root's `GameFolderName`, then the saved-game check and the
// settings. The storage makes a file's folders when it is written.
void OpenStorageFolders(Engine& e);

// "folder/name", or just the name in the storage's own top folder.
std::string StoredPath(std::string_view folder, std::string_view name);

// Replaces the file by the text's stored form; whether it was written. Nothing is written
// while storage is off.
bool WriteFile(Engine& e, std::string_view folder, std::string_view name, std::string_view text);
// The file's text; "" when storage is off, the file is missing or it is damaged (logged;
// the file stays until the next good write). With `damage`, why a file that is there could
// not be read ("" when it could).
std::string ReadFile(Engine& e, std::string_view folder, std::string_view name,
                     std::string* damage = nullptr);

// Writes the log buffers to "log.txt" (the previous run's log kept in "log_2.txt") while
// the app shell's log-saving switch is on.
void SaveLog(Engine& e);

}  // namespace eng
