// A tiny game whose storage is opened as the start-up opens it, over a storage of the
// test's choosing: memory storage (with its write failure switch), a storage that records
// the order of its writes, or files in a temporary folder.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "runtime/player.h"
#include "save/storage.h"
#include "tests/engine/engine_fixture.h"
#include "tools/export/standin_game.h"

namespace eng::test {

inline constexpr const char* kGameFolder = "zandro_vexa_game";

// Memory storage that also lists the names it was asked to write, in order, and whether
// each write went through; writes of the file named `Failing` fail.
class RecordingStorage : public rt::MemoryStorage {
 public:
  bool Write(std::string_view name, std::string_view bytes) override {
    bool ok = (Failing.empty() || !name.ends_with(Failing)) && MemoryStorage::Write(name, bytes);
    Writes.push_back(std::string(name) + (ok ? "" : " (failed)"));
    return ok;
  }
  std::vector<std::string> Writes;
  std::string Failing;
};

// A fresh temporary folder, removed afterwards, with a listing of what it holds.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "adventure-save-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::set<std::string> Listing() const {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
      out.insert(std::filesystem::relative(entry.path(), path_).string() +
                 (entry.is_directory() ? "/" : ""));
    return out;
  }

 private:
  std::string path_;
};

class SaveWorld {
 public:
  explicit SaveWorld(rt::Storage* storage = nullptr, bool testBuild = false)
      : player(Services(storage)), w(player), e(w.engine) {
    w.main.TestVersion = testBuild;
    tools::SetStorageOptions(w.main);
  }
  static rt::PlayerServices Services(rt::Storage* storage) {
    rt::PlayerServices s;
    s.TheStorage = storage;
    return s;
  }

  void Open() { InitStorage(e); }
  rt::Storage& Storage() { return player.GetStorage(); }
  // The stored bytes of a file of the game folder ("Player1/slot1.txt" for the slot).
  std::optional<std::string> Bytes(const std::string& name) {
    return Storage().Read(std::string(kGameFolder) + "/" + name);
  }

  rt::Player player;
  World w;
  Engine& e;
};

}  // namespace eng::test
