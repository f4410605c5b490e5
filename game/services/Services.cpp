// The game's calls into the persistent services.
#include "game/services/Services.h"

#include "game/ads/AdsController.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/core/Loading.h"
#include "game/core/SoundManager.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"

// Forwards calls to the persistent services through their global instances. The pointer is read
// anew on each call and never kept here, so a service may appear or vanish between calls. When it
// is absent, actions do nothing, getters return null and questions get a fallback answer.
// InterstitialIf joins two services: the remote flag decides, then the ad orchestrator is asked to
// show.
std::string Services::Remote(const std::string& key) { return FirebaseRemoteConfigHandler::Value(key); }

bool Services::RemoteOn(const std::string& key) { return FirebaseRemoteConfigHandler::FlagOn(key); }

void Services::LogEvent(const std::string& name) {
  if (FirebaseAnalyticsHandler::Instance) FirebaseAnalyticsHandler::Instance->LogFirebaseEvent(name);
}

AdsController* Services::Ads() { return AdsController::Instance; }

void Services::Interstitial() {
  if (AdsController* ads = Ads()) ads->ShowInterstitialAd_Max(0);
}

void Services::InterstitialViaLoading() {
  if (AdsController* ads = Ads()) ads->ShowInterstitialAd_Loading_Max(0);
}

void Services::InterstitialIf(const std::string& key) {
  if (RemoteOn(key)) InterstitialViaLoading();
}

void Services::RewardedAd(std::function<void()> reward) {
  // Without an orchestrator, reward is dropped without being run, so callers must not depend on it
  // being called.
  if (AdsController* ads = Ads()) ads->ShowRewardedAd_Max(0, std::move(reward));
}

void Services::ShowBannerMax(int index) {
  if (AdsController* ads = Ads()) ads->ShowBannerAd_Max(index);
}

void Services::ShowBannerAdmob(int index) {
  if (AdsController* ads = Ads()) ads->ShowBannerAd_Admob(index);
}

void Services::HideAllBanners() {
  if (AdsController* ads = Ads()) {
    ads->HideAllBanners_Max();
    ads->HideAllBanners_Admob();
  }
}

void Services::SetInterstitialCoolDown_Max(const std::function<float()>& seconds) {
  if (AdsController* ads = Ads()) ads->SetInterstitialCoolDown_Max(seconds);
}

SoundManager* Services::Sound() { return SoundManager::instance; }

void Services::Click() {
  if (SoundManager* s = Sound()) s->PlayClick();
}

void Services::Click2() {
  if (SoundManager* s = Sound()) s->Click2();
}

Loading* Services::LoadingScreen() { return Loading::instance; }

void Services::RewardAsk(std::function<void()> agree) {
  Loading* l = LoadingScreen();
  if (!l) return;
  if (bw::Button* b = l->RewardAgreeButton.get()) {
    // The dialog is shared, so the previous caller's listeners must go first; otherwise one press
    // would also run the earlier agree action.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(agree));
  }
  // Tested apart from the button, so a panel whose button is unset is still shown.
  if (bw::GameObject* p = l->RewardPanel.get()) p->SetActive(true);
}

void Services::HideRewardPanel() {
  if (Loading* l = LoadingScreen())
    if (bw::GameObject* p = l->RewardPanel.get()) p->SetActive(false);
}

void Services::Curtain() {
  Loading* l = LoadingScreen();
  if (!l) return;
  l->allowOff = true;
  l->LongLoad();
}

void Services::SceneLoad(int index) {
  if (Loading* l = LoadingScreen()) l->SceneLoad(index);
}

bool Services::LongPanelShown() {
  Loading* l = LoadingScreen();
  // longPanel is tested before it is used, so a missing screen or panel answers false.
  return l && l->longPanel && l->longPanel->activeInHierarchy();
}
