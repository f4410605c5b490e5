// A control-protocol line: parsing, the depth limit, dispatch, the checked argument
// readers and the answer's printing, as the --control loop does them, with the core
// requests (advance, frames, state, find, get, invoke, expect, log) over a small tree of
// objects. The groups that need the running game (UI, store, renderer, vehicle, ads)
// are not linked; one probe request reads every kind of argument instead.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/protocol/Protocol.h"
#include "runtime/core/GameObject.h"

namespace {
using app::json;

class NoFrames : public app::Session {
 public:
  double frameDt() const override { return 1.0 / 60; }
  void RunFrames(long long) override {}
};

BW_REQUEST_GROUP(fuzz) {
  group.Add({"probe", {"n", "i", "t", "b", "v"}, "reads one argument of each kind", [](const app::Request& r, app::Session&) {
               json out = json::object();
               out["n"] = r.Number("n", 0);
               out["i"] = r.Integer("i", 0);
               out["t"] = r.Text("t", "");
               out["b"] = r.Bool("b", false);
               if (r.Has("v")) out["v"] = r.Value("v");  // a copy of whatever came in
               return out;
             }});
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool built = [] {
    bw::GameObject* root = bw::GameObject::Create("Root");
    bw::GameObject::Create("Child", root->transform())->SetActive(false);
    return true;
  }();
  (void)built;
  NoFrames session;
  std::string line(reinterpret_cast<const char*>(data), size);
  json answer = app::Protocol::HandleLine(line, session);
  // As the answer channel prints it, and as "expect" compares values.
  (void)answer.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string why;
  (void)app::JsonMatches(answer, answer, 0, &why);
  return 0;
}
