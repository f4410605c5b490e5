// The loading curtain and MAX banner slot 1: shown over the curtain only when the
// remote flag "BottomLeft" is "True", hidden at the end of every close sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/ads/AdsController.h"
#include "game/ads/MaxMediation.h"
#include "game/core/Loading.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"
#include "runtime/platform/Platform.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"

using namespace bw;

namespace {

constexpr double kDt = 1.0 / 60;
// The ad unit list in BuildSplash has two entries so that this slot exists.
constexpr int kSlot = Loading::kLoadingBannerIndex;

// "BottomLeft" as the remote store answers it; nullopt: no remote store at all.
std::optional<std::string> g_bottomLeft;

// Builds scene 0 with the loading screen, the ads objects and, if wanted, the remote store. It
// reads g_bottomLeft while building, so a test has to set that before calling Reset.
bool BuildSplash(std::string*) {
  GameObject* root = GameObject::Create("Loading");
  GameObject* longPanel = GameObject::Create("longPanel", root->transform());
  GameObject* shortPanel = GameObject::Create("shortPanel", root->transform());
  longPanel->SetActive(false);
  shortPanel->SetActive(false);
  auto* l = root->AddComponent<Loading>();
  l->longPanel = longPanel;
  l->shortPanel = shortPanel->AddComponent<Image>();

  GameObject* adsGo = GameObject::Create("AdsController");
  auto* ads = adsGo->AddComponent<AdsController>();
  auto* max = GameObject::Create("MaxMediation", adsGo->transform())->AddComponent<MaxMediation>();
  max->_TestMode = true;
  max->_BannerAdUnit.resize(2);
  max->adsController = ads;
  // Max() reaches the mediation object through this link, so the fixture's helpers depend on it.
  ads->_maxMediation = max;

  // With no value the store object is not created at all, which is a different case from a store
  // that answers "False".
  if (g_bottomLeft) {
    auto* remote = GameObject::Create("FirebaseRemoteConfigHandler")->AddComponent<FirebaseRemoteConfigHandler>();
    remoteData e;
    e.key = "BottomLeft";
    // Value and default are the same, so the flag reads alike whether or not the store falls back
    // to its defaults.
    e.value = e.defaultvalue = *g_bottomLeft;
    remote->RemoteData.push_back(e);
  }
  return true;
}

struct LoadingBannerTest : ::testing::Test {
  void SetUp() override { Reset(); }
  void TearDown() override {
    // The flag is a global that outlives the fixture; left set, it would shape the splash that the
    // next test's SetUp builds.
    g_bottomLeft.reset();
    bw::ResetGlobals();
  }
  // Starts the program over and ends in the main menu. The scenes are registered after the global
  // reset and before the load that needs them; the final step runs past the splash wait with 0.1 s
  // to spare.
  static void Reset() {
    bw::ResetGlobals();
    SceneManager::Register(0, "Splash", BuildSplash);
    SceneManager::Register(1, "MainMenu", [](std::string*) { return GameObject::Create("Menu") != nullptr; });
    SceneManager::Register(2, "Career", [](std::string*) { return GameObject::Create("Level") != nullptr; });
    SceneManager::LoadScene(0);
    SceneManager::ProcessPending();
    Step(Loading::kSplashSeconds + 0.1);
  }
  static void Step(double seconds) {
    // Rounds up to whole frames. The small subtraction keeps a division error from adding one: 0.1
    // s should be 6 frames, and a quotient just above 6 would otherwise give 7.
    for (long i = 0, n = static_cast<long>(std::ceil(seconds / kDt - 1e-6)); i < n; ++i) Engine::Get().Frame(kDt);
  }
  static MaxMediation* Max() { return AdsController::Instance->_maxMediation.get(); }
  // Slot 1 as a banner another screen put on screen.
  static void BannerOnScreen() {
    // Two separate flags: one for a banner on screen now, one for a banner wanted as soon as it is
    // loaded. Setting them directly stands for a shown banner without loading an ad, and closing
    // the curtain must clear both.
    Max()->_bannerShowing[kSlot] = true;
    Max()->_CanShowbannerIfLoaded[kSlot] = true;
  }
  static bool BannerWanted() { return Max()->_CanShowbannerIfLoaded[kSlot]; }
  static bool BannerShowing() { return Max()->_bannerShowing[kSlot]; }
};

}  // namespace

TEST_F(LoadingBannerTest, CurtainAsksForSlotOneOnlyWhenBottomLeftIsTrueAndAlwaysHidesItAtTheEnd) {
  struct Case {
    const char* name;
    std::optional<std::string> bottomLeft;
    bool asksForBanner;
  };
  const Case cases[] = {{"no remote store", std::nullopt, false},
                        {"BottomLeft False", std::string("False"), false},
                        {"BottomLeft True", std::string("True"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_bottomLeft = c.bottomLeft;
    Reset();
    ASSERT_NE(AdsController::Instance, nullptr);
    ASSERT_EQ(Max()->_BannerAdId.size(), 2u);
    ASSERT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
    // LongLoad does not set this itself, and the panel stays up while it is false.
    Loading::instance->allowOff = true;
    Loading::instance->LongLoad();
    // Has to be read before BannerOnScreen, which sets the same flag by hand.
    EXPECT_EQ(BannerWanted(), c.asksForBanner);
    // Done in all three cases, so the hiding is also tested when the curtain itself did not ask
    // for a banner.
    BannerOnScreen();
    Step(Loading::kLongPanelSeconds + 0.1);
    ASSERT_FALSE(Loading::instance->longPanel->activeSelf());
    EXPECT_FALSE(BannerShowing());
    EXPECT_FALSE(BannerWanted());
  }
}

TEST_F(LoadingBannerTest, SceneChangeHidesSlotOneWhenThePanelCloses) {
  Loading::instance->SceneLoad(2);
  // Comes after SceneLoad, so the banner is up while the panel is already showing; only the close
  // sequence is left to hide it.
  BannerOnScreen();
  Step(2);
  EXPECT_TRUE(BannerShowing()) << "the banner stays while the panel is up";
  // With the 2 s above this makes 2 s more than the panel's minimum, which leaves room for the
  // load itself.
  Step(Loading::kLongPanelSeconds);
  ASSERT_FALSE(Loading::instance->longPanel->activeSelf());
  EXPECT_FALSE(BannerShowing());
}
