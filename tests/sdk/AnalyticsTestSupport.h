// Shared set-up for analytics tests: a fresh temporary data directory and clean
// analytics state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "sdk/firebase/Analytics.h"
#include "sdk/firebase/AnalyticsLog.h"
#include "sdk/firebase/AnalyticsUploader.h"
#include "sdk/firebase/App.h"
#include "sdk/firebase/Settings.h"

namespace bwtest {

// Gives each analytics test a directory of its own and a known global state. The fixture resets
// the globals, empties a directory named after the running test and the process id, then points
// the settings at it. Tear-down resets the globals again before it deletes the directory. The
// helpers read JSON-lines files and search the captured log.
inline std::filesystem::path FreshDir(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() / ("busway-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// Empty lines are skipped, but a damaged line makes parse throw and so fails the test. A file that
// does not exist gives an empty vector, so an empty result does not show that the file is there.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

struct AnalyticsFixture : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    sdk::firebase::Settings::SetDataDir(dir.string());
  }
  void TearDown() override {
    bw::ResetGlobals();
    std::filesystem::remove_all(dir);
  }
  static bool Captured(const std::string& part) {
    for (auto& l : bw::Debug::TakeCaptured())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::filesystem::path dir;
};

}  // namespace bwtest
