// The tracking gate's per-frame check.
#include "game/ads/ATTAcess.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"
#include "sdk/ads/TrackingAuthorization.h"

using namespace bw;
using sdk::att::TrackingStatus;

// Polls the tracking status each frame and loads the "Splash" scene on the first frame that finds
// it authorized or denied, or once the wait reaches timeoutSeconds. sceneLoaded latches that
// choice, and later frames only log the status.
BW_REGISTER_COMPONENT(ATTAcess);

void ATTAcess::Update() {
  const TrackingStatus status = sdk::att::TrackingAuthorization::GetStatus();
  Debug::Logf("Current authorization status: {0}", sdk::att::TrackingStatusName(status));
  if (sceneLoaded) return;
  // Unscaled time keeps the timeout running even if the game's time scale is zero.
  waited_ += Time::unscaledDeltaTime();
  const char* line = nullptr;
  if (status == TrackingStatus::Authorized) line = "AUTHORIZED Splash Loading";
  else if (status == TrackingStatus::Denied) line = "DENIED Splash Loading";
  else if (waited_ >= timeoutSeconds) line = "TIMEOUT Splash Loading";
  if (!line) return;
  sceneLoaded = true;
  SceneManager::LoadScene("Splash");
  Debug::Log(line);
}

void ATTAcess::Fields(FieldVisitor& v) {
  v.Field("sceneLoaded", sceneLoaded);
  v.Field("timeoutSeconds", timeoutSeconds);
}
