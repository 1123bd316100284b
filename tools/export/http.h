// A blocking HTTP/1.1 GET client for the design-time export, which talks to a development
// web server with it, on libcurl (its URL API reads the base URL). The game never links it.
#pragma once

#include <string>

namespace tools {

struct HttpResult {
  bool Ok = false;        // a whole response arrived and its status is 2xx
  bool Complete = false;  // a whole response arrived, whatever its status
  int Status = 0;         // the final status code; 0 when no status line was read
  std::string Body;       // the decoded body, also when the status is not 2xx
  std::string Error;      // why not Ok: a refused URL, a network fault, a time-out, a bad reply
};

// GET of baseUrl's prefix + "/" + pathAndQuery, with "Connection: close".
//
// baseUrl is "http://host[:port][/prefix]" or "https://...": host a name, an IPv4 address
// or a bracketed IPv6 one, no user info, query or fragment. pathAndQuery must already be
// encoded (no blanks or control bytes), so it can never add lines to the request. An https
// server's certificate is checked against the system's trusted authorities; no proxy is
// used and no redirect followed.
//
// The whole exchange (name lookup, connect, send, reply) ends within timeoutMs, so a silent
// server cannot hang the caller. A reply larger than 16 MiB, or a body cut short
// (Content-Length or chunks unfinished), is an error, never a partial success.
HttpResult HttpGet(const std::string& baseUrl, const std::string& pathAndQuery, int timeoutMs);

// Whether HttpGet takes the base URL; why not in `error`.
bool CheckBaseUrl(const std::string& baseUrl, std::string& error);

}  // namespace tools
