// Core requests: time (advance, frames, state), objects (find, get, invoke), checks
// (expect), the captured log, the request list and quit.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "app/protocol/Describe.h"
#include "app/protocol/Protocol.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Scene.h"

using namespace bw;

namespace app {
namespace {

// A day of real time at most per advance, a few million frames per frames request:
// a typo should not hang the caller for hours.
constexpr double kMaxAdvanceSeconds = 86400;
// Ten million frames at the default 1/60 s are about 46 hours of frame time. The longest advance,
// 86400 s, comes to 5,184,000 frames at that rate.
constexpr long long kMaxFrames = 10'000'000;
// Used by expect when the request gives no "tolerance" of its own.
constexpr double kDefaultTolerance = 1e-4;

// "until": one path or a list of them, each "Root/child/...".
std::vector<std::string> UntilPaths(const Request& r) {
  // Entries that are not strings are left out while collecting, then caught by the size
  // comparison: ["A", 3] yields one path for two entries and is refused. An empty list, an empty
  // path and a value of another type are refused as well.
  const json& u = r.Value("until");
  std::vector<std::string> paths;
  if (u.is_string()) paths.push_back(u.get<std::string>());
  if (u.is_array())
    for (const json& p : u)
      if (p.is_string()) paths.push_back(p.get<std::string>());
  if (paths.empty() || (u.is_array() && paths.size() != u.size()) || std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return p.empty(); }))
    r.Bad("until", "must be an object path or a list of object paths");
  return paths;
}

// One "until" path, checked every frame. The object found at the path is kept and
// found again only when objects or components came or went, or when it no longer sits
// at that path (destroyed, renamed, moved); otherwise it is what Find would return,
// without walking every root of the scene each frame.
class PathWatch {
 public:
  explicit PathWatch(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  GameObject* Get() {
    // The generation tells of objects and components that came or went, but a rename or a move may
    // leave it as it was, hence the walk in StillAtPath too. While nothing is found the kept
    // object is null, so the search is repeated on each call until the path exists.
    const uint64_t now = Engine::Get().componentGeneration();
    GameObject* go = object_.get();
    if (now != generation_ || !go || !StillAtPath(go)) {
      go = GameObject::Find(path_);
      object_ = go;
      generation_ = now;
    }
    return go;
  }

 private:
  // Names up the parents match the path's parts from the end; the root is not going.
  bool StillAtPath(const GameObject* go) const {
    // Works from the leaf upwards. For "Root/door", an object named "door" removes "/door" and
    // leaves "Root", which must then equal the whole name of the topmost parent.
    std::string_view rest = path_;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
      const std::string& name = t->gameObject()->name;
      if (!t->parent()) return rest == name && !t->gameObject()->destroyPending();
      // The name must be shorter than what is left, so that there is a character before it to
      // test; without the size check that index would wrap round. Testing for the slash keeps an
      // object "door" from matching a path ending in "backdoor".
      if (rest.size() <= name.size() || rest.substr(rest.size() - name.size()) != name ||
          rest[rest.size() - name.size() - 1] != '/')
        return false;
      rest.remove_suffix(name.size() + 1);
    }
    // Reached only if there was no transform to start from, since the loop returns at the topmost
    // parent.
    return false;
  }

  std::string path_;
  Ref<GameObject> object_;
  uint64_t generation_ = ~uint64_t{0};
};

// Turns the component's fields into JSON and walks the dotted rest of the target through that
// value. With the rest "doors.2.open" it takes the field "doors", then element 2, then its field
// "open". Shared by the "get" request and the "target" source of expect.
json GetField(const Request& r) {
  std::string cls, field;
  SplitTarget(r, &cls, &field);
  Component* c = TargetComponent(r, cls);
  json value = FieldsToJson(c);
  // "Class.field.sub" walks into a declared struct or list.
  std::string rest = field;
  // Grows by one part a step, so a refusal names the place reached before the part that failed.
  std::string walked = cls;
  while (!rest.empty()) {
    size_t dot = rest.find('.');
    std::string part = rest.substr(0, dot);
    rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
    if (value.is_array()) {
      char* end = nullptr;
      long i = std::strtol(part.c_str(), &end, 10);
      // strtol stops at the first character that is no digit, so "2x" leaves `end` on the x and is
      // refused. The empty part needs its own test, as it would read as 0 with nothing left over.
      // The code below relies on Refuse not returning.
      if (part.empty() || *end || i < 0 || static_cast<size_t>(i) >= value.size())
        Refuse(r.cmd() + ": " + walked + " has no element " + part);
      // The element lives inside `value`, so it is copied out before `value` is replaced.
      // Parentheses matter: braces could wrap the copy in a one-element list.
      value = json(value[static_cast<size_t>(i)]);
    } else if (value.is_object() && value.contains(part)) {
      value = json(value[part]);
    } else {
      std::string known;
      // A plain number or string has no fields to suggest, so the message then leaves the list
      // out.
      if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) known += (known.empty() ? "" : ", ") + it.key();
      Refuse(r.cmd() + ": " + walked + " has no field '" + part + "'" + (known.empty() ? "" : " (fields: " + known + ")"));
    }
    walked += "." + part;
  }
  return value;
}

// Picks one thing to check by the selector key present, "scene" before the registered sources, and
// compares it with the rest of the request. {"path": "Root/door", "exists": false} selects the
// "path" source and expects its "exists" to be false.
json Expect(const Request& r, Session& s) {
  const json& body = r.body();
  double tol = r.Number("tolerance", kDefaultTolerance);
  if (r.Has("scene")) {
    const json& want = body["scene"];
    json state = StateJson()["scene"];
    bool ok = want.is_number() ? state["index"] == want : want.is_string() ? state["name"] == want : false;
    // Tested ahead of the failed comparison, so a value of the wrong type is reported as a bad
    // argument and not as a scene mismatch.
    if (!want.is_number() && !want.is_string()) r.Bad("scene", "must be a build index or a scene name");
    if (!ok) Refuse("expect failed: scene is " + state.dump() + ", expected " + want.dump());
    return json{{"actual", state}};
  }
  // The first source whose selector is in the request decides, and the others are not consulted.
  for (const ExpectSource& src : Protocol::ExpectSources()) {
    if (!r.Has(src.selector.c_str())) continue;
    json actual = src.actual(r, s);
    json expected;
    if (r.Has("equals")) {
      // "equals" is compared with the source's "value".
      expected = json{{"value", body["equals"]}};
      // A source that reports no "value" is compared as null, so "equals" has something to be held
      // against.
      if (!actual.contains("value")) actual["value"] = nullptr;
    } else {
      expected = json::object();
      for (auto it = body.begin(); it != body.end(); ++it) {
        const std::string& k = it.key();
        // Keys that steer the request are left out, as are those the source reads itself: with
        // "target", the "path" key says where to look and is not a field to compare.
        if (k == "cmd" || k == "tolerance" || k == src.selector) continue;
        if (std::find(src.ownKeys.begin(), src.ownKeys.end(), k) != src.ownKeys.end()) continue;
        expected[k] = it.value();
      }
      // A request with a selector and nothing else is refused, so a forgotten condition does not
      // look like a check that passed.
      if (expected.empty()) Refuse("expect: nothing to compare (give \"equals\" or fields to check)");
    }
    std::string why;
    if (!JsonMatches(actual, expected, tol, &why)) Refuse("expect failed: " + src.describe(r) + ": " + why);
    return json{{"actual", actual}};
  }
  std::string selectors = "\"scene\"";
  for (const ExpectSource& src : Protocol::ExpectSources()) selectors += ", \"" + src.selector + "\"";
  Refuse("expect: name what to check with one of " + selectors);
}

}  // namespace

BW_REQUEST_GROUP(core) {
  group.Add({"advance", {"seconds", "until"},
             "run frames until S seconds of real time have passed, or until one of the paths "
             "in \"until\" is active",
             [](const Request& r, Session& s) {
               // Rounded up to whole frames below: 0.02 s at 1/60 s a frame is 1.2 frames, so two
               // run. Zero seconds runs none.
               double secs = r.Number("seconds");
               if (secs < 0 || secs > kMaxAdvanceSeconds)
                 r.Bad("seconds", "must be between 0 and " + std::to_string(static_cast<int>(kMaxAdvanceSeconds)));
               // Whole frames; the small slack keeps 1 s at 1/60 from becoming 61 frames.
               const long long frames = static_cast<long long>(std::ceil(secs / s.frameDt() - 1e-6));
               if (!r.Has("until")) {
                 s.RunFrames(frames);
                 return StateJson();
               }
               // Built once for the whole wait, so that the objects found are kept from frame to
               // frame.
               std::vector<PathWatch> watches;
               for (std::string& p : UntilPaths(r)) watches.emplace_back(std::move(p));
               json met = nullptr;
               // Paths are looked at after a frame has run, so one that is active beforehand still
               // costs a frame, and an advance of zero seconds reports none as met.
               for (long long i = 0; i < frames && met.is_null(); ++i) {
                 s.RunFrames(1);
                 // If several paths become active in the same frame, the one given first is
                 // reported.
                 for (PathWatch& w : watches)
                   if (GameObject* go = w.Get(); go && go->activeInHierarchy()) {
                     met = w.path();
                     break;
                   }
               }
               json state = StateJson();
               // Null here tells the caller that the time ran out before any path was active.
               state["until"] = met;
               return state;
             }});
  group.Add({"frames", {"count"}, "run N frames", [](const Request& r, Session& s) {
               long long n = r.Integer("count");
               if (n < 0 || n > kMaxFrames) r.Bad("count", "must be between 0 and " + std::to_string(kMaxFrames));
               s.RunFrames(n);
               return StateJson();
             }});
  group.Add({"state", {}, "scene, frame, clocks, time scale", [](const Request&, Session&) { return StateJson(); }});
  group.Add({"find", {"path"}, "the object at a path", [](const Request& r, Session&) {
               return DescribeObject(ObjectAt(r));
             }});
  group.Add({"get", {"target", "path"}, "a declared field: Class.field", [](const Request& r, Session&) {
               return json{{"value", GetField(r)}};
             }});
  group.Add({"invoke", {"target", "args", "path"}, "call a declared operation: Class.Operation",
             [](const Request& r, Session&) {
               std::string cls, op;
               SplitTarget(r, &cls, &op);
               // Leaving "args" out means calling the operation with an empty list.
               json args = r.Has("args") ? r.Value("args") : json::array();
               if (!args.is_array()) r.Bad("args", "must be a list");
               Component* c = TargetComponent(r, cls);
               json result;
               std::string error;
               if (!InvokeOperation(c, op, args, &result, &error)) Refuse("invoke: " + error);
               return json{{"result", result}};
             }});
  group.Add({"expect", {}, "refused unless the named value matches", Expect, true});
  group.Add({"log", {}, "captured log lines since the last log", [](const Request&, Session&) {
               return json{{"lines", Debug::TakeCaptured()}};
             }});
  group.Add({"requests", {}, "the requests this binary serves", [](const Request&, Session&) {
               json list = json::array();
               for (const std::string& n : Protocol::Names()) {
                 // Used without a null check, which relies on each listed name having a spec.
                 const RequestSpec* spec = Protocol::Find(n);
                 list.push_back({{"cmd", n}, {"args", spec->args}, {"help", spec->help}});
               }
               return json{{"requests", list}};
             }});
  group.Add({"quit", {}, "end", [](const Request&, Session& s) {
               s.RequestQuit();
               return json::object();
             }});

  // Added before the "path" source, since a request with "target" may carry "path" too. If "path"
  // were tried first, it would take such a request as a check on the object itself.
  Protocol::AddExpectSource({"target",
                             {"path"},
                             [](const Request& r, Session&) { return json{{"value", GetField(r)}}; },
                             [](const Request& r) { return r.Text("target"); }});
  Protocol::AddExpectSource({"path",
                             {},
                             [](const Request& r, Session&) -> json {
                               // A missing object is an answer here, not a refusal, so a script
                               // can check that something is gone.
                               GameObject* go = GameObject::Find(r.Text("path"));
                               return go ? DescribeObject(go) : json{{"exists", false}};
                             },
                             [](const Request& r) { return "'" + r.Text("path") + "'"; }});
}

}  // namespace app
