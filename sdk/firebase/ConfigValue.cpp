// Readings of Remote Config values.
#include "sdk/firebase/ConfigValue.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sdk::firebase {
namespace {
// Reads configuration text as a boolean, a decimal number or a 64-bit integer, and formats numbers
// back to text. Input is trimmed first, and text that does not fit the wanted type gives nullopt,
// so callers can tell it from a real false or 0. A static value skips parsing and reads as false
// or 0.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// [+-] digits [. digits] [e [+-] digits], with at least one digit before the exponent.
bool IsDecimal(const std::string& s) {
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  // "5." and ".5" pass, "." does not. The comparison at the end refuses trailing text such as
  // "5px".
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == n;
}
}  // namespace

std::optional<bool> ParseConfigBoolean(const std::string& text) {
  std::string t = Lower(Trim(text));
  for (const char* s : {"1", "true", "t", "yes", "y", "on"})
    if (t == s) return true;
  for (const char* s : {"0", "false", "f", "no", "n", "off"})
    if (t == s) return false;
  return std::nullopt;
}

std::optional<double> ParseConfigNumber(const std::string& text) {
  std::string t = Trim(text);
  // strtod alone would also take hex, inf, nan and a number followed by other text, so the form is
  // checked first.
  if (!IsDecimal(t)) return std::nullopt;
  errno = 0;
  double v = std::strtod(t.c_str(), nullptr);
  // "1e999" has a valid form but overflows, and is refused here.
  if (errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string DecimalText(double value) {
  if (value == 0) return "0";  // also -0
  // 30.0 gives "30". From 1e21 on the shortest form is used, so 1e21 gives "1e+21" rather than a
  // long run of digits.
  if (std::nearbyint(value) == value && std::fabs(value) < 1e21) return fmt::format("{:.0f}", value);
  return fmt::format("{}", value);
}

std::optional<bool> ConfigValue::BooleanValue() const {
  if (source_ == ValueSource::StaticValue) return false;
  return ParseConfigBoolean(text_);
}

std::optional<double> ConfigValue::DoubleValue() const {
  if (source_ == ValueSource::StaticValue) return 0.0;
  return ParseConfigNumber(text_);
}

std::optional<long long> ConfigValue::LongValue() const {
  if (source_ == ValueSource::StaticValue) return 0;
  // Not read through a double, which cannot hold every 64-bit integer exactly. Only a sign and
  // digits count, so "1e3" and "30.0" give nullopt although DoubleValue reads them.
  std::string t = Trim(text_);
  size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size() || !std::all_of(t.begin() + static_cast<long>(i), t.end(), ::isdigit)) return std::nullopt;
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  // strtoll returns the nearest limit on overflow, so "9223372036854775808" would otherwise read
  // as one less.
  if (errno == ERANGE) return std::nullopt;
  return v;
}

}  // namespace sdk::firebase
