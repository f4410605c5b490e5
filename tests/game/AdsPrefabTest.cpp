// The splash's ad prefab: it loads with every reference wired, starts both networks,
// and its dialogs and the simulated networks' overlay work as the player sees them.
#include "runtime/core/Content.h"
#include "runtime/core/Scene.h"
#include "runtime/ui/Button.h"
#include "sdk/ads/AdSimOverlay.h"
#include "sdk/ads/ConsentDialog.h"
#include "tests/game/AdsTestSupport.h"

using namespace bwtest;

namespace {
// Loads the ad prefab from the content folder and checks it against the simulated networks through
// its references, its objects and its buttons. Load takes the place of the base rig's Build and
// fills the inherited ads, admob and max pointers. The tests then run frames or simulated time, so
// that loads are answered before they ask for an ad. What the player would see is looked up by
// path, so renaming an object in the prefab or in the overlay breaks these lookups.
struct AdsPrefabTest : AdsGameTest {
  void SetUp() override {
    AdsGameTest::SetUp();
    // Load uses a path relative to this root, so the root has to be set before it runs.
    bw::Content::SetRoot(std::string(BUSWAY_SOURCE_DIR) + "/content");
  }
  void Load() {
    bw::GameObject* go = bw::Content::InstantiatePrefab("prefabs/Ads.json");
    ASSERT_NE(go, nullptr) << bw::SceneManager::lastError();
    ads = AdsController::Instance;
    ASSERT_NE(ads, nullptr);
    // The adapters are taken from the controller's own references and not searched for, so a
    // reference left unwired in the prefab shows up as a null pointer in the first test.
    admob = ads->_admobManager.get();
    max = ads->_maxMediation.get();
  }
  // Find("Canvas/_Timer_Panel") looks up "AdsController/Canvas/_Timer_Panel". Callers ask hidden
  // objects for activeSelf, so the lookup has to reach inactive objects too.
  static bw::GameObject* Find(const std::string& path) { return bw::GameObject::Find("AdsController/" + path); }
};
}  // namespace

TEST_F(AdsPrefabTest, LoadsWiredAndStartsBothNetworks) {
  Load();
  ASSERT_NE(admob, nullptr);
  ASSERT_NE(max, nullptr);
  EXPECT_EQ(admob->adsController.get(), ads);
  EXPECT_EQ(max->adsController.get(), ads);
  // The order counts as well as the content: Max comes before AdMob.
  EXPECT_EQ(ads->adPriority, (std::vector<AdNetwork>{AdNetwork::Max, AdNetwork::AdMob}));
  auto& o = ads->_LoadingAdStuff;
  for (auto* ref : {&o._Timer_Panel, &o._FullScreenBackGround, &o.LoadingType_Integer, &o.LoadingType_Bar,
                    &o.BlackBackgroundImageForBanners})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(o._CountdownDisplay);
  EXPECT_TRUE(o.Loading_Bar);
  EXPECT_TRUE(ads->_CookieConsent.yesButton && ads->_CookieConsent.noButton && ads->_CookieConsent.consentPanel);
  EXPECT_TRUE(ads->InternetCheck.panel);
  EXPECT_EQ(max->_BannerAdUnit.size(), 2u);  // the four banner slots of the game
  EXPECT_EQ(admob->_BannerAdUnit.size(), 2u);
  // Two seconds leave room for both start-ups and for the first loads that the checks below expect
  // to be ready.
  Advance(2);
  EXPECT_TRUE(admob->_isInitialized);
  EXPECT_TRUE(max->_isInitialized);
  EXPECT_TRUE(sdk::max::MaxSdk::IsInterstitialReady("max-interstitial"));
  EXPECT_TRUE(admob->_interstitialAd[0]);
  EXPECT_FALSE(Find("Canvas/_Timer_Panel")->activeSelf());
}

TEST_F(AdsPrefabTest, CountdownBarAndOverlayFollowTheAd) {
  Load();
  Advance(2);
  ads->ShowInterstitialAd_Loading_Max_Custom(0, true, false, true, true);
  // The two countdown styles exclude each other: with the bar chosen, the integer display has to
  // be off.
  EXPECT_TRUE(Find("Canvas/_Timer_Panel/LoadingType_Bar")->activeSelf());
  EXPECT_FALSE(Find("Canvas/_Timer_Panel/LoadingType_Integer")->activeSelf());
  // The countdown lasts about three seconds: 1.5 s puts the bar at 0.5, and the further 1.6 s
  // makes 3.1 s, just past the end, when the ad takes over.
  Advance(1.5);
  EXPECT_NEAR(ads->_LoadingAdStuff.Loading_Bar->value(), 0.5f, 0.05f);
  Advance(1.6);
  EXPECT_TRUE(Showing("max-interstitial"));
  Frame();
  bw::GameObject* overlay = Find("AdSimOverlay/Fullscreen");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->activeSelf());
  bw::GameObject* close = Find("AdSimOverlay/Fullscreen/Close");
  EXPECT_FALSE(close->activeSelf());  // not before its delay
  // This passes the close button's delay, so the ad can be ended by the same press a player would
  // make.
  Advance(5.1);
  ASSERT_TRUE(close->activeSelf());
  close->GetComponent<bw::Button>()->Press();
  Frames(3);
  EXPECT_FALSE(AdSimulator::Get().Showing());
  // The pointer from before the close is still used here, so the overlay is expected to hide its
  // view and not destroy it.
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(AdsPrefabTest, BannersAreDrawnWhereTheirUnitsSit) {
  Load();
  Advance(2);
  ads->ShowBannerAd_Max(1);
  Frames(3);
  // A banner view is named "Banner " plus its unit id; index 1 of the Max units is the bottom-left
  // one.
  bw::GameObject* banner = Find("AdSimOverlay/Banners/Banner max-banner-bottom-left");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->activeSelf());
  auto* rt = banner->GetComponent<bw::RectTransform>();
  // An anchor of (0, 0) is the lower-left corner, matching the unit's position.
  EXPECT_EQ(rt->anchorMin, (bw::Vector2{0, 0}));
  ads->HideAllBanners_Max();
  Frames(2);
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(AdsPrefabTest, BannerViewsFollowTheScaleAndComeBackWhenDestroyed) {
  Load();
  Advance(2);
  ads->ShowBannerAd_Max(1);
  Frames(3);
  const std::string path = "AdSimOverlay/Banners/Banner max-banner-bottom-left";
  bw::GameObject* banner = Find(path);
  ASSERT_NE(banner, nullptr);
  auto* overlay = Find("AdSimOverlay")->GetComponent<sdk::ads::AdSimOverlay>();
  ASSERT_NE(overlay, nullptr);
  // The width is measured and not written as a constant, so the later checks depend only on the
  // ratio between the scales.
  const float width = banner->GetComponent<bw::RectTransform>()->sizeDelta.x;
  ASSERT_GT(width, 0);
  // Nothing changed in the simulator: a new scale alone resizes the view.
  overlay->unitsPerDp *= 2;
  Frame();
  EXPECT_FLOAT_EQ(banner->GetComponent<bw::RectTransform>()->sizeDelta.x, 2 * width);
  // A view destroyed from outside is made again on the next frames.
  bw::Object::Destroy(banner);
  Frames(2);
  bw::GameObject* again = Find(path);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->activeSelf());
  // The rebuilt view has to use the doubled scale too, not the scale in force when the first view
  // was made.
  EXPECT_FLOAT_EQ(again->GetComponent<bw::RectTransform>()->sizeDelta.x, 2 * width);
}

TEST_F(AdsPrefabTest, ConsentFormIsAnInGameDialog) {
  // The geography has to be configured before Load, because the consent question is decided while
  // the prefab starts up.
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "eea"}}}}));
  Load();
  Frames(3);
  bw::GameObject* panel = Find("ConsentForm/panel");
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_FALSE(admob->_isInitialized);  // waits for the answer
  Find("ConsentForm/panel/Dialog/ConsentButton")->GetComponent<bw::Button>()->Press();
  EXPECT_FALSE(panel->activeSelf());
  Advance(1);
  EXPECT_TRUE(admob->_isInitialized);
  EXPECT_EQ(sdk::ump::ConsentInformation::GetConsentStatus(), sdk::ump::ConsentStatus::Obtained);
  ads->ShowBannerAd_Admob(1);
  Frames(2);
  // Starting from false makes the test fail too when no request for this unit was sent. With
  // several requests the last one decides; "npa" set to "0" means that personalised ads are
  // allowed.
  bool personalised = false;
  for (auto& r : sdk::admob::MobileAds::sentRequests())
    if (r.adUnitId == "admob-banner-menu-top-right") personalised = r.request.extras.at("npa") == "0";
  EXPECT_TRUE(personalised);
}

TEST_F(AdsPrefabTest, MediationDebuggerListsUnits) {
  Load();
  Advance(2);
  ads->ShowDebugger_Max();
  Frame();
  bw::GameObject* dbg = Find("AdSimOverlay/Debugger");
  ASSERT_TRUE(dbg->activeSelf());
  const std::string text = Find("AdSimOverlay/Debugger/Units")->GetComponent<bw::Text>()->text;
  // The list opened through Max has to cover AdMob's units as well. The whole text is printed on
  // failure, since find alone would not show what was listed.
  EXPECT_NE(text.find("INTER max-interstitial: ready"), std::string::npos) << text;
  EXPECT_NE(text.find("ADMOB interstitial admob-interstitial"), std::string::npos) << text;
  Find("AdSimOverlay/Debugger/Close")->GetComponent<bw::Button>()->Press();
  Frame();
  EXPECT_FALSE(dbg->activeSelf());
}
