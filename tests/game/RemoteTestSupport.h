// Shared set-up for the Firebase, remote-configuration, analytics and connectivity
// game tests: clean engine and service state, a frame pump, and store builders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/platform/Platform.h"
#include "sdk/firebase/Analytics.h"
#include "sdk/firebase/AnalyticsLog.h"
#include "sdk/firebase/AnalyticsUploader.h"
#include "sdk/firebase/App.h"
#include "sdk/firebase/RemoteConfig.h"
#include "sdk/firebase/Settings.h"
#include "tests/sdk/HttpTestServer.h"

namespace bwtest {

struct RemoteGameTest : ::testing::Test {
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  void ResetAll() {
    bw::ResetGlobals();
    // Nothing from these tests should land in the player's own data directory.
    sdk::firebase::Settings::SetDataDir(
        (std::filesystem::temp_directory_path() / ("busway-game-" + std::to_string(::getpid()))).string());
    std::filesystem::create_directories(sdk::firebase::Settings::dataDirectory());
  }

  static void Frame() { bw::Engine::Get().Frame(1.0 / 60); }
  // Runs frames until `done` or `seconds` of wall time; true when done.
  template <class F>
  static bool FramesUntil(F done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static bool Captured(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  static remoteData Entry(const std::string& key, remoteData::Type type, const std::string& value,
                          const std::string& defaultvalue) {
    remoteData e;
    e.key = key;
    e.valueType = type;
    e.value = value;
    e.defaultvalue = defaultvalue;
    return e;
  }
  static FirebaseRemoteConfigHandler* MakeStore(std::vector<remoteData> entries, const std::string& name = "RemoteConfig") {
    auto* go = bw::GameObject::Create(name);
    auto* store = go->AddComponent<FirebaseRemoteConfigHandler>();
    store->RemoteData = std::move(entries);
    return store;
  }
};

// A loopback server answering a Remote Config template at /rc.
struct TemplateServer {
  HttpTestServer http;
  std::string body;
  int status = 200;
  // Requests past this count wait at the server until the test raises it (or the
  // server stops): tests order fetches by what they do, never by sleeps.
  std::atomic<int> answerUpTo{std::numeric_limits<int>::max()};
  TemplateServer(std::string templateJson) : body(std::move(templateJson)) {
    http.server().Get("/rc", [this](const httplib::Request&, httplib::Response& res) {
      const int n = ++http.hits;
      http.WaitFor([&] { return n <= answerUpTo; });
      res.status = status;
      res.set_content(body, "application/json");
    });
    EXPECT_TRUE(http.Start());
    sdk::firebase::Settings::SetRemoteConfigUrl(http.Url("/rc"));
  }
  // The handler reads the members: stop serving before they go.
  ~TemplateServer() { http.Stop(); }
};

}  // namespace bwtest
