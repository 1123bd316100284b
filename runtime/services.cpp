/*
 * Supplies clocks, named file storage on disk or in memory, URL opening and the language code of a
 * locale. Both storages put a name through CheckName before looking it up, and a refused name
 * gives false or nullopt plus a warning on stderr. FileStorage clears leftover temporaries when
 * constructed, then replaces files by writing a temporary and renaming it. OpenUrl launches what
 * SanitizeUrl rebuilt, not the text it was given. Names and URLs quoted in warnings pass through
 * PrintableText first.
 */
#include "runtime/services.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rt {

namespace {

// The length of the well-formed UTF-8 sequence that s starts with, 0 when it starts with
// none (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t Utf8SequenceLength(std::string_view s) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads the first byte unchecked, so s must not be empty; PrintableText calls this only while i
  // is inside its text.
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // After E0 a second byte below A0 would spell a value that fits in two bytes; after ED one
    // above 9F would spell a surrogate.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would pass
    // U+10FFFF.
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test has to come first: it keeps at(1) and the loop below from reading past a cut
  // sequence.
  if (s.size() < n || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < n; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return n;
}

}  // namespace

// Escapes control and malformed bytes as \xNN, so a quoted name cannot break a warning's line.
// maxBytes limits the input consumed, not the output: one escaped byte becomes four characters,
// and "..." may follow.
std::string PrintableText(std::string_view s, size_t maxBytes) {
  std::string out;
  size_t i = 0;
  while (i < s.size() && i < maxBytes) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x20 || c == 0x7f ? 0 : Utf8SequenceLength(s.substr(i));
    if (n == 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
      // Skipping a single byte lets the scan pick up again at the next good character: the bytes
      // E2 28 A1 come out as \xe2, then "(", then \xa1.
      ++i;
    } else if (i + n > maxBytes) {
      // With maxBytes 4, "abc" followed by a two-byte character stops at i = 3, since 3 + 2 > 4,
      // and yields "abc...".
      break;  // a character is never cut in two
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  if (i < s.size()) out += "...";
  return out;
}
namespace fs = std::filesystem;

namespace {

// Counts from an arbitrary start and ignores changes to the system time, so only differences
// between two readings mean anything.
double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void StorageWarning(std::string_view what, std::string_view name, std::string_view why = {}) {
  std::string line = "WARNING storage: " + std::string(what) + " \"" + PrintableText(name) + "\"";
  if (!why.empty()) line += ": " + std::string(why);
  std::fprintf(stderr, "%s\n", line.c_str());
}

bool CheckName(std::string_view name, std::string_view op) {
  if (IsSafeStorageName(name)) return true;
  StorageWarning(std::string(op) + " refused for unsafe name", name);
  return false;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped. A signal is
// retried, a zero result counts as failure so the loop cannot spin, and empty input succeeds at
// once.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a finished rename survive a power cut; the write already succeeded without it.
void SyncFolder(const fs::path& folder) {
  // The fsync in Write covers the file's contents; the new name lives in the folder, which needs
  // its own sync.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool IsReserved(unsigned char c) {
  // strchr also finds the terminating NUL, so without the zero test a NUL byte would count as
  // reserved and enter the URL unescaped.
  return c != 0 && std::strchr(":/?#[]@!$&'()*+,;=", c);
}

constexpr char kHex[] = "0123456789ABCDEF";

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != prefix[i]) return false;
  return true;
}

// The host of an authority "user@host:port" or "user@[v6]:port".
std::string_view HostOf(std::string_view authority) {
  // The last @ ends the user part: "a@b@host:80" gives "host".
  if (size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  // A bracketed address holds colons itself, so it is cut at the bracket: "[::1]:80" gives "::1".
  // Without a closing bracket the host is empty, which SanitizeUrl refuses.
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    return close == std::string_view::npos ? std::string_view{} : authority.substr(1, close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

}  // namespace

// ---------------------------------------------------------------- clocks

SystemClock::SystemClock() : origin_(SteadyMs()) {}

double SystemClock::NowMs() {
  return SteadyMs() - origin_;
}

std::string SystemClock::DateText() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "1970-01-01 00:00:00";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// ---------------------------------------------------------------- storage

bool IsSafeStorageName(std::string_view name) {
  if (name.empty()) return false;
  // A backslash is a folder separator elsewhere and a NUL ends the name early in the OS.
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  // Checks the name part by part between slashes. A leading, doubled or trailing slash makes an
  // empty part and is refused. The leading one matters most: joining an absolute path to folder_
  // would discard folder_.
  size_t start = 0;
  while (true) {
    size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

namespace {

// "NAME.tmp-XXXXXX", as Write names its temporaries: mkstemp puts six letters or digits
// in place of the X's.
bool IsWriteTemporary(std::string_view file) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr size_t kRandom = 6;
  // At least one character must stand before the mark: "x.tmp-Ab12Cd" has 12 characters and
  // passes, while the bare 11-character suffix does not.
  if (file.size() <= kMark.size() + kRandom) return false;
  if (file.substr(file.size() - kRandom - kMark.size(), kMark.size()) != kMark) return false;
  for (char c : file.substr(file.size() - kRandom))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

FileStorage::FileStorage(std::string folder) : folder_(std::move(folder)) {
  RemoveStaleTemporaries();
}

// A write cut short by a crash leaves its temporary beside the file it was for; the file
// itself is intact, so the temporary is only clutter. Links are neither followed nor
// removed, so nothing outside the folder is touched.
void FileStorage::RemoveStaleTemporaries() {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder_, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, which ends the loop: one file that cannot be removed does not stop the
    // walk. A missing folder sets ec at once and the loop never runs.
    std::error_code fileEc;
    if (it->symlink_status(fileEc).type() != fs::file_type::regular ||
        !IsWriteTemporary(it->path().filename().native()))
      continue;
    const std::string name = it->path().lexically_relative(folder_).generic_string();
    if (fs::remove(it->path(), fileEc))
      StorageWarning("removed the temporary of an interrupted write", name);
    else
      StorageWarning("could not remove the temporary of an interrupted write", name,
                     fileEc.message());
  }
}

std::optional<std::string> FileStorage::Read(std::string_view name) {
  if (!CheckName(name, "read")) return std::nullopt;
  fs::path path = fs::path(folder_) / std::string(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;  // not saved yet: no warning
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // An empty file sets the fail bit on bytes, not on in. The check below looks at in alone, so an
  // empty file reads as an empty string instead of an error.
  bytes << in.rdbuf();
  if (!in || in.bad()) {
    StorageWarning("could not read", name, std::strerror(errno));
    return std::nullopt;
  }
  return std::move(bytes).str();
}

// Replaces the whole file or leaves the old one in place: the temporary is written, synced and
// closed before the rename, and a failure at any of these steps removes it.
bool FileStorage::Write(std::string_view name, std::string_view bytes) {
  if (!CheckName(name, "write")) return false;
  if (failWrites_) {
    StorageWarning("could not write", name, "writes fail (test switch)");
    return false;
  }
  fs::path target = fs::path(folder_) / std::string(name);
  fs::path folder = target.parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    StorageWarning("could not create the folder of", name, ec.message());
    return false;
  }
  // A unique temporary beside the target, so the rename is atomic and no other stored
  // file can be clobbered by the temporary's name.
  std::string temp = target.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    StorageWarning("could not write", name, std::strerror(errno));
    return false;
  }
  // The contents must be on disk before the rename, or a power cut could leave the target's name
  // on incomplete data.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved here because close and unlink may overwrite errno; the warning then reports the first
  // failure.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    StorageWarning("could not write", name, std::strerror(err));
    return false;
  }
  SyncFolder(folder);
  return true;
}

// True only when a file was removed; a name with nothing stored gives false without a warning.
bool FileStorage::Remove(std::string_view name) {
  if (!CheckName(name, "remove")) return false;
  fs::path path = fs::path(folder_) / std::string(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  if (!fs::remove(path, ec)) {
    StorageWarning("could not remove", name, ec.message());
    return false;
  }
  return true;
}

bool FileStorage::Exists(std::string_view name) {
  if (!CheckName(name, "look-up")) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(folder_) / std::string(name), ec);
}

std::optional<std::string> MemoryStorage::Read(std::string_view name) {
  if (!CheckName(name, "read")) return std::nullopt;
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

// Keeps the name rule and failure switch of FileStorage, so a name refused on disk is refused here
// too.
bool MemoryStorage::Write(std::string_view name, std::string_view bytes) {
  if (!CheckName(name, "write")) return false;
  if (failWrites_) {
    StorageWarning("could not write", name, "writes fail (test switch)");
    return false;
  }
  files_.insert_or_assign(std::string(name), std::string(bytes));
  return true;
}

bool MemoryStorage::Remove(std::string_view name) {
  if (!CheckName(name, "remove")) return false;
  auto it = files_.find(name);
  if (it == files_.end()) return false;
  files_.erase(it);
  return true;
}

bool MemoryStorage::Exists(std::string_view name) {
  if (!CheckName(name, "look-up")) return false;
  return files_.find(name) != files_.end();
}

// ---------------------------------------------------------------- the application

bool System::OpenUrl(std::string_view url) {
  std::optional<std::string> safe = SanitizeUrl(url);
  if (!safe) {
    std::fprintf(stderr, "WARNING refused to open the URL \"%s\"\n", PrintableText(url).c_str());
    return false;
  }
  // Recorded before the launch, so opened_ also holds URLs whose browser failed to start.
  opened_.push_back(*safe);
  return LaunchBrowser(*safe);
}

std::optional<std::string> SanitizeUrl(std::string_view url) {
  std::string out;
  if (StartsWithNoCase(url, "https://")) {
    out = "https://";
  } else if (StartsWithNoCase(url, "http://")) {
    out = "http://";
  } else {
    return std::nullopt;
  }
  // The lower-case scheme in out is as long as the one matched in url, so its size is the offset
  // of the rest.
  std::string_view rest = url.substr(out.size());
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view host = HostOf(authority);
  if (host.empty()) return std::nullopt;
  // Control characters in the host refuse the URL; elsewhere they are escaped below, a line feed
  // in the path becoming %0A.
  for (unsigned char c : host)
    if (c < 0x20 || c == 0x7f) return std::nullopt;

  for (size_t i = 0; i < rest.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(rest[i]);
    if (IsUnreserved(c) || IsReserved(c)) {
      // Reserved characters stay as they are, since escaping a "/" or "?" would change how the URL
      // divides.
      out += static_cast<char>(c);
    } else if (c == '%' && i + 2 < rest.size() && IsHex(rest[i + 1]) && IsHex(rest[i + 2])) {
      // A complete escape is copied whole so it is not escaped twice: "%20" stays, while the lone
      // sign in "50%" becomes "%25".
      out.append(rest.substr(i, 3));
      i += 2;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

// Takes the leading ASCII letters in lower case: "en_US.UTF-8" gives "en". An empty result means
// that no language was recognised.
std::string LanguageFromLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) break;
    code += Lower(c);
  }
  // "C" and "POSIX" name no language; a few languages only have three-letter codes.
  if (code.size() < 2 || code.size() > 3) return "";
  return code;
}

}  // namespace rt
