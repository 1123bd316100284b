// App-private storage: files under one folder, safe names only, atomic writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "runtime/services.h"

namespace rt {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards; the storage folder inside it does not
// exist yet, so every test also shows that it is created on demand.
struct TempFolder {
  fs::path Base;
  TempFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    Base = fs::temp_directory_path() /
           ("storage_test_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(Base);
    fs::create_directories(Base);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(Base, ec);
  }
  std::string Folder() const { return (Base / "app").string(); }
  // Every entry under the storage folder, relative, folders with a trailing "/".
  std::set<std::string> Listing() const {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(Base / "app"))
      out.insert(e.path().lexically_relative(Base / "app").string() +
                 (e.is_directory() ? "/" : ""));
    return out;
  }
};

TEST(FileStorage, RoundTripWithSubFolders) {
  TempFolder tmp;
  FileStorage s(tmp.Folder());
  const std::string binary("line\r\n\0\xff end", 13);
  EXPECT_FALSE(s.Exists("Player1/slot1.txt"));
  EXPECT_EQ(s.Read("Player1/slot1.txt"), std::nullopt);
  ASSERT_TRUE(s.Write("Player1/slot1.txt", binary));
  ASSERT_TRUE(s.Write("settings.txt", "volume=1"));
  ASSERT_TRUE(s.Write("a/b/c/empty.bin", ""));
  EXPECT_EQ(s.Read("Player1/slot1.txt"), binary);
  EXPECT_EQ(s.Read("settings.txt"), "volume=1");
  EXPECT_EQ(s.Read("a/b/c/empty.bin"), "");
  EXPECT_TRUE(s.Exists("Player1/slot1.txt"));
  EXPECT_FALSE(s.Exists("Player1"));  // a folder is not a stored file

  ASSERT_TRUE(s.Write("Player1/slot1.txt", "short"));  // replaces, never appends
  EXPECT_EQ(s.Read("Player1/slot1.txt"), "short");

  EXPECT_FALSE(s.Remove("Player1"));
  EXPECT_TRUE(s.Remove("Player1/slot1.txt"));
  EXPECT_FALSE(s.Remove("Player1/slot1.txt"));
  EXPECT_FALSE(s.Exists("Player1/slot1.txt"));
  EXPECT_EQ(s.Read("Player1/slot1.txt"), std::nullopt);
  // Only the stored files and their folders remain: no temporary lingers.
  EXPECT_EQ(tmp.Listing(), (std::set<std::string>{"Player1/", "settings.txt", "a/", "a/b/",
                                                  "a/b/c/", "a/b/c/empty.bin"}));
}

TEST(StorageNames, SafeNamesTable) {
  const std::pair<std::string, bool> cases[] = {
      {"slot1.txt", true},  {"Player1/slot1.txt", true},
      {"a/b/c", true},      {"...", true},
      {".hidden", true},    {"", false},
      {"../x", false},      {"/etc/passwd", false},
      {"a/../../b", false}, {"a//b", false},
      {"a/", false},        {"./a", false},
      {"a/.", false},       {"..", false},
      {"a\\..\\b", false},  {std::string("a\0b", 3), false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeStorageName(name), safe) << name;
}

TEST(StorageNames, UnsafeNamesAreRefusedByEveryOperation) {
  TempFolder tmp;
  FileStorage file(tmp.Folder());
  MemoryStorage memory;
  ASSERT_TRUE(file.Write("inside.txt", "x"));
  for (Storage* s : std::initializer_list<Storage*>{&file, &memory}) {
    for (const char* name : {"../x", "/etc/passwd", "a/../../b", "", "a//b", "../app/inside.txt"}) {
      EXPECT_FALSE(s->Write(name, "bad")) << name;
      EXPECT_EQ(s->Read(name), std::nullopt) << name;
      EXPECT_FALSE(s->Exists(name)) << name;
      EXPECT_FALSE(s->Remove(name)) << name;
    }
  }
  EXPECT_FALSE(fs::exists(tmp.Base / "x"));
  EXPECT_EQ(file.Read("inside.txt"), "x");  // not removed through "../app/inside.txt"
}

TEST(FileStorage, AWriteUnderAFileFailsAndLeavesEverythingAsItWas) {
  TempFolder tmp;
  FileStorage s(tmp.Folder());
  ASSERT_TRUE(s.Write("a", "old"));
  EXPECT_FALSE(s.Write("a/b", "new"));
  EXPECT_EQ(s.Read("a/b"), std::nullopt);
  EXPECT_FALSE(s.Exists("a/b"));
  EXPECT_EQ(s.Read("a"), "old");
  EXPECT_EQ(tmp.Listing(), std::set<std::string>{"a"});
}

TEST(FileStorage, AWriteOverAFolderFailsAndLeavesNoTemporary) {
  TempFolder tmp;
  FileStorage s(tmp.Folder());
  ASSERT_TRUE(s.Write("dir/x", "1"));
  EXPECT_FALSE(s.Write("dir", "2"));
  EXPECT_EQ(s.Read("dir/x"), "1");
  EXPECT_EQ(tmp.Listing(), (std::set<std::string>{"dir/", "dir/x"}));
}

// A write that fails part-way (the file-size limit holds for root too) keeps the old file.
TEST(FileStorage, AnInterruptedWriteKeepsTheOldFile) {
  TempFolder tmp;
  FileStorage s(tmp.Folder());
  ASSERT_TRUE(s.Write("Player1/slot1.txt", "old save"));

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 64;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool wrote = s.Write("Player1/slot1.txt", std::string(4096, 'n'));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(wrote);
  EXPECT_EQ(s.Read("Player1/slot1.txt"), "old save");
  EXPECT_EQ(tmp.Listing(), (std::set<std::string>{"Player1/", "Player1/slot1.txt"}));
}

// A crash between a write's temporary and its rename leaves "NAME.tmp-XXXXXX" behind;
// opening the storage removes those in its own folders, and nothing else.
TEST(FileStorage, OpeningRemovesTheTemporariesOfInterruptedWrites) {
  TempFolder tmp;
  const fs::path app = tmp.Base / "app";
  auto put = [](const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  };
  for (const char* stale :
       {"slot.txt.tmp-AbC123", "Player1/slot1.txt.tmp-x9Y8z7", "Player1/deep/er/a.tmp-000000"})
    put(app / stale);
  const std::set<std::string> kept = {"slot.txt",          "Player1/",
                                      "Player1/slot1.txt", "Player1/deep/",
                                      "Player1/deep/er/",  "notes.tmp-abcde",
                                      "long.tmp-abcdefg",  ".tmp-abcdef",
                                      "under.tmp-ab_def",  "dots.tmp-ab.def",
                                      "x.tmp-abcdef.txt",  "folder.tmp-abcdef/",
                                      "link.tmp-abcdef",   "Player1/slot1.txt.tmp-AbC12"};
  for (const std::string& k : kept)
    if (k.ends_with('/'))
      fs::create_directories(app / k);
    else if (k != "link.tmp-abcdef")
      put(app / k);
  // A link to a file outside, named like a temporary: neither it nor its target goes.
  put(tmp.Base / "outside.tmp-abcdef");
  fs::create_symlink(tmp.Base / "outside.tmp-abcdef", app / "link.tmp-abcdef");

  FileStorage s(tmp.Folder());
  EXPECT_EQ(tmp.Listing(), kept);
  EXPECT_TRUE(fs::exists(tmp.Base / "outside.tmp-abcdef"));
  EXPECT_EQ(s.Read("slot.txt"), "x");
}

TEST(MemoryStorage, FailingWritesKeepTheOldContent) {
  MemoryStorage s;
  ASSERT_TRUE(s.Write("Player1/slot1.txt", "old"));
  s.SetFailWrites(true);
  EXPECT_FALSE(s.Write("Player1/slot1.txt", "new"));
  EXPECT_FALSE(s.Write("other.txt", "new"));
  EXPECT_EQ(s.Read("Player1/slot1.txt"), "old");
  EXPECT_FALSE(s.Exists("other.txt"));
  s.SetFailWrites(false);
  EXPECT_TRUE(s.Write("Player1/slot1.txt", "new"));
  EXPECT_EQ(s.Read("Player1/slot1.txt"), "new");
  EXPECT_TRUE(s.Remove("Player1/slot1.txt"));
  EXPECT_FALSE(s.Remove("Player1/slot1.txt"));
}

}  // namespace
}  // namespace rt
