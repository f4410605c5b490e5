// Loading and showing the AdMob-like network's full-screen ads through the simulator.
#include "sdk/ads/AdmobAds.h"

#include <cmath>

#include "sdk/ads/AdSimulator.h"

namespace sdk::admob {
using ads::AdSimulator;
using ads::Format;
using ads::Network;

// Loads full-screen ads and shows each one at most once, with the simulator supplying the delays,
// fill chance and prices. A load settles its outcome after a random latency and hands back either
// an ad or an error. ShowWithReward then marks the ad as shown and ties the simulator's
// presentation events to the ad's handlers. The flags shown_ and destroyed_ decide both whether
// the ad can still be shown and whether its place in the held count has been given back. Callers
// hear every result through MobileAds::Deliver.
bool FullScreenAd::CanShowAd() const { return !shown_ && !destroyed_; }

void FullScreenAd::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // A shown ad already left the held count in ShowWithReward, so only an unshown one is subtracted
  // here.
  if (!shown_) AdSimulator::Get().ChangeHeld(Network::AdMob, format_, adUnitId_, -1);
}

std::string FullScreenAd::responseInfo() const {
  return "{ \"ResponseId\": \"sim\", \"AdUnitId\": \"" + adUnitId_ + "\", \"Format\": \"" + ads::FormatName(format_) +
         "\" }";
}

void FullScreenAd::LoadErased(Format format, const std::string& id, const AdRequest& request,
                              std::function<std::shared_ptr<FullScreenAd>(double)> make,
                              std::function<void(std::shared_ptr<FullScreenAd>, const LoadAdError*)> done) {
  AdSimulator& sim = AdSimulator::Get();
  MobileAds::RecordRequest(id, ads::FormatName(format), request);
  sim.CountLoad(Network::AdMob, format, id);
  const ads::FormatSettings fs = sim.For(Network::AdMob, format, id);
  const double latency = sim.Uniform(fs.latencyMin, fs.latencyMax);
  sim.After(latency, [format, id, fs, make, done] {
    AdSimulator& sim = AdSimulator::Get();
    LoadAdError err;
    // Asked when the answer is due, not when the load starts, so a change during the latency
    // counts. A refusal skips the fill roll.
    const bool refused = MobileAds::LoadRefused(id, &err);
    if (refused || !sim.Chance(fs.fill)) {
      sim.CountResult(Network::AdMob, format, id, false);
      if (!refused) err = {3, "No fill."};
      // The lambda owns its copy of err, so the pointer passed to done is valid only during that
      // call.
      MobileAds::Deliver([done, err] { done(nullptr, &err); });
      return;
    }
    sim.CountResult(Network::AdMob, format, id, true);
    std::shared_ptr<FullScreenAd> ad = make(sim.Uniform(fs.ecpmMin, fs.ecpmMax));
    MobileAds::Deliver([done, ad] { done(ad, nullptr); });
  });
}

void FullScreenAd::ShowWithReward(std::function<void(const Reward&)> onReward) {
  // The callbacks below hold self, so the caller may drop its own pointer while the ad is on
  // screen. The ad must be owned by a shared_ptr for this call to work.
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  if (!CanShowAd()) {
    AdError err{4, destroyed_ ? "The ad was destroyed." : "The ad has already been shown."};
    MobileAds::Deliver([self, err] {
      if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(err);
    });
    return;
  }
  // Set before Present, so a second call takes the error branch above. A failed presentation does
  // not clear it: another try needs a newly loaded ad.
  shown_ = true;
  AdSimulator::Get().ChangeHeld(Network::AdMob, format_, adUnitId_, -1);
  ads::FullscreenCallbacks cbs;
  cbs.opened = [self] {
    // The impression is paid as soon as the ad is on screen.
    AdValue value{std::llround(self->ecpm_ * 1000.0), AdPrecision::Estimated, "USD"};
    MobileAds::Deliver([self, value] {
      if (self->OnAdFullScreenContentOpened) self->OnAdFullScreenContentOpened();
      if (self->OnAdPaid) self->OnAdPaid(value);
    });
  };
  cbs.failed = [self](int code, std::string message) {
    AdError err{code, message};
    MobileAds::Deliver([self, err] {
      if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(err);
    });
  };
  cbs.reward = [onReward] {
    if (!onReward) return;
    MobileAds::Deliver([onReward] { onReward(Reward{}); });
  };
  cbs.closed = [self] {
    MobileAds::Deliver([self] {
      if (self->OnAdFullScreenContentClosed) self->OnAdFullScreenContentClosed();
    });
  };
  AdSimulator::Get().Present(Network::AdMob, format_, adUnitId_, std::move(cbs));
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                          std::function<void(std::shared_ptr<InterstitialAd>, const LoadAdError*)> done) {
  LoadAd<InterstitialAd>(Format::Interstitial, adUnitId, request, std::move(done));
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request,
                      std::function<void(std::shared_ptr<RewardedAd>, const LoadAdError*)> done) {
  LoadAd<RewardedAd>(Format::Rewarded, adUnitId, request, std::move(done));
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                                  std::function<void(std::shared_ptr<RewardedInterstitialAd>, const LoadAdError*)> done) {
  LoadAd<RewardedInterstitialAd>(Format::RewardedInterstitial, adUnitId, request, std::move(done));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request,
                     std::function<void(std::shared_ptr<AppOpenAd>, const LoadAdError*)> done) {
  LoadAd<AppOpenAd>(Format::AppOpen, adUnitId, request, std::move(done));
}

}  // namespace sdk::admob
