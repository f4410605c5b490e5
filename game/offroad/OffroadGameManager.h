// OffroadGameManager: the running offroad level. It makes the player's bus, holds the
// driving controls, the HUD texts, pause, completion with its coin reward and failure,
// and the restart and main-menu buttons.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Math.h"

namespace bw {
class CameraBrain;
class CarController;
class Image;
class RouteDrawer;
class Text;
class VehicleCamera;
}  // namespace bw
class myRCCAI;
class myRCCEdit;

class OffroadGameManager : public bw::Behaviour {
  BW_COMPONENT(OffroadGameManager)
 public:
  static constexpr const char* kCompleteEvent = "OFFROAD_LEVEL_COMPLETE";
  static constexpr const char* kFailEvent = "OFFROAD_LEVEL_FAIL";
  // Completion pays 300 plus a uniform 50..199 coins (both inclusive).
  static constexpr int kRewardBase = 300;
  static constexpr int kBonusMin = 50, kBonusMax = 199;
  static constexpr float kStartFuel = 100;
  static constexpr int kMenuScene = 1;

  static inline OffroadGameManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("OffroadGameManager", bw::ResetStage::Values, [] { instance = nullptr; });

  bw::Ref<bw::CarController> myBus;
  bw::Ref<myRCCEdit> myBusEdit;
  bw::Ref<myRCCAI> myBusAI;
  bw::Ref<bw::VehicleCamera> rccCam;
  bw::Ref<bw::CameraBrain> brain;
  bw::Ref<bw::GameObject> rccCanvas;
  bw::Ref<bw::GameObject> pausePanel, completePanel, failPanel;
  bw::Ref<bw::Text> cashText, passengerCountText;
  bw::Ref<bw::RouteDrawer> mmRoutes;
  bw::Ref<bw::GameObject> mmRenderer;
  bw::Ref<bw::Image> fuelBar, fuelIcon;
  bw::Ref<bw::GameObject> refillPanel;
  std::vector<bw::Ref<bw::GameObject>> busPrefabs;  // inactive templates, by bus number
  bw::Ref<bw::Transform> busSpawn;
  bool isPaused = false;
  // The coins the last completion paid (0 before it); the complete panel shows it.
  int lastReward = 0;
  bw::Ref<bw::Text> rewardText;

  // The player's bus, made on the first call (waking, or the offroad gameplay
  // controller waking first); null when the scene has no usable template.
  bw::CarController* EnsureBus();

  void UpdateCashUI();
  void UpdatePassengerUI(int count);
  void ShowComplete();
  void ShowFail();
  void TogglePause();
  void RestartScene();
  void GoToMainMenu();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Validate(std::vector<std::string>& problems) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MakeBus();
  bool busMade_ = false;
};
