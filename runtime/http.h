// A minimal blocking HTTP/1.1 GET client for design-time tools (the walk-grid export talks to
// a development web server with it). Never used by the game during play.
#pragma once

#include <string>

namespace rt {

struct HttpResult {
  bool Ok = false;    // a whole response arrived and its status is 2xx
  int Status = 0;     // the final status code; 0 when no status line was read
  std::string Body;   // the decoded body, also when the status is not 2xx
  std::string Error;  // why not Ok: a refused URL, a network fault, a time-out, a bad reply
};

// GET of baseUrl's prefix + "/" + pathAndQuery, with "Connection: close".
//
// baseUrl is "http://host[:port][/prefix]": http only, host a name, an IPv4 address or a
// bracketed IPv6 one, no user info, query or fragment. pathAndQuery must already be encoded
// (no blanks or control bytes), so it can never add lines to the request.
//
// The whole exchange (connect, send, reply) ends within timeoutMs, so a silent server cannot
// hang the caller; only the name lookup of a non-numeric host follows the system resolver's
// own time-out. A body cut short (Content-Length or chunks unfinished) is an error, never a
// partial success.
HttpResult HttpGet(const std::string& baseUrl, const std::string& pathAndQuery, int timeoutMs);

}  // namespace rt
