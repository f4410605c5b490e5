// Shows and hides MAX banner slot 1 with its panel.
#include "game/ads/AdBannerBottomLeft.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"

#include "game/ads/AdsController.h"
#include "runtime/core/ComponentRegistry.h"

// Ties a banner to its panel's enabled state: enabling asks the orchestrator to show it and
// disabling to hide it, each only with an orchestrator present and the switch on.
BW_REGISTER_COMPONENT(AdBannerBottomLeft);

void AdBannerBottomLeft::OnEnable() {
  if (AdsController::Instance && FirebaseRemoteConfigHandler::FlagOn("BottomLeft"))
    AdsController::Instance->ShowBannerAd_Max(kSlot);
}

void AdBannerBottomLeft::OnDisable() {
  if (AdsController::Instance && FirebaseRemoteConfigHandler::FlagOn("BottomLeft"))
    AdsController::Instance->HideBannerAd_Max(kSlot);
}
