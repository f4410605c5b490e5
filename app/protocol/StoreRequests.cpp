// Store requests: every key with its type and value, set and delete one key, and the
// "pref" selector of expect.
#include <climits>
#include <cmath>

#include "app/protocol/Protocol.h"
#include "runtime/store/PrefStore.h"

using namespace bw;

namespace app {
namespace {

// The stored type picks the std::get, which throws when asked for another alternative. Floats
// widen to double in JSON, so a stored 0.1 reads as 0.10000000149011612.
json ValueJson(const PrefValue& v) {
  switch (TypeOf(v)) {
    case PrefType::Int: return std::get<int>(v);
    case PrefType::Float: return std::get<float>(v);
    default: return std::get<std::string>(v);
  }
}

json Entry(const std::string& key) {
  for (const PrefEntry& e : PrefStore::Entries())
    if (e.key == key) return json{{"exists", true}, {"type", PrefTypeName(e.type())}, {"value", ValueJson(e.value)}};
  // An absent key answers with the same three fields, so an expect can test {"exists": false}
  // without a refusal.
  return json{{"exists", false}, {"type", nullptr}, {"value", nullptr}};
}

}  // namespace

BW_REQUEST_GROUP(store) {
  group.Add({"prefs", {}, "every key of the player store with its type and value", [](const Request&, Session&) {
               // Starts as an object so that an empty store answers {} and not null.
               json prefs = json::object();
               for (const PrefEntry& e : PrefStore::Entries())
                 prefs[e.key] = {{"type", PrefTypeName(e.type())}, {"value", ValueJson(e.value)}};
               return json{{"prefs", prefs}};
             }});
  group.Add({"setpref", {"key", "type", "value"}, "store one key: type int, float or text",
             [](const Request& r, Session&) {
               std::string key = r.Text("key");
               if (key.empty()) r.Bad("key", "must not be empty");
               std::string typeName = r.Text("type");
               PrefType type;
               if (!ParsePrefType(typeName, &type)) r.Bad("type", "must be \"int\", \"float\" or \"text\", got '" + typeName + "'");
               // The type decides which accessor reads "value", and each checks before the store
               // is touched: for int, 3.0 is stored as 3 and the text "3" is refused.
               switch (type) {
                 case PrefType::Int: {
                   long long v = r.Integer("value");
                   // Integer allows the long long range, so 3000000000 gets this far and must be
                   // stopped before the cast.
                   if (v < INT_MIN || v > INT_MAX) r.Bad("value", "does not fit an int");
                   PrefStore::SetInt(key, static_cast<int>(v));
                   break;
                 }
                 case PrefType::Float: PrefStore::SetFloat(key, r.Float("value")); break;
                 case PrefType::Text: PrefStore::SetString(key, r.Text("value")); break;
               }
               // Read back from the store, so the answer shows the type and value it now holds.
               json e = Entry(key);
               return json{{"key", key}, {"type", e["type"]}, {"value", e["value"]}};
             }});
  group.Add({"delpref", {"key"}, "delete one key (absent keys are ignored)", [](const Request& r, Session&) {
               std::string key = r.Text("key");
               // Asked before the delete, because afterwards the key's earlier presence can no
               // longer be told.
               bool existed = PrefStore::HasKey(key);
               PrefStore::DeleteKey(key);
               return json{{"key", key}, {"deleted", existed}};
             }});
  // The source adds no keys of its own; in {"pref": "Coin", "value": 5} the "value" is compared
  // with the field of that name from Entry.
  Protocol::AddExpectSource({"pref",
                             {},
                             [](const Request& r, Session&) { return Entry(r.Text("pref")); },
                             [](const Request& r) { return "pref '" + r.Text("pref") + "'"; }});
}

}  // namespace app
