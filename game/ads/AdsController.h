// The one object through which the game asks for advertisements: banner, interstitial,
// rewarded and rewarded-interstitial operations per network, the pre-ad countdown
// panel, the no-internet panel, and what both adapters share (full-screen
// notifications, the app-open cool-down flag, debug and test switches).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdNetwork.h"
#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Event.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"

// The adapters are only named here because this header holds nothing but Ref handles to them. Code
// that calls through those handles has to include the adapter headers itself, as the countdown
// source does.
class AdmobManager;
class MaxMediation;

// The method suffix picks the network, and the All methods work across AdMob and MAX with one
// index. A countdown reads its options from _LoadingAdStuff, requests the ads that are not held
// yet, waits, puts the time scale, volume and panels back, and then hands over to a plain Show
// operation or straight to an adapter. Because all countdowns share that one _LoadingAdStuff and
// the global time scale and volume, two of them running at once would act on the same panels and
// settings.
class AdsController : public bw::Behaviour {
  BW_COMPONENT(AdsController)
 public:
  using Action = std::function<void()>;

  // Status texts.
  static constexpr const char* kPrefix = "###AdsController### ";
  static constexpr const char* kNoMaxAdapter = "_maxMediation Script's Reference is not Added in AdsController ";
  static constexpr const char* kNoAdmobAdapter = "_admobManager Script's Reference is not Added in AdsController ";
  static constexpr const char* kNoMaxBanners = "Simple_BannerAdUnit is Null";
  static constexpr const char* kNoRewardedUnit = "_RewardedAdUnit is Null";
  static constexpr const char* kMaxRewardedRange = "RewardedAdUnitId is empty, or index is out of range";
  static constexpr const char* kNoNetwork = "No Ad Network is available";
  static constexpr const char* kNoRewarded = "No Rewarded Ad Available";

  struct internetCheck {
    // Neither Check nor Repeat reads this, so clearing it does not end a Repeat that is already
    // running.
    bool repeatCheck = false;
    // Repeat multiplies this by 60 for each wait, so 5 gives 300 seconds. It is read again on each
    // round, and a new value counts from the next wait.
    float intervalMinutes = 5;
    bw::Ref<bw::GameObject> panel;
    void Fields(bw::FieldVisitor& v);
  };

  // Options and scene objects of the countdown screen. RunCountdown works on this struct in place,
  // so the values in force are those at the moment of each read, not those at the start.
  struct _loadingAdStuff {
    // LoadingType reads this once per countdown: true shows the bar and starts UpdateLoadingBar,
    // false shows the number object.
    bool ShowLoadingBar = false;
    // Lets a countdown end as soon as its readiness test passes. When false, the full
    // _CountdownTime is counted even if the ad is already there.
    bool ShowWhenLoaded = false;
    // Besides the full-screen background, this decides whether BlackBackgroundImageForBanners is
    // hidden when a countdown or the loading bar ends.
    bool ShowBackground = true;
    // False does not mean that the time scale is left alone: RunCountdown then sets it to 1.
    bool PauseTimeScale = true;
    // Sets the listener volume to 0 for the countdown, or to 1 when false. The volume is 1
    // afterwards in both cases.
    bool PauseAudioListerner = false;
    // Read once when the count starts, and once by the loading bar. With 0 or less there is no
    // wait at all, and the final action follows at once.
    int _CountdownTime = 3;  // seconds
    bw::Ref<bw::GameObject> _Timer_Panel;
    bw::Ref<bw::GameObject> _FullScreenBackGround;
    // Optional: each write to it is guarded, so a countdown works without a number display.
    bw::Ref<bw::Text> _CountdownDisplay;
    bw::Ref<bw::GameObject> LoadingType_Integer;
    bw::Ref<bw::GameObject> LoadingType_Bar;
    // Optional as well. UpdateLoadingBar sets it to a fraction from 0 to 1.
    bw::Ref<bw::Slider> Loading_Bar;
    // RunCountdown and UpdateLoadingBar only hide this object, and only while ShowBackground is
    // set; neither turns it on.
    bw::Ref<bw::GameObject> BlackBackgroundImageForBanners;
    void Fields(bw::FieldVisitor& v);
  };

  struct _cookieConsent {
    bw::Ref<bw::GameObject> consentPanel;
    bw::Ref<bw::Button> yesButton;
    bw::Ref<bw::Button> noButton;
    void Fields(bw::FieldVisitor& v);
  };

  // A plain pointer that owns nothing. It is null at program start and again after a global reset,
  // so callers must expect null at those times.
  static inline AdsController* Instance = nullptr;
  // Raised by an adapter when a full-screen ad starts showing, and when it closes or
  // fails to show.
  static inline bw::Signal<> FullScreenAd_Shown;
  static inline bw::Signal<> FullScreenAd_Closed;
  static inline bool showingAppOpen = false;
  // Reward actions the adapters have run since start (diagnostics for tests and tools).
  static inline int rewardActionsRun = 0;
  // The member exists for its initializer, which registers the reset while static objects are set
  // up. Being inline, it runs once per program however many sources include this header. The reset
  // covers the three values named in the lambda; the two signals above are not touched by it.
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("AdsController", bw::ResetStage::Values,
                                                                      [] { Instance = nullptr, showingAppOpen = false, rewardActionsRun = 0; });

  bool TestMode = true;
  bool DebugMode = false;
  bool CheckInternetConnectivity = false;
  internetCheck InternetCheck;
  bw::CoroutineHandle loop;
  bool _appOpenCooldownActive = false;
  bw::Ref<AdmobManager> _admobManager;
  bw::Ref<MaxMediation> _maxMediation;
  bool isAdMobActive = false, isReelcastActive = false, isMaxActive = false;
  std::vector<AdNetwork> adPriority;
  _loadingAdStuff _LoadingAdStuff;
  _cookieConsent _CookieConsent;
  bool ShowLoadingBar_Defualt = false;
  bool ShowWhenLoaded_Defualt = false;
  bool ShowBackground_Defualt = true;
  bool PauseTimeScale_Defualt = true;
  // The audio option is the one whose two starting values differ: true here, false in
  // _LoadingAdStuff. The other four pairs start out equal.
  bool PuaseAudioListerner_Defualt = true;
  bw::UIEvent<> OnShowInterstitialAd;
  bw::UIEvent<> OnShowRewardedAd;
  bw::UIEvent<> OnShowRewardedInterstitialAd;
  bw::UIEvent<> OnShowAppOpen;

  // Banners.
  void ShowBannerAd_Admob(int index) { ShowBanner_Admob(index); }
  // ShowBannerAd_Admob forwards here unchanged, so behaviour belongs in this method. Both names
  // are registered in Operations, so whatever looks an operation up by name can be using either
  // spelling.
  void ShowBanner_Admob(int index);
  void HideBannerAd_Admob(int index) { HideBanner_Admob(index); }
  void HideBanner_Admob(int index);
  void DestroyBannerAd_Admob(int index) { DestroyBanner_Admob(index); }
  void DestroyBanner_Admob(int index);
  void HideAllBanners_Admob();
  void ShowBannerAd_Max(int index) { ShowBanner_Max(index); }
  void ShowBanner_Max(int index);
  void HideBannerAd_Max(int index) { HideBanner_Max(index); }
  void HideBanner_Max(int index);
  void DestroyBannerAd_Max(int index) { DestroyBanner_Max(index); }
  void DestroyBanner_Max(int index);
  void HideAllBanners_Max();
  void HideAllBanners_ALL();

  // Interstitials.
  // The MAX adapter's interstitial cool-down length in seconds, from `seconds()`, which
  // is asked only when there is a MAX adapter.
  void SetInterstitialCoolDown_Max(const std::function<float()>& seconds);
  void ShowInterstitialAd_Admob(int index) { ShowInterstitial_Admob(index); }
  void ShowInterstitial_Admob(int index);
  void ShowInterstitialAd_Loading_Admob(int index) { ShowInterstitial_Loading_Admob(index); }
  void ShowInterstitial_Loading_Admob(int index);
  // Five bools stand side by side, in the order bar, when loaded, background, time scale, audio.
  // Swapping two of them still compiles, so check the order at each call.
  void ShowInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                               bool showbackground, bool pausetimescale, bool pauseAudioListerner) {
    ShowInterstitial_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                          pauseAudioListerner);
  }
  void ShowInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                             bool pausetimescale, bool pauseAudioListerner);
  void ShowInterstitialAd_Max(int index) { ShowInterstitial_Max(index); }
  void ShowInterstitial_Max(int index);
  void ShowInterstitialAd_Loading_Max(int index) { ShowInterstitial_Loading_Max(index); }
  void ShowInterstitial_Loading_Max(int index);
  // Unlike the AdMob form, this one takes no audio flag, and it has no second spelling without
  // "Ad".
  void ShowInterstitialAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                             bool pausetimescale);
  // Also the last step of CountdownInterstitial_All, so a change here affects calls both with and
  // without a countdown.
  void ShowInterstitialAd_All(int index);
  void ShowInterstitialAd_Loading_All(int index);
  void ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                             bool pausetimescale);

  // Rewarded and rewarded interstitial. The reward is granted only inside `_reward`,
  // which runs when the network reports the reward; with no ad ready it never runs.
  void ShowRewardedAd_Admob(int index, Action _reward, Action _failed = nullptr) {
    // The actions arrive by value, so moving them passes the closures on without another copy.
    // They must not be used here after the move.
    ShowRewarded_Admob(index, std::move(_reward), std::move(_failed));
  }
  // This spelling has no default for _failed, so a caller without a failure action has to pass
  // nullptr itself. It is also where two AdMob countdowns end, with the same index and actions
  // they were started with.
  void ShowRewarded_Admob(int index, Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Admob(int index, Action _reward, Action _failed = nullptr) {
    ShowRewarded_Loading_Admob(index, std::move(_reward), std::move(_failed));
  }
  void ShowRewarded_Loading_Admob(int index, Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                           bool pausetimescale, bool pauseAudioListerner, Action _reward,
                                           Action _failed = nullptr) {
    ShowRewarded_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                      pauseAudioListerner, std::move(_reward), std::move(_failed));
  }
  void ShowRewarded_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                         bool pausetimescale, bool pauseAudioListerner, Action _reward,
                                         Action _failed);
  void ShowRewardedInterstitialAd_Admob(int index, Action _reward, Action _failed = nullptr) {
    ShowRewardedInterstitial_Admob(index, std::move(_reward), std::move(_failed));
  }
  void ShowRewardedInterstitial_Admob(int index, Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Loading_Admob(int index, Action _reward, Action _failed = nullptr) {
    ShowRewardedInterstitial_Loading_Admob(index, std::move(_reward), std::move(_failed));
  }
  void ShowRewardedInterstitial_Loading_Admob(int index, Action _reward, Action _failed);
  // The rewarded interstitial form has four flags and no audio flag, while the rewarded form above
  // has five.
  void ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                       bool showbackground, bool pausetimescale, Action _reward,
                                                       Action _failed = nullptr) {
    ShowRewardedInterstitial_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground,
                                                  pausetimescale, std::move(_reward), std::move(_failed));
  }
  void ShowRewardedInterstitial_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                     bool showbackground, bool pausetimescale, Action _reward,
                                                     Action _failed);
  void ShowRewardedAd_Max(int index, Action _reward, Action _failed = nullptr) {
    ShowRewarded_Max(index, std::move(_reward), std::move(_failed));
  }
  // CountdownRewarded_Max calls this at its end whether or not the ad has become ready, so the
  // case with no ad has to be handled here.
  void ShowRewarded_Max(int index, Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Max(int index, Action _reward, Action _failed = nullptr) {
    ShowRewarded_Loading_Max(index, std::move(_reward), std::move(_failed));
  }
  void ShowRewarded_Loading_Max(int index, Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                         bool pausetimescale, Action _reward, Action _failed = nullptr) {
    ShowRewarded_Loading_Max_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                    std::move(_reward), std::move(_failed));
  }
  void ShowRewarded_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                       bool pausetimescale, Action _reward, Action _failed);
  // CountdownRewarded_All ends here after requesting ads from both networks, and it too calls this
  // without a last readiness test.
  void ShowRewardedAd_All(int index, Action reward, Action failed = nullptr);
  void ShowRewardedAd_Loading_All(int index, Action _reward, Action _failed = nullptr);
  void ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                         bool pausetimescale, Action _reward, Action _failed = nullptr);

  // The third network is not connected: option handling only, no ad, no callback.
  void ShowBannerAd_Reelcast(int) {}
  void HideBannerAd_Reelcast(int) {}
  void HideAllBanners_Reelcast() {}
  void DestroyBannerAd_Reelcast(int) {}
  void ShowBanner_Reelcast(int) {}
  void HideBanner_Reelcast(int) {}
  void DestroyBanner_Reelcast(int) {}
  void ShowInterstitialAd_Reelcast(int) { SetDefaultLoadingValues(); }
  void ShowInterstitialAd_Loading_Reelcast(int) { SetDefaultLoadingValues(); }
  void ShowInterstitial_Reelcast(int) { SetDefaultLoadingValues(); }
  void ShowInterstitial_Loading_Reelcast(int) { SetDefaultLoadingValues(); }
  // Both actions are dropped without being run. A caller that waits for _reward or _failed to
  // continue gets no answer from this network.
  void ShowRewardedAd_Reelcast(int, Action, Action = nullptr) { SetDefaultLoadingValues(); }
  void ShowRewarded_Reelcast(int, Action, Action) { SetDefaultLoadingValues(); }
  void ShowRewarded_Loading_Reelcast(int, Action, Action) { SetDefaultLoadingValues(); }
  // This spelling takes no index, and neither action has a default, so it cannot be swapped for
  // the other Loading methods without changing the call.
  void ShowRewardedAd_Loading_Reelcast(Action, Action) { SetDefaultLoadingValues(); }
  void ShowInterstitialAd_Loading_Reelcast_Custom(int, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                                  bool pausetimescale) {
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
  }
  void ShowInterstitial_Loading_Reelcast_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                bool showbackground, bool pausetimescale) {
    ShowInterstitialAd_Loading_Reelcast_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale);
  }
  void ShowRewarded_Loading_Reelcast_Custom(int, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                            bool pausetimescale, bool pauseAudioListerner, Action, Action) {
    // Five flags select the SetOptions overload with the audio flag; the interstitial versions
    // above pass four and get the other one.
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale, pauseAudioListerner);
  }
  void ShowRewardedAd_Loading_Reelcast_Custom(bool showloadingbar, bool showwhenloaded, bool showbackground,
                                              bool pausetimescale, bool pauseAudioListerner, Action, Action) {
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale, pauseAudioListerner);
  }

  // Countdowns (each a sequence the starting operation runs on this object).
  bw::Coroutine Countdown_Max(int index);
  bw::Coroutine CountdownRewarded_Max(int index, Action _reward, Action _failed);
  // The two Countdown_Admob overloads serve different ad types: an index alone counts down to an
  // interstitial, and an index with two actions to a rewarded ad.
  bw::Coroutine Countdown_Admob(int index);
  bw::Coroutine Countdown_Admob(int index, Action _reward, Action _failed);
  bw::Coroutine Countdown_Admob_RewardedInterstitial(int index, Action _reward, Action _failed);
  bw::Coroutine CountdownInterstitial_All(int index);
  bw::Coroutine CountdownRewarded_All(int index, Action _reward, Action _failed);

  void SetDefaultLoadingValues();
  void LoadingType();
  bw::Coroutine UpdateLoadingBar();
  void Check();
  // The no-internet notice's close button: hides it until the network is back.
  void DismissInternetPanel();
  // Never finishes by itself; it ends only when its coroutine is stopped.
  bw::Coroutine Repeat();
  void PrintStatus(const std::string& _string, bool errorLog = false);
  void HideActiveBanners_All();
  void ShowActiveBanners_All();
  void scenechange();
  void ShowDebugger_Max();

  void Test_ShowReward_Admob();
  void Test_ShowRewardLoading_Admob();
  void Test_ShowRewardInter_Admob();
  void Test_ShowRewardInterLoading_Admob();
  void Test_ShowReward_Max();
  void Test_ShowRewardedAd_Loading_Max();
  void Test_ShowReward_All(int index);
  void Test_ShowRewardedAd_Loading_All(int index);
  void Test_ShowReward_Reelcast();
  void Test_ShowRewardedAd_Loading_Reelcast();
  // The test rewards only write a status line and grant nothing.
  void Test_Reward() { PrintStatus("Reward Given"); }
  void Test_Reward_Max() { PrintStatus("Reward Given Max"); }
  void Test_Reward_All() { PrintStatus("Reward Given All"); }
  void Test_Reward_Reelcast() { PrintStatus("Reward Given Reelcast"); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  // What sets one countdown apart from another (see the countdown table).
  struct CountdownKind {
    // May be left empty; RunCountdown tests it before the call.
    std::function<void()> before;        // loads to request before counting
    // Must be set. RunCountdown calls it on each pass without a test, even when ShowWhenLoaded is
    // off, and calling an empty std::function throws.
    std::function<bool()> ready;         // the ShowWhenLoaded test
    // With this off, a countdown of 3 whose ad is already held still waits one second before it
    // ends early; with it on, it does not wait at all.
    bool startAtZeroWhenReady = false;   // t starts at 0 when ShowWhenLoaded and ready
    // Delays an early end by up to a second. If the ad arrives 0.5 seconds in, a reading after the
    // wait ends the count at 1 second, and one taken before the wait ends it at 2.
    bool readBeforeWait = false;         // readiness taken before each wait, not after
    bool alwaysResumeTime = true;        // else the time scale goes back to 1 only if it was not 0
    bool hideBannerBackdrop = true;      // hide BlackBackgroundImageForBanners at the end (ShowBackground)
    // Runs after the screen, time and volume have been put back. May be empty.
    std::function<void()> finish;        // the final action
  };
  // Takes the kind by value so that its lambdas live in the coroutine's own frame and outlast the
  // waits.
  bw::Coroutine RunCountdown(CountdownKind kind);
  void SetOptions(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale);
  void SetOptions(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale,
                  bool pauseAudioListerner);
  // The load requests call through _maxMediation only after this has returned true; HasAdmob plays
  // the same part for _admobManager.
  bool HasMax() const;
  bool HasAdmob() const;
  int MaxBannerCount() const;
  // AdMob's loaded-ad slots and the MAX SDK's readiness, by unit index.
  bool AdmobInterstitialHeld(int index) const;
  // The countdowns pass one index to both rewarded tests although the two unit lists can differ in
  // length, so each test has to give an answer for an index outside its own list.
  bool AdmobRewardedHeld(int index) const;
  bool AdmobRewardedInterstitialHeld(int index) const;
  // Countdown_Max calls through _maxMediation on a true answer alone, so true must imply that the
  // adapter exists.
  bool MaxInterstitialReady(int index) const;
  bool MaxRewardedReady(int index) const;
  // The countdowns pass refs they have not tested, so an unassigned scene object has to be dealt
  // with in here.
  static void SetActive(const bw::Ref<bw::GameObject>& go, bool on);

  int shownSub_ = 0, closedSub_ = 0;
  // Set by DismissInternetPanel and cleared by Check once the network is reachable. It is not
  // passed to Fields.
  bool internetPanelDismissed_ = false;  // the player closed the no-internet notice while offline
};
