#include "tools/export/http.h"

#include <curl/curl.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace tools {

namespace {

// A reply bigger than this is refused: the tools expect a short status text, and a runaway
// server must not exhaust memory before the time-out.
constexpr size_t kMaxResponseBytes = size_t{16} << 20;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool ContainsNoCase(std::string_view s, std::string_view part) {
  for (size_t i = 0; i + part.size() <= s.size(); ++i)
    if (EqualsNoCase(s.substr(i, part.size()), part)) return true;
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Printable ASCII without blanks: what may stand in a request target as it is.
bool IsTargetByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f;
}

struct Target {
  std::string Scheme;      // "http" or "https"
  std::string Host;        // for the lookup: no brackets
  std::string HostHeader;  // host[:port], as the URL API gives it back
  std::string Prefix;      // "" or "/a/b", no trailing "/"
};

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// A part of a parsed URL; nothing when the URL has none.
std::optional<std::string> UrlPart(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

bool ParseBaseUrl(std::string_view url, Target& t, std::string& error) {
  // A blank or control byte could end the request line; the URL API refuses them too, but
  // without saying where.
  const size_t authority = url.find("://");
  for (size_t i = 0; i < url.size(); ++i) {
    if (IsTargetByte(url[i])) continue;
    const bool inHost =
        authority != std::string_view::npos && i < url.find('/', authority + 3) && i > authority;
    error = inHost ? "the base URL's host holds a character that no host name has"
                   : "the base URL's path holds a blank or control byte";
    return false;
  }
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) {
    error = "the HTTP client could not start";
    return false;
  }
  const std::string text(url);
  const CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, text.c_str(),
                                    CURLU_DISALLOW_USER | CURLU_NON_SUPPORT_SCHEME);
  const std::optional<std::string> scheme =
      rc == CURLUE_OK ? UrlPart(u.get(), CURLUPART_SCHEME) : std::nullopt;
  if (rc == CURLUE_NO_SCHEME || rc == CURLUE_BAD_SCHEME || rc == CURLUE_BAD_SLASHES ||
      rc == CURLUE_UNSUPPORTED_SCHEME ||
      (rc == CURLUE_OK && scheme != "http" && scheme != "https")) {
    error = "only http:// and https:// base URLs are supported";
    return false;
  }
  switch (rc) {
    case CURLUE_OK:
      break;
    case CURLUE_NO_HOST:
      error = "the base URL has no host";
      return false;
    case CURLUE_BAD_PORT_NUMBER:
      error = "the base URL's port is not a number from 1 to 65535";
      return false;
    case CURLUE_USER_NOT_ALLOWED:
      error = "the base URL may not hold user info";
      return false;
    case CURLUE_BAD_IPV6:
      error = "the base URL's IPv6 host is not an address";
      return false;
    default:
      error = std::string("the base URL is malformed: ") + curl_url_strerror(rc);
      return false;
  }
  if (UrlPart(u.get(), CURLUPART_QUERY) || UrlPart(u.get(), CURLUPART_FRAGMENT)) {
    error = "the base URL may not hold a query or fragment";
    return false;
  }
  const std::optional<std::string> host = UrlPart(u.get(), CURLUPART_HOST);
  const std::optional<std::string> port = UrlPart(u.get(), CURLUPART_PORT);
  if (!host || host->empty() || *host == "[]") {
    error = "the base URL has no host";
    return false;
  }
  // The URL API takes port 0, which no server listens on.
  if (port && *port == "0") {
    error = "the base URL's port is not a number from 1 to 65535";
    return false;
  }
  std::string prefix = UrlPart(u.get(), CURLUPART_PATH).value_or("");
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  t.Scheme = *scheme;
  t.Host = host->front() == '[' ? host->substr(1, host->size() - 2) : *host;
  t.HostHeader = *host + (port ? ":" + *port : "");
  t.Prefix = prefix;
  return true;
}

// "HTTP/1.x NNN reason".
bool ParseStatusLine(std::string_view line, int& status) {
  if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || !IsDigit(line[7]) || line[8] != ' ')
    return false;
  if (!IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11])) return false;
  if (line.size() > 12 && line[12] != ' ') return false;
  status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  return status >= 100;
}

// What the reply showed of itself on the way in, seen through libcurl's callbacks. libcurl
// decodes the body and the chunks; this keeps what the error texts need, and refuses what
// libcurl would let pass (two different lengths, a reply past the cap).
struct Exchange {
  std::string Where;  // host[:port] as written in the URL
  HttpResult* Result = nullptr;
  size_t Total = 0;  // bytes of headers and body so far
  bool HeadersDone = false;
  bool Chunked = false;
  std::optional<unsigned long long> ContentLength;
  std::string Error;  // set by a callback that stopped the transfer

  bool Count(size_t n) {
    if (n > kMaxResponseBytes - Total) {
      Error = "the reply from " + Where + " is larger than " + std::to_string(kMaxResponseBytes) +
              " bytes";
      return false;
    }
    Total += n;
    return true;
  }

  // One header line with its line end; false stops the transfer.
  bool Header(std::string_view line) {
    if (!Count(line.size())) return false;
    if (HeadersDone) return true;  // trailers after a chunked body
    line = Trim(line);
    int status = 0;
    if (ParseStatusLine(line, status)) {
      // Interim 1xx replies come before the final one; each starts the headers afresh.
      Result->Status = status;
      Chunked = false;
      ContentLength.reset();
      return true;
    }
    if (line.empty()) {
      HeadersDone = Result->Status >= 200;
      return true;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;  // not a header; tolerated
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "Transfer-Encoding")) {
      Chunked = ContainsNoCase(value, "chunked");
    } else if (EqualsNoCase(name, "Content-Length")) {
      // Digits only; past the cap the exact value no longer matters.
      unsigned long long v = 0;
      bool ok = !value.empty();
      for (char c : value) {
        if (!IsDigit(c)) ok = false;
        if (ok && v <= kMaxResponseBytes) v = v * 10 + static_cast<unsigned>(c - '0');
      }
      if (!ok || (ContentLength && *ContentLength != v)) {
        Error = "bad Content-Length in the reply from " + Where;
        return false;
      }
      if (v > kMaxResponseBytes) {
        Error = "the reply from " + Where + " is larger than " + std::to_string(kMaxResponseBytes) +
                " bytes";
        return false;
      }
      ContentLength = v;
    }
    return true;
  }

  bool BodyBytes(std::string_view bytes) {
    if (!Count(bytes.size())) return false;
    Result->Body.append(bytes);
    return true;
  }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  return static_cast<Exchange*>(user)->Header({data, n}) ? n : 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  return static_cast<Exchange*>(user)->BodyBytes({data, n}) ? n : 0;
}

std::string ErrnoText(long err) {
  return std::generic_category().message(static_cast<int>(err));
}

// The error text of a failed transfer, in the words the tools have always used.
std::string Describe(CURLcode rc, CURL* curl, const Exchange& x, const Target& t,
                     const char* detail, int timeoutMs) {
  if (!x.Error.empty()) return x.Error;
  const std::string& where = x.Where;
  const std::string why = detail[0] ? detail : curl_easy_strerror(rc);
  long osErrno = 0;
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
  curl_off_t connectedUs = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectedUs);
  const bool statusSeen = x.Result->Status != 0;
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      return (connectedUs > 0 || statusSeen ? "timed out waiting for the reply from "
                                            : "timed out connecting to ") +
             where + " after " + std::to_string(timeoutMs) + " ms";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "cannot resolve " + t.Host + ": " + why;
    case CURLE_COULDNT_CONNECT:
      return "cannot connect to " + where + ": " + (osErrno ? ErrnoText(osErrno) : why);
    case CURLE_SEND_ERROR:
      return "cannot send the request to " + where + ": " + (osErrno ? ErrnoText(osErrno) : why);
    case CURLE_GOT_NOTHING:
      return "the connection to " + where + " closed without a reply";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return "the TLS connection to " + where + " failed: " + why;
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the certificate of " + where + " is not trusted: " + why;
    default:
      break;
  }
  if (!statusSeen) {
    if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_WEIRD_SERVER_REPLY)
      return "not an HTTP reply from " + where;
    if (rc == CURLE_RECV_ERROR) return "cannot read the reply from " + where + ": " + why;
    return "the request to " + where + " failed: " + why;
  }
  if (!x.HeadersDone) {
    // libcurl refuses a malformed length itself, before the header reaches this client.
    if (rc == CURLE_WEIRD_SERVER_REPLY && ContainsNoCase(why, "Content-Length"))
      return "bad Content-Length in the reply from " + where;
    return "the reply from " + where + " ended inside its headers";
  }
  if (x.Chunked) {
    if (rc == CURLE_PARTIAL_FILE)
      return "the reply from " + where + " ended inside its chunked body";
    if (ContainsNoCase(why, "hexadecimal")) return "bad chunk size in the reply from " + where;
    if (ContainsNoCase(why, "chunked-encoding"))
      return "a chunk of the reply from " + where + " does not end where its size says";
  } else if (rc == CURLE_PARTIAL_FILE) {
    return "the reply from " + where + " ended before its Content-Length";
  }
  if (rc == CURLE_RECV_ERROR) return "cannot read the reply from " + where + ": " + why;
  return "the reply from " + where + " failed: " + why;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

bool CheckBaseUrl(const std::string& baseUrl, std::string& error) {
  Target t;
  return ParseBaseUrl(baseUrl, t, error);
}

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
  std::string_view path = pathAndQuery;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::string url = t.Scheme + "://" + t.HostHeader + t.Prefix + "/" + std::string(path);

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Connection: close"));
  if (!curl || !headers) {
    result.Error = "the HTTP client could not start";
    return result;
  }
  Exchange x;
  x.Where = t.HostHeader;
  x.Result = &result;
  char detail[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // One short request per connection: HTTP/1.1 for https too, whose status lines and
  // headers the reader above knows.
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  // The path goes out as the caller encoded it, "." and ".." segments included.
  curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
  // A development server on the local network: never through a proxy of the environment.
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &x);

  CURLcode rc = curl_easy_perform(c);
  // libcurl takes a connection closed inside the headers for the end of a bodiless reply.
  if (rc == CURLE_OK && !x.HeadersDone) rc = CURLE_PARTIAL_FILE;
  if (rc != CURLE_OK) {
    result.Body.clear();
    result.Error = Describe(rc, c, x, t, detail, timeoutMs);
    return result;
  }
  result.Complete = true;
  result.Ok = result.Status >= 200 && result.Status < 300;
  if (!result.Ok)
    result.Error = "HTTP status " + std::to_string(result.Status) + " from " + t.HostHeader;
  return result;
}

}  // namespace tools
