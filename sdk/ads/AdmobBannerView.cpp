// The AdMob-like banner view: loads, refreshes and impressions through the simulator.
#include "sdk/ads/AdmobBannerView.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/platform/Platform.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::admob {
using ads::AdSimulator;
using ads::Format;
using ads::Network;

namespace {
// Runs a banner from creation through loads, refreshes and impressions until it is destroyed.
// LoadAd starts a new generation, StartLoad answers it after a delay, and ArmRefresh sets the
// timer that leads to the next load. Pending work holds only a weak pointer and its generation
// number, so a newer LoadAd, Destroy or the release of the view ends the chain. Publish copies the
// view's state into the simulator's banner table and has to follow each change that should be seen
// there.
std::atomic<uint64_t> g_serial{1};
Format FormatOf(const AdSize& s) { return s == AdSize::MediumRectangle() ? Format::MediumRectangle : Format::Banner; }
}  // namespace

const char* AdPositionName(AdPosition p) {
  static const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
  int i = static_cast<int>(p);
  return i >= 0 && i < 7 ? names[i] : "Top";
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  if (width == FullWidth) {
    float dpi = bw::Platform::screenDpi();
    // Turns pixels into density-independent ones: 1080 pixels at 480 dpi give 360. An unknown
    // density counts as 160, which leaves the number as it is.
    width = static_cast<int>(bw::Platform::screenWidth() * 160.0f / (dpi > 0 ? dpi : 160.0f));
  }
  // Other negative or tiny widths end up as 32. Below, a width of 360 gives height 56, while 32
  // and 800 hit the limits of 50 and 90.
  width = std::max(width, 32);
  // Anchored adaptive banners grow with the width, between the phone and tablet heights.
  return {width, std::clamp(static_cast<int>(std::lround(width / 6.4)), 50, 90), Type::AnchoredAdaptive};
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size, AdPosition position) {
  std::shared_ptr<BannerView> v(new BannerView(adUnitId, size, position));
  v->Publish();
  return v;
}

// The serial gives keys such as "admob:1" and "admob:2", so two views of the same ad unit keep
// separate table entries.
BannerView::BannerView(std::string id, AdSize size, AdPosition position)
    : adUnitId_(std::move(id)), size_(size), position_(position), key_("admob:" + std::to_string(g_serial++)) {}

BannerView::~BannerView() { AdSimulator::Get().RemoveBanner(key_); }

bool BannerView::loaded() const { return loaded_; }
bool BannerView::visible() const { return visible_; }
bool BannerView::destroyed() const { return destroyed_; }

void BannerView::Publish() {
  if (destroyed_) return;
  ads::BannerInfo info{Network::AdMob, adUnitId_, AdPositionName(position_), size_.width, size_.height, loaded_,
                       visible_};
  AdSimulator::Get().SetBanner(key_, info);
}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  request_ = request;
  MobileAds::RecordRequest(adUnitId_, ads::FormatName(FormatOf(size_)), request);
  // A refresh reuses the current generation; only an explicit load bumps it, which drops the load
  // or timer still pending.
  StartLoad(++gen_);
}

void BannerView::StartLoad(uint64_t gen) {
  AdSimulator& sim = AdSimulator::Get();
  const Format f = FormatOf(size_);
  sim.CountLoad(Network::AdMob, f, adUnitId_);
  const ads::FormatSettings fs = sim.For(Network::AdMob, f, adUnitId_);
  std::weak_ptr<BannerView> weak = weak_from_this();
  sim.After(sim.Uniform(fs.latencyMin, fs.latencyMax), [weak, gen, fs, f] {
    std::shared_ptr<BannerView> self = weak.lock();
    if (!self || self->destroyed_ || self->gen_ != gen) return;
    AdSimulator& sim = AdSimulator::Get();
    LoadAdError err;
    const bool refused = MobileAds::LoadRefused(self->adUnitId_, &err);
    const bool filled = !refused && sim.Chance(fs.fill);
    sim.CountResult(Network::AdMob, f, self->adUnitId_, filled);
    if (filled) {
      self->loaded_ = true;
      // Each filled load is a new creative that may pay once. A failed load leaves these fields
      // alone, so an earlier creative stays up and cannot pay twice.
      self->impressionPaid_ = false;
      self->ecpm_ = sim.Uniform(fs.ecpmMin, fs.ecpmMax);
      self->Publish();
      MobileAds::Deliver([self] {
        if (self->OnBannerAdLoaded) self->OnBannerAdLoaded();
      });
      self->PayImpressionIfDue();
    } else {
      if (!refused) err = {3, "No fill."};
      MobileAds::Deliver([self, err] {
        if (self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed(err);
      });
    }
    // Armed after a failure too, so an unfilled banner tries again at the next refresh.
    self->ArmRefresh(gen);
  });
}

void BannerView::ArmRefresh(uint64_t gen) {
  const double every = AdSimulator::Get().For(Network::AdMob, FormatOf(size_), adUnitId_).refresh;
  std::weak_ptr<BannerView> weak = weak_from_this();
  AdSimulator::Get().After(every, [weak, gen] {
    std::shared_ptr<BannerView> self = weak.lock();
    if (!self || self->destroyed_ || self->gen_ != gen) return;
    // Only a banner on screen refreshes; a hidden one waits for the next turn.
    if (self->visible_) self->StartLoad(gen);
    else self->ArmRefresh(gen);
  });
}

void BannerView::PayImpressionIfDue() {
  // Both a filled load and Show come here, and whichever completes the pair pays. A banner filled
  // while hidden pays when it is shown.
  if (!loaded_ || !visible_ || destroyed_ || impressionPaid_) return;
  impressionPaid_ = true;
  AdValue value{std::llround(ecpm_ * 1000.0), AdPrecision::Estimated, "USD"};
  std::shared_ptr<BannerView> self = shared_from_this();
  MobileAds::Deliver([self, value] {
    if (self->OnAdPaid) self->OnAdPaid(value);
  });
}

void BannerView::Show() {
  if (destroyed_) return;
  visible_ = true;
  Publish();
  PayImpressionIfDue();
}

void BannerView::Hide() {
  if (destroyed_) return;
  visible_ = false;
  Publish();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  // Set before the entry is removed: Publish returns early from now on, so nothing puts the banner
  // back.
  destroyed_ = true;
  ++gen_;
  AdSimulator::Get().RemoveBanner(key_);
}

}  // namespace sdk::admob
