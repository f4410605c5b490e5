// MMCutScene: the menu's intro cut-scene (a timeline with buses driving off), played
// once per launch and skippable, ending on the dashboard start-up.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Object.h"

namespace bw {
class Animator;
class Button;
class CarController;
class TimelinePlayer;
}  // namespace bw

class MMCutScene : public bw::Behaviour {
  BW_COMPONENT(MMCutScene)
 public:
  static constexpr float kIntroBusAfter = 42;     // seconds into the intro
  static constexpr float kOtherBusesAfter = 21;
  static constexpr float kNextBusAfter = 2.5f;
  static constexpr float kFlashLead = 0.5f;       // the flash covers the last half second
  static constexpr float kDriveThrottle = 0.5f;
  static constexpr const char* kSkipEvent = "MAIN MENU INTRO CUTSCENE SKIP";

  bw::Ref<bw::TimelinePlayer> director;  // on the same object, found when it wakes
  bw::Ref<bw::CarController> myBus;
  std::vector<bw::Ref<bw::CarController>> buses;
  bool showInter = true;
  bw::Ref<bw::Button> SkipButton;
  bw::Ref<bw::GameObject> SkipImageAd;

  void SkipFun();
  void ActualSkip();
  void Stand(bw::Animator* ani);
  void Walk(bw::Animator* ani);

  void Awake() override;
  void Start() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Coroutine Intro();
  bw::Coroutine IntroBusDrive(float after);
  bw::Coroutine OtherBusDrive(int dex, float after);
  bw::Coroutine End(double t);
  void Finish();
  static void Drive(bw::CarController* bus);
};
