// OffroadGameplayManager: the career gameplay controller as the offroad scene runs it.
// It adds the recurring interstitial with its countdown (period from the remote value
// "OffroadInteritialCounter"), its own hold-and-refill duty, and the cash pick-ups'
// coin effect and offer. Beside the offroad level script's game manager it drives that
// manager's bus rather than making a second one, and the level script's hold flag is
// its own.
#pragma once

#include <string>

#include "game/career/GameplayManager.h"
#include "runtime/core/GlobalReset.h"

namespace bw {
class ParticleSystem;
class Text;
}  // namespace bw
class CashDoubleRewardSystem;

class OffroadGameplayManager : public GameplayManager {
  BW_COMPONENT(OffroadGameplayManager)
 public:
  static constexpr const char* kAdWarning = "Ad will show in {0} seconds...";
  static constexpr int kCountdownSeconds = 3;
  static constexpr int kOffroadScene = 4;

  static inline OffroadGameplayManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("OffroadGameplayManager", bw::ResetStage::Values, [] { instance = nullptr; });

  bw::Ref<bw::Transform> offroadStartPos;
  bw::Ref<bw::ParticleSystem> coinAttraction;
  bool stopBus = false;
  bw::Ref<CashDoubleRewardSystem> cashRewardSystem;
  std::string OffroadAdsCounterString;
  int OffroadAdsCounter = 0;
  bw::CoroutineHandle OffroadInteritialCoroutine;
  bw::Ref<bw::Text> adWarningText;
  bw::Ref<bw::GameObject> adWarningPanel;

  void PlayOffroadLoopAdCoroutine();
  void StopCounterTimerCoroutine();
  bw::Coroutine ShowAd();
  void ShowAdWarningText(const std::string& message);
  void HideAdWarningText();
  void CoinAttractionParticle();

  // The countdown's period parsed as a whole decimal integer (sign allowed); false
  // for anything else ("default", "60s", "1.5", out of range).
  static bool ParseCounter(const std::string& text, int& out);

  bool DrivingMode() const override { return true; }
  bool FreeRoam() const override { return false; }
  void restart() override;

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  bool* HoldFlag() override;
  bool StepDutiesOn() const override { return modeNumberSelectedFromMenu == 0 || modeNumberSelectedFromMenu == 2; }
  // Beside the level script's fuel watch the gauge and the warning are its alone: one
  // warning sound, one red icon.
  bool WatchesFuel() const override;

 private:
  // The level script is in the scene: it holds the bus and its fuel watch refills.
  bool LevelScriptRuns() const;
  void AdoptBus(bw::CarController* bus);
};
