// The analytics service's rules for event and parameter names, and the mend that
// turns the game's readable event names into names the service accepts.
#pragma once

#include <string>

namespace sdk::firebase {

constexpr size_t kMaxEventNameLength = 40;
constexpr size_t kMaxParameterNameLength = 40;
constexpr size_t kMaxParameterValueLength = 100;
constexpr size_t kMaxEventParameters = 25;
constexpr size_t kMaxUserPropertyNameLength = 24;
constexpr size_t kMaxUserPropertyValueLength = 36;

// Empty when `name` is a valid event name (1-40 letters, digits and underscores,
// starting with a letter, no reserved prefix or reserved event name); otherwise why not.
std::string CheckEventName(const std::string& name);
// The same rules for parameter names.
std::string CheckParameterName(const std::string& name);
// User property names: 1-24 characters, same alphabet and prefixes.
std::string CheckUserPropertyName(const std::string& name);

// The name an event is sent under: spaces become underscores and the result is cut
// to 40 characters ("USER ENTERD IN CAREER LEVEL MODE GAMEPLAY" ->
// "USER_ENTERD_IN_CAREER_LEVEL_MODE_GAMEPLA"). Other faults are left for the check.
std::string UploadEventName(const std::string& name);

}  // namespace sdk::firebase
