// The hand-off points between the level scenes and controllers built elsewhere: the
// menu's chosen mode, the open world's mission state and counter, the offroad
// controller's bus and camera, and the cash pick-ups' entry handler. Each owner takes
// its entry over (sets it, or makes its own static refer to it) when it lands; until
// then the defaults below play a plain career level. The menu sits above the career
// (docs/layers.md), so the chosen mode lives here and the menu's static refers to it.
#pragma once

#include <functional>

#include "runtime/core/Event.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Object.h"

namespace bw {
class CarController;
class Collider;
class VehicleCamera;
}  // namespace bw
class myRCCEdit;

struct GameplayHooks {
  // MenuManager.selectedModeNumber (a reference to this): 0 career, 1 open world, 2 offroad.
  static inline int selectedModeNumber = 0;

  // OpenWorldManager.gamplayMissionOn: an open-world mission is played in the career
  // scene. Cleared by the career controller when that level ends.
  static inline bool gamplayMissionOn = false;
  // OpenWorldManager.Instance->activeUnlockBusNumber: the bus of the mission.
  static inline int activeUnlockBusNumber = 0;
  // OpenWorldManager.Instance->PlayCounterTimerCoroutine() / StopCounterTimerCoroutine(),
  // called by the pause menu in free roam. Empty: skipped.
  static inline std::function<void()> PlayCounterTimerCoroutine;
  static inline std::function<void()> StopCounterTimerCoroutine;

  // The offroad gameplay controller's bus and follow camera, set when it wakes and
  // cleared when it goes; the weather, the HUD and the traffic emojis use them beside
  // the career controller's.
  static inline bw::Ref<bw::CarController> offroadBus;
  static inline bw::Ref<bw::VehicleCamera> offroadCam;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("GameplayHooks", bw::ResetStage::Values, [] {
    gamplayMissionOn = false, activeUnlockBusNumber = 0;
    PlayCounterTimerCoroutine = StopCounterTimerCoroutine = nullptr;
    offroadBus = bw::Ref<bw::CarController>(), offroadCam = bw::Ref<bw::VehicleCamera>();
  });

  // The cash pick-ups' own entry handler: raised when a bus enters a volume tagged
  // "CashCollect" (the pick-up subscribes and checks that the volume is its own).
  static inline bw::Signal<myRCCEdit*, bw::Collider*> cashCollectEntered;

  // Driving mode: career, or an open-world mission played in the career scene.
  static bool DrivingMode(int mode) { return mode == 0 || (mode == 1 && gamplayMissionOn); }
  // Free roam: the open world without a mission.
  static bool FreeRoam(int mode) { return mode == 1 && !gamplayMissionOn; }
};
