// JSON that comes from outside the game: control-protocol lines, content files, the
// remote-config template, the --ads settings, the analytics outbox, stored consent.
// Everything outside is parsed by ParseJson and every value read by JsonRead, so no
// input (a number out of range, nesting 100,000 deep, a value of the wrong type) can
// throw or wrap: each is an error message the caller reports with its file and path.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace bw {

// Deepest nesting of arrays and objects accepted anywhere. The deepest real content
// file nests 17 levels; copying, comparing and printing a value recurse once a level,
// so this keeps all of them far from the stack's end.
inline constexpr int kMaxJsonDepth = 256;

struct JsonSyntax {
  bool comments = false;  // content files and the --ads file may carry // and /* */ comments
  int maxDepth = kMaxJsonDepth;
};

// What nlohmann's parser does not refuse on its own, found in one pass over the text
// (outside strings and comments; exact for valid JSON, and for invalid JSON the parser
// stops at the first error anyway): the nesting depth, counted until it passes
// `maxDepth`, and the first key that appears twice in one object (the parser would
// silently keep the last).
struct JsonScan {
  int depth = 0;
  std::string duplicateKey;  // as written, escapes included; empty when none
  int duplicateLine = 0;
};
JsonScan ScanJson(std::string_view text, bool comments, int maxDepth = kMaxJsonDepth);

// Parses `text` into `out`. Never throws: false with `error` set for a syntax error, a
// number that does not fit a double (1e400, a 400-digit integer), nesting deeper than
// `syntax.maxDepth` (refused before anything is built) or a key twice in one object.
template <class BasicJson>
bool ParseJson(std::string_view text, BasicJson* out, std::string* error, const JsonSyntax& syntax = {});

extern template bool ParseJson(std::string_view, nlohmann::json*, std::string*, const JsonSyntax&);
extern template bool ParseJson(std::string_view, nlohmann::ordered_json*, std::string*, const JsonSyntax&);

// Reads a value as T (bool, an integer type, float, double, std::string). Never throws:
// false with `why` ("expected an integer", "99999999999 does not fit an integer from
// -2147483648 to 2147483647") when the value is of another type or out of T's range.
// Integers must be whole JSON integers; floats must be finite and within T's range.
template <class T, class BasicJson>
bool JsonRead(const BasicJson& j, T* out, std::string* why = nullptr) {
  auto fail = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return fail("expected true or false");
    *out = j.template get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    using L = std::numeric_limits<T>;
    const std::string range = "an integer from " + std::to_string(L::min()) + " to " + std::to_string(L::max());
    if (!j.is_number_integer()) return fail("expected " + range);
    if (j.is_number_unsigned()) {
      auto v = j.template get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(L::max())) return fail(j.dump() + " does not fit " + range);
      *out = static_cast<T>(v);
      return true;
    }
    auto v = j.template get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max()))
        return fail(j.dump() + " does not fit " + range);
    } else {
      if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max()))
        return fail(j.dump() + " does not fit " + range);
    }
    *out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return fail("expected a number");
    double d = j.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return fail(j.dump() + " is out of range (at most " + std::to_string(std::numeric_limits<T>::max()) + " either way)");
    *out = static_cast<T>(d);
    return true;
  } else {
    static_assert(std::is_same_v<T, std::string>, "JsonRead reads bool, integers, float, double or std::string");
    if (!j.is_string()) return fail("expected a text");
    *out = j.template get<std::string>();
    return true;
  }
}

// `obj[key]` read as T when present; `*out` is left as it is when `obj` is not an object
// or has no such key. False (and `*out` untouched) when the key holds an unusable value.
template <class T, class BasicJson>
bool JsonReadKey(const BasicJson& obj, const char* key, T* out, std::string* why = nullptr) {
  if (!obj.is_object()) return true;
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  std::string w;
  if (JsonRead(*it, out, &w)) return true;
  if (why) *why = std::string("\"") + key + "\": " + w;
  return false;
}

}  // namespace bw
