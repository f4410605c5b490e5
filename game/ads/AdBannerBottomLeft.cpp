// Shows and hides MAX banner slot 1 with its panel.
#include "game/ads/AdBannerBottomLeft.h"

#include "game/ads/AdServices.h"
#include "game/ads/AdsController.h"
#include "runtime/core/ComponentRegistry.h"

// Asks the AdsController to show banner kSlot on enable and to hide it on disable. Neither happens
// without a controller, or unless the remote value is exactly "True".
BW_REGISTER_COMPONENT(AdBannerBottomLeft);

void AdBannerBottomLeft::OnEnable() {
  if (AdsController::Instance && AdServices::RemoteValue("BottomLeft") == "True")
    AdsController::Instance->ShowBannerAd_Max(kSlot);
}

void AdBannerBottomLeft::OnDisable() {
  if (AdsController::Instance && AdServices::RemoteValue("BottomLeft") == "True")
    AdsController::Instance->HideBannerAd_Max(kSlot);
}
