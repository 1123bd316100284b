/*
 * Performs one GET over a fresh non-blocking socket: the URL is checked and split, a connection
 * opened, the request sent, and the reply parsed from a buffered reader. One absolute deadline,
 * fixed at the start, is passed through connecting, sending and receiving, so the steps share a
 * single time budget. Helpers return false and leave a readable message for the result's Error.
 * The reader must be used in stream order, status line, headers, then body, because each call
 * consumes what it returns.
 */
#include "runtime/http.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

namespace rt {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A reply bigger than this is refused: the tools expect a short status text, and a runaway
// server must not exhaust memory before the time-out.
constexpr size_t kMaxResponseBytes = size_t{16} << 20;

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

// Folds ASCII letters only, independent of the locale, which suits schemes, header names and hex
// digits.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAlnum(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Printable ASCII without blanks: what may stand in a request target as it is.
bool IsTargetByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f;
}

// The URL's parts, kept separately for the resolver and for the request text. After the scheme,
// "tool:8080/dev/" gives Host "tool", Port "8080", HostHeader "tool:8080" and Prefix "/dev".
struct Target {
  std::string Host;  // for the lookup: no brackets
  std::string Port = "80";
  std::string HostHeader;  // as written in the URL
  std::string Prefix;      // "" or "/a/b", no trailing "/"
};

bool ParseBaseUrl(std::string_view url, Target& t, std::string& error) {
  constexpr std::string_view kScheme = "http://";
  if (url.size() < kScheme.size() || !EqualsNoCase(url.substr(0, kScheme.size()), kScheme)) {
    error = "only http:// base URLs are supported";
    return false;
  }
  std::string_view rest = url.substr(kScheme.size());
  // The request path is appended to the prefix, so a "?" or "#" here would turn that path into
  // part of a query or fragment.
  if (rest.find_first_of("?#") != std::string_view::npos) {
    error = "the base URL may not hold a query or fragment";
    return false;
  }
  // Without a slash, find gives npos: substr then takes all the rest as authority, and the prefix
  // is empty.
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view prefix = slash == std::string_view::npos ? "" : rest.substr(slash);
  if (authority.find('@') != std::string_view::npos) {
    error = "the base URL may not hold user info";
    return false;
  }
  std::string_view host;
  std::optional<std::string_view> port;
  // Brackets are needed because an IPv6 host contains colons itself; splitting at the first colon
  // would cut the address.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = "unclosed \"[\" in the base URL's host";
      return false;
    }
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') {
      error = "unexpected text after the base URL's IPv6 host";
      return false;
    }
    if (!after.empty()) port = after.substr(1);
    // Checks characters only; whether they form a valid address is left to getaddrinfo. A zone
    // suffix with "%" is refused.
    for (char c : host) {
      if (!(IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f') || c == ':' || c == '.')) {
        error = "the base URL's IPv6 host is not an address";
        return false;
      }
    }
  } else {
    const size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    for (char c : host) {
      if (!(IsAlnum(c) || c == '-' || c == '.' || c == '_')) {
        error = "the base URL's host holds a character that no host name has";
        return false;
      }
    }
  }
  if (host.empty()) {
    error = "the base URL has no host";
    return false;
  }
  // A missing colon leaves the default "80", while "host:" gives a present but empty port and is
  // refused.
  if (port) {
    long value = 0;
    bool digits = !port->empty() && port->size() <= 5;
    for (char c : *port) {
      if (!IsDigit(c)) digits = false;
      value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > 65535) {
      error = "the base URL's port is not a number from 1 to 65535";
      return false;
    }
    t.Port = std::string(*port);
  }
  for (char c : prefix) {
    if (!IsTargetByte(c)) {
      error = "the base URL's path holds a blank or control byte";
      return false;
    }
  }
  while (!prefix.empty() && prefix.back() == '/') prefix.remove_suffix(1);
  // Trailing slashes are gone by now, so a prefix of "/" has become "" and the request line can
  // add its own single "/".
  t.Host = std::string(host);
  t.HostHeader = std::string(authority);
  t.Prefix = std::string(prefix);
  return true;
}

// Owns one descriptor, -1 meaning none, and closes it on destruction. Copying is disabled because
// two owners would close the same number twice.
class Socket {
 public:
  Socket() = default;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { Close(); }
  // Closes the previous descriptor first, so trying one address after another leaks none.
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The time left before the deadline, in whole milliseconds rounded up, 0 once it is past.
int RemainingMs(SteadyClock::time_point deadline) {
  auto left = deadline - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

enum class Wait { Ready, TimedOut, Failed };

// Waits until the descriptor has an event or the deadline passes. Ready also covers error and
// hang-up events, so the caller must still make its recv, send or SO_ERROR call to learn the
// outcome. err is set only for Failed.
Wait WaitFor(int fd, short events, SteadyClock::time_point deadline, int& err) {
  while (true) {
    const int left = RemainingMs(deadline);
    if (left == 0) return Wait::TimedOut;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, left);
    if (n > 0) return Wait::Ready;
    if (n == 0) continue;  // the deadline check above decides
    // A signal cut the wait short; the loop recomputes the time left, so repeated signals cannot
    // extend the deadline.
    if (errno == EINTR) continue;
    err = errno;
    return Wait::Failed;
  }
}

// The reply side of the exchange: bytes arrive into a buffer that the parser consumes.
class Reader {
 public:
  // Borrows the descriptor without closing it, so the socket must outlive the reader. The two
  // strings serve the error messages: the server's name and the time-out suffix.
  Reader(int fd, SteadyClock::time_point deadline, std::string where, std::string after)
      : fd_(fd), deadline_(deadline), where_(std::move(where)), after_(std::move(after)) {}

  const std::string& Error() const { return error_; }
  // Tells a server that closed without sending a byte from one that sent something unusable.
  bool Received() const { return total_ > 0; }

  // One line without its CR LF (a bare LF is taken too). False at an error or at the end
  // of the stream; `eof` tells the two apart.
  bool ReadLine(std::string& line, bool& eof) {
    eof = false;
    while (true) {
      // The search restarts from pos_ after each Fill, because Fill may shift the buffer. For
      // "OK\r\n" at pos_ 0, nl is 3, end drops to 2 and the line is "OK"; pos_ moves to 4.
      const size_t nl = buffer_.find('\n', pos_);
      if (nl != std::string::npos) {
        size_t end = nl;
        if (end > pos_ && buffer_[end - 1] == '\r') --end;
        line.assign(buffer_, pos_, end - pos_);
        pos_ = nl + 1;
        return true;
      }
      if (!Fill(eof)) return false;
    }
  }

  // Appends exactly n bytes to out, or nothing at all: bytes stay buffered until enough have
  // arrived. Appending lets the chunked reader build its body in place.
  bool ReadExact(size_t n, std::string& out, bool& eof) {
    eof = false;
    while (buffer_.size() - pos_ < n)
      if (!Fill(eof)) return false;
    out.append(buffer_, pos_, n);
    pos_ += n;
    return true;
  }

  // Serves bodies whose end is marked by the connection closing, so end of stream is success here;
  // an error returns false because eof stays unset.
  bool ReadToEnd(std::string& out) {
    bool eof = false;
    while (true) {
      out.append(buffer_, pos_, std::string::npos);
      buffer_.clear();
      pos_ = 0;
      if (!Fill(eof)) return eof;
    }
  }

 private:
  // Reads what the socket has into the buffer. False at the end of the stream (eof set)
  // or at an error (error_ set).
  bool Fill(bool& eof) {
    // Drops consumed bytes before reading more, so the buffer holds just the unread part.
    // Positions into it taken before this call are no longer valid.
    if (pos_ > 0) {
      buffer_.erase(0, pos_);
      pos_ = 0;
    }
    // Counts every byte received, headers and chunk framing included. The test comes before the
    // read, so the total can pass the limit by less than one 8192-byte chunk.
    if (total_ >= kMaxResponseBytes) {
      error_ = "the reply from " + where_ + " is larger than " + std::to_string(kMaxResponseBytes) +
               " bytes";
      return false;
    }
    int err = 0;
    switch (WaitFor(fd_, POLLIN, deadline_, err)) {
      case Wait::TimedOut:
        error_ = "timed out waiting for the reply from " + where_ + after_;
        return false;
      case Wait::Failed:
        error_ = "cannot read the reply from " + where_ + ": " + ErrnoText(err);
        return false;
      case Wait::Ready:
        break;
    }
    char chunk[8192];
    while (true) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n > 0) {
        buffer_.append(chunk, static_cast<size_t>(n));
        total_ += static_cast<size_t>(n);
        return true;
      }
      if (n == 0) {
        eof = true;
        return false;
      }
      if (errno == EINTR) continue;
      // True with no new bytes is allowed: the callers loop, check their own condition again and
      // come back to wait.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;  // spurious wake-up
      error_ = "cannot read the reply from " + where_ + ": " + ErrnoText(errno);
      return false;
    }
  }

  int fd_;
  SteadyClock::time_point deadline_;
  // where_ names the server; after_ is text such as " after 500 ms".
  std::string where_, after_;
  std::string buffer_;
  // Start of the unread bytes in buffer_; everything before it has been consumed.
  size_t pos_ = 0;
  size_t total_ = 0;
  std::string error_;
};

// Connects to the first address of the host that answers, within the deadline.
bool Connect(const Target& t, SteadyClock::time_point deadline, Socket& sock,
             const std::string& after, std::string& error) {
  const std::string& where = t.HostHeader;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // This lookup blocks and takes no deadline; time it uses still counts against the deadline
  // checked afterwards.
  if (int rc = ::getaddrinfo(t.Host.c_str(), t.Port.c_str(), &hints, &found); rc != 0) {
    error = "cannot resolve " + t.Host + ": " +
            (rc == EAI_SYSTEM ? ErrnoText(errno) : std::string(::gai_strerror(rc)));
    return false;
  }
  // Keeps the latest failure, so when every address fails the message gives the reason for the
  // last one tried.
  std::string last = "no address";
  bool connected = false;
  for (addrinfo* ai = found; ai && !connected; ai = ai->ai_next) {
    sock.Reset(
        ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
    if (sock.Fd() < 0) {
      last = ErrnoText(errno);
      continue;
    }
    int err = 0;
    if (::connect(sock.Fd(), ai->ai_addr, ai->ai_addrlen) != 0) {
      // On a non-blocking socket EINPROGRESS is the normal answer, and after EINTR the attempt
      // also goes on in the background; both are waited for below.
      if (errno != EINPROGRESS && errno != EINTR) {
        last = ErrnoText(errno);
        continue;
      }
      switch (WaitFor(sock.Fd(), POLLOUT, deadline, err)) {
        case Wait::TimedOut:
          ::freeaddrinfo(found);
          // Gives up instead of trying the next address, because the deadline is shared and no
          // time remains. The list has to be freed on this early return too.
          error = "timed out connecting to " + where + after;
          return false;
        case Wait::Failed:
          last = ErrnoText(err);
          // Continues the for loop, not the switch, moving on to the next address.
          continue;
        case Wait::Ready:
          break;
      }
      socklen_t len = sizeof err;
      // Becoming writable means the attempt has ended, not that it succeeded; SO_ERROR holds the
      // actual result, 0 for a connection.
      if (::getsockopt(sock.Fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      if (err != 0) {
        last = ErrnoText(err);
        continue;
      }
    }
    connected = true;
  }
  ::freeaddrinfo(found);
  if (!connected) {
    sock.Close();
    error = "cannot connect to " + where + ": " + last;
  }
  return connected;
}

bool SendAll(int fd, std::string_view bytes, SteadyClock::time_point deadline,
             const std::string& where, const std::string& after, std::string& error) {
  while (!bytes.empty()) {
    // May accept just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into an
    // EPIPE error where the default SIGPIPE would end the process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int err = 0;
      Wait w = WaitFor(fd, POLLOUT, deadline, err);
      if (w == Wait::Ready) continue;
      error = w == Wait::TimedOut ? "timed out sending the request to " + where + after
                                  : "cannot send the request to " + where + ": " + ErrnoText(err);
      return false;
    }
    error = "cannot send the request to " + where + ": " + ErrnoText(n < 0 ? errno : EPIPE);
    return false;
  }
  return true;
}

// "HTTP/1.x NNN reason".
bool ParseStatusLine(std::string_view line, int& status) {
  // Twelve characters is the shortest valid line, as in "HTTP/1.1 200"; the length test must come
  // first because the fixed indexes rely on it. The reason text is optional.
  if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || !IsDigit(line[7]) || line[8] != ' ')
    return false;
  if (!IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11])) return false;
  if (line.size() > 12 && line[12] != ' ') return false;
  status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  // Refuses codes such as 099. status has been written even then, so the caller resets it on
  // failure.
  return status >= 100;
}

bool ParseHex(std::string_view s, size_t& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    int d;
    if (IsDigit(c)) {
      d = c - '0';
    } else if (Lower(c) >= 'a' && Lower(c) <= 'f') {
      d = Lower(c) - 'a' + 10;
    } else {
      return false;
    }
    // Tested before multiplying, so a long run of digits cannot overflow. "1f" gives 1, then 1 *
    // 16 + 15 = 31.
    if (value > kMaxResponseBytes) return false;
    value = value * 16 + static_cast<size_t>(d);
  }
  return true;
}

// The body in chunks; trailers are read and dropped.
bool ReadChunked(Reader& in, std::string& body, const std::string& where, std::string& error) {
  std::string line;
  bool eof = false;
  const std::string cut = "the reply from " + where + " ended inside its chunked body";
  while (true) {
    if (!in.ReadLine(line, eof)) {
      error = eof ? cut : in.Error();
      return false;
    }
    // Anything after ";" is a chunk extension and is ignored: "1A;x=y" has size text "1A", or 26
    // bytes.
    std::string_view size_text = Trim(std::string_view(line).substr(0, line.find(';')));
    size_t size = 0;
    // Limits the decoded body as a whole. The subtraction cannot wrap, because this same test has
    // kept body within the limit for every earlier chunk.
    if (!ParseHex(size_text, size) || size > kMaxResponseBytes - body.size()) {
      error = "bad chunk size in the reply from " + where;
      return false;
    }
    if (size == 0) break;
    // The second read takes the line break that follows the chunk's data; text before that break
    // means the size was wrong.
    if (!in.ReadExact(size, body, eof) || !in.ReadLine(line, eof)) {
      error = eof ? cut : in.Error();
      return false;
    }
    if (!line.empty()) {
      error = "a chunk of the reply from " + where + " does not end where its size says";
      return false;
    }
  }
  // Trailers up to the empty line; the server closing right after the last chunk is fine.
  while (in.ReadLine(line, eof))
    if (line.empty()) return true;
  if (eof) return true;
  error = in.Error();
  return false;
}

}  // namespace

HttpResult HttpGet(const std::string& baseUrl, const std::string& pathAndQuery, int timeoutMs) {
  HttpResult result;
  Target t;
  if (!ParseBaseUrl(baseUrl, t, result.Error)) return result;
  for (char c : pathAndQuery) {
    if (!IsTargetByte(c) || c == '#') {
      result.Error = "the request path holds a blank, control byte or \"#\"";
      return result;
    }
  }
  if (timeoutMs <= 0) {
    result.Error = "the time-out must be a positive number of milliseconds";
    return result;
  }
  // A steady clock is used so that changes to the system time neither shorten nor stretch the
  // wait.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  const std::string& where = t.HostHeader;
  const std::string after = " after " + std::to_string(timeoutMs) + " ms";

  // Leading slashes are dropped so that exactly one joins the parts: prefix "/dev" and path
  // "//a?x=1" give "/dev/a?x=1".
  std::string_view path = pathAndQuery;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::string request = "GET " + t.Prefix + "/" + std::string(path) +
                              " HTTP/1.1\r\nHost: " + t.HostHeader +
                              "\r\nConnection: close\r\nAccept: */*\r\n\r\n";

  Socket sock;
  if (!Connect(t, deadline, sock, after, result.Error)) return result;
  if (!SendAll(sock.Fd(), request, deadline, where, after, result.Error)) return result;

  Reader in(sock.Fd(), deadline, where, after);
  std::string line;
  bool eof = false;
  // A value of 0 or more is the stated length, -1 means none was given, and -2 means another
  // transfer coding overrides any length, so the body runs to the close.
  long long contentLength = -1;
  bool chunked = false;
  // Interim 1xx replies come before the final one and are skipped.
  do {
    // Reset for each reply, so an interim reply's headers cannot decide how the final body is
    // read.
    contentLength = -1;
    chunked = false;
    if (!in.ReadLine(line, eof)) {
      if (!eof) {
        result.Error = in.Error();
      } else if (in.Received()) {
        result.Error = "not an HTTP reply from " + where;
      } else {
        result.Error = "the connection to " + where + " closed without a reply";
      }
      return result;
    }
    if (!ParseStatusLine(line, result.Status)) {
      result.Status = 0;
      result.Error = "not an HTTP reply from " + where;
      return result;
    }
    while (true) {
      if (!in.ReadLine(line, eof)) {
        result.Error = eof ? "the reply from " + where + " ended inside its headers" : in.Error();
        return result;
      }
      if (line.empty()) break;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;  // not a header; tolerated
      const std::string_view name = std::string_view(line).substr(0, colon);
      const std::string_view value = Trim(std::string_view(line).substr(colon + 1));
      if (EqualsNoCase(name, "Transfer-Encoding")) {
        // The last coding decides; anything but chunked runs to the close.
        std::string_view last =
            value.substr(value.rfind(',') == std::string_view::npos ? 0 : value.rfind(',') + 1);
        chunked = EqualsNoCase(Trim(last), "chunked");
        // The marker also makes later Content-Length headers ignored, and overwrites one that came
        // earlier.
        if (!chunked) contentLength = -2;
      } else if (EqualsNoCase(name, "Content-Length") && contentLength != -2) {
        long long v = 0;
        bool ok = !value.empty();
        for (char c : value) {
          // Checking v before it grows prevents overflow on long digit strings; once ok is false,
          // v stops changing.
          if (!IsDigit(c) || v > static_cast<long long>(kMaxResponseBytes)) ok = false;
          if (ok) v = v * 10 + (c - '0');
        }
        // A repeated header is accepted when it states the same length; two different lengths
        // leave the body's end ambiguous and are refused.
        if (!ok || v > static_cast<long long>(kMaxResponseBytes) ||
            (contentLength >= 0 && contentLength != v)) {
          result.Error = "bad Content-Length in the reply from " + where;
          return result;
        }
        contentLength = v;
      }
    }
  } while (result.Status < 200);

  if (result.Status == 204 || result.Status == 304) {
    // No body by definition.
  } else if (chunked) {
    // On failure Body may hold the chunks decoded so far, but Ok stays false and Error is set.
    if (!ReadChunked(in, result.Body, where, result.Error)) return result;
  } else if (contentLength >= 0) {
    if (!in.ReadExact(static_cast<size_t>(contentLength), result.Body, eof)) {
      result.Error =
          eof ? "the reply from " + where + " ended before its Content-Length" : in.Error();
      return result;
    }
  } else if (!in.ReadToEnd(result.Body)) {
    result.Error = in.Error();
    return result;
  }

  // Other statuses, redirects included, are returned as errors with Status and any Body filled in;
  // no redirect is followed.
  result.Ok = result.Status >= 200 && result.Status < 300;
  if (!result.Ok) result.Error = "HTTP status " + std::to_string(result.Status) + " from " + where;
  return result;
}

}  // namespace rt
