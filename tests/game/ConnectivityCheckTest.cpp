// The connectivity check: the no-internet panel and the audio pause follow the
// platform's reachability while the remote flag is on, and never while it is off.
#include "game/core/InternetChecker.h"
#include "tests/game/RemoteTestSupport.h"

using Type = remoteData::Type;
using bw::AudioListener;
using bw::Platform;

namespace {
struct ConnectivityCheck : bwtest::RemoteGameTest {
  // A checker with its panel child, and a store whose flag reads `flag` (scene value
  // and default alike, so the store's own loading keeps it).
  InternetChecker* Make(const std::string& flag) {
    store = MakeStore({Entry("InternetCheckPanel", Type::Bool, flag, flag)});
    auto* go = bw::GameObject::Create("InternetChecker");
    panel = bw::GameObject::Create("NoInternetPanel", go->transform());
    panel->SetActive(false);
    auto* checker = go->AddComponent<InternetChecker>();
    Frame();  // first frame: subscribes and evaluates the flag
    // No server: the store loads its defaults (the same flag) and tells the checker.
    EXPECT_TRUE(FramesUntil([&] { return store->initialized; }));
    return checker;
  }
  // Frames until the panel shows `shown`, at most `seconds` of game time.
  bool PanelWithin(bool shown, double seconds) {
    int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i <= frames; ++i) {
      if (panel->activeSelf() == shown && AudioListener::pause() == shown) return true;
      Frame();
    }
    return false;
  }
  FirebaseRemoteConfigHandler* store = nullptr;
  bw::Ref<bw::GameObject> panel;
};
}  // namespace

TEST_F(ConnectivityCheck, FlightModeShowsThePanelAndSilencesTheGame) {
  auto* checker = Make("True");
  EXPECT_TRUE(checker->internetRoutine);
  EXPECT_FALSE(panel->activeSelf());
  Platform::SetNetworkReachable(false);
  EXPECT_TRUE(PanelWithin(true, 0.1));
  Platform::SetNetworkReachable(true);
  EXPECT_TRUE(PanelWithin(false, 0.1));
  Platform::SetInternetReachability(bw::NetworkReachability::ViaCarrierDataNetwork);
  Frames(12);
  EXPECT_FALSE(panel->activeSelf());  // mobile data is a network
}

TEST_F(ConnectivityCheck, FlagOffNeverShowsThePanel) {
  for (const char* flag : {"False", "", "true "}) {
    ResetAll();
    auto* checker = Make(flag);
    Platform::SetNetworkReachable(false);
    Frames(30);
    EXPECT_FALSE(panel->activeSelf()) << "'" << flag << "'";
    EXPECT_FALSE(AudioListener::pause()) << "'" << flag << "'";
    EXPECT_FALSE(checker->internetRoutine) << "'" << flag << "'";
  }
}

TEST_F(ConnectivityCheck, PausedTimeFreezesTheCheck) {
  Make("True");
  bw::Time::SetTimeScale(0);
  Frames(2);
  Platform::SetNetworkReachable(false);
  Frames(30);
  EXPECT_FALSE(panel->activeSelf());
  bw::Time::SetTimeScale(1);
  EXPECT_TRUE(PanelWithin(true, 0.1));
}

TEST_F(ConnectivityCheck, EachValuesLoadReevaluatesTheFlag) {
  auto* checker = Make("True");
  Platform::SetNetworkReachable(false);
  ASSERT_TRUE(PanelWithin(true, 0.1));
  // New values switch the check off: panel down, sound back.
  store->RemoteData[0].value = "False";
  FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Raise();
  EXPECT_FALSE(checker->internetRoutine);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(AudioListener::pause());
  Frames(20);
  EXPECT_FALSE(panel->activeSelf());
  // And on again: one loop, however often the notification comes.
  store->RemoteData[0].value = "True";
  FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Raise();
  FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Raise();
  EXPECT_TRUE(PanelWithin(true, 0.1));
  // Had a second loop started, it would outlive this stop and bring the panel back.
  checker->StopInternetCheck();
  Frames(20);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(ConnectivityCheck, WifiSettingsFailureIsLoggedAndDestroyLetsGo) {
  auto* checker = Make("True");
  bw::Debug::TakeCaptured();
  checker->OpenWifiSettings();
  EXPECT_TRUE(Captured(bw::Debug::TakeCaptured(), "Failed to open WiFi settings: "));
  size_t subs = FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.count();
  bw::Object::Destroy(checker->gameObject());
  Frame();
  EXPECT_EQ(FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.count(), subs - 1);
  FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Raise();  // nothing left to call
}
