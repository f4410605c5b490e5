// The orchestrator's operations: forwarding to the adapters, network choice, options.
#include "game/ads/AdsController.h"

#include "game/ads/AdmobManager.h"
#include "game/ads/MaxMediation.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"
#include "sdk/ads/MaxSdk.h"

using namespace bw;

// Gives the game one place to ask for ads and passes the requests on to the AdMob and MAX
// adapters, either of which may be absent. Plain show methods restore the default loading options
// and go straight to an adapter, Loading variants start a countdown coroutine, and Custom variants
// write their own options first. The _All methods go through adPriority and take the first network
// that has an ad. Awake makes one object the shared Instance and saves the default options, so it
// must run before the show methods are used.
BW_REGISTER_COMPONENT(AdsController);

namespace {
// The remote store's status lines follow this orchestrator's DebugMode; the store sits
// below the ad layer, so the switch is handed down once when the program starts.
const bool kRemoteStatusFollowsDebugMode = (FirebaseRemoteConfigHandler::statusLinesOn = [] {
  // Evaluated when the store asks, so a later change of DebugMode takes effect, and the answer is
  // false while no Instance is set. The comma and true after the lambda turn the assignment into
  // an initial value for the constant, which makes it run at start-up.
  return AdsController::Instance && AdsController::Instance->DebugMode;
}, true);
}  // namespace

// Accepts an empty reference, so a panel that was not assigned is simply skipped.
void AdsController::SetActive(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

bool AdsController::HasMax() const { return static_cast<bool>(_maxMediation); }
bool AdsController::HasAdmob() const { return static_cast<bool>(_admobManager); }
// Returns 0 when the adapter is absent as well as when it has no banners, so callers that test for
// 0 may use _maxMediation afterwards.
int AdsController::MaxBannerCount() const { return HasMax() ? static_cast<int>(_maxMediation->_BannerAdUnit.size()) : 0; }

namespace {
// Tells whether a slot is filled, not whether its ad can still be shown; the adapter's show
// methods ask CanShowAd themselves. The range is tested before the slot is read, so a negative
// index gives false.
template <class V>
bool Held(const V& slots, int index) {
  return index >= 0 && index < static_cast<int>(slots.size()) && slots[index] != nullptr;
}
// Returns null outside the list. The pointer leads into the vector itself, so it should be used at
// once and not kept.
const std::string* IdAt(const std::vector<std::string>& ids, int index) {
  return index >= 0 && index < static_cast<int>(ids.size()) ? &ids[index] : nullptr;
}
}  // namespace

// AdMob availability is read from the adapter's own slots, while the MAX checks below ask the SDK
// by unit id.
bool AdsController::AdmobInterstitialHeld(int index) const { return HasAdmob() && Held(_admobManager->_interstitialAd, index); }
bool AdsController::AdmobRewardedHeld(int index) const { return HasAdmob() && Held(_admobManager->_rewardedAd, index); }
bool AdsController::AdmobRewardedInterstitialHeld(int index) const {
  return HasAdmob() && Held(_admobManager->_rewardedInterstitialAd, index);
}
// False without an adapter or for an index with no id, so callers need no checks of their own.
bool AdsController::MaxInterstitialReady(int index) const {
  if (!HasMax()) return false;
  const std::string* id = IdAt(_maxMediation->InterstitialAdUnitId, index);
  return id && sdk::max::MaxSdk::IsInterstitialReady(*id);
}
bool AdsController::MaxRewardedReady(int index) const {
  if (!HasMax()) return false;
  const std::string* id = IdAt(_maxMediation->RewardedAdUnitId, index);
  return id && sdk::max::MaxSdk::IsRewardedAdReady(*id);
}

// ---- Lifecycle ----

void AdsController::Awake() {
  // If another orchestrator is already registered, the new one destroys its object and leaves
  // before it touches any settings. The first one stays in charge.
  if (Instance && Instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  Instance = this;
  showingAppOpen = false;  // nothing is on screen when the orchestrator wakes
  // Keeps a parentless object alive across scene loads such as the one in scenechange.
  if (!transform()->parent()) Object::DontDestroyOnLoad(gameObject());
  // The orchestrator's TestMode overwrites whatever the adapters were set to.
  if (HasAdmob()) _admobManager->_TestMode = TestMode;
  if (HasMax()) _maxMediation->_TestMode = TestMode;
  // Saves the configured options. This has to happen before any SetOptions call, because that
  // writes into the same _LoadingAdStuff fields and the original values would be lost.
  ShowLoadingBar_Defualt = _LoadingAdStuff.ShowLoadingBar;
  ShowWhenLoaded_Defualt = _LoadingAdStuff.ShowWhenLoaded;
  ShowBackground_Defualt = _LoadingAdStuff.ShowBackground;
  PauseTimeScale_Defualt = _LoadingAdStuff.PauseTimeScale;
  PuaseAudioListerner_Defualt = _LoadingAdStuff.PauseAudioListerner;
}

void AdsController::OnEnable() {
  // A duplicate that Awake is getting rid of must not subscribe.
  if (Instance != this) return;
  // Subscribed once; the handlers check that the orchestrator still exists, since the
  // notifications outlive it.
  Ref<AdsController> self(this);
  // A handle of 0 means not subscribed, so disabling and enabling the object again does not add a
  // second handler.
  if (!shownSub_)
    shownSub_ = FullScreenAd_Shown.Subscribe([self] {
      if (self) self->HideActiveBanners_All();
    });
  if (!closedSub_)
    closedSub_ = FullScreenAd_Closed.Subscribe([self] {
      if (self) self->ShowActiveBanners_All();
    });
}

void AdsController::Start() {
  SetActive(_LoadingAdStuff._Timer_Panel, false);
  Check();
  // The handle is kept in loop; without repeatCheck the single Check above is the only one started
  // here.
  if (InternetCheck.repeatCheck) loop = StartCoroutine(Repeat());
}

// Ends the subscriptions made in OnEnable. Disabling alone keeps them, as they are released here
// and not on disable.
void AdsController::OnDestroy() {
  if (shownSub_) FullScreenAd_Shown.Unsubscribe(shownSub_);
  if (closedSub_) FullScreenAd_Closed.Unsubscribe(closedSub_);
  shownSub_ = closedSub_ = 0;
  // A duplicate destroyed by Awake comes through here too, and must not clear the Instance that
  // belongs to the surviving object.
  if (Instance == this) Instance = nullptr;
}

void AdsController::PrintStatus(const std::string& _string, bool) {
  if (DebugMode) Debug::Log(kPrefix + _string);
}

void AdsController::HideActiveBanners_All() { PrintStatus("HideActiveBanners_All CALLED"); }
void AdsController::ShowActiveBanners_All() { PrintStatus("ShowActiveBanners_All CALLED"); }
void AdsController::scenechange() { SceneManager::LoadScene(1); }
void AdsController::ShowDebugger_Max() { sdk::max::MaxSdk::ShowMediationDebugger(); }

// ---- Options ----

void AdsController::SetDefaultLoadingValues() {
  // Puts back the values saved in Awake, undoing what an earlier Custom call left in these fields.
  _LoadingAdStuff.ShowLoadingBar = ShowLoadingBar_Defualt;
  _LoadingAdStuff.ShowWhenLoaded = ShowWhenLoaded_Defualt;
  _LoadingAdStuff.ShowBackground = ShowBackground_Defualt;
  _LoadingAdStuff.PauseTimeScale = PauseTimeScale_Defualt;
  _LoadingAdStuff.PauseAudioListerner = PuaseAudioListerner_Defualt;
}

// Leaves PauseAudioListerner as it was. If a five-argument call set it to true, it stays true
// through this one until SetDefaultLoadingValues or another five-argument call.
void AdsController::SetOptions(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale) {
  _LoadingAdStuff.ShowLoadingBar = showloadingbar;
  _LoadingAdStuff.ShowWhenLoaded = showwhenloaded;
  _LoadingAdStuff.ShowBackground = showbackground;
  _LoadingAdStuff.PauseTimeScale = pausetimescale;
}

void AdsController::SetOptions(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale,
                               bool pauseAudioListerner) {
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
  _LoadingAdStuff.PauseAudioListerner = pauseAudioListerner;
}

// ---- Banners ----

void AdsController::ShowBanner_Admob(int index) {
  // The index goes through unchecked because the AdMob adapter tests the range itself.
  if (HasAdmob()) _admobManager->Show_BannerAd(index);
}
void AdsController::HideBanner_Admob(int index) {
  if (HasAdmob()) _admobManager->Hide_BannerAd(index);
}
void AdsController::DestroyBanner_Admob(int index) {
  if (HasAdmob()) _admobManager->Destroy_BannerAd(index);
}
void AdsController::HideAllBanners_Admob() {
  if (!HasAdmob()) return;
  // Slots without a view are fine here, since Hide_BannerAd then just clears the showing flag.
  for (int i = 0; i < static_cast<int>(_admobManager->_BannerAdUnit.size()); ++i) _admobManager->Hide_BannerAd(i);
}

void AdsController::ShowBanner_Max(int index) {
  if (MaxBannerCount() == 0) return PrintStatus(kNoMaxBanners);
  _maxMediation->Show_BannerAd(index);
}
void AdsController::HideBanner_Max(int index) {
  if (MaxBannerCount() == 0) return PrintStatus(kNoMaxBanners);
  // An index outside the list is ignored without a message.
  if (index >= 0 && index < MaxBannerCount()) _maxMediation->Hide_BannerAd(index);
}
void AdsController::DestroyBanner_Max(int index) {
  if (MaxBannerCount() == 0) return PrintStatus(kNoMaxBanners);
  if (index >= 0 && index < MaxBannerCount()) _maxMediation->Destroy_BannerAd(index);
}
// With no MAX banners the count is 0 and the loop does not run, so the message from HideBanner_Max
// is not printed.
void AdsController::HideAllBanners_Max() {
  for (int i = 0; i < MaxBannerCount(); ++i) HideBanner_Max(i);
}
void AdsController::HideAllBanners_ALL() {
  if (HasMax()) HideAllBanners_Max();
  if (HasAdmob()) HideAllBanners_Admob();
}

// ---- Interstitials ----

void AdsController::SetInterstitialCoolDown_Max(const std::function<float()>& seconds) {
  // The function is called once, now, and its result is copied; a later change in what it returns
  // needs another call. An empty function leaves the cool-down unchanged.
  if (HasMax() && seconds) _maxMediation->CoolDownTime = seconds();
}

// Restores the defaults first, so options from an earlier Custom show do not carry over.
void AdsController::ShowInterstitial_Admob(int index) {
  SetDefaultLoadingValues();
  if (HasAdmob()) _admobManager->ShowInterstitialAd(index);
  else PrintStatus(kNoAdmobAdapter);
}
void AdsController::ShowInterstitial_Loading_Admob(int index) {
  SetDefaultLoadingValues();
  StartCoroutine(Countdown_Admob(index));
}
void AdsController::ShowInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale,
                                                          bool pauseAudioListerner) {
  // These values are not restored after the show; they last until a method calls
  // SetDefaultLoadingValues or SetOptions.
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale, pauseAudioListerner);
  StartCoroutine(Countdown_Admob(index));
}
void AdsController::ShowInterstitial_Max(int index) {
  SetDefaultLoadingValues();
  if (!HasMax()) return PrintStatus(kNoMaxAdapter);
  _maxMediation->ShowInterstitialAd(index);
}
void AdsController::ShowInterstitial_Loading_Max(int index) {
  SetDefaultLoadingValues();
  StartCoroutine(Countdown_Max(index));
}
void AdsController::ShowInterstitialAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale) {
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
  StartCoroutine(Countdown_Max(index));
}

// Shows from the first network in adPriority that has an ad at this index. With MAX listed first
// but not ready and AdMob slot 0 filled, a call with 0 goes to AdMob. If no network has one, a
// status line is printed and no load is requested here.
void AdsController::ShowInterstitialAd_All(int index) {
  SetDefaultLoadingValues();
  for (AdNetwork n : adPriority) {
    if (n == AdNetwork::Max && MaxInterstitialReady(index)) return ShowInterstitial_Max(index);
    if (n == AdNetwork::AdMob && AdmobInterstitialHeld(index)) return ShowInterstitial_Admob(index);
  }
  PrintStatus(kNoNetwork);
}
void AdsController::ShowInterstitialAd_Loading_All(int index) {
  SetDefaultLoadingValues();
  StartCoroutine(CountdownInterstitial_All(index));
}
void AdsController::ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale) {
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
  StartCoroutine(CountdownInterstitial_All(index));
}

// ---- Rewarded ----

void AdsController::ShowRewarded_Admob(int index, Action _reward, Action _failed) {
  // Runs even when the request ends early, so the options are back at their defaults in any case.
  SetDefaultLoadingValues();
  if (!HasAdmob()) return PrintStatus(kNoAdmobAdapter);
  AdmobManager& a = *_admobManager;
  if (a._RewardedAdUnit.empty()) {
    PrintStatus(kNoRewardedUnit);
    a.RequestAndLoadRewardedAd(index);
    return;
  }
  // Prefers a rewarded ad, then falls back to a rewarded interstitial at the same index, and
  // reports failure if neither slot is filled.
  if (AdmobRewardedHeld(index)) {
    a.ShowRewardedAd(index, std::move(_reward), std::move(_failed));
  } else if (!a._RewardedInterstitalAdUnit.empty() && AdmobRewardedInterstitialHeld(index)) {
    // The rewarded slot is empty in this branch, so a load is requested for next time while the
    // rewarded interstitial stands in.
    a.RequestAndLoadRewardedAd(index);
    a.ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
  } else {
    // The caller is told at once. Both kinds are then requested, so a later call may find either
    // of them.
    if (_failed) _failed();
    a.RequestAndLoadRewardedAd(index);
    a.RequestAndLoadRewarded_InterstitalAd(index);
    return;
  }
  // Reached from the two branches that passed the request to the adapter; the failure branch has
  // returned before it.
  if (_LoadingAdStuff.ShowBackground) SetActive(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
}
void AdsController::ShowRewarded_Loading_Admob(int index, Action _reward, Action _failed) {
  SetDefaultLoadingValues();
  // The actions are moved into the coroutine, which outlives this call, and are not used here
  // afterwards.
  StartCoroutine(Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}
void AdsController::ShowRewarded_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale,
                                                      bool pauseAudioListerner, Action _reward, Action _failed) {
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale, pauseAudioListerner);
  StartCoroutine(Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedInterstitial_Admob(int index, Action _reward, Action _failed) {
  if (!HasAdmob()) return PrintStatus(kNoAdmobAdapter);
  // Looks at the slot before handing over, so an empty one leads to a load request below and not
  // to a show.
  if (AdmobRewardedInterstitialHeld(index)) {
    _admobManager->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
    if (_LoadingAdStuff.ShowBackground) SetActive(_LoadingAdStuff.BlackBackgroundImageForBanners, true);
    return;
  }
  PrintStatus("_rewardedInterstitialAd[" + std::to_string(index) + "] is Null ");
  _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
}
void AdsController::ShowRewardedInterstitial_Loading_Admob(int index, Action _reward, Action _failed) {
  SetDefaultLoadingValues();
  StartCoroutine(Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}
void AdsController::ShowRewardedInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                                  bool showbackground, bool pausetimescale,
                                                                  Action _reward, Action _failed) {
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
  StartCoroutine(Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewarded_Max(int index, Action _reward, Action _failed) {
  SetDefaultLoadingValues();
  if (!HasMax()) return PrintStatus(kNoMaxAdapter);
  // Checks the index against the MAX unit ids before the adapter sees it.
  if (index < 0 || index >= static_cast<int>(_maxMediation->RewardedAdUnitId.size()))
    return PrintStatus(kMaxRewardedRange);
  _maxMediation->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
}
void AdsController::ShowRewarded_Loading_Max(int index, Action _reward, Action _failed) {
  SetDefaultLoadingValues();
  // Tested before the coroutine starts, so no countdown runs when there is no adapter to show an
  // ad.
  if (!HasMax()) return PrintStatus(kNoMaxAdapter);
  StartCoroutine(CountdownRewarded_Max(index, std::move(_reward), std::move(_failed)));
}
void AdsController::ShowRewarded_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                    bool showbackground, bool pausetimescale, Action _reward,
                                                    Action _failed) {
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
  if (!HasMax()) return PrintStatus(kNoMaxAdapter);
  StartCoroutine(CountdownRewarded_Max(index, std::move(_reward), std::move(_failed)));
}

// Offers the request to the networks in adPriority order and calls failed when none has a rewarded
// ad at this index. The choice rests on what is available at the time of the call.
void AdsController::ShowRewardedAd_All(int index, Action reward, Action failed) {
  SetDefaultLoadingValues();
  for (AdNetwork n : adPriority) {
    // The actions are moved only after the readiness test has passed, in a branch that returns.
    // That is why failed is still intact after the loop.
    if (n == AdNetwork::Max && MaxRewardedReady(index))
      return ShowRewarded_Max(index, std::move(reward), std::move(failed));
    if (n == AdNetwork::AdMob && AdmobRewardedHeld(index))
      return ShowRewarded_Admob(index, std::move(reward), std::move(failed));
  }
  PrintStatus(kNoRewarded);
  if (failed) failed();
}
void AdsController::ShowRewardedAd_Loading_All(int index, Action _reward, Action _failed) {
  // The defaults go in before the coroutine starts, so it does not begin with options from an
  // earlier Custom call.
  SetDefaultLoadingValues();
  StartCoroutine(CountdownRewarded_All(index, std::move(_reward), std::move(_failed)));
}
void AdsController::ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale, Action _reward,
                                                      Action _failed) {
  // The four-option form is used here, so the audio setting stays as it was last set.
  SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
  StartCoroutine(CountdownRewarded_All(index, std::move(_reward), std::move(_failed)));
}

// ---- Test operations ----
// The test rewards may run after a scene change; they hold a checked reference.

void AdsController::Test_ShowReward_Admob() {
  Ref<AdsController> self(this);
  // Uses slot 0, so the test needs a rewarded ad configured at the first index.
  ShowRewardedAd_Admob(0, [self] { if (self) self->Test_Reward(); });
}
void AdsController::Test_ShowRewardLoading_Admob() {
  Ref<AdsController> self(this);
  ShowRewardedAd_Loading_Admob(0, [self] { if (self) self->Test_Reward(); });
}
void AdsController::Test_ShowRewardInter_Admob() {
  Ref<AdsController> self(this);
  ShowRewardedInterstitialAd_Admob(0, [self] { if (self) self->Test_Reward(); });
}
void AdsController::Test_ShowRewardInterLoading_Admob() {
  Ref<AdsController> self(this);
  ShowRewardedInterstitialAd_Loading_Admob(0, [self] { if (self) self->Test_Reward(); });
}
void AdsController::Test_ShowReward_Max() {
  Ref<AdsController> self(this);
  // MAX tests report through Test_Reward_Max, which keeps them apart from the AdMob ones.
  ShowRewardedAd_Max(0, [self] { if (self) self->Test_Reward_Max(); });
}
void AdsController::Test_ShowRewardedAd_Loading_Max() {
  Ref<AdsController> self(this);
  ShowRewardedAd_Loading_Max(0, [self] { if (self) self->Test_Reward_Max(); });
}
void AdsController::Test_ShowReward_All(int index) {
  Ref<AdsController> self(this);
  // Test_Reward_All runs whichever network ends up showing the ad, since adPriority decides that
  // during the call.
  ShowRewardedAd_All(index, [self] { if (self) self->Test_Reward_All(); });
}
void AdsController::Test_ShowRewardedAd_Loading_All(int index) {
  Ref<AdsController> self(this);
  ShowRewardedAd_Loading_All(index, [self] { if (self) self->Test_Reward_All(); });
}
void AdsController::Test_ShowReward_Reelcast() {
  Ref<AdsController> self(this);
  ShowRewardedAd_Reelcast(0, [self] { if (self) self->Test_Reward_Reelcast(); });
}
void AdsController::Test_ShowRewardedAd_Loading_Reelcast() {
  Ref<AdsController> self(this);
  // This variant takes no index, and nullptr stands for no failure action.
  ShowRewardedAd_Loading_Reelcast([self] { if (self) self->Test_Reward_Reelcast(); }, nullptr);
}
