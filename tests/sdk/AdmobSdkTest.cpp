// The AdMob-like network: loads, main-thread delivery, shows, rewards, paid values and
// banner views.
#include <thread>

#include "sdk/ads/AdmobAds.h"
#include "sdk/ads/AdmobBannerView.h"
#include "tests/sdk/AdSimTestSupport.h"

using namespace bwtest;
using namespace sdk::admob;
using sdk::ads::AdSimulator;
using sdk::ads::FinishAction;

namespace {
// Load answers through a callback, so the helper runs three simulated frames before returning what
// the callback stored in `out`. A null result means that no ad arrived in those frames; `errors`,
// when given, goes up if the callback also carried a LoadAdError. The callback writes to a local
// by reference, so it must not run after this function has returned.
std::shared_ptr<RewardedAd> LoadRewarded(const std::string& id, int* errors = nullptr) {
  std::shared_ptr<RewardedAd> out;
  RewardedAd::Load(id, AdRequest{}, [&out, errors](std::shared_ptr<RewardedAd> ad, const LoadAdError* e) {
    out = ad;
    if (e && errors) ++*errors;
  });
  AdSimTest::Frames(3);
  return out;
}
}  // namespace

TEST_F(AdSimTest, AdmobEventsReachTheMainThreadWhenAsked) {
  std::thread::id where;
  bool loaded = false;
  // The thread id noted inside the callback tells the two modes apart: with the switch off it must
  // differ from the test's own thread, with it on it must match.
  MobileAds::SetRaiseAdEventsOnMainThread(false);
  InterstitialAd::Load("u", {}, [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError*) {
    where = std::this_thread::get_id();
    loaded = ad != nullptr;
  });
  Frames(2);
  EXPECT_TRUE(loaded);
  EXPECT_NE(where, std::this_thread::get_id());

  MobileAds::SetRaiseAdEventsOnMainThread(true);
  // Cleared so that the second check cannot pass on the result of the first load.
  loaded = false;
  InterstitialAd::Load("u", {}, [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError*) {
    where = std::this_thread::get_id();
    loaded = ad != nullptr;
  });
  Frames(3);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(AdSimTest, AdmobNoFillIsALoadError) {
  // Fill 0 is set for the unit "dry" alone. "wet" has no entry and still loads, so a unit's
  // settings must not leak to another unit.
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"units", {{"dry", {{"fill", 0}}}}}}}}));
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  int errors = 0;
  EXPECT_EQ(LoadRewarded("dry", &errors), nullptr);
  EXPECT_EQ(errors, 1);
  EXPECT_NE(LoadRewarded("wet", &errors), nullptr);
  EXPECT_EQ(errors, 1);
  // Statistics are kept per unit and format: the no-fill counts as one load and as one failure,
  // and the later "wet" load does not show up here.
  auto stats = AdSimulator::Get().Stats(sdk::ads::Network::AdMob, "dry", sdk::ads::Format::Rewarded);
  EXPECT_EQ(stats.loads, 1);
  EXPECT_EQ(stats.failures, 1);
}

TEST_F(AdSimTest, AdmobRewardedShowsOncePaysAndRewardsOnlyWhenEarned) {
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"rewarded", {{"ecpm", 1500}}}}}}));
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  auto ad = LoadRewarded("r");
  ASSERT_NE(ad, nullptr);
  int opened = 0, closed = 0, rewards = 0, failed = 0;
  int64_t micros = 0;
  ad->OnAdFullScreenContentOpened = [&] { ++opened; };
  ad->OnAdFullScreenContentClosed = [&] { ++closed; };
  ad->OnAdFullScreenContentFailed = [&](const AdError&) { ++failed; };
  ad->OnAdPaid = [&](const AdValue& v) { micros = v.valueMicros; };
  EXPECT_TRUE(ad->CanShowAd());
  ad->Show([&](const Reward&) { ++rewards; });
  // Checked before a frame has run: the call to Show itself uses up the ad, not the later opening.
  EXPECT_FALSE(ad->CanShowAd());
  Frames(3);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(micros, 1500000);  // 1500 USD per thousand = 1.5 USD this impression
  std::string why;
  ASSERT_TRUE(AdSimulator::Get().Finish(FinishAction::Close, &why));
  Frames(3);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewards, 0);  // closed before the reward was earned

  // The refusal arrives through the failed handler set on the ad, and the reward callback passed
  // here stays unused.
  ad->Show([&](const Reward&) { ++rewards; });  // a shown ad cannot be shown again
  Frames(3);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(rewards, 0);

  // `rewards` is shared by the three Show calls, so the final value of 1 means that neither the
  // early close nor the refused show paid out.
  auto second = LoadRewarded("r");
  ASSERT_NE(second, nullptr);
  second->Show([&](const Reward&) { ++rewards; });
  Frames(2);
  ASSERT_TRUE(AdSimulator::Get().Finish(FinishAction::Reward, &why));
  Frames(3);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdSimTest, AdmobBannerShowsWhenLoadedUnlessHiddenAndPaysOncePerCreative) {
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"banner", {{"refresh", 60}}}}}}));
  int loads = 0, paid = 0;
  auto view = BannerView::Create("b", AdSize::Banner(), AdPosition::Top);
  view->OnBannerAdLoaded = [&] { ++loads; };
  view->OnAdPaid = [&](const AdValue&) { ++paid; };
  // Hiding comes before LoadAd, so the load finishes while the banner is off screen: it counts as
  // loaded and is listed, but brings no paid event yet.
  view->Hide();
  view->LoadAd({});
  Frames(3);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(view->loaded());
  auto banners = AdSimulator::Get().Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_FALSE(banners[0].onScreen());  // hidden while it loaded
  EXPECT_EQ(paid, 0);
  view->Show();
  // The repeated Show must not count as a second impression; `paid` is still 1 two frames later.
  view->Show();
  Frames(2);
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(AdSimulator::Get().Banners()[0].onScreen());
  // The configured refresh is 60 seconds, so 61 passes it once and both counters go from 1 to 2.
  Advance(61);  // a refresh on screen brings a new creative and a new impression
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(paid, 2);
  view->Destroy();
  EXPECT_TRUE(AdSimulator::Get().Banners().empty());
}

TEST_F(AdSimTest, AdmobInitialisationReportsAdaptersOrFailure) {
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  int ok = 0, failed = 0;
  // A null status is how the callback reports a failed initialisation.
  MobileAds::Initialize([&](const InitializationStatus* s) { s ? ++ok : ++failed; });
  Frames(3);
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(MobileAds::initialized());

  AdSimulator::Get().Configure(InstantAds({{"admob", {{"init", {{"fails", true}}}}}}));
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  MobileAds::Initialize([&](const InitializationStatus* s) { s ? ++ok : ++failed; });
  Frames(3);
  EXPECT_EQ(failed, 1);
  // The earlier success must not stick: after a failed run under the new configuration the flag is
  // false again.
  EXPECT_FALSE(MobileAds::initialized());
}
