// Tracking authorisation completion. Waking, the first frame and destruction do nothing
// in this build, so AuthorizationDenied stays false.
#include "game/ads/AttPermissionRequest.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"

using namespace bw;

// Signals completion at most once per component, either through a direct CompleteATT call or after
// a timeout, with _hasCompleted as the latch both share.
BW_REGISTER_COMPONENT(AttPermissionRequest);

void AttPermissionRequest::CompleteATT() {
  if (_hasCompleted) return;
  // Set before the events go out, so a handler that calls CompleteATT again returns at once.
  _hasCompleted = true;
  OnAttUpdated.Raise();
  onAttUpdated.Invoke();
}

Coroutine AttPermissionRequest::WaitForATTTimeout() {
  double elapsed = 0;
  // Completion elsewhere doesn't shorten this loop; the test after it prevents a second signal.
  while (elapsed < TIMEOUT_LIMIT) {
    co_await NextFrame();
    elapsed += Time::unscaledDeltaTime();
  }
  if (!_hasCompleted) CompleteATT();
}

void AttPermissionRequest::Fields(FieldVisitor& v) {
  v.Event("onAttUpdated", onAttUpdated);
  v.Field("_hasCompleted", _hasCompleted);
  v.Field("_hasAskedBefore", _hasAskedBefore);
}

void AttPermissionRequest::Operations(OperationVisitor& o) {
  o.Op("CompleteATT", this, &AttPermissionRequest::CompleteATT);
}
