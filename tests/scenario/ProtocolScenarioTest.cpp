// The control protocol of the real binary: answers one line each, bad input refused
// with a reason, expect, and --script stopping at the first failure.
#include <gtest/gtest.h>

#include <fstream>

#include "BuswayProcess.h"

using namespace scenario;

// Runs the real binary as a child process on a fresh data directory and checks its JSON-lines
// protocol from outside. ControlSession sends one request and reads its answer before the next,
// while RunBusway hands over a whole input or script and collects exit code, stdout and stderr at
// the end. Requests to one session build on each other: an advance moves the game to the state
// that the later checks expect, so their order matters. Sessions end with Quit, whose 0 shows that
// the process survived what it was sent.
TEST(ProtocolScenario, BadInputIsRefusedWithAReasonAndTheSessionGoesOn) {
  struct Case {
    const char* line;
    // A fragment looked for inside the error text, so the wording around it may change without
    // breaking the case.
    const char* reasonHas;
  };
  const Case cases[] = {
      {R"({"cmd":"fly"})", "unknown request 'fly'"},
      {R"(this is not json)", "bad JSON"},
      {R"({"cmd":"advance"})", "\"seconds\" is missing"},
      {R"({"cmd":"advance","seconds":"soon"})", "\"seconds\" must be a number"},
      {R"({"cmd":"advance","seconds":-1})", "\"seconds\" must be between"},
      {R"({"cmd":"frames","count":2.5})", "\"count\" must be an integer"},
      {R"({"cmd":"advance","secs":1})", "unknown argument \"secs\""},
      {R"({"cmd":"advance","seconds":1,"until":5})", "\"until\" must be an object path"},
      {R"({"cmd":"advance","seconds":1,"until":["A",""]})", "\"until\" must be an object path"},
      {R"({"seconds":1})", "no \"cmd\""},
      {R"([1,2])", "a request is a JSON object"},
      {R"({"cmd":"find","path":"No/Such/Thing"})", "no object at 'No/Such/Thing'"},
      {R"({"cmd":"get","target":"Loading"})", "must be \"Class.member\""},
      {R"({"cmd":"get","target":"Loading.nothing"})", "Loading has no field 'nothing'"},
      {R"({"cmd":"get","target":"Nobody.field"})", "no Nobody"},
      {R"({"cmd":"invoke","target":"Loading.Fly","args":[]})", "Loading has no operation Fly"},
      {R"({"cmd":"invoke","target":"Loading.SceneLoad","args":["two"]})", "expected an integer"},
      {R"({"cmd":"setpref","key":"Coin","type":"money","value":5})", "\"type\" must be"},
      {R"({"cmd":"setpref","key":"Coin","type":"int","value":"5"})", "\"value\" must be an integer"},
      {R"({"cmd":"click","path":"Loading/Canvas/RewardPanel/Dialog/RewardAgreeButton"})", "click:"},
      {R"({"cmd":"expect","path":"Loading/Canvas/longPanel","active":true})", "expect failed"},
      {R"({"cmd":"expect"})", "name what to check"},
  };
  TempDir data;
  // One session takes all the cases, so a request that killed or confused the process would make
  // the following ones fail too.
  ControlSession s({"--data-dir", data.path()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    json a = s.SendLine(c.line);
    // contains() is false for anything but an object, so this also guards the value() call below,
    // which throws on other JSON types.
    ASSERT_TRUE(a.contains("ok")) << a.dump();
    EXPECT_EQ(a["ok"], false) << a.dump();
    // A missing "error" becomes an empty string, in which no fragment is found, so a refusal
    // without a reason fails here.
    EXPECT_NE(a.value("error", std::string()).find(c.reasonHas), std::string::npos) << a.dump();
  }
  // Still answering, nothing advanced by the refusals.
  json state = s.Send({{"cmd", "state"}});
  EXPECT_TRUE(state["ok"]);
  // Arguments must be checked before anything runs. The cases with a valid "seconds" of 1 and a
  // bad "until" would leave the frame at 60 if the advance started first.
  EXPECT_EQ(state["frame"], 0);
  EXPECT_EQ(s.Quit(), 0);
}

TEST(ProtocolScenario, ExpectGetAndPrefsAgree) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  // Eight seconds bring the session past the splash and seed the coins; the checks below rely on
  // both.
  s.Send({{"cmd", "advance"}, {"seconds", 8}});
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"scene", "MainMenu"}})["ok"]);
  // A scene can be named by a string or by its build index, and both must point at the same one.
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"scene", 1}})["ok"]);
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"pref", "Coin"}, {"equals", 500}})["ok"]);
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"pref", "Coin"}, {"type", "int"}})["ok"]);
  // The counterpart of the 500 check: it shows that "equals" is really compared and not just
  // accepted.
  EXPECT_FALSE(s.Send({{"cmd", "expect"}, {"pref", "Coin"}, {"equals", 499}})["ok"]);
  // With "exists" false, absence is the passing result instead of an error.
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"pref", "NeverWritten"}, {"exists", false}})["ok"]);
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"target", "Loading.allowOff"}, {"equals", false}})["ok"]);
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"path", "Loading/Canvas/RewardPanel"}, {"active", false}})["ok"]);
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"path", "Nope"}, {"exists", false}})["ok"]);
  // Has to come after the Coin checks above, because it removes the key they read.
  json del = s.Send({{"cmd", "delpref"}, {"key", "Coin"}});
  EXPECT_EQ(del["deleted"], true);
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"pref", "Coin"}, {"exists", false}})["ok"]);
  json get = s.Send({{"cmd", "get"}, {"target", "Loading.longPanel"}});
  // A field that refers to a scene object is answered as that object's path, in the form "find"
  // and "expect" take.
  EXPECT_EQ(get["value"], "Loading/Canvas/longPanel");
  EXPECT_EQ(s.Quit(), 0);
}

// "until" ends an advance at the first frame that shows one of the paths; one that never
// shows runs the whole time.
TEST(ProtocolScenario, AdvanceUntilStopsWhereAPathShows) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  // The first path never appears, so this also shows that one match is enough and that the answer
  // names the one that matched. The 30 seconds are only the upper limit.
  json a = s.Send({{"cmd", "advance"}, {"seconds", 30}, {"until", json::array({"No/Such", "MenuManager"})}});
  ASSERT_TRUE(a["ok"]) << a.dump();
  EXPECT_EQ(a["until"], "MenuManager");
  EXPECT_EQ(a["scene"]["index"], 1);
  // Kept as the starting point for measuring the second advance.
  const double menuAt = a["realtime"].get<double>();
  EXPECT_GT(menuAt, 7.9);  // the splash hands over after 8 s
  // Far below the 30 seconds asked for, so an ignored "until" would be caught here.
  EXPECT_LT(menuAt, 12.0);
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"path", "MenuManager"}, {"activeInHierarchy", true}})["ok"]);

  // A single path may be given as a plain string instead of an array.
  json b = s.Send({{"cmd", "advance"}, {"seconds", 2}, {"until", "No/Such"}});
  EXPECT_TRUE(b["until"].is_null()) << b.dump();
  // The full 2 seconds must pass, counted from where the first advance stopped; the tolerance only
  // covers floating-point rounding.
  EXPECT_NEAR(b["realtime"].get<double>() - menuAt, 2.0, 1e-6);
  EXPECT_EQ(s.Quit(), 0);
}

TEST(ProtocolScenario, ButtonsOfAHiddenDialogCannotBePressed) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  // Past the splash, when RewardPanel is inactive and its buttons are out of reach.
  s.Send({{"cmd", "advance"}, {"seconds", 8.2}});
  // "press" finds a button by the method bound to it, where "click" takes the button's path. The
  // button exists here, but its dialog is hidden.
  json press = s.Send({{"cmd", "press"}, {"target", "Loading.CloseRewardPanel"}});
  EXPECT_EQ(press["ok"], false) << press.dump();
  EXPECT_FALSE(press.value("error", std::string()).empty());
  // Refused for a different cause: the method exists but no button calls it.
  json unbound = s.Send({{"cmd", "press"}, {"target", "Loading.LongLoad"}});
  EXPECT_EQ(unbound["ok"], false) << "no button is bound to LongLoad: " << unbound.dump();
  EXPECT_EQ(s.Quit(), 0);
}

TEST(ProtocolScenario, ScriptStopsAtTheFirstFailedExpect) {
  TempDir dir;
  std::string script = dir / "stop.jsonl";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the binary opens it.
  std::ofstream(script) << "# a comment, then a blank line\n\n"
                        << R"({"cmd":"advance","seconds":8})" << "\n"
                        << R"({"cmd":"expect","pref":"Coin","equals":1})" << "\n"
                        << R"({"cmd":"setpref","key":"AfterFailure","type":"int","value":1})" << "\n";
  RunResult r = RunBusway({"--headless", "--script", script, "--data-dir", dir / "data"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  auto answers = r.answers();
  // The comment and the blank line get no answer, and the run ends at the failed expect: advance
  // and expect make two.
  ASSERT_EQ(answers.size(), 2u) << r.out;
  EXPECT_EQ(answers[0]["ok"], true);
  EXPECT_EQ(answers[1]["ok"], false);
  // Skipped lines still count in the reported position: comment 1, blank 2, advance 3, expect 4.
  EXPECT_NE(r.err.find("stop.jsonl:4"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("expect failed: pref 'Coin'"), std::string::npos) << r.err;

  // The line after the failure never ran.
  RunResult check = RunBusway({"--headless", "--control", "--data-dir", dir / "data"}, R"({"cmd":"prefs"})" "\n");
  ASSERT_EQ(check.exitCode, 0) << check.err;
  auto prefs = check.answers();
  ASSERT_EQ(prefs.size(), 1u);
  EXPECT_FALSE(prefs[0]["prefs"].contains("AfterFailure")) << check.out;
  // Proves that the failed run did save its prefs. Without this, the missing AfterFailure could
  // just mean that nothing was written.
  EXPECT_TRUE(prefs[0]["prefs"].contains("Coin"));
}

TEST(ProtocolScenario, ScriptThatHoldsExitsZero) {
  TempDir dir;
  std::string script = dir / "ok.jsonl";
  std::ofstream(script) << R"({"cmd":"advance","seconds":8})" << "\n"
                        << R"({"cmd":"expect","scene":"MainMenu"})" << "\n"
                        << R"({"cmd":"expect","pref":"Coin","equals":500})" << "\n";
  RunResult r = RunBusway({"--headless", "--script", script, "--data-dir", dir / "data"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // One answer for each script line, so none was skipped on the way to exit code 0.
  EXPECT_EQ(r.answers().size(), 3u);
}

TEST(ProtocolScenario, AnswersStayOnStdoutAndLogsGoToStderr) {
  TempDir dir;
  // --verbose makes the binary log, which gives stray output a chance to land on stdout.
  RunResult r = RunBusway({"--headless", "--control", "--verbose", "--data-dir", dir.path()},
                    R"({"cmd":"advance","seconds":8.5})" "\n" R"({"cmd":"log"})" "\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto answers = r.answers();
  ASSERT_EQ(answers.size(), 2u) << r.out;
  // nlohmann's non-throwing parse marks text that is not JSON as discarded, which is how a log
  // line among the answers would show.
  for (const json& a : answers) EXPECT_FALSE(a.is_discarded()) << r.out;
  EXPECT_TRUE(answers[1]["lines"].is_array());
}

TEST(ProtocolScenario, PlatformRequestsChangeWhatTheGameSees) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  // The loading screen needs to have run before its sleep setting can be read.
  s.Send({{"cmd", "frames"}, {"count", 2}});
  json p = s.Send({{"cmd", "platform"}});
  ASSERT_TRUE(p["ok"]) << p.dump();
  EXPECT_EQ(p["sleepTimeout"], "never") << "the loading screen keeps the screen awake";
  double before = p["clock"]["now"];

  json c = s.Send({{"cmd", "clock"}, {"shift", 86400}});
  ASSERT_TRUE(c["ok"]) << c.dump();
  // The clock may move a little between the two requests, hence a tolerance of one second on a
  // shift of a whole day.
  EXPECT_NEAR(c["now"].get<double>() - before, 86400, 1.0);
  EXPECT_EQ(c["shift"], 86400.0);

  json n = s.Send({{"cmd", "network"}, {"reachable", false}});
  EXPECT_EQ(n["reachable"], false) << n.dump();
  EXPECT_EQ(n["via"], "none");
  // Naming a connection is enough to undo the outage above; "reachable" need not be sent.
  json back = s.Send({{"cmd", "network"}, {"via", "carrier"}});
  EXPECT_EQ(back["reachable"], true) << back.dump();

  json a = s.Send({{"cmd", "app"}, {"paused", true}});
  EXPECT_EQ(a["paused"], true) << a.dump();
  // Asked again through another request, to show that the pause was stored and not merely echoed.
  EXPECT_EQ(s.Send({{"cmd", "platform"}})["paused"], true);
  EXPECT_FALSE(s.Send({{"cmd", "network"}, {"via", "pigeon"}})["ok"]);
  EXPECT_EQ(s.Quit(), 0);
}

TEST(ProtocolScenario, HeadlessRunsRepeatExactly) {
  // Same seed, same requests: the same answers, wall clock included.
  std::string input = R"({"cmd":"advance","seconds":9})" "\n" R"({"cmd":"platform"})" "\n" R"({"cmd":"prefs"})" "\n";
  // Separate directories, or the second run would start from the prefs saved by the first.
  TempDir a, b;
  RunResult first = RunBusway({"--headless", "--control", "--seed", "7", "--data-dir", a.path()}, input);
  RunResult second = RunBusway({"--headless", "--control", "--seed", "7", "--data-dir", b.path()}, input);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Compares the raw text, so key order and number formatting have to repeat as well. The platform
  // answer carries the clock, which therefore must not come from the host's time.
  EXPECT_EQ(first.out, second.out);
}
