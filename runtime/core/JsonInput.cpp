// Parsing outside JSON: a depth check first, then nlohmann's parser with every error
// (syntax, number overflow) turned into a message.
#include "runtime/core/JsonInput.h"

namespace bw {

int JsonNestingDepth(std::string_view text, bool comments) {
  int depth = 0, deepest = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
      for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
      }
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

template <class BasicJson>
bool ParseJson(std::string_view text, BasicJson* out, std::string* error, const JsonSyntax& syntax) {
  if (int depth = JsonNestingDepth(text, syntax.comments); depth > syntax.maxDepth) {
    *error = "nested " + std::to_string(depth) + " levels deep; at most " + std::to_string(syntax.maxDepth) +
             " levels of lists and objects are accepted";
    return false;
  }
  try {
    *out = BasicJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, syntax.comments);
  } catch (const nlohmann::json::exception& e) {
    // parse_error for syntax, out_of_range 406 for a number beyond a double.
    *error = e.what();
    return false;
  }
  return true;
}

template bool ParseJson(std::string_view, nlohmann::json*, std::string*, const JsonSyntax&);
template bool ParseJson(std::string_view, nlohmann::ordered_json*, std::string*, const JsonSyntax&);

}  // namespace bw
