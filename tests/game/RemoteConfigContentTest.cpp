// The shipped remote-configuration data: the store prefab's 49 entries agree with the
// launch template, the no-ads template switches every placement off, and the splash
// prefabs of the Firebase services and the connectivity check load.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/core/InternetChecker.h"
#include "game/remote/FirebaseInitializer.h"
#include "runtime/core/Content.h"
#include "sdk/firebase/RemoteConfigTemplate.h"
#include "tests/game/RemoteTestSupport.h"

using Type = remoteData::Type;
using sdk::firebase::RemoteConfigTemplate;

namespace {
const std::string kContent = std::string(BUSWAY_SOURCE_DIR) + "/content";

// The keys every part of the game asks the store for.
const std::set<std::string> kRemoteKeys = {
    "AdCoolDownCounter", "AllEmoteInterstitial", "AppOpen", "AvatarSaveInterstitial", "BottomLeft",
    "BusCustimizationRewardedInterstital", "BusInButtonInterstitial", "BusInRewardedVideo", "BusUnlockRewardedVideo",
    "CharacterChangeRewardedVideoGameplay", "CharacterSelectionInterstitial", "CharacterUnlockRewardedVideoMainMenu",
    "DoubleCashRewardedVideoOffroad", "EmoteButtonInterstitial", "FailPassCompleteInterstitial",
    "FirstEmoteInterstitial", "FuelRewardedInterstital", "GamePlayWheatherRewardedInterstital",
    "GameplaySkipRewardedVideo", "GarageSelectBusInterstitial", "HomeGameplayInterstitial",
    "HornBusCustimizationInterstitial", "IntroNoSkipInterstitial", "IntroSkipRewardedVideo", "InternetCheckPanel",
    "LevelSelectionInterstitial", "MainMenuGarageInterstitial", "MainMenuGetCoinRewardedInterstital",
    "MainMenuSettingInterstitial", "MainMenuWheatherRewardedInterstital", "ModeInterstitial",
    "NeonBusCustimizationInterstitial", "NextGameplayInterstitial", "OffroadInteritialCounter", "OffroadInterstitial",
    "OffroadModeInterstitial", "OkUnderDevelopmentInterstitial", "OpenWorldMissionAcceptInterstitial",
    "OpenWorldMissionCounter", "OpenWorldMissionDeclineInterstitial", "OpenWorldModeInterstitial",
    "PrivacySaveInterstitial", "RadioGameplayInterstitial", "SpinRewardedVideo", "StartEngineInterstitial",
    "StoreRewardedVideo", "TopBannerAdmobGameplay", "TopLeftBanner", "TopRightBannerAdmob"};
// These keys must have type Number in the store, the other 46 type Bool. A key added here must
// also stand in kRemoteKeys, and both templates must hold it.
const std::set<std::string> kNumberKeys = {"AdCoolDownCounter", "OffroadInteritialCounter", "OpenWorldMissionCounter"};

// Parses the file directly, without the service or a store. The checks are EXPECTs because the
// function returns a value, so after a failed parse the caller still gets a map, possibly empty,
// and reports its own mismatches too.
std::map<std::string, std::string> ReadTemplate(const std::string& file) {
  std::ifstream in(kContent + "/" + file);
  std::stringstream ss;
  ss << in.rdbuf();
  RemoteConfigTemplate t;
  std::string err;
  EXPECT_TRUE(RemoteConfigTemplate::Parse(ss.str(), &t, &err)) << file << ": " << err;
  EXPECT_TRUE(t.warnings.empty()) << file;
  return {t.values.begin(), t.values.end()};
}

struct RemoteConfigContent : bwtest::RemoteGameTest {
  void SetUp() override {
    RemoteGameTest::SetUp();
    bw::Content::SetRoot(kContent);
  }
  // Gives null instead of indexing an empty list when the load fails, so callers assert on the
  // result before they use it.
  FirebaseRemoteConfigHandler* LoadStore() {
    std::string err;
    auto roots = bw::Content::Load("prefabs/FirebaseRemoteConfigHandler.json", nullptr, &err);
    EXPECT_EQ(roots.size(), 1u) << err;
    return roots.empty() ? nullptr : roots[0]->GetComponent<FirebaseRemoteConfigHandler>();
  }
};
}  // namespace

TEST_F(RemoteConfigContent, StorePrefabHoldsEveryKeyWithTheLaunchDefaults) {
  auto* store = LoadStore();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->RemoteData.size(), 49u);
  auto launch = ReadTemplate("remote_config_defaults.json");
  // The 49 entries must be distinct and belong to the 49 names in kRemoteKeys. Together this means
  // that no name is missing, without a second loop over kRemoteKeys.
  std::set<std::string> seen;
  for (const remoteData& e : store->RemoteData) {
    EXPECT_TRUE(kRemoteKeys.count(e.key)) << e.key;
    EXPECT_TRUE(seen.insert(e.key).second) << e.key << " twice";
    // Until a fetch ends, lookups answer from value, so it has to start out equal to the default.
    EXPECT_EQ(e.value, e.defaultvalue) << e.key;
    EXPECT_EQ(e.valueType, kNumberKeys.count(e.key) ? Type::Number : Type::Bool) << e.key;
    // Asserted before launch[e.key] is read: operator[] on a map would insert an empty text for a
    // missing key and so change the size checked at the end.
    ASSERT_TRUE(launch.count(e.key)) << e.key;
    if (e.valueType == Type::Number) {
      EXPECT_EQ(e.defaultvalue, launch[e.key]) << e.key;
      EXPECT_GT(std::stoi(e.defaultvalue), 0) << e.key;
    } else if (e.key == "InternetCheckPanel") {
      // The one flag whose prefab default differs from the launch template: the prefab says
      // "False", the template delivers "True".
      EXPECT_EQ(e.defaultvalue, "False");  // off until the server says otherwise
    } else {
      // The two sides spell booleans differently: "true" in the template must be "True" in the
      // prefab, and other text must be "False".
      EXPECT_EQ(e.defaultvalue, launch[e.key] == "true" ? "True" : "False") << e.key;
    }
  }
  EXPECT_EQ(launch.size(), 49u);
}

TEST_F(RemoteConfigContent, NoAdsTemplateSwitchesEveryPlacementOff) {
  auto launch = ReadTemplate("remote_config_defaults.json");
  auto noads = ReadTemplate("remote_config_noads.json");
  ASSERT_EQ(noads.size(), 49u);
  for (auto& [key, value] : noads) {
    // Counters are no placements, so they keep their launch numbers. A key absent from the launch
    // template would read as empty here and fail the comparison.
    if (kNumberKeys.count(key)) EXPECT_EQ(value, launch[key]) << key;
    else EXPECT_EQ(value, "false") << key;
  }
}

TEST_F(RemoteConfigContent, TemplatesServedFromFileUrlsLoadIntoTheStore) {
  struct Case {
    const char* file;
    const char* appOpen;
    const char* topLeft;
    const char* internet;
  } cases[] = {{"remote_config_defaults.json", "True", "True", "True"},
               {"remote_config_noads.json", "False", "False", "False"}};
  for (const Case& c : cases) {
    // The second case needs a fresh client and no earlier store, since a store created beside a
    // living one stays idle. The URL and content root are set after the reset.
    ResetAll();
    bw::Content::SetRoot(kContent);
    sdk::firebase::Settings::SetRemoteConfigUrl("file://" + kContent + "/" + c.file);
    bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
    auto* store = LoadStore();
    ASSERT_NE(store, nullptr);
    // Drops what was logged while loading the prefab, so that the checks below see only lines from
    // the fetch and conversion.
    bw::Debug::TakeCaptured();
    ASSERT_TRUE(FramesUntil([&] { return store->initialized; })) << c.file;
    auto lines = bw::Debug::TakeCaptured();
    EXPECT_FALSE(Captured(lines, "Type mismatch")) << c.file;
    EXPECT_FALSE(Captured(lines, "using default")) << c.file;  // every key came from the server
    EXPECT_EQ(store->GetRemoteDataValueByString("AppOpen"), c.appOpen) << c.file;
    EXPECT_EQ(store->GetRemoteDataValueByString("TopLeftBanner"), c.topLeft) << c.file;
    EXPECT_EQ(store->GetRemoteDataValueByString("InternetCheckPanel"), c.internet) << c.file;
    // Both cases expect 90, because the no-ads template leaves the counters alone.
    EXPECT_EQ(store->GetRemoteDataValueByString("OffroadInteritialCounter"), "90") << c.file;
    // A value that doesn't fit its type is emptied, so an empty one here would mean a rejected
    // template value.
    for (const remoteData& e : store->RemoteData) EXPECT_NE(e.value, "") << e.key;
  }
}

TEST_F(RemoteConfigContent, SplashPrefabsLoad) {
  for (const char* file : {"prefabs/Firebase.json", "prefabs/FirebaseAnalyticsHandler.json", "prefabs/InternetChecker.json"}) {
    std::string err;
    auto roots = bw::Content::Load(file, nullptr, &err);
    EXPECT_EQ(roots.size(), 1u) << file << ": " << err;
  }
  // No frame has run yet: loading the prefab alone must register the instance.
  EXPECT_NE(FirebaseInitializer::Instance, nullptr);
  auto* go = bw::GameObject::Find("InternetChecker");
  ASSERT_NE(go, nullptr);
  ASSERT_NE(go->GetComponent<InternetChecker>(), nullptr);
  ASSERT_GT(go->transform()->childCount(), 0);
  EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->name, "NoInternetPanel");
  // The panel must start hidden; otherwise it would show before a check has found the connection
  // missing.
  EXPECT_FALSE(go->transform()->GetChild(0)->gameObject()->activeSelf());
}
