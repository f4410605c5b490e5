// Analytics name rules.
#include "sdk/firebase/AnalyticsNames.h"

#include <cctype>

namespace sdk::firebase {
namespace {
// Decides whether the name of an event, parameter or user property is acceptable, and prepares
// event names for upload by replacing spaces and cutting the length. The three public checks share
// CheckName and differ in the length limit and the label put into the message; the event check
// adds a list of reserved names. An empty result means the name passed, otherwise it is the
// reason.
constexpr const char* kReservedPrefixes[] = {"firebase_", "google_", "ga_"};
// Events the service logs itself; an app may not send them.
constexpr const char* kReservedEvents[] = {
    "ad_activeview", "ad_click", "ad_exposure", "ad_query", "ad_reward", "adunit_exposure", "app_background",
    "app_clear_data", "app_exception", "app_remove", "app_store_refund", "app_store_subscription_cancel",
    "app_store_subscription_convert", "app_store_subscription_renew", "app_uninstall", "app_update", "app_upgrade",
    "dynamic_link_app_open", "dynamic_link_app_update", "dynamic_link_first_open", "error", "first_open",
    "first_visit", "in_app_purchase", "notification_dismiss", "notification_foreground", "notification_open",
    "notification_receive", "os_update", "session_start", "session_start_with_rollout", "user_engagement"};

std::string CheckName(const std::string& name, size_t maxLength, const char* what) {
  if (name.empty()) return std::string(what) + " is empty";
  if (name.size() > maxLength)
    return std::string(what) + " is longer than " + std::to_string(maxLength) + " characters";
  // The cast matters for bytes above 127: passing a negative char to isalpha is undefined.
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return std::string(what) + " does not start with a letter";
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return std::string(what) + " may hold only letters, digits and underscores";
  // rfind at position 0 matches only at the start and respects case: "ga_x" is refused, while
  // "mega_x" and "GA_x" pass.
  for (const char* p : kReservedPrefixes)
    if (name.rfind(p, 0) == 0) return std::string(what) + " uses the reserved prefix '" + p + "'";
  return "";
}
}  // namespace

std::string CheckEventName(const std::string& name) {
  std::string why = CheckName(name, kMaxEventNameLength, "event name");
  if (!why.empty()) return why;
  // Whole names are compared, and for events only: "error" is refused here but is a valid
  // parameter name.
  for (const char* r : kReservedEvents)
    if (name == r) return "event name is reserved";
  return "";
}

std::string CheckParameterName(const std::string& name) {
  return CheckName(name, kMaxParameterNameLength, "parameter name");
}

std::string CheckUserPropertyName(const std::string& name) {
  return CheckName(name, kMaxUserPropertyNameLength, "user property name");
}

// Long names that share their first 40 characters end up under one upload name.
std::string UploadEventName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == ' ') c = '_';
  if (out.size() > kMaxEventNameLength) out.resize(kMaxEventNameLength);
  return out;
}

}  // namespace sdk::firebase
