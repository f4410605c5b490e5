// URLs as the game's network calls take them: http, https and file.
#pragma once

#include <string>

namespace bw {

struct Url {
  std::string scheme;  // lower case: "http", "https" or "file"
  std::string host;    // without brackets for IPv6 literals; empty for file URLs
  int port = 0;        // explicit or the scheme's default
  std::string target;  // path and query ("/v1/config?x=1"); for file URLs the file path

  // Parses `text`; false with a reason for anything else (unknown scheme, user
  // credentials in the authority, a bad port, no host).
  static bool Parse(const std::string& text, Url* out, std::string* error);

  // The URL without its query: safe to write to logs, where an api key in the query
  // must not end up.
  std::string Redacted() const;
};

// The same for a URL given as text; text that does not parse is reduced to its scheme.
std::string RedactUrl(const std::string& text);

}  // namespace bw
