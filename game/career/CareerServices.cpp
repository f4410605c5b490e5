// The career components' access to the global services, and shared helpers.
#include "game/career/CareerServices.h"

#include <cmath>

#include "game/ads/AdsController.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/core/Loading.h"
#include "game/core/SoundManager.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"

using namespace bw;

// Forwards calls to the service singletons and supplies the yaw and player tests. The singleton is
// looked up again on each call, so a service may come and go between calls; while it is absent the
// action is dropped, and Remote returns the store's default text.
std::string CareerServices::Remote(const std::string& key) {
  if (!FirebaseRemoteConfigHandler::Instance) return FirebaseRemoteConfigHandler::kDefault;
  return FirebaseRemoteConfigHandler::Instance->GetRemoteDataValueByString(key);
}

void CareerServices::LogEvent(const std::string& name) {
  if (FirebaseAnalyticsHandler::Instance) FirebaseAnalyticsHandler::Instance->LogFirebaseEvent(name);
}

// These three return null while the service is absent, so callers have to test the result.
SoundManager* CareerServices::Sound() { return SoundManager::instance; }
Loading* CareerServices::LoadingScreen() { return Loading::instance; }
AdsController* CareerServices::Ads() { return AdsController::Instance; }

void CareerServices::InterstitialViaLoading() {
  if (AdsController* ads = Ads()) ads->ShowInterstitialAd_Loading_Max(0);
}

// Without an ads controller the callback is discarded unrun, so a caller must not depend on it to
// continue.
void CareerServices::RewardedAd(std::function<void()> reward) {
  if (AdsController* ads = Ads()) ads->ShowRewardedAd_Max(0, std::move(reward));
}

void CareerServices::HideAllBanners() {
  if (AdsController* ads = Ads()) {
    ads->HideAllBanners_Max();
    ads->HideAllBanners_Admob();
  }
}

void CareerServices::ShowBannerMax(int index) {
  if (AdsController* ads = Ads()) ads->ShowBannerAd_Max(index);
}

void CareerServices::ShowBannerAdmob(int index) {
  if (AdsController* ads = Ads()) ads->ShowBannerAd_Admob(index);
}

bool CareerServices::LongPanelShown() {
  Loading* l = LoadingScreen();
  return l && l->longPanel && l->longPanel->activeInHierarchy();
}

// For yaws 10 and 350 the difference is -340, which becomes 20; for 350 and 10 it is 340, which
// becomes -20. Exactly opposite headings give 180, never -180.
float CareerServices::RelativeYaw(float yawA, float yawB) {
  float d = std::fmod(yawA - yawB, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// A missing transform gives 0, the same answer as two aligned ones.
float CareerServices::RelativeYaw(const Transform* a, const Transform* b) {
  if (!a || !b) return 0;
  return RelativeYaw(a->eulerAngles().y, b->eulerAngles().y);
}

bool CareerServices::IsPlayer(const Collider* c) {
  if (!c) return false;
  // The collider's own tag is tested before isTrigger, so a trigger that is itself tagged still
  // counts as the player.
  if (c->gameObject()->CompareTag("Player")) return true;
  if (c->isTrigger) return false;
  Rigidbody* rb = c->attachedRigidbody();
  return rb && rb->gameObject()->CompareTag("Player");
}

void CareerServices::DataError(const std::string& line) { ReportError(line); }
