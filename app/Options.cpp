// Command-line parsing from one table of flags, so --help always lists every flag.
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace app {
namespace {

// One static table pairs each flag with its help text and a function that checks the value and
// stores it in Options. ParseOptions splits an argument into name and value, finds the table entry
// and runs its function, stopping at the first error. Rules that involve two flags are checked
// after the whole line has been read, so flag order does not matter to them. HelpText prints the
// same table in the same order, so a new entry is parsed and documented at once.
struct Flag {
  const char* name;
  const char* arg;  // null for a switch
  const char* help;
  // Returns false after writing the message. The switches return their own assignment, which is
  // true and so counts as success.
  std::function<bool(Options&, const std::string&, std::string*)> apply;
};

// Accepts the text only if strtod consumes it to the end, so "1.5" passes and "1.5s" fails. On
// failure `out` is left untouched.
bool ParseNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  // strtod sets errno on a range error but never clears it, so an old value would look like a
  // failure here.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // strtod also reads "inf" and "nan". The finite test matters to the callers, because a NaN would
  // slip through their range comparisons.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--help", nullptr, "show this help and exit",
       [](Options& o, const std::string&, std::string*) { return o.help = true; }},
      {"--headless", nullptr, "run without a window: null renderer, null audio, virtual clock",
       [](Options& o, const std::string&, std::string*) { return o.headless = true; }},
      {"--control", nullptr,
       "(headless) read one JSON request a line on stdin, answer each with one JSON line on stdout",
       [](Options& o, const std::string&, std::string*) { return o.control = o.headless = true; }},
      {"--script", "FILE",
       "(headless) run the requests of FILE, one a line; exit non-zero at the first refusal or failed expect",
       [](Options& o, const std::string& v, std::string*) {
         // Only the name is kept here; RunHeadless tests that the file opens before it starts the
         // renderer.
         o.script = v;
         return o.headless = true;
       }},
      {"--frame-dt", "S", "(headless) seconds of real time per frame, default 1/60 (0 < S <= 1)",
       [](Options& o, const std::string& v, std::string* e) {
         double d;
         // Zero is refused because PlainLoop divides by the frame interval. ParseNumber comes
         // first so that `d` is set before it is compared.
         if (!ParseNumber(v, &d) || d <= 0 || d > 1) {
           *e = "--frame-dt: expected seconds between 0 and 1, got '" + v + "'";
           return false;
         }
         o.frameDt = d;
         return true;
       }},
      {"--seconds", "S", "(headless, without --control/--script) run S seconds of game start-up, then exit",
       [](Options& o, const std::string& v, std::string* e) {
         double d;
         if (!ParseNumber(v, &d) || d < 0) {
           *e = "--seconds: expected a number of seconds >= 0, got '" + v + "'";
           return false;
         }
         // Zero is a real value, distinct from an unset option: PlainLoop then runs 0 frames and
         // the game exits after start-up.
         o.runSeconds = d;
         return true;
       }},
      {"--seed", "N", "seed of the random generator (default 1 headless, the clock in a window)",
       [](Options& o, const std::string& v, std::string* e) {
         errno = 0;
         char* end = nullptr;
         unsigned long long s = std::strtoull(v.c_str(), &end, 10);
         // strtoull takes a minus sign and wraps, turning "-1" into 18446744073709551615, hence
         // the test of the first character. errno catches numbers too large for the type.
         if (v.empty() || v[0] == '-' || errno != 0 || *end != '\0') {
           *e = "--seed: expected a non-negative integer, got '" + v + "'";
           return false;
         }
         o.seed = s;
         return true;
       }},
      {"--data-dir", "DIR", "where the player's store lives (default: the platform's per-user data directory); "
       "one that cannot be written lets the game play on unsaved, saying so on screen and on stderr; "
       "exit code 3 when the last changes could not be saved at quit",
       [](Options& o, const std::string& v, std::string* e) {
         // StartGame reads an empty directory as "use the default", so an empty value is refused
         // here instead of quietly opening the per-user store.
         if (v.empty()) {
           *e = "--data-dir: expected a directory";
           return false;
         }
         o.dataDir = v;
         return true;
       }},
      {"--content", "DIR", "content folder (scenes, prefabs); default: the one the game was built with",
       [](Options& o, const std::string& v, std::string*) {
         // An empty value is allowed and means the built-in folder, see ContentRoot.
         o.contentDir = v;
         return true;
       }},
      {"--scene", "N|NAME", "after the splash, load this scene instead of the main menu (development, tests)",
       [](Options& o, const std::string& v, std::string* e) {
         if (v.empty()) {
           *e = "--scene: expected a build index or a scene name";
           return false;
         }
         // Kept as text because scenes are not registered yet; StartGame resolves it once they
         // are.
         o.scene = v;
         return true;
       }},
      {"--remote-config", "URL", "remote configuration source (http, https or file URL)",
       [](Options& o, const std::string& v, std::string* e) {
         // rfind with position 0 can match only at the start, which makes it a prefix test. It is
         // case-sensitive.
         if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0 && v.rfind("file:", 0) != 0) {
           *e = "--remote-config: expected an http://, https:// or file: URL, got '" + v + "'";
           return false;
         }
         o.remoteConfig = v;
         return true;
       }},
      {"--analytics-url", "URL", "where analytics records are sent (http or https URL)",
       [](Options& o, const std::string& v, std::string* e) {
         if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
           *e = "--analytics-url: expected an http:// or https:// URL, got '" + v + "'";
           return false;
         }
         o.analyticsUrl = v;
         return true;
       }},
      {"--ads", "FILE", "ad simulator settings (JSON)",
       [](Options& o, const std::string& v, std::string*) {
         o.adsFile = v;
         return true;
       }},
      {"--window", "WxH", "window size in pixels, default 1280x720",
       [](Options& o, const std::string& v, std::string* e) {
         int w = 0, h = 0;
         char x = 0, rest = 0;
         // The fourth conversion exists to catch trailing text: "1280x720" converts 3 items,
         // "1280x720p" converts 4 and "1280x" only 2.
         if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 160 ||
             h < 120 || w > 16384 || h > 16384) {
           *e = "--window: expected WIDTHxHEIGHT such as 1280x720 (at least 160x120), got '" + v + "'";
           return false;
         }
         o.windowWidth = w;
         o.windowHeight = h;
         return true;
       }},
      {"--fullscreen", nullptr, "start in full screen",
       [](Options& o, const std::string&, std::string*) { return o.fullscreen = true; }},
      {"--offscreen", nullptr, "render for real without a display (SDL offscreen driver); with --headless, screenshots work",
       [](Options& o, const std::string&, std::string*) { return o.offscreen = true; }},
      {"--verbose", nullptr, "keep the debug log on (the game switches it off at start)",
       [](Options& o, const std::string&, std::string*) { return o.verbose = true; }},
      {"--validate-content", nullptr, "check the scene list, every scene, prefab and audio recipe, exit non-zero at the first error",
       [](Options& o, const std::string&, std::string*) { return o.validateContent = true; }},
  };
  return flags;
}

}  // namespace

// Values are stored as they are read: a repeated flag overwrites the earlier value, and after a
// failure `out` keeps what was already applied.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h") a = "--help";
    std::string value;
    // Tells "--data-dir=" (an empty value was given) from "--data-dir" (the value is the next
    // argument).
    bool inlineValue = false;
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      // Splits at the first '=', so "--data-dir=/tmp/a=b" yields "/tmp/a=b". The value must be
      // taken before the name is cut.
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inlineValue = true;
    }
    const Flag* flag = nullptr;
    for (const Flag& f : Flags())
      if (a == f.name) flag = &f;
    if (!flag) {
      *error = a.rfind("-", 0) == 0 ? "unknown flag '" + a + "'" : "unexpected argument '" + a + "'";
      return false;
    }
    if (flag->arg && !inlineValue) {
      if (i + 1 >= argc) {
        *error = a + ": missing " + flag->arg;
        return false;
      }
      // Taken whatever it looks like, so "--seconds -1" reaches the range check and gets its
      // message.
      value = argv[++i];
    } else if (!flag->arg && inlineValue) {
      *error = a + ": takes no value";
      return false;
    }
    if (!flag->apply(*out, value, error)) return false;
  }
  if (out->control && !out->script.empty()) {
    *error = "--control and --script: choose one source of requests";
    return false;
  }
  // Only PlainLoop reads the duration, so with requests it would be ignored without a word.
  if (out->runSeconds && (out->control || !out->script.empty())) {
    *error = "--seconds: not with --control or --script (the requests decide how long to run)";
    return false;
  }
  return true;
}

std::string HelpText() {
  std::string s =
      "usage: busway [flags]\n"
      "Starts the game in a window; --headless runs it without one.\n\n"
      "flags:\n";
  for (const Flag& f : Flags()) {
    std::string left = std::string("  ") + f.name + (f.arg ? std::string(" ") + f.arg : "");
    // Help starts at column 26: "  --seed N" is 10 characters and gets 16 spaces. A left part of
    // 26 or more puts its help on the next line.
    if (left.size() < 26) left.resize(26, ' ');
    else left += "\n" + std::string(26, ' ');
    s += left + f.help + "\n";
  }
  s +=
      "\nexamples:\n"
      "  busway --headless --control --data-dir /tmp/bw      automation over stdin/stdout\n"
      "  busway --headless --script smoke.jsonl              run a script, non-zero exit on failure\n"
      "  busway --validate-content                            check the content files\n";
  return s;
}

}  // namespace app
