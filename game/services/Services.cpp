// The menu's calls into the persistent services.
#include "game/services/Services.h"

#include "game/ads/AdsController.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/core/Loading.h"
#include "game/core/SoundManager.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"

std::string MenuCalls::Remote(const std::string& key) {
  if (!FirebaseRemoteConfigHandler::Instance) return FirebaseRemoteConfigHandler::kDefault;
  return FirebaseRemoteConfigHandler::Instance->GetRemoteDataValueByString(key);
}

void MenuCalls::Interstitial() {
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Loading_Max(0);
}

void MenuCalls::InterstitialIf(const std::string& key) {
  if (On(key)) Interstitial();
}

void MenuCalls::Rewarded(std::function<void()> reward) {
  if (AdsController::Instance) AdsController::Instance->ShowRewardedAd_Max(0, std::move(reward));
}

void MenuCalls::ShowBannerMax(int index) {
  if (AdsController::Instance) AdsController::Instance->ShowBannerAd_Max(index);
}

void MenuCalls::ShowBannerAdmob(int index) {
  if (AdsController::Instance) AdsController::Instance->ShowBannerAd_Admob(index);
}

void MenuCalls::HideAllBanners() {
  if (!AdsController::Instance) return;
  AdsController::Instance->HideAllBanners_Max();
  AdsController::Instance->HideAllBanners_Admob();
}

void MenuCalls::RewardAsk(std::function<void()> agree) {
  Loading* l = Loading::instance;
  if (!l) return;
  if (bw::Button* b = l->RewardAgreeButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(agree));
  }
  if (bw::GameObject* p = l->RewardPanel.get()) p->SetActive(true);
}

void MenuCalls::HideRewardPanel() {
  if (Loading::instance)
    if (bw::GameObject* p = Loading::instance->RewardPanel.get()) p->SetActive(false);
}

void MenuCalls::Curtain() {
  if (!Loading::instance) return;
  Loading::instance->allowOff = true;
  Loading::instance->LongLoad();
}

void MenuCalls::SceneLoad(int index) {
  if (Loading::instance) Loading::instance->SceneLoad(index);
}

SoundManager* MenuCalls::Sound() { return SoundManager::instance; }

void MenuCalls::Click() {
  if (SoundManager::instance) SoundManager::instance->PlayClick();
}

void MenuCalls::Click2() {
  if (SoundManager::instance) SoundManager::instance->Click2();
}

void MenuCalls::LogEvent(const std::string& name) {
  if (FirebaseAnalyticsHandler::Instance) FirebaseAnalyticsHandler::Instance->LogFirebaseEvent(name);
}
