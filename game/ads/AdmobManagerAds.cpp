// The AdMob adapter's banners, full-screen ads, cool-downs and app-state handling.
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "runtime/core/Log.h"
#include "runtime/platform/Platform.h"

using namespace bw;
using namespace sdk::admob;

namespace {
// Runs the AdMob banners and full-screen ads from parallel vectors, where one index picks the unit
// id, the ad object and its flags. Interstitial, rewarded and rewarded interstitial ads share
// LoadFullScreen and DestroyFullScreen, steered by a FullScreenUnits table; app-open ads have
// their own path because they also expire. A loaded ad goes into its slot, gets its handlers from
// AttachEvents, is shown, and ends in OnFullScreenClosed, which clears the slot's loading flag.
// While that flag is set, further loads for the slot are turned away. Banners instead keep a view
// that is hidden and shown again.
std::string I(int i) { return std::to_string(i); }
}  // namespace

// ---- Banners ----

sdk::admob::AdSize AdmobManager::AdSize(int index) {
  // An index outside the unit list gives a default-constructed size.
  if (!InRange(index, _BannerAdUnit.size())) return {};
  // Taken by reference because the computed size is stored back into the unit; the default case
  // below returns whatever was stored there last.
  _bannerAd& u = _BannerAdUnit[index];
  switch (u.adSize) {
    // Before :: the language looks up types and namespaces, not functions, so AdSize:: means the
    // SDK type here although this method has the same name.
    case BannerAdSize::MediumRectangle: u._adsize = AdSize::MediumRectangle(); break;
    case BannerAdSize::IABBanner: u._adsize = AdSize::IABBanner(); break;
    case BannerAdSize::Leaderboard: u._adsize = AdSize::Leaderboard(); break;
    case BannerAdSize::adaptiveSize:
      // The adaptive size depends on the orientation at the moment of this call, which for
      // Show_BannerAd is when the view is created.
      u._adsize = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
      break;
    case BannerAdSize::adaptiveCustomSize_500:
      // The same adaptive calculation with a fixed width of 500 in place of the full width.
      u._adsize = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(500);
      break;
    case BannerAdSize::Banner:
    case BannerAdSize::collapsible: u._adsize = AdSize::Banner(); break;
    default: break;  // outside 0..6: the cached size
  }
  return u._adsize;
}

// Creates and loads a view the first time and reuses it later. If the slot already holds a view,
// even one still loading, it is shown again without a second load.
void AdmobManager::Show_BannerAd(int index) {
  PrintStatus("Show_BannerAd [" + I(index) + "] Called");
  if (lowDeviceSpecs()) return;
  if (!InRange(index, _bannerShowing.size())) return PrintStatus("Banner index " + I(index) + " is out of range");
  if (_bannerShowing[index])
    return PrintStatus("Already bannerShowing [" + I(index) + "] because _bannerShowing[" + I(index) + "]==true");
  // Set before loading, because the loaded handler reads it to learn whether the banner is still
  // wanted. Show then Hide during the load leaves it false and the banner is hidden on arrival; a
  // further Show sets it true again and the banner stays.
  _bannerShowing[index] = true;
  if (_bannerViews[index]) return _bannerViews[index]->Show();
  if (_bannerLoaded[index]) return;
  auto view = BannerView::Create(_BannerAdId[index], AdSize(index), _BannerAdUnit[index]._AdPosition);
  Ref<AdmobManager> self(this);
  // The handlers are stored inside the view, so a shared_ptr captured there would make the view
  // own itself and keep it from being freed.
  std::weak_ptr<BannerView> weak = view;
  // Events of a view that has since been replaced or destroyed are dropped.
  auto current = [self, weak, index]() -> AdmobManager* {
    // The manager may be gone and the vector may have changed by the time an event arrives, so
    // both are checked before the slot is read.
    if (!self || !InRange(index, self->_bannerViews.size())) return nullptr;
    auto v = weak.lock();
    // Comparing with the slot matters after Destroy_BannerAd and a new Show_BannerAd on the same
    // index: a late failure of the old view must not reset the flags of the new one.
    return v && self->_bannerViews[index] == v ? self.get() : nullptr;
  };
  view->OnBannerAdLoaded = [current, index] {
    AdmobManager* m = current();
    if (!m) return;
    m->_bannerLoaded[index] = true;
    if (!m->_bannerShowing[index]) m->Hide_BannerAd(index);  // hidden while it loaded
  };
  view->OnBannerAdLoadFailed = [current, index](const LoadAdError& error) {
    AdmobManager* m = current();
    if (!m) return;
    m->_bannerLoaded[index] = false;
    m->PrintStatus("_bannerViews " + I(index) + " Banner ad failed to load with error: " + error.ToString());
    m->LogLoadError(error);
  };
  view->OnAdPaid = [current, index](const AdValue& value) {
    if (AdmobManager* m = current()) m->OnPaid(Kind::Banner, index, &value);
  };
  // Stored before LoadAd, since current() drops events of a view that is not in its slot,
  // including one raised during the LoadAd call itself.
  _bannerViews[index] = view;
  view->LoadAd(CreateAdRequest());
}

// Keeps the view and its loaded ad, so the next Show_BannerAd has nothing to load. The flag is
// cleared even when there is no view.
void AdmobManager::Hide_BannerAd(int index) {
  if (!InRange(index, _bannerShowing.size())) return;
  _bannerShowing[index] = false;
  if (_bannerViews[index]) _bannerViews[index]->Hide();
}

// Gives up the view as well, so the next Show_BannerAd builds a new one.
void AdmobManager::Destroy_BannerAd(int index) {
  if (!InRange(index, _bannerShowing.size())) return;
  if (_bannerViews[index]) {
    _bannerViews[index]->Destroy();
    _bannerViews[index] = nullptr;
  }
  // Clearing the third flag too keeps ShowActiveBanners from treating this slot as one it has to
  // bring back.
  _bannerLoaded[index] = _bannerShowing[index] = _bannerShowingForAllADs[index] = false;
}

// Hides banners for the time of a full-screen ad and marks the ones it hid, so that
// ShowActiveBanners restores those and no others. With banner 0 showing and banner 1 hidden by the
// game, just banner 0 is marked and comes back.
void AdmobManager::HideActiveBanners() {
  BannerBackdrop(true);
  const BannersToHide hide = ToHide(Advanced.HideAllBannersWhenFullScreenAdShown, Advanced.OnlyHideTopBannersWhenAppOpenShown);
  // The backdrop call above has already run at this point, whether or not any banner is to be
  // hidden.
  if (!hide.any()) return;
  for (size_t i = 0; i < _bannerViews.size(); ++i) {
    // Skipping banners that are not showing also makes a second call harmless: the first one
    // cleared their showing flag, and their mark stays set.
    if (!_bannerViews[i] || !_bannerShowing[i]) continue;
    const AdPosition p = _BannerAdUnit[i]._AdPosition;
    // With topOnly set, a banner at TopLeft is hidden while one at the bottom stays on screen.
    if (hide.topOnly && p != AdPosition::Top && p != AdPosition::TopLeft && p != AdPosition::TopRight) continue;
    _bannerViews[i]->Hide();
    _bannerShowing[i] = false;
    _bannerShowingForAllADs[i] = true;
  }
}

// The counterpart of HideActiveBanners. Clearing the mark after showing means a repeated call does
// nothing more to that banner.
void AdmobManager::ShowActiveBanners() {
  BannerBackdrop(false);
  for (size_t i = 0; i < _bannerViews.size(); ++i) {
    if (!_bannerViews[i] || !_bannerShowingForAllADs[i]) continue;
    _bannerViews[i]->Show();
    _bannerShowing[i] = true;
    _bannerShowingForAllADs[i] = false;
  }
}

// ---- Shared full-screen bookkeeping ----

void AdmobManager::LogLoadError(const LoadAdError& error) {
  // Callers report the failure through PrintStatus themselves; this switch adds the detailed
  // lines.
  if (!_ExtraErrorLogs) return;
  Debug::Log("Load error string: " + error.ToString());
  Debug::Log("Response info: " + error.responseInfo);
}

// Called from the load callbacks as soon as an ad is in its slot, and so before it can be shown.
// Kind and index are captured by value, which is how a later event finds its way back to the right
// slot.
void AdmobManager::AttachEvents(Kind kind, int index, FullScreenAd& ad) {
  Ref<AdmobManager> self(this);
  // The handlers hold no reference to the ad itself, so ad and handlers never keep each
  // other alive.
  ad.OnAdFullScreenContentOpened = [self, kind, index] {
    if (self) self->PrintStatus("Full screen ad " + I(int(kind)) + " at index " + I(index) + " opened");
  };
  ad.OnAdFullScreenContentClosed = [self, kind, index] {
    if (self) self->OnFullScreenClosed(kind, index);
  };
  ad.OnAdFullScreenContentFailed = [self, kind, index](const AdError& error) {
    if (!self) return;
    self->PrintStatus("Full screen ad at index " + I(index) + " failed to open: " + error.ToString(), true);
    // A failed opening takes the same way out as a close. The Show methods have already called
    // RaiseShown by then, and for app-open ads isShowingAppopen is set, which would block later
    // shows on resume if it were left true.
    self->OnFullScreenClosed(kind, index);
  };
  ad.OnAdPaid = [self, kind, index](const AdValue& value) {
    if (self) self->OnPaid(kind, index, &value);
  };
}

// Ends a show for a full-screen kind. The three shared kinds request their next ad here; an
// app-open slot is just emptied and filled again by a later LoadAppOpenAd.
void AdmobManager::OnFullScreenClosed(Kind kind, int index) {
  switch (kind) {
    case Kind::Interstitial:
      // The flag has stayed set since the ad was requested. If it were not cleared first,
      // LoadFullScreen would stop at its already-loading check and the used ad would stay in the
      // slot.
      if (InRange(index, isLoadingInterstitialAd.size())) isLoadingInterstitialAd[index] = false;
      RequestAndLoadInterstitialAd(index);  // drops the shown ad and loads the next
      EndInterstitial();
      break;
    case Kind::Rewarded:
      if (InRange(index, isLoadingRewardedAd.size())) isLoadingRewardedAd[index] = false;
      RequestAndLoadRewardedAd(index);
      EndFullScreen();
      break;
    case Kind::RewardedInterstitial:
      if (InRange(index, isLoadingRewardedInterstitialAd.size())) isLoadingRewardedInterstitialAd[index] = false;
      StartAppOpenCooldown();
      RequestAndLoadRewarded_InterstitalAd(index);
      RaiseClosed();
      break;
    case Kind::AppOpen:
      if (InRange(index, isLoadingAppopenAd.size())) isLoadingAppopenAd[index] = false;
      // OnAppStateChanged tests this flag before it shows an ad on resume, so it has to drop when
      // the ad ends.
      isShowingAppopen = false;
      AdsController::showingAppOpen = false;
      RaiseClosed();
      if (InRange(index, _appOpenAd.size())) _appOpenAd[index] = nullptr;  // emptied, not destroyed
      StartAppOpenCooldown();
      break;
    case Kind::Banner: break;
  }
}

// ---- Loading the full-screen kinds ----

const AdmobManager::FullScreenUnits<InterstitialAd>& AdmobManager::InterstitialUnits() {
  // Static because the load callback in LoadFullScreen keeps a reference to this table and runs
  // after the call has returned; a local table would be gone by then. It stores pointers to
  // members, not to one object's vectors, so it holds no manager state.
  static const FullScreenUnits<InterstitialAd> u{
      Kind::Interstitial, &AdmobManager::InterstitialAdId, &AdmobManager::_interstitialAd,
      &AdmobManager::isLoadingInterstitialAd, "Interstitial", "_Already Loading Interstitial",
      [](int index, const LoadAdError* error) {
        // The callback can report a failure without an error object, hence the second text for a
        // null pointer.
        return error ? "Interstitial ad " + I(index) + " failed to load an ad with error : " + error->ToString()
                     : "Unexpected error: Interstitial ad  " + I(index) + " load event fired with null ad and null error.";
      }};
  return u;
}

const AdmobManager::FullScreenUnits<RewardedAd>& AdmobManager::RewardedUnits() {
  static const FullScreenUnits<RewardedAd> u{
      Kind::Rewarded, &AdmobManager::RewardedAdId, &AdmobManager::_rewardedAd, &AdmobManager::isLoadingRewardedAd,
      "Rewarded", "_RewardedAdUnit Already Loading", [](int, const LoadAdError* error) {
        return error ? "Rewarded ad failed to load an ad with error : " + error->ToString()
                     : std::string("Unexpected error: Rewarded load event fired with null ad and null error.");
      }};
  return u;
}

const AdmobManager::FullScreenUnits<RewardedInterstitialAd>& AdmobManager::RewardedInterstitialUnits() {
  static const FullScreenUnits<RewardedInterstitialAd> u{
      Kind::RewardedInterstitial, &AdmobManager::RewardedInterstitialAdId, &AdmobManager::_rewardedInterstitialAd,
      &AdmobManager::isLoadingRewardedInterstitialAd, "Rewarded interstitial",
      "_RewardedInterstitalAdUnit Already Loading", [](int, const LoadAdError* error) {
        // A null error gets its own text, as LoadFullScreen passes the pointer on unchecked.
        return error ? "RewardedInterstital ad failed to load with error: " + error->message
                     : std::string("RewardedInterstital ad failed to load.");
      }};
  return u;
}

// Returns true when an ad was held and destroyed. With an empty slot it returns early and leaves
// the loading flag alone, so a load still under way keeps blocking a second one.
template <class Ad>
bool AdmobManager::DestroyFullScreen(const FullScreenUnits<Ad>& u, int index) {
  // The table holds a pointer to a member, and this-> with * applies it to the current manager.
  auto& slots = this->*u.slots;
  if (!InRange(index, slots.size()) || !slots[index]) return false;
  if (u.kind == Kind::RewardedInterstitial) PrintStatus("Destroying rewardedInterstitial Ad at " + I(index));
  slots[index]->Destroy();
  slots[index] = nullptr;
  (this->*u.loading)[index] = false;  // nothing held any more: a new load may go out
  return true;
}

// Starts one load for a slot and returns at once; the result arrives in the callback. A slot that
// is loading or holds an unshown ad is refused through its flag.
template <class Ad>
void AdmobManager::LoadFullScreen(const FullScreenUnits<Ad>& u, int index) {
  if (lowDeviceSpecs()) return;
  // The range is tested against the ids, yet the same index is used on the flags and slots, so
  // these three vectors must keep equal lengths.
  if (!InRange(index, (this->*u.ids).size())) return PrintStatus(std::string(u.name) + " index " + I(index) + " is out of range");
  if ((this->*u.loading)[index]) return PrintStatus(u.alreadyLoading);
  // Has to come before the flag is set, because destroying a held ad resets that flag.
  DestroyFullScreen(u, index);
  (this->*u.loading)[index] = true;
  Ref<AdmobManager> self(this);
  Ad::Load((this->*u.ids)[index], CreateAdRequest(), [self, &u, index](std::shared_ptr<Ad> ad, const LoadAdError* error) {
    if (!self) return;
    AdmobManager& m = *self;
    // Success needs an ad and no error; any other combination counts as a failed load.
    if (ad && !error) {
      (m.*u.slots)[index] = ad;  // the loading flag stays set while it is held
      m.AttachEvents(u.kind, index, *ad);
      return;
    }
    (m.*u.loading)[index] = false;
    // With the flag cleared above, a later request may try again. Nothing here retries on its own.
    m.PrintStatus(u.failed(index, error));
    if (error) m.LogLoadError(*error);
  });
}

// These entry points pick the table for their kind and leave the work to the two templates.
void AdmobManager::DestroyInterstitialAd(int index) { DestroyFullScreen(InterstitialUnits(), index); }
void AdmobManager::RequestAndLoadInterstitialAd(int index) { LoadFullScreen(InterstitialUnits(), index); }
void AdmobManager::DestroyRewardedAd(int index) { DestroyFullScreen(RewardedUnits(), index); }
void AdmobManager::RequestAndLoadRewardedAd(int index) { LoadFullScreen(RewardedUnits(), index); }
void AdmobManager::DestroyRewarded_InterstitalAd(int index) { DestroyFullScreen(RewardedInterstitialUnits(), index); }
void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
  LoadFullScreen(RewardedInterstitialUnits(), index);
}

// ---- Interstitials ----

void AdmobManager::ShowInterstitialAd(int index) {
  if (lowDeviceSpecs()) return PrintStatus("lowDeviceSpecs == true so returning");
  // Tested before the slot is looked at, so a call during the cool-down neither shows nor loads an
  // ad.
  if (InterstitialCoolingDown()) return;
  if (!InRange(index, _interstitialAd.size())) return PrintStatus("Interstitial index " + I(index) + " is out of range");
  auto& ad = _interstitialAd[index];
  if (ad && ad->CanShowAd()) {
    // Both calls come before Show, so whatever they set up is in place when the ad opens.
    HoldAppOpen();
    RaiseShown();
    ad->Show();
    if (adsController) adsController->OnShowInterstitialAd.Invoke();
    return;
  }
  PrintStatus("Interstitial ad at index " + I(index) + " is not ready yet so Loading it");
  // This call shows nothing; the ad it asks for can serve a later one.
  RequestAndLoadInterstitialAd(index);
}

// ---- Rewarded ----

void AdmobManager::ShowRewardedAd(int index, Action reward, Action failed) {
  if (lowDeviceSpecs()) return;
  // The order of the tests matters: the range guards the slot access, and the null test guards
  // CanShowAd.
  const bool held = InRange(index, _rewardedAd.size()) && _rewardedAd[index] && _rewardedAd[index]->CanShowAd();
  if (!held) {
    // The caller learns of the failure before the load is requested and does not wait for its
    // result.
    if (failed) failed();
    RequestAndLoadRewardedAd(index);
    return;
  }
  HoldAppOpen();
  RaiseShown();
  // The reward is granted only when the network reports it; closing early grants nothing.
  _rewardedAd[index]->Show([reward](const Reward&) { GrantReward(reward); });
  if (adsController) adsController->OnShowRewardedAd.Invoke();
}

// ---- Rewarded interstitial ----

void AdmobManager::ShowRewardedInterstitalAd(int index, Action reward, Action failed) {
  if (_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitalAdUnit is Null");
  if (lowDeviceSpecs()) return;
  const bool held = InRange(index, _rewardedInterstitialAd.size()) && _rewardedInterstitialAd[index] &&
                    _rewardedInterstitialAd[index]->CanShowAd();
  if (!held) {
    if (failed) failed();
    PrintStatus("Rewarded Interstitial ad at index" + I(index) + " is not ready yet so Loading it");
    RequestAndLoadRewarded_InterstitalAd(index);
    return;
  }
  HoldAppOpen();
  RaiseShown();
  // Listeners run before Show here, whereas in ShowRewardedAd they run after it.
  if (adsController) adsController->OnShowRewardedInterstitialAd.Invoke();
  _rewardedInterstitialAd[index]->Show([reward](const Reward&) { GrantReward(reward); });
}

// ---- App-open ----

void AdmobManager::DestroyAppOpenAd(int index) {
  if (!InRange(index, _appOpenAd.size()) || !_appOpenAd[index]) return;
  _appOpenAd[index]->Destroy();
  _appOpenAd[index] = nullptr;
  isLoadingAppopenAd[index] = false;  // nothing held any more: a new load may go out
}

// Loads an app-open ad without destroying a held one first; a set flag turns the call away while
// an ad is loading or waiting to be shown.
void AdmobManager::LoadAppOpenAd(int index) {
  // The range test also protects the id and flag lookups that follow.
  if (_AppOpenAdUnit.empty() || !InRange(index, _AppOpenAdId.size()))
    return PrintStatus("_AppOpenAdUnit " + I(index) + " is null, Returning");
  if (_AppOpenAdId[index].empty()) return PrintStatus("ADMOB _AppOpenAdId " + I(index) + " is Empty, Returning");
  if (lowDeviceSpecs()) return;
  if (isLoadingAppopenAd[index]) return PrintStatus("isLoadingAppopenAd = true");
  isLoadingAppopenAd[index] = true;
  Ref<AdmobManager> self(this);
  AppOpenAd::Load(_AppOpenAdId[index], CreateAdRequest(),
                  [self, index](std::shared_ptr<AppOpenAd> ad, const LoadAdError* error) {
                    if (!self) return;
                    AdmobManager& m = *self;
                    if (ad && !error) {
                      m._appOpenAd[index] = ad;
                      // The ad's age counts from the moment it arrives, not from the request.
                      // Arriving at time 100 with a timeout of 50 gives 150: a show at 150 may
                      // still use it, at 151 it is replaced.
                      m._expireTime = Platform::Now() + m.TIMEOUT_AppOpen;
                      m.AttachEvents(Kind::AppOpen, index, *ad);
                    } else {
                      m.isLoadingAppopenAd[index] = false;
                      m.PrintStatus(error ? "App open ad failed to load an ad with error : " + error->ToString()
                                          : std::string("App open ad load event fired with null ad and null error."));
                      if (error) m.LogLoadError(*error);
                    }
                  });
}

void AdmobManager::ShowAppOpenAdIfAvailable(int index) {
  if (AppOpenSwitchedOff()) return;
  if (_AppOpenAdUnit.empty() || !InRange(index, _AppOpenAdId.size()))
    return PrintStatus("_AppOpenAdUnit index is out of range");
  if (_AppOpenAdId[index].empty())
    return PrintStatus("ADMOB _AppOpenAdId at index " + I(index) + " is Empty, Returning");
  // The cool-down flag lives on the orchestrator, so without one this test is skipped.
  if (adsController && adsController->_appOpenCooldownActive)
    return PrintStatus("AppOpenAd _appOpenCooldownActive call debounced");
  if (lowDeviceSpecs()) return;
  if (Platform::Now() > _expireTime) {
    // Destroying first resets the loading flag; with an expired ad still held, LoadAppOpenAd would
    // otherwise return at once.
    DestroyAppOpenAd(index);
    LoadAppOpenAd(index);
    return;
  }
  auto& ad = _appOpenAd[index];
  if (ad && ad->CanShowAd()) {
    isLoadingAppopenAd[index] = false;
    // Set before Show, so that a return to the foreground while the ad is up does not start
    // another one.
    isShowingAppopen = true;
    AdsController::showingAppOpen = true;
    RaiseShown();
    if (adsController) adsController->OnShowAppOpen.Invoke();
    ad->Show();
    HoldAppOpen();
    PrintStatus("Showing AppOpen Ad.");
    return;
  }
  PrintStatus("Cant Showing AppOpen Ad.");
  LoadAppOpenAd(index);
}

// Prepares an ad when the app leaves the screen and shows it when the app returns. Slot 0 is the
// one used for both.
void AdmobManager::OnAppStateChanged(AppState state) {
  if (lowDeviceSpecs()) return;
  if (state == AppState::Background) {
    LoadAppOpenAd(0);
  } else {
    if (!ShowAppOpenAtResume) return PrintStatus("ShowAppOpenAtResume is FALSE");
    if (!isShowingAppopen) ShowAppOpenAdIfAvailable(0);
  }
  PrintStatus(std::string("App State changed to : ") + (state == AppState::Background ? "Background" : "Foreground"));
}
