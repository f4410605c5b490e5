// The request registry, argument checks and the dispatcher.
#include "app/protocol/Protocol.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

#include "runtime/core/JsonInput.h"

namespace app {
namespace {

struct Registry {
  std::map<std::string, RequestSpec> requests;
  std::vector<ExpectSource> expects;
};
// Built on first use, because the group registrars call this from static constructors in other
// source files, whose order is not fixed. A plain global might not be constructed yet when the
// first group registers.
Registry& Reg() {
  static Registry r;
  return r;
}

// Requests of the protocol whose group may not be linked into this binary yet, and
// what is missing then.
const std::map<std::string, std::string>& Planned() {
  // Consulted only after Find has failed, so an entry may stay once its group is linked: "walk" is
  // listed here and still served when registered.
  static const std::map<std::string, std::string> planned = {
      {"press", "the UI toolkit"},        {"click", "the UI toolkit"},      {"type", "the UI toolkit"},
      {"slide", "the UI toolkit"},        {"drag", "the UI toolkit"},       {"prefs", "the persistent store"},
      {"setpref", "the persistent store"}, {"delpref", "the persistent store"},
      {"network", "the platform layer"},  {"clock", "the platform layer"},  {"app", "the platform layer"},
      {"events", "analytics"},            {"screenshot", "the renderer"},   {"drive", "vehicle input"},
      {"vehicle", "the vehicle controller"}, {"autopilot", "the test driver"}, {"ads", "the ad simulator"},
      {"ad", "the ad simulator"},         {"walk", "the walking character"}, {"character", "the walking character"},
  };
  return planned;
}

std::string TypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}

}  // namespace

void Refuse(const std::string& why) { throw Refusal(why); }

// Keeps a reference to the body, which must therefore outlive the request. A missing or non-text
// "cmd" leaves the name empty instead of throwing.
Request::Request(const json& body) : body_(body) {
  if (body.is_object() && body.contains("cmd") && body["cmd"].is_string()) cmd_ = body["cmd"].get<std::string>();
}

// A key present with a null value counts as given, so the accessors with a default refuse {"x":
// null} on its type and do not fall back.
bool Request::Has(const char* key) const { return body_.is_object() && body_.contains(key); }

void Request::Bad(const char* key, const std::string& what) const {
  Refuse(cmd_ + ": argument \"" + key + "\" " + what);
}

const json& Request::Value(const char* key) const {
  // Bad throws, so the lookup below runs only for a present key; the const operator[] of the JSON
  // library must not be used on an absent one.
  if (!Has(key)) Bad(key, "is missing");
  return body_[key];
}

double Request::Number(const char* key) const {
  const json& j = Value(key);
  if (!j.is_number()) Bad(key, "must be a number, got " + TypeName(j));
  double v = j.get<double>();
  if (!std::isfinite(v)) Bad(key, "must be finite");
  return v;
}
double Request::Number(const char* key, double def) const { return Has(key) ? Number(key) : def; }

float Request::Float(const char* key) const {
  double v = Number(key);
  // Checked before the cast, since converting a double beyond the float range is undefined: 3e38
  // passes, 1e39 is refused.
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) Bad(key, "does not fit a float (at most 3.4e38 either way)");
  return static_cast<float>(v);
}
float Request::Float(const char* key, float def) const { return Has(key) ? Float(key) : def; }

long long Request::Integer(const char* key) const {
  const json& j = Value(key);
  // This must come before the signed read: 9223372036854775808 is one above LLONG_MAX and would
  // otherwise turn negative.
  if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
    Bad(key, "must be an integer, got " + j.dump() + ", which is out of range");
  if (j.is_number_integer()) return j.get<long long>();
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Whole floats count as integers: 3.0 gives 3, while 3.5 is refused. The 9e15 limit lies below
    // 2^53, up to which a double holds each integer exactly; 1e16 written as a float is refused.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
  }
  Bad(key, "must be an integer, got " + (j.is_number() ? j.dump() : TypeName(j)));
}
long long Request::Integer(const char* key, long long def) const { return Has(key) ? Integer(key) : def; }

std::string Request::Text(const char* key) const {
  const json& j = Value(key);
  if (!j.is_string()) Bad(key, "must be a text, got " + TypeName(j));
  return j.get<std::string>();
}
std::string Request::Text(const char* key, const std::string& def) const { return Has(key) ? Text(key) : def; }

bool Request::Bool(const char* key) const {
  const json& j = Value(key);
  if (!j.is_boolean()) Bad(key, "must be true or false, got " + TypeName(j));
  return j.get<bool>();
}
bool Request::Bool(const char* key, bool def) const { return Has(key) ? Bool(key) : def; }

void RequestGroup::Add(RequestSpec spec) { Protocol::AddRequest(name_, std::move(spec)); }

// Names share one space across groups, whatever the group name passed in; registering a name again
// replaces the earlier spec.
void Protocol::AddRequest(const std::string&, RequestSpec spec) {
  std::string name = spec.name;
  Reg().requests[name] = std::move(spec);
}

void Protocol::AddExpectSource(ExpectSource source) { Reg().expects.push_back(std::move(source)); }
const std::vector<ExpectSource>& Protocol::ExpectSources() { return Reg().expects; }

// The pointer stays valid while other requests are added, since map nodes do not move.
const RequestSpec* Protocol::Find(const std::string& name) {
  auto it = Reg().requests.find(name);
  return it == Reg().requests.end() ? nullptr : &it->second;
}

// Names come out sorted, as the map keeps them; the "known" list in Dispatch relies on this for a
// stable order.
std::vector<std::string> Protocol::Names() {
  std::vector<std::string> out;
  for (auto& [n, s] : Reg().requests) out.push_back(n);
  return out;
}

json Protocol::Dispatch(const json& request, Session& s) {
  json answer;
  try {
    if (!request.is_object()) Refuse("a request is a JSON object such as {\"cmd\": \"state\"}");
    if (!request.contains("cmd")) Refuse("the request has no \"cmd\"");
    if (!request["cmd"].is_string()) Refuse("\"cmd\" must be a text");
    Request r(request);
    const RequestSpec* spec = Find(r.cmd());
    if (!spec) {
      auto p = Planned().find(r.cmd());
      if (p != Planned().end()) Refuse(r.cmd() + ": not available: " + p->second + " is not built into this binary yet");
      std::string known;
      for (auto& n : Names()) known += (known.empty() ? "" : ", ") + n;
      Refuse("unknown request '" + r.cmd() + "' (known: " + known + ")");
    }
    // Refusing unlisted keys exposes typing errors that would otherwise fall back to a default:
    // {"cmd": "walk", "rnu": true} is refused, not taken as a walk without running.
    if (!spec->freeForm)
      for (auto it = request.begin(); it != request.end(); ++it)
        if (it.key() != "cmd" && std::find(spec->args.begin(), spec->args.end(), it.key()) == spec->args.end())
          Refuse(r.cmd() + ": unknown argument \"" + it.key() + "\"");
    answer = spec->handler(r, s);
    // Normalises the handler's result to an object: null becomes {}, and a bare 5 becomes
    // {"result": 5}. "ok" is written last, so it replaces one the handler set.
    if (answer.is_null()) answer = json::object();
    if (!answer.is_object()) answer = json{{"result", answer}};
    answer["ok"] = true;
  } catch (const Refusal& e) {
    // Refusal is also a std::exception, so its handler must stay first or refusals would read as
    // internal errors. Changes a handler made before throwing are not undone.
    answer = json{{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    // A failure inside the game while serving the request: report, keep serving.
    answer = json{{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
  }
  return answer;
}

json Protocol::HandleLine(const std::string& line, Session& s) {
  json request;
  if (std::string why; !bw::ParseJson(line, &request, &why)) return json{{"ok", false}, {"error", "bad JSON: " + why}};
  return Dispatch(request, s);
}

// Recurses through objects and arrays. `why` must not be null and is written only when the result
// is false.
bool JsonMatches(const json& actual, const json& expected, double tolerance, std::string* why) {
  if (expected.is_number() && actual.is_number()) {
    double a = actual.get<double>(), e = expected.get<double>();
    // Integers and floats compare alike, and the bound is inclusive: with tolerance 0.01, 2.995
    // matches 3.
    if (std::fabs(a - e) <= tolerance) return true;
    *why = actual.dump() + ", expected " + expected.dump();
    return false;
  }
  if (expected.is_object() && actual.is_object()) {
    // Only expected keys are visited, at each depth: {"a": 1} matches {"a": 1, "b": 2}, and an
    // empty object matches any object.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      if (!actual.contains(it.key())) {
        *why = "no \"" + it.key() + "\"";
        return false;
      }
      std::string sub;
      // Nested reasons chain from the outside in: expecting {"a": {"b": 1}} and finding 2 gives
      // "a" is "b" is 2, expected 1.
      if (!JsonMatches(actual[it.key()], it.value(), tolerance, &sub)) {
        *why = "\"" + it.key() + "\" is " + sub;
        return false;
      }
    }
    return true;
  }
  if (expected.is_array() && actual.is_array()) {
    // Unlike objects, arrays must agree in length and order. On a mismatch the whole arrays are
    // reported and the element's own reason is dropped.
    if (expected.size() != actual.size()) {
      *why = actual.dump() + ", expected " + expected.dump();
      return false;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
      std::string sub;
      if (!JsonMatches(actual[i], expected[i], tolerance, &sub)) {
        *why = actual.dump() + ", expected " + expected.dump();
        return false;
      }
    }
    return true;
  }
  // Reached by texts, booleans, nulls and values of differing kinds; the text "3" does not match
  // the number 3, whatever the tolerance.
  if (actual == expected) return true;
  *why = actual.dump() + ", expected " + expected.dump();
  return false;
}

}  // namespace app
