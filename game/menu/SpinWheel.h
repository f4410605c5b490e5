// SpinWheel: the prize wheel of the main menu. Each spin costs one rewarded ad. The
// prize is drawn by weight before the wheel stops; the wheel then spins up, slows
// down and eases onto the drawn segment, and the prize pop-up follows.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Object.h"

namespace bw {
class Button;
}
class SpinPin;

class SpinWheel : public bw::Behaviour {
  BW_COMPONENT(SpinWheel)
 public:
  // Speeds are degrees per frame.
  static constexpr float kFullSpeed = 25;
  static constexpr float kFastSpeed = 10;   // above: the rim carries the pin, loop sound
  static constexpr float kCrawlSpeed = 3;
  static constexpr float kSlowDownPerSecond = 5;
  static constexpr float kHoldSeconds = 1;
  static constexpr float kLandWindow = 10, kLandPast = 30, kSettled = 1;  // degrees
  static constexpr float kWinPause = 1;
  static constexpr const char* kTitle = "SPIN REWARD";
  static constexpr const char* kCoinsBody = "CONGRATULATIONS\nYOU GOT ";
  static constexpr const char* kCoinsEnd = " COINS";
  static constexpr const char* kBusesBody = "CONGRATULATIONS\nYOU UNLOCKED ALL BUSES";
  static constexpr const char* kLevelsBody = "CONGRATULATIONS\nYOU UNLOCKED ALL LEVELS";
  static constexpr const char* kFreeSpinBody = "CONGRATULATIONS\n YOU HAVE GOT ONE FREE SPIN, LET'S TRY AGAIN";
  static constexpr const char* kClaim = "CLAIM";
  static constexpr const char* kSpinAgain = "SPIN AGAIN";

  std::vector<int> targets{20, 65, 110, 157, -156, -110, -65, -23};
  std::vector<int> weights{20, 2, 4, 8, 0, 0, 0, 8};
  bw::Ref<bw::GameObject> wheel;
  float spinSpeed = 0;
  // Switched on (shown) only while the wheel turns fast.
  bw::Ref<bw::GameObject> bigCircle;
  std::vector<bw::Ref<bw::Button>> toDisable;
  // The pin and the pegs it touches: peg angles on the wheel, degrees, and the pin's
  // place (degrees, in the wheel's frame at rest). A peg touches the pin while it is
  // within `pegHalfWidth` of it.
  bw::Ref<SpinPin> pin;
  std::vector<float> pegAngles;
  float pinAngle = 0;
  float pegHalfWidth = 4;

  void Spin();
  void ActualSpin();
  void ClaimSpin();
  void ClaimSpinCoins(int coins);
  void ClaimSpinElse(std::string type);

  float drawnReward() const { return reward; }
  const std::vector<float>& drawPool() const { return rewards; }
  // The wheel's angle about its facing axis, 0..360.
  float WheelAngle() const;
  // (b - a) wrapped into 0..360, then reduced by 360 above 180: -180..180.
  static float SignedDifference(float a, float b);
  // The prize of a target angle, by exact value: coins (0 for none) or an unlock type.
  static int CoinsFor(float target);
  static std::string TypeFor(float target);

  void Update() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Coroutine Draw();
  bw::Coroutine SpinSequence();
  void SetButtons(bool on);
  void PinContacts(float before, float after);

  std::vector<float> rewards;
  float reward = 0;
  float tyme = 0;
  bool pinTouched_ = false;
};
