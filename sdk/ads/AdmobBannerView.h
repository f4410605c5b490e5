// The AdMob-like network's banner view: created for (unit id, size, position), loaded
// with a request, shown once loaded (views start visible), refreshed while on screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/MobileAds.h"

namespace sdk::admob {

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* AdPositionName(AdPosition p);

struct AdSize {
  enum class Type { Standard, AnchoredAdaptive };
  int width = 320;  // density-independent pixels
  int height = 50;
  Type type = Type::Standard;
  static constexpr int FullWidth = -1;
  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize IABBanner() { return {468, 60}; }
  static AdSize Leaderboard() { return {728, 90}; }
  // An anchored adaptive banner for the current orientation; FullWidth is the screen's.
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
  bool operator==(const AdSize&) const = default;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);
  ~BannerView();

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const;
  bool visible() const;
  bool destroyed() const;

  std::function<void()> OnBannerAdLoaded;
  std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;
  std::function<void(const AdValue&)> OnAdPaid;

 private:
  BannerView(std::string id, AdSize size, AdPosition position);
  void StartLoad(uint64_t gen);
  void Publish();
  void PayImpressionIfDue();  // call on the worker or the main thread, never both at once
  void ArmRefresh(uint64_t gen);

  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  std::string key_;  // in the simulator's banner table
  AdRequest request_;
  uint64_t gen_ = 0;  // bumps with every LoadAd, so stale loads and timers are dropped
  bool loaded_ = false, visible_ = true, destroyed_ = false;
  bool impressionPaid_ = true;  // the creative on screen has paid its impression
  double ecpm_ = 0;
};

}  // namespace sdk::admob
