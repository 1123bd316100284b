// Platform services beside the display tree: time, app-private storage and the app itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double NowMs() = 0;          // monotonic milliseconds
  virtual std::string DateText() = 0;  // local date and time, "YYYY-MM-DD HH:MM:SS"
};

// Wall clock of the window build.
class SystemClock : public Clock {
 public:
  SystemClock();
  double NowMs() override;
  std::string DateText() override;

 private:
  double origin_;
};

// Virtual clock of the headless build and of tests: time moves only when told.
class ManualClock : public Clock {
 public:
  double NowMs() override { return now_; }
  std::string DateText() override { return date_; }
  void Advance(double ms) { now_ += ms; }
  void Set(double ms) { now_ = ms; }
  void SetDate(std::string d) { date_ = std::move(d); }

 private:
  double now_ = 0;
  std::string date_ = "2026-01-01 00:00:00";
};

// App-private storage: whole files as bytes under one folder. Names are relative paths
// with "/" between folders; names that could leave the folder are refused.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::optional<std::string> Read(std::string_view name) = 0;
  // Writes to a temporary file and renames it over the old one, so a failed write keeps
  // the old file; returns false on failure.
  virtual bool Write(std::string_view name, std::string_view bytes) = 0;
  // True when a file was there and is gone.
  virtual bool Remove(std::string_view name) = 0;
  virtual bool Exists(std::string_view name) = 0;
};

// Outside text as it can stand in a log line: control bytes and bytes that are not UTF-8
// written as escapes ("\x1b"), so a bad name or reply cannot forge or garble lines, and
// texts longer than maxBytes cut with "..." (never inside a character).
std::string PrintableText(std::string_view s, size_t maxBytes = SIZE_MAX);

// True for a relative name made of plain segments (no "..", ".", empty or absolute parts,
// no backslash or NUL byte).
bool IsSafeStorageName(std::string_view name);

class FileStorage : public Storage {
 public:
  // Opening the storage removes the temporaries that interrupted writes left in its folder
  // and the folders under it (files named "NAME.tmp-XXXXXX", nothing else).
  explicit FileStorage(std::string folder);
  const std::string& Folder() const { return folder_; }
  std::optional<std::string> Read(std::string_view name) override;
  bool Write(std::string_view name, std::string_view bytes) override;
  bool Remove(std::string_view name) override;
  bool Exists(std::string_view name) override;
  // Tests: every write fails, as on a full disk.
  void SetFailWrites(bool f) { failWrites_ = f; }

 private:
  void RemoveStaleTemporaries();
  std::string folder_;
  bool failWrites_ = false;
};

// Storage held in memory; the default of a player that was given none.
class MemoryStorage : public Storage {
 public:
  std::optional<std::string> Read(std::string_view name) override;
  bool Write(std::string_view name, std::string_view bytes) override;
  bool Remove(std::string_view name) override;
  bool Exists(std::string_view name) override;
  void SetFailWrites(bool f) { failWrites_ = f; }

 private:
  std::map<std::string, std::string, std::less<>> files_;
  bool failWrites_ = false;
};

// The application: its version, the device language, the browser, exit and keep-awake.
class System {
 public:
  virtual ~System() = default;
  virtual std::string Version() { return version_; }
  // Two-letter device language code ("es", "en", ...).
  virtual std::string DeviceLanguage() { return language_; }
  // Accepts only absolute http and https URLs; returns whether the browser was asked.
  virtual bool OpenUrl(std::string_view url);
  virtual void Exit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
  }
  virtual void KeepAwake(bool on) { keepAwake_ = on; }
  // The system pointer, hidden while a dragged object stands in for it.
  virtual void ShowPointer(bool shown) { pointerShown_ = shown; }
  bool PointerShown() const { return pointerShown_; }

  bool ExitRequested() const { return exitRequested_; }
  int ExitCode() const { return exitCode_; }
  bool KeptAwake() const { return keepAwake_; }
  const std::vector<std::string>& OpenedUrls() const { return opened_; }

  void SetVersion(std::string v) { version_ = std::move(v); }
  void SetDeviceLanguage(std::string code) { language_ = std::move(code); }

 protected:
  virtual bool LaunchBrowser(const std::string& url) {
    (void)url;
    return true;
  }

 private:
  std::string version_ = "1.0.0";
  std::string language_ = "es";
  bool exitRequested_ = false, keepAwake_ = false, pointerShown_ = true;
  int exitCode_ = 0;
  std::vector<std::string> opened_;
};

// An absolute http(s) URL with every byte outside the URL character set percent-encoded;
// nullopt for anything else.
std::optional<std::string> SanitizeUrl(std::string_view url);
// The two-letter language code of a locale text such as "pt_BR.UTF-8" ("" when none).
std::string LanguageFromLocale(std::string_view locale);

}  // namespace rt
