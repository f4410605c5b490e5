// The tracking-authorisation state the ad requests read, and its completion signal.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Event.h"
#include "runtime/core/GlobalReset.h"

class AttPermissionRequest : public bw::Behaviour {
  BW_COMPONENT(AttPermissionRequest)
 public:
  static constexpr double TIMEOUT_LIMIT = 3.0;  // seconds of real time
  static constexpr const char* ATT_DENIED_PREF_KEY = "ATT_AuthorizationDenied";
  static constexpr const char* ATT_ASKED_PREF_KEY = "ATT_AskedOnce";

  static inline bw::Signal<> OnAttUpdated;
  static inline bw::Signal<> OnAttFailed;
  // Read by every ad request: a denied player gets non-personalised ads.
  static inline bool AuthorizationDenied = false;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("AttPermissionRequest", bw::ResetStage::Values, [] { AuthorizationDenied = false; });

  bw::UIEvent<> onAttUpdated;
  bool _hasCompleted = false;
  bool _hasAskedBefore = false;

  // Once only: raises OnAttUpdated, then onAttUpdated.
  void CompleteATT();
  // Adds the real frame time every frame; at TIMEOUT_LIMIT completes unless done.
  bw::Coroutine WaitForATTTimeout();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
};
