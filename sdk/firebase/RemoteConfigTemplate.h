// Reading a Remote Config template: the JSON a studio exports from its console,
//   {"parameters": {"Key": {"defaultValue": {"value": "true"}, "valueType": "BOOLEAN"}},
//    "parameterGroups": {"Ads": {"parameters": {...}}}, "conditions": [...], "version": {...}}
// Each parameter's served value is its defaultValue.value; a parameter whose default
// is {"useInAppDefault": true} is not served (the client falls back to its in-app
// default). Conditions and conditional values are not evaluated: no device matches
// a condition in this client.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sdk::firebase {

struct RemoteConfigTemplate {
  // Served keys and values, in template order (groups after the top-level ones).
  std::vector<std::pair<std::string, std::string>> values;
  // Parameters that were skipped, one line each ("'Key': defaultValue.value is not a text").
  std::vector<std::string> warnings;

  // Longest template accepted, in bytes (the service's own limit).
  static constexpr size_t kMaxBytes = 1000000;
  static constexpr size_t kMaxKeyLength = 256;

  // False with a reason when the text is not a template at all (too long, not JSON,
  // not an object, "parameters" not an object). Bad single parameters only warn.
  static bool Parse(const std::string& text, RemoteConfigTemplate* out, std::string* error);
};

}  // namespace sdk::firebase
