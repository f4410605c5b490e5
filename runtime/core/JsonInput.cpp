// Parsing outside JSON: a depth check first, then nlohmann's parser with every error
// (syntax, number overflow) turned into a message.
#include "runtime/core/JsonInput.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace bw {

namespace {

// Index of the first byte after whitespace and comments from `i`.
size_t SkipBlank(std::string_view text, size_t i, bool comments) {
  const size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

JsonScan ScanJson(std::string_view text, bool comments, int maxDepth) {
  JsonScan scan;
  // The keys seen in each open object (empty for arrays); never more than maxDepth + 1.
  std::vector<std::pair<bool, std::unordered_set<std::string_view>>> open;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    char c = text[i];
    if (c == '"') {
      size_t start = ++i;
      while (i < n && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      std::string_view raw = text.substr(start, std::min(i, n) - start);
      ++i;
      size_t next = SkipBlank(text, i, comments);
      if (next < n && text[next] == ':' && !open.empty() && open.back().first &&
          !open.back().second.insert(raw).second && scan.duplicateKey.empty()) {
        scan.duplicateKey = std::string(raw);
        scan.duplicateLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + start, '\n'));
      }
      i = next;
      continue;
    }
    if (comments && c == '/') {
      size_t next = SkipBlank(text, i, comments);
      i = next == i ? i + 1 : next;
      continue;
    }
    if (c == '[' || c == '{') {
      scan.depth = std::max(scan.depth, static_cast<int>(open.size()) + 1);
      if (scan.depth > maxDepth) return scan;
      open.emplace_back(c == '{', std::unordered_set<std::string_view>{});
    } else if ((c == ']' || c == '}') && !open.empty()) {
      open.pop_back();
    }
    ++i;
  }
  return scan;
}

template <class BasicJson>
bool ParseJson(std::string_view text, BasicJson* out, std::string* error, const JsonSyntax& syntax) {
  JsonScan scan = ScanJson(text, syntax.comments, syntax.maxDepth);
  if (scan.depth > syntax.maxDepth) {
    *error = "nested more than " + std::to_string(syntax.maxDepth) + " levels deep (lists and objects)";
    return false;
  }
  try {
    *out = BasicJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, syntax.comments);
  } catch (const nlohmann::json::exception& e) {
    // parse_error for syntax, out_of_range 406 for a number beyond a double.
    *error = e.what();
    return false;
  }
  // Checked after the syntax, so a broken file is reported as broken first.
  if (!scan.duplicateKey.empty()) {
    *error = "line " + std::to_string(scan.duplicateLine) + ": key \"" + scan.duplicateKey.substr(0, 80) +
             "\" appears twice in one object";
    return false;
  }
  return true;
}

template bool ParseJson(std::string_view, nlohmann::json*, std::string*, const JsonSyntax&);
template bool ParseJson(std::string_view, nlohmann::ordered_json*, std::string*, const JsonSyntax&);

}  // namespace bw
