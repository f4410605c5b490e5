// Shared set-up for the ad-network stand-in tests: a clean engine and simulator with
// deterministic settings (everything answers at once and fills), and frame helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/platform/Platform.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/firebase/AnalyticsLog.h"
#include "sdk/firebase/Settings.h"

namespace bwtest {

// Settings where every load answers in the next frame and always fills; `extra` is
// merged over them (per network and format).
inline sdk::ads::AdSimSettings InstantAds(const nlohmann::json& extra = nlohmann::json::object()) {
  nlohmann::json doc = {{"seed", 7}, {"consent", {{"latency", 0}}}};
  for (const char* net : {"admob", "max"}) {
    doc[net]["init"] = {{"latency", 0}};
    for (const char* f : {"banner", "mrec", "interstitial", "rewarded", "rewardedInterstitial", "appOpen"})
      doc[net][f] = {{"fill", 1}, {"latency", 0}, {"displayFail", 0}};
  }
  doc.merge_patch(extra);
  sdk::ads::AdSimSettings s;
  std::string error;
  EXPECT_TRUE(sdk::ads::AdSimSettings::FromJson(doc, &s, &error)) << error;
  return s;
}

struct AdSimTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    bw::Platform::SetLocaleOverride(std::string("C"));  // the machine's locale must not pick the tests' country
    dataDir = std::filesystem::temp_directory_path() /
              ("busway-ads-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    bw::Platform::SetDataDirOverride(dataDir.string());
    sdk::firebase::Settings::SetDataDir(dataDir.string());
    bw::Platform::SetSystemMemorySize(4096);
    sdk::ads::AdSimulator::Get().Configure(InstantAds());
    bw::MainThread::Drain();  // what configuring handed over, and the lines it logged
    bw::Debug::TakeCaptured();
  }
  void TearDown() override {
    bw::ResetGlobals();
    std::filesystem::remove_all(dataDir);
  }
  static void Frame(double dt = 1.0 / 60) { bw::Engine::Get().Frame(dt); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames for `seconds` of engine real time.
  static void Advance(double seconds) {
    const int n = static_cast<int>(seconds * 60 + 0.5);
    Frames(n);
  }
  static std::vector<sdk::AnalyticsRecord> Records(const std::string& service) {
    std::vector<sdk::AnalyticsRecord> out;
    for (auto& r : sdk::AnalyticsLog::Get().Records())
      if (r.service == service) out.push_back(r);
    return out;
  }
  std::filesystem::path dataDir;
};

}  // namespace bwtest
