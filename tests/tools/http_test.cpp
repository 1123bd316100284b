// The GET client against tiny servers on the loopback, run in a thread of the test itself.
#include "tools/export/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scene/terrain_tables.h"

namespace tools {
namespace {

using std::chrono::steady_clock;

// A loopback socket listening on a free port; -1 when the address family is unavailable.
int Listen(int family, int& port) {
  // The port is written only on success. On failure the caller gets -1 and its port variable keeps
  // the value it had.
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Zeroing leaves the port field at 0 in either address form, which asks bind to pick a free
  // port.
  sockaddr_storage addr{};
  socklen_t len = 0;
  if (family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    len = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *a;
  }
  // The order matters: bind assigns the port, listen lets clients connect, and getsockname then
  // overwrites addr with the address really bound, the one place the chosen port can be read from.
  // len goes in as the size of the address and comes back as the size written.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  // The port is kept in network byte order in both address forms, so it is converted before it is
  // used in a URL.
  port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                  : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  return fd;
}

// True also when the peer has hung up, since poll reports that without being asked; the recv that
// follows then returns 0 or an error. A time-out (0) and a poll error (-1) both read as false.
bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// Serves one connection: reads the request head, sends the reply in the given pieces (a
// short pause between them, so the client sees them in separate reads), then closes, or
// with `holdOpen` waits for the client to hang up first.
class TinyServer {
 public:
  // Listen fills port_ while listen_ is being initialised, and the socket already listens before
  // the thread starts. A client may therefore connect as soon as the constructor returns, even if
  // the thread has not reached accept yet.
  explicit TinyServer(std::vector<std::string> pieces, bool holdOpen = false, int family = AF_INET)
      : listen_(Listen(family, port_)) {
    // No thread is started without a socket; the test asks Listening() and fails or skips.
    if (listen_ < 0) return;
    thread_ = std::thread([this, pieces = std::move(pieces), holdOpen] {
      // The wait is bounded so that the join in the destructor ends even when a test never
      // connects.
      if (!Readable(listen_, 10000)) return;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      char buf[4096];
      // Reading stops at the blank line that ends a request head, when the client closes, or after
      // ten seconds of silence. The search covers the whole text gathered so far because the four
      // bytes may be split over two reads.
      while (request_.find("\r\n\r\n") == std::string::npos && Readable(fd, 10000)) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request_.append(buf, static_cast<size_t>(n));
      }
      // The client may hang up before the last piece, for instance on a reply it refuses as too
      // large. MSG_NOSIGNAL turns that into a failed send rather than a SIGPIPE that would end the
      // whole test process.
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
      }
      // Closing here would show the client an ended reply, not a stalled one. What still arrives
      // is dropped until the client closes or stays silent for ten seconds.
      if (holdOpen)
        while (Readable(fd, 10000) && ::recv(fd, buf, sizeof buf, 0) > 0) {
        }
      ::close(fd);
    });
  }
  // The join comes first because the thread still uses listen_. It is skipped when no thread was
  // started or Request() has already joined it.
  ~TinyServer() {
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
  }
  bool Listening() const { return listen_ >= 0; }
  int Port() const { return port_; }
  // What the client sent; waits for the connection to end.
  const std::string& Request() {
    // The thread appends to request_ without a lock, so the text may be read only after the join.
    // Call this after HttpGet has returned: before a client has connected, it would block until
    // the thread's accept wait runs out. A second call finds nothing to join and returns the same
    // text.
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  // Must stay declared before listen_. Members are initialised in declaration order, so if it came
  // later its "= 0" would wipe out the port that Listen had just stored.
  int port_ = 0;
  int listen_;
  std::string request_;
  std::thread thread_;
};

// No slash at the end, so each test decides what follows the port.
std::string Base(const TinyServer& s) {
  return "http://127.0.0.1:" + std::to_string(s.Port());
}

// Turns %XX into one byte and copies everything else, including a '%' without two hex digits after
// it. A '+' stays a plus, so a client that sent spaces as '+' would fail the comparison. For
// "%41B", the digits "41" give 65, 'A'; i moves to 2, the loop steps it to 3, and 'B' is copied.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The bound makes sure both digits exist before they are read. The casts are needed because
    // isxdigit is undefined for negative values, which a plain char holding a UTF-8 byte can have.
    if (s[i] == '%' && i + 2 < s.size() && isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The query of a request target as ordered, decoded key and value pairs.
std::vector<std::pair<std::string, std::string>> QueryOf(std::string_view target) {
  std::vector<std::pair<std::string, std::string>> out;
  const size_t q = target.find('?');
  // A target without '?' gives an empty list, while one ending in '?' gives a single pair of empty
  // strings.
  if (q == std::string_view::npos) return out;
  std::string_view rest = target.substr(q + 1);
  // The text is split at raw '&' and '=' before anything is decoded, so an encoded %26 or %3D
  // stays inside its value. For "a=1&b" the first turn yields ("a", "1") and the second, finding
  // no '&', yields ("b", "") and ends the loop.
  while (true) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const size_t eq = pair.find('=');
    // The missing '=' has its own branch because npos + 1 wraps to 0, and the whole pair would
    // come back as its own value.
    out.emplace_back(Unescape(pair.substr(0, eq)),
                     eq == std::string_view::npos ? "" : Unescape(pair.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return out;
}

TEST(HttpGet, SendsTheExportRequestAndReadsSuccess) {
  TinyServer server(
      {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\n"
       "SUCCESS"});
  ASSERT_TRUE(server.Listening());
  // Values that would break a query or a request line if any of them slipped through raw.
  const std::string file = "CUARTO_NI\xc3\x91O_item_base.txt";
  // These values hold the characters that have a meaning in a query, '&', '=', '%' and '+', along
  // with quotes and spaces, and the file name has a two-byte UTF-8 letter.
  const std::string data = eng::FormatItemBaseLine("A&B=C", "1;2;3|4;5;6") +
                           eng::FormatItemBaseLine("100% \"x\" +y", "0;0;1");
  const std::string query = eng::ExportQuery("", file, data, 1700000000123);
  const HttpResult r =
      HttpGet(Base(server) + "/dev/tools/", std::string(eng::kExportPath) + "?" + query, 5000);
  EXPECT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, eng::kExportSuccess);
  EXPECT_TRUE(r.Error.empty());

  const std::string& req = server.Request();
  const std::string head = req.substr(0, req.find("\r\n"));
  // The query must go out exactly as ExportQuery built it: a client that encoded it again would
  // turn each '%' into "%25".
  EXPECT_EQ(head, "GET /dev/tools/save_terrain_data.php?" + query + " HTTP/1.1");
  EXPECT_NE(req.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
            std::string::npos)
      << req;
  EXPECT_NE(req.find("\r\nConnection: close\r\n"), std::string::npos) << req;
  // A GET has no body, so the blank line must be the last thing sent.
  EXPECT_TRUE(req.ends_with("\r\n\r\n"));

  // Cuts the target out of the request line: 4 is the length of "GET " and 9 that of " HTTP/1.1".
  const std::string target = head.substr(4, head.size() - 4 - 9);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"game", ""}, {"file", file}, {"data", data}, {"time", "1700000000123"}};
  // Decoding the target gives an independent check that the values survive the encoding, in this
  // order and with the empty game still present as a key.
  EXPECT_EQ(QueryOf(target), expected);
}

TEST(HttpGet, JoinsPrefixAndPath) {
  struct Case {
    const char* Suffix;  // after host:port
    const char* Path;
    const char* Target;
  };
  // Exactly one slash must join the two parts, however many either side brings: "/dev//" and "//x"
  // give "/dev/x". Escapes already present, such as %20 and %2F, must pass through undecoded.
  const Case cases[] = {
      {"", "save_terrain_data.php?a=1", "/save_terrain_data.php?a=1"},
      {"/", "/x", "/x"},
      {"/dev", "x", "/dev/x"},
      {"/dev//", "//x", "/dev/x"},
      {"/a%20b", "x?y=%2F", "/a%20b/x?y=%2F"},
  };
  for (const Case& c : cases) {
    TinyServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    ASSERT_TRUE(server.Listening());
    const HttpResult r = HttpGet(Base(server) + c.Suffix, c.Path, 5000);
    EXPECT_TRUE(r.Ok) << r.Error;
    // Including the version and line end in the comparison pins the whole target; without them, a
    // longer target with the same beginning would pass too.
    EXPECT_TRUE(server.Request().starts_with("GET " + std::string(c.Target) + " HTTP/1.1\r\n"))
        << c.Suffix << " + " << c.Path << "\n"
        << server.Request();
  }
}

TEST(HttpGet, ReadsEveryBodyForm) {
  struct Case {
    const char* Name;
    std::vector<std::string> Pieces;
    bool Ok;
    int Status;
    std::string Body;
    const char* Error;  // a piece of the error text when not Ok
  };
  // Chunk sizes are hexadecimal: "a" announces the ten bytes 0123456789, and 4 and 3 together make
  // the seven of SUCCESS. The cap of 16777216 bytes is 16 << 20, so the body read to the close
  // breaks it by a single byte. The oversized length must be refused for its value alone, since
  // just two bytes follow it.
  const Case cases[] = {
      {"length, body in pieces",
       {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n", "\r\nSUC", "CESS"},
       true,
       200,
       "SUCCESS",
       ""},
      {"length beyond the bytes read in one go",
       {"HTTP/1.1 200 OK\r\ncontent-length: 20000\r\n\r\n" + std::string(20000, 'z')},
       true,
       200,
       std::string(20000, 'z'),
       ""},
      {"to the close", {"HTTP/1.0 200 OK\r\n\r\nSUCC", "ESS"}, true, 200, "SUCCESS", ""},
      {"bare line feeds", {"HTTP/1.1 200 OK\nContent-Length: 2\n\nok"}, true, 200, "ok", ""},
      {"chunked",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nSUCC\r\n",
        "3;ext=1\r\nESS\r\n0\r\nX-Trailer: 1\r\n\r\n"},
       true,
       200,
       "SUCCESS",
       ""},
      {"chunked, cut inside a size line",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "a",
        "\r\n0123456789\r\n0\r\n\r\n"},
       true,
       200,
       "0123456789",
       ""},
      {"chunked wins over a length",
       {"HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: Chunked\r\n\r\n"
        "7\r\nSUCCESS\r\n0\r\n\r\n"},
       true,
       200,
       "SUCCESS",
       ""},
      // The empty line after the last chunk is part of the reply: without it the reply
      // is cut short, however little is missing.
      {"chunked, closed before the line after the last chunk",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n"},
       false,
       200,
       "",
       "ended inside its chunked body"},
      {"interim reply first",
       {"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
       true,
       200,
       "ok",
       ""},
      {"no content", {"HTTP/1.1 204 No Content\r\n\r\n"}, true, 204, "", ""},
      {"not found",
       {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"},
       false,
       404,
       "nope",
       "HTTP status 404"},
      {"length cut short",
       {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nSUC"},
       false,
       200,
       "",
       "ended before its Content-Length"},
      {"chunks cut short",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\nSUC"},
       false,
       200,
       "",
       "ended inside its chunked body"},
      {"bad chunk size",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nSUCCESS\r\n0\r\n\r\n"},
       false,
       200,
       "",
       "bad chunk size"},
      {"chunk longer than its size",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nSUCCESS\r\n0\r\n\r\n"},
       false,
       200,
       "",
       "does not end where its size says"},
      {"two lengths",
       {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok"},
       false,
       200,
       "",
       "bad Content-Length"},
      {"negative length",
       {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nok"},
       false,
       200,
       "",
       "bad Content-Length"},
      {"length past the size cap",
       {"HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\nok"},
       false,
       200,
       "",
       "larger than 16777216 bytes"},
      {"body to the close past the size cap",
       {"HTTP/1.0 200 OK\r\n\r\n" + std::string((size_t{16} << 20) + 1, 'z')},
       false,
       200,
       "",
       "larger than 16777216 bytes"},
      {"cut in the headers",
       {"HTTP/1.1 200 OK\r\nContent-Le"},
       false,
       200,
       "",
       "ended inside its headers"},
      {"not HTTP", {"SUCCESS"}, false, 0, "", "not an HTTP reply"},
      {"nothing", {}, false, 0, "", "closed without a reply"},
  };
  for (const Case& c : cases) {
    TinyServer server(c.Pieces);
    ASSERT_TRUE(server.Listening());
    // The base has no slash and the path none either, so the client adds the one between them.
    const HttpResult r = HttpGet(Base(server), "x", 5000);
    EXPECT_EQ(r.Ok, c.Ok) << c.Name << ": " << r.Error;
    // Complete means that the whole reply arrived, whatever its status: the 404 is complete but
    // not Ok, while a 200 cut short is neither.
    EXPECT_EQ(r.Complete, c.Ok || c.Status == 404) << c.Name;
    // The status stays known even if the body fails later; it is 0 just for the cases in which no
    // status line could be read.
    EXPECT_EQ(r.Status, c.Status) << c.Name;
    // What Body holds after a broken reply is left open, so the empty Body in those cases is not
    // an expectation.
    if (c.Ok || c.Status == 404) {
      EXPECT_EQ(r.Body, c.Body) << c.Name;
    }
    if (c.Ok) {
      EXPECT_TRUE(r.Error.empty()) << c.Name;
    } else {
      EXPECT_NE(r.Error.find(c.Error), std::string::npos) << c.Name << ": " << r.Error;
    }
  }
}

TEST(HttpGet, ASilentServerEndsInATimeOutNotAHang) {
  // Listening but never accepting: the connection completes in the backlog and no byte
  // ever comes back.
  int port = 0;
  const int fd = Listen(AF_INET, port);
  ASSERT_GE(fd, 0);
  // Taken before the call, so the measured time includes connecting. The steady clock does not
  // jump when the system time is set.
  const auto start = steady_clock::now();
  const HttpResult r = HttpGet("http://127.0.0.1:" + std::to_string(port), "x", 300);
  const auto took = steady_clock::now() - start;
  ::close(fd);
  EXPECT_FALSE(r.Ok);
  // No status line was ever read, which is how a caller tells this from a stall in the middle of a
  // reply.
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Error.find("timed out waiting for the reply from 127.0.0.1:"), std::string::npos)
      << r.Error;
  EXPECT_NE(r.Error.find("after 300 ms"), std::string::npos) << r.Error;
  // The lower bound shows that the client waited its full time. The upper one is loose so that a
  // busy machine does not fail the test.
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(HttpGet, AServerThatStallsMidReplyTimesOut) {
  // Three of the seven announced bytes arrive and the connection stays open. If the server closed
  // instead, the reply would end before its Content-Length and the time-out would not be
  // exercised.
  TinyServer server({"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSUC"}, /*holdOpen=*/true);
  ASSERT_TRUE(server.Listening());
  const HttpResult r = HttpGet(Base(server), "x", 300);
  EXPECT_FALSE(r.Ok);
  // The headers came in whole before the stall, so their status is kept although the exchange
  // failed.
  EXPECT_EQ(r.Status, 200);
  EXPECT_NE(r.Error.find("timed out"), std::string::npos) << r.Error;
}

TEST(HttpGet, ARefusedConnectionIsReported) {
  // Binding and closing a socket yields a port number that was free a moment ago, so the
  // connection meets a port without a listener.
  int port = 0;
  const int fd = Listen(AF_INET, port);
  ASSERT_GE(fd, 0);
  ::close(fd);  // nothing listens on the port any more
  const HttpResult r = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/dev", "x", 2000);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Error.find("cannot connect to 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << r.Error;
  EXPECT_NE(r.Error.find("refused"), std::string::npos) << r.Error;
}

TEST(HttpGet, SpeaksIpv6) {
  TinyServer server({"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSUCCESS"}, false, AF_INET6);
  // Listen returns -1 where the machine has no IPv6 loopback, which says nothing about the client,
  // so the test is skipped.
  if (!server.Listening()) GTEST_SKIP() << "no IPv6 loopback here";
  // The brackets separate the address's own colons from the one before the port, and the Host
  // header has to carry them as well.
  const std::string authority = "[::1]:" + std::to_string(server.Port());
  const HttpResult r = HttpGet("http://" + authority, "x", 5000);
  EXPECT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Body, "SUCCESS");
  EXPECT_NE(server.Request().find("\r\nHost: " + authority + "\r\n"), std::string::npos);
}

// An https base URL opens with a TLS handshake; a server that answers it in plain HTTP is a
// failed exchange, never a reply.
TEST(HttpGet, SpeaksTlsToAnHttpsServer) {
  TinyServer server({"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSUCCESS"});
  ASSERT_TRUE(server.Listening());
  const HttpResult r =
      HttpGet("https://127.0.0.1:" + std::to_string(server.Port()) + "/dev", "x", 1000);
  EXPECT_FALSE(r.Ok);
  // Together with the empty body, this shows that no part of the plain HTTP text was taken as a
  // reply.
  EXPECT_FALSE(r.Complete);
  EXPECT_TRUE(r.Body.empty());
  EXPECT_NE(r.Error.find("127.0.0.1:" + std::to_string(server.Port())), std::string::npos)
      << r.Error;
  // The first bytes sent are a TLS handshake record, not a request line.
  const std::string& req = server.Request();
  ASSERT_GE(req.size(), 2u);
  // 0x16 is the record type for a handshake and 0x03 the major version byte of a TLS record; a
  // plain request would begin with "GE".
  EXPECT_EQ(req.substr(0, 2), "\x16\x03");
}

TEST(HttpGet, RefusesWhatItCannotSendSafely) {
  struct Case {
    const char* Base;
    const char* Path;
    int TimeoutMs;
    const char* Error;
  };
  // Ports must lie in 1 to 65535, so both neighbours, 0 and 65536, are tried. The 21-digit port is
  // too long for a 64-bit integer and must be refused, not wrapped round to some valid number. A
  // raw CR LF in the host or path would end its line early and let the rest pass as a header of
  // its own.
  const Case cases[] = {
      {"ftp://127.0.0.1/", "x", 1000, "only http:// and https://"},
      {"127.0.0.1:80", "x", 1000, "only http:// and https://"},
      {"https//127.0.0.1", "x", 1000, "only http:// and https://"},
      {"http://", "x", 1000, "no host"},
      {"http://:80/", "x", 1000, "no host"},
      {"http://[]:80/", "x", 1000, "IPv6 host is not an address"},
      {"http://127.0.0.1:0/", "x", 1000, "port"},
      {"http://127.0.0.1:65536/", "x", 1000, "port"},
      {"http://127.0.0.1:123456789012345678901/", "x", 1000, "port is not a number"},
      {"http://127.0.0.1:8x/", "x", 1000, "port"},
      {"http://user@127.0.0.1/", "x", 1000, "user info"},
      {"http://127.0.0.1/a?b=1", "x", 1000, "query or fragment"},
      {"http://127.0.0.1/a#b", "x", 1000, "query or fragment"},
      {"http://[::1/", "x", 1000, "IPv6 host is not an address"},
      {"http://[::1]x/", "x", 1000, "port"},
      {"http://[::g]/", "x", 1000, "IPv6 host is not an address"},
      {"http://127.0.0.1\r\nX-Evil: 1/", "x", 1000, "host holds"},
      {"http://127.0.0.1/a b", "x", 1000, "path holds"},
      {"http://127.0.0.1/a\r\nX-Evil: 1", "x", 1000, "path holds"},
      {"http://127.0.0.1", "x?a=1 HTTP/1.1\r\nX-Evil: 1", 1000, "request path holds"},
      {"http://127.0.0.1", "x\n", 1000, "request path holds"},
      {"http://127.0.0.1", "x#frag", 1000, "request path holds"},
      {"http://127.0.0.1", "x", 0, "time-out"},
      {"http://127.0.0.1", "x", -5, "time-out"},
  };
  // No server is started here. The expected texts name the faulty argument, so a mere failure to
  // connect would not satisfy them.
  for (const Case& c : cases) {
    const HttpResult r = HttpGet(c.Base, c.Path, c.TimeoutMs);
    EXPECT_FALSE(r.Ok) << c.Base;
    // Zero, because an argument that is refused never leads to a reply.
    EXPECT_EQ(r.Status, 0) << c.Base;
    EXPECT_NE(r.Error.find(c.Error), std::string::npos)
        << c.Base << " " << c.Path << ": " << r.Error;
  }
}

}  // namespace
}  // namespace tools
