// Remote Config template parsing.
#include "sdk/firebase/RemoteConfigTemplate.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

#include "runtime/core/JsonInput.h"

namespace sdk::firebase {
namespace {
using Json = nlohmann::ordered_json;

// Appends in document order, which ordered_json keeps. The seen set is shared by all calls within
// one Parse, so a key served at the top level is refused in a group.
void ReadParameters(const Json& params, const std::string& where, RemoteConfigTemplate* out,
                    std::unordered_set<std::string>* seen) {
  for (auto it = params.begin(); it != params.end(); ++it) {
    const std::string& key = it.key();
    // Only the first 64 bytes of a key go into the message, which bounds the log line for
    // oversized keys.
    auto warn = [&](const std::string& why) { out->warnings.push_back(where + "'" + key.substr(0, 64) + "': " + why); };
    if (key.empty() || key.size() > RemoteConfigTemplate::kMaxKeyLength) {
      warn("key is empty or longer than 256 characters");
      continue;
    }
    const Json& p = it.value();
    if (!p.is_object()) {
      warn("parameter is not an object");
      continue;
    }
    auto dv = p.find("defaultValue");
    if (dv == p.end()) {
      // No default: the parameter only has conditional values, none of which apply.
      continue;
    }
    if (!dv->is_object()) {
      warn("defaultValue is not an object");
      continue;
    }
    // Stays false when the key is absent, so an ordinary defaultValue goes on to its value.
    bool inApp = false;
    if (!bw::JsonReadKey(*dv, "useInAppDefault", &inApp)) {
      warn("defaultValue.useInAppDefault is not true or false");
      continue;
    }
    if (inApp) continue;
    auto v = dv->find("value");
    if (v == dv->end()) {
      warn("defaultValue has no value");
      continue;
    }
    std::string text;
    // Booleans and numbers are served as text too: true becomes "true", 30 becomes "30". Null,
    // arrays and objects are skipped with a warning.
    if (v->is_string()) text = v->get<std::string>();
    else if (v->is_boolean()) text = v->get<bool>() ? "true" : "false";
    else if (v->is_number()) text = v->dump();
    else {
      warn("defaultValue.value is not a text");
      continue;
    }
    // Claimed only after every other test, so a skipped definition does not block a usable one
    // further on.
    if (!seen->insert(key).second) {
      warn("defined twice; the first definition stands");
      continue;
    }
    out->values.emplace_back(key, std::move(text));
  }
}
}  // namespace

bool RemoteConfigTemplate::Parse(const std::string& text, RemoteConfigTemplate* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Checked before parsing, so an oversized text costs no parse. Exactly 1000000 bytes still pass.
  if (text.size() > kMaxBytes) return fail("template is larger than 1000000 characters");
  Json doc;
  if (std::string why; !bw::ParseJson(text, &doc, &why)) return fail("template is not valid JSON: " + why);
  if (!doc.is_object()) return fail("template is not a JSON object");
  // Collected in a local so that a failure further down leaves the caller's template unchanged.
  RemoteConfigTemplate t;
  std::unordered_set<std::string> seen;
  if (auto p = doc.find("parameters"); p != doc.end()) {
    if (!p->is_object()) return fail("template \"parameters\" is not an object");
    ReadParameters(*p, "", &t, &seen);
  }
  if (auto g = doc.find("parameterGroups"); g != doc.end()) {
    if (!g->is_object()) return fail("template \"parameterGroups\" is not an object");
    for (auto it = g->begin(); it != g->end(); ++it) {
      // A malformed group, or one without a parameters object, is passed over without a warning
      // and the remaining groups are still read.
      if (!it.value().is_object()) continue;
      auto p = it.value().find("parameters");
      if (p == it.value().end() || !p->is_object()) continue;
      ReadParameters(*p, "group '" + it.key().substr(0, 64) + "' ", &t, &seen);
    }
  }
  *out = std::move(t);
  return true;
}

}  // namespace sdk::firebase
