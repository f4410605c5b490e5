// One Remote Config value: its text, where it came from, and its readings as a
// boolean or a number, as the real client reads them.
#pragma once

#include <optional>
#include <string>

namespace sdk::firebase {

// Static: the service has no value at all (reads as "", false, 0).
enum class ValueSource { StaticValue = 0, DefaultValue = 1, RemoteValue = 2 };

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  const std::string& StringValue() const { return text_; }
  ValueSource Source() const { return source_; }
  // true: 1, true, t, yes, y, on; false: 0, false, f, no, n, off (trimmed, any case).
  // Anything else does not parse. A static value reads false.
  std::optional<bool> BooleanValue() const;
  // A decimal number ("30", "-2.5", "1e3"), trimmed; no hex, inf or nan. A static
  // value reads 0.
  std::optional<double> DoubleValue() const;
  // A whole number that fits 64 bits.
  std::optional<long long> LongValue() const;

 private:
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

// The readings on plain text, shared with the game's own conversions.
std::optional<bool> ParseConfigBoolean(const std::string& text);
std::optional<double> ParseConfigNumber(const std::string& text);
// A number's decimal text: whole numbers without a decimal point ("30"), others in
// the shortest form that reads back the same ("2.5").
std::string DecimalText(double value);

}  // namespace sdk::firebase
