// URL parsing for the HTTP client.
#include "runtime/net/Url.h"

#include <algorithm>
#include <cctype>

namespace bw {
namespace {
// Splits URL text into scheme, host, port and target, and renders it for logs without the query.
// Parse cuts at the first colon, then takes file URLs down a short path of their own and http or
// https through the authority, port and target steps. It fills a local Url and copies it out only
// on success, so a failed parse leaves the caller's object as it was. RedactUrl goes through
// Parse, then Redacted.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

bool Url::Parse(const std::string& text, Url* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  size_t sep = text.find(':');
  if (sep == std::string::npos || sep == 0) return fail("not a URL (no scheme)");
  Url u;
  u.scheme = Lower(text.substr(0, sep));
  std::string rest = text.substr(sep + 1);

  if (u.scheme == "file") {
    // file:///abs/path, file://localhost/abs/path, file:relative/path
    if (rest.rfind("//", 0) == 0) {
      rest = rest.substr(2);
      // Nine characters drop the host name but keep the slash: localhost/a/b becomes /a/b.
      if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
      else if (!rest.empty() && rest[0] != '/') return fail("file URL names a remote host");
    }
    if (rest.empty()) return fail("file URL without a path");
    u.target = rest;
    *out = u;
    return true;
  }
  if (u.scheme != "http" && u.scheme != "https") return fail("unsupported URL scheme '" + u.scheme + "'");
  if (rest.rfind("//", 0) != 0) return fail("URL without a host");
  rest = rest.substr(2);
  size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  std::string tail = end == std::string::npos ? "" : rest.substr(end);
  // The fragment is cut off here: /a?x=1#top becomes /a?x=1.
  if (size_t hash = tail.find('#'); hash != std::string::npos) tail.resize(hash);
  if (authority.find('@') != std::string::npos) return fail("credentials in URLs are not accepted");

  std::string portText;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return fail("unterminated IPv6 address");
    u.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return fail("bad characters after the IPv6 address");
      portText = after.substr(1);
    }
  } else {
    size_t colon = authority.rfind(':');
    u.host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (u.host.empty()) return fail("URL without a host");
  u.port = u.scheme == "https" ? 443 : 80;
  if (!portText.empty()) {
    // The limit of five digits keeps stoi from overflowing; 99999 passes here and fails the range
    // check below.
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit))
      return fail("bad port '" + portText + "'");
    int p = std::stoi(portText);
    if (p < 1 || p > 65535) return fail("bad port '" + portText + "'");
    u.port = p;
  }
  // An empty tail becomes / and ?x=1 becomes /?x=1, so the target starts with a slash either way.
  u.target = tail.empty() ? "/" : (tail[0] == '?' ? "/" + tail : tail);
  *out = u;
  return true;
}

std::string Url::Redacted() const {
  if (scheme == "file") return "file:" + target;
  std::string path = target.substr(0, target.find('?'));
  // Parse stripped the brackets of an IPv6 literal; they go back on to keep its colons apart from
  // the port's.
  bool v6 = host.find(':') != std::string::npos;
  return scheme + "://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + path;
}

std::string RedactUrl(const std::string& text) {
  Url u;
  if (Url::Parse(text, &u, nullptr)) return u.Redacted();
  size_t sep = text.find(':');
  return sep == std::string::npos ? "(not a URL)" : text.substr(0, sep) + ":(unparsed)";
}

}  // namespace bw
