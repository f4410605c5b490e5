// LevelManager: the script of one career level. It places the level's passengers,
// starts the intro cut-scene, runs the automatic parking and refuelling sequences at
// each stop, plays the scripted acts of the first and third levels, holds the bus while
// asked, and hands over to the gameplay controller's completion after the terminal.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Math.h"

namespace bw {
class Animator;
class CarController;
class Text;
class VirtualCamera;
}  // namespace bw
class BusStop;
class Level;
class Pessenger;
class myRCCAI;

class LevelManager : public bw::Behaviour {
  BW_COMPONENT(LevelManager)
 public:
  // Texts.
  static constexpr const char* kLevelLabel = "LEVEL:          ";  // then the 1-based number
  static constexpr const char* kStartedEvent = "STARTED LEVEL";     // then the 1-based number
  static constexpr const char* kRefillAlert = "Please Wait while Refilling";
  static constexpr const char* kSignalTip = "Follow Traffic Signals for safer journey and to avoid fine tickets.";

  // The fifth level (index 4) adds this many special passengers to the front of the pool.
  static constexpr int kSpecialLevel = 4;
  static constexpr int kSpecialCount = 3;
  // Parking: the bus is placed behind the stop (stop frame, metres) and steered out
  // until the yaw relative to the stop passes these (degrees).
  static constexpr bw::Vector3 kParkOffset{-4, 0, -17};
  static constexpr bw::Vector3 kFuelOffset{0, 0, -17};
  static constexpr float kLift = 0.2f;          // metres above the bus's height
  static constexpr float kParkOutYaw = 25;
  static constexpr float kParkInYaw = 0.1f;
  static constexpr float kFuelArrive = 4;       // metres from the stop
  static constexpr float kTrafficClearRadius = 100;
  static constexpr float kAlertSeconds = 2;

  static inline LevelManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("LevelManager", bw::ResetStage::Values, [] { instance = nullptr; });

  std::vector<bw::Ref<Level>> Levels;
  std::vector<bw::Ref<Pessenger>> pessengerPrefabs;  // inactive templates in the scene
  bw::Ref<Pessenger> specialPessenger;
  std::vector<bw::Ref<Pessenger>> pessengers;  // the level's pool, made at start
  int level = 0;
  int scene = 0;  // intro cut-scene number; 0 also shows the start-engine button
  bw::Ref<bw::Text> levelNoText;
  bool stopBus = false;
  bool isopen = false;
  bool pumpLerp = false;
  bw::Color a_color{0, 0, 0, 0};
  bw::Ref<bw::Text> alertText;
  bw::Ref<myRCCAI> aiBus;
  bw::Ref<bw::Transform> pumpPos;
  bw::Ref<bw::GameObject> pump;
  int nxt = 0;

  // Sequences and operations.
  void StopBus(BusStop* other, int next);
  void Refill(bw::Transform* other, bw::Animator* gas_boy, int next);
  bw::Coroutine ParkBus(bw::Ref<BusStop> other, int next);
  bw::Coroutine Refill_Corot(bw::Ref<bw::Transform> other, bw::Ref<bw::Animator> gas_boy, int next);
  void AfterCutScene(int scene);
  void LevelAct(std::vector<bw::Ref<bw::GameObject>> objects);
  bw::Coroutine Act1();
  bw::Coroutine Act3(std::vector<bw::Ref<bw::GameObject>> objects);
  void OpenDoor();
  void CloseDoor();
  void StartAlert(std::string msg);
  void StartAlert(const std::string& msg, bw::Color color);
  void StopAlert();
  void ShowTip(std::string tip);
  void HideTip();
  void DisabelTriggers();
  void EnabelTriggers(int nx);

  // The level being played (null when the scene has none) and its stop count.
  Level* CurrentLevel() const;
  int StopCount() const;
  BusStop* StopAt(int index) const;
  // Level-data problems of every level (passenger counts beyond the pool, missing stop
  // objects, triggers or cameras); empty when the data is sound.
  std::vector<std::string> ValidateLevels();
  void Validate(std::vector<std::string>& problems) override;

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bw::CarController* Bus() const;
  void MakePool();
  void Distribute();
  // Puts the bus at a pose, at rest (the parking teleports and the level start).
  void PlaceBus(bw::Vector3 position, bw::Quaternion rotation);
  // Behind-the-stop placement shared by the two stop sequences.
  void PlaceBehind(bw::Transform* stop, bw::Vector3 offset, int reachedIndex);
  void TurnOffTrafficNear(bw::Vector3 centre);
  bw::VirtualCamera* StopCamera(int index) const;
  void ResetBrain();
  void ShowDrivingHud();
  void LightStop(int index);
  void SetRunningRate();
  void ReleaseReverse();
  void HoldBus();
  void Blink();
  bool alertShown_ = false;
};
