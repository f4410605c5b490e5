// The control protocol: a registry of request handlers, one file per group under
// app/protocol/, and the dispatcher that turns one request line into one answer.
//
// Adding a group: create app/protocol/<Group>Requests.cpp with
//
//   BW_REQUEST_GROUP(mygroup) {
//     group.Add({"myreq", {"arg1", "arg2"}, "what it does", [](const Request& r, Session& s) {
//       return json{{"value", r.Number("arg1")}};   // "ok": true is added for you
//     }});
//   }
//
// A handler refuses with Refuse("why"); the answer is then {"ok": false, "error": ...}.
// Requests that docs/architecture.md lists but that no linked group serves are refused
// with the reason given in Protocol.cpp's table of planned requests.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

using json = nlohmann::json;

struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Refuse(const std::string& why);

// One request, with checked accessors that refuse with a message naming the argument.
class Request {
 public:
  explicit Request(const json& body);
  const std::string& cmd() const { return cmd_; }
  const json& body() const { return body_; }
  bool Has(const char* key) const;

  double Number(const char* key) const;
  double Number(const char* key, double def) const;
  // A finite number that fits a float; larger ones are refused, not made infinite.
  float Float(const char* key) const;
  float Float(const char* key, float def) const;
  long long Integer(const char* key) const;
  long long Integer(const char* key, long long def) const;
  std::string Text(const char* key) const;
  std::string Text(const char* key, const std::string& def) const;
  bool Bool(const char* key) const;
  bool Bool(const char* key, bool def) const;
  // Any JSON value; refused when missing.
  const json& Value(const char* key) const;

  [[noreturn]] void Bad(const char* key, const std::string& what) const;

 private:
  const json& body_;
  std::string cmd_;
};

// What handlers may do to the running game.
class Session {
 public:
  virtual ~Session() = default;
  // Seconds of real time per frame (--frame-dt).
  virtual double frameDt() const = 0;
  // Runs n frames at the frame interval.
  virtual void RunFrames(long long n) = 0;
  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  bool quit_ = false;
};

using Handler = std::function<json(const Request&, Session&)>;

struct RequestSpec {
  std::string name;
  // Accepted argument keys besides "cmd"; others are refused. Ignored when freeForm.
  std::vector<std::string> args;
  std::string help;
  Handler handler;
  bool freeForm = false;  // any keys (expect)
};

class RequestGroup {
 public:
  explicit RequestGroup(std::string name) : name_(std::move(name)) {}
  void Add(RequestSpec spec);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// Where the value an `expect` compares comes from. A source is chosen by the first of
// its selector keys present in the request ("path", "target", "pref", "scene").
struct ExpectSource {
  std::string selector;
  // Keys the source itself uses (besides the selector), not compared.
  std::vector<std::string> ownKeys;
  // The actual state as an object: the request's other keys are compared with its
  // keys, or, when the request has "equals", its "value" is compared with that.
  std::function<json(const Request&, Session&)> actual;
  // A short name of what was read, for the refusal ("pref 'Coin'").
  std::function<std::string(const Request&)> describe;
};

class Protocol {
 public:
  static void AddRequest(const std::string& group, RequestSpec spec);
  static void AddExpectSource(ExpectSource source);

  // One line in, one answer out (always an object with "ok").
  static json HandleLine(const std::string& line, Session& s);
  static json Dispatch(const json& request, Session& s);

  static const RequestSpec* Find(const std::string& name);
  static std::vector<std::string> Names();
  static const std::vector<ExpectSource>& ExpectSources();
};

// Registers a group's requests before main() runs.
struct GroupRegistrar {
  GroupRegistrar(const char* name, void (*fill)(RequestGroup&)) {
    RequestGroup g(name);
    fill(g);
  }
};

#define BW_REQUEST_GROUP(NAME)                                                  \
  static void bw_fill_group_##NAME(::app::RequestGroup& group);                 \
  static const ::app::GroupRegistrar bw_group_##NAME(#NAME, &bw_fill_group_##NAME); \
  static void bw_fill_group_##NAME(::app::RequestGroup& group)

// Numbers compare within `tolerance`; objects compare the expected keys only; arrays
// element by element. Returns false with the first difference in `why`.
bool JsonMatches(const json& actual, const json& expected, double tolerance, std::string* why);

}  // namespace app
