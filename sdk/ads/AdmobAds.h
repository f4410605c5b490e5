// The AdMob-like network's full-screen ads: interstitial, rewarded, rewarded
// interstitial and app-open. Each load brings one ad object that can be shown once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdSimSettings.h"
#include "sdk/ads/MobileAds.h"

namespace sdk::admob {

// Gives the full-screen ad formats one shared base that keeps the load, show-once and destroy
// rules, with a thin subclass for each format. A subclass's static Load goes through the LoadAd
// template, which wraps the typed factory and callback for the untyped LoadErased, and its Show
// ends in ShowWithReward. The subclass constructors are private, so ads come from a load, already
// owned by a shared_ptr as the show path requires. An ad goes from ready to shown or destroyed and
// never back.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  const std::string& adUnitId() const { return adUnitId_; }
  // Loaded, not yet shown, not destroyed.
  bool CanShowAd() const;
  // Can be repeated without effect. Call it on a loaded ad that will not be shown: the default
  // destructor does not lower the unit's held count.
  void Destroy();
  bool destroyed() const { return destroyed_; }
  double ecpm() const { return ecpm_; }  // USD per thousand impressions this ad pays
  std::string responseInfo() const;

  // Raised as MobileAds says (main thread or worker). Set them after the load.
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  // Also raised with code 4 when Show is called on a used or destroyed ad. The handlers are looked
  // up at delivery, not at Show, so a replacement made in between is the one that runs.
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void(const AdValue&)> OnAdPaid;

 protected:
  // The price is fixed here, at load, so ecpm() tells before the show what OnAdPaid will report.
  FullScreenAd(std::string id, ads::Format format, double ecpm)
      : adUnitId_(std::move(id)), format_(format), ecpm_(ecpm) {}
  void ShowWithReward(std::function<void(const Reward&)> onReward);

  // Loads one ad of type T (a subclass with a (id, ecpm) constructor) for the unit.
  template <class T>
  static void LoadAd(ads::Format format, const std::string& id, const AdRequest& request,
                     std::function<void(std::shared_ptr<T>, const LoadAdError*)> done);

 private:
  // Not a template, so its body can stay in the source file. It calls `done` untested, which works
  // because LoadAd always passes a wrapper.
  static void LoadErased(ads::Format format, const std::string& id, const AdRequest& request,
                         std::function<std::shared_ptr<FullScreenAd>(double ecpm)> make,
                         std::function<void(std::shared_ptr<FullScreenAd>, const LoadAdError*)> done);
  std::string adUnitId_;
  ads::Format format_;
  double ecpm_;
  bool shown_ = false;
  bool destroyed_ = false;
};

// The new T has to stand inside this member, because the friend declarations open the private
// constructors to FullScreenAd and std::make_shared could not reach them. The cast back to T holds
// since the factory made a T, and a null ad from a failed load stays null.
template <class T>
void FullScreenAd::LoadAd(ads::Format format, const std::string& id, const AdRequest& request,
                          std::function<void(std::shared_ptr<T>, const LoadAdError*)> done) {
  LoadErased(
      format, id, request, [id](double ecpm) { return std::shared_ptr<FullScreenAd>(new T(id, ecpm)); },
      [done](std::shared_ptr<FullScreenAd> ad, const LoadAdError* error) {
        // Callers may pass an empty `done`; the load still runs and counts, but its ad is dropped.
        if (done) done(std::static_pointer_cast<T>(ad), error);
      });
}

class InterstitialAd : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   std::function<void(std::shared_ptr<InterstitialAd>, const LoadAdError*)> done);
  // No reward callback is needed: the simulator grants rewards only for the two rewarded formats.
  void Show() { ShowWithReward(nullptr); }

 private:
  friend class FullScreenAd;
  InterstitialAd(std::string id, double ecpm) : FullScreenAd(std::move(id), ads::Format::Interstitial, ecpm) {}
};

class RewardedAd : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   std::function<void(std::shared_ptr<RewardedAd>, const LoadAdError*)> done);
  // `onReward` runs once the viewer has earned the reward.
  void Show(std::function<void(const Reward&)> onReward) { ShowWithReward(std::move(onReward)); }

 private:
  // Lets LoadAd<RewardedAd> call the private constructor.
  friend class FullScreenAd;
  RewardedAd(std::string id, double ecpm) : FullScreenAd(std::move(id), ads::Format::Rewarded, ecpm) {}
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   std::function<void(std::shared_ptr<RewardedInterstitialAd>, const LoadAdError*)> done);
  void Show(std::function<void(const Reward&)> onReward) { ShowWithReward(std::move(onReward)); }

 private:
  friend class FullScreenAd;
  RewardedInterstitialAd(std::string id, double ecpm)
      : FullScreenAd(std::move(id), ads::Format::RewardedInterstitial, ecpm) {}
};

class AppOpenAd : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   std::function<void(std::shared_ptr<AppOpenAd>, const LoadAdError*)> done);
  void Show() { ShowWithReward(nullptr); }

 private:
  // Needed here as in the other formats; without it LoadAd<AppOpenAd> would not compile.
  friend class FullScreenAd;
  AppOpenAd(std::string id, double ecpm) : FullScreenAd(std::move(id), ads::Format::AppOpen, ecpm) {}
};

}  // namespace sdk::admob
