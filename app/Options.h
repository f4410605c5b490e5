// The command line: every flag of the game, its parsing and the --help text.
#pragma once

#include <optional>
#include <string>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool control = false;          // requests on stdin, answers on stdout
  std::string script;            // requests from a file
  bool validateContent = false;
  double frameDt = 1.0 / 60.0;   // seconds of real time per headless frame
  std::optional<double> runSeconds;  // plain headless run: stop after this much real time
  std::optional<unsigned long long> seed;
  std::string dataDir;           // empty: the platform's per-user data directory
  std::string contentDir;        // empty: the content folder the binary was built with
  std::string scene;             // --scene N|NAME, empty for the main menu
  std::string remoteConfig;      // http, https or file URL
  std::string analyticsUrl;
  std::string adsFile;
  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false;
  bool offscreen = false;        // windowed driver on SDL's offscreen video driver
  bool verbose = false;
};

// Parses argv into `out`. On a bad flag returns false with a message naming it.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);
std::string HelpText();

}  // namespace app
