// OpenWorldManager: runs the open-world scene. The player walks as the menu's character,
// enters parked buses (the own one free, the others for a rewarded ad) and leaves them,
// swaps to another character for a rewarded ad, plays emotes, and is offered a mission
// at a fixed interval: accepting it plays a random career level in the career scene with
// the bus in use; the career controller brings the player back here when it ends.
#pragma once

#include <string>
#include <vector>

#include "game/career/GameplayHooks.h"
#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {
class AudioSource;
class Button;
class Camera;
class CanvasGroup;
class Text;
class ThirdPersonCamera;
class Transform;
class VehicleCamera;
}  // namespace bw
class GameplayManager;

class OpenWorldManager : public bw::Behaviour {
  BW_COMPONENT(OpenWorldManager)
 public:
  static constexpr const char* kStartEvent = "USER ENTERD IN OPENWORLD MODE GAMEPLAY";
  static constexpr const char* kCountdownPrefix = "Auto Give Up in ";
  static constexpr int kCountdownSeconds = 7;   // real seconds the offer waits
  static constexpr int kMissionLevels = 5;      // career levels 0..4 are offered
  static constexpr int kCareerScene = 2;
  static constexpr int kFreeRoamMode = 1;       // GameplayHooks::selectedModeNumber of the open world
  // The interval (game seconds) when "OpenWorldMissionCounter" is not a decimal integer
  // above 0: the value the remote defaults ship with.
  static constexpr int kFallbackMissionCounter = 45;
  static constexpr float kLeaveDrop = 0.5f;     // metres the parked bus is put lower on leaving
  static constexpr float kEmoteMusicVolume = 0.05f;

  // Process-wide (they outlive the scene). The bus number and the mission flag are the
  // career controller's hand-off entries, shared with it.
  static inline OpenWorldManager* Instance = nullptr;
  static inline int& activeUnlockBusNumber = GameplayHooks::activeUnlockBusNumber;
  static inline bool& gamplayMissionOn = GameplayHooks::gamplayMissionOn;
  static inline bool rccControl = false, characterControl = false;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("OpenWorldManager", bw::ResetStage::Values, [] {
    Instance = nullptr;
    rccControl = characterControl = false;
  });

  // Scene references.
  std::vector<bw::Ref<bw::GameObject>> Buses;  // parked buses, by garage number
  bw::Ref<bw::Transform> playerBusSpawnPoint;
  std::vector<bw::Ref<bw::Transform>> otherSpawnPoints;
  bw::Ref<bw::GameObject> oRccCamera, oRccCanvas, DashBoardRcc;
  bw::Ref<bw::GameObject> activeBus;
  std::vector<bw::Ref<bw::GameObject>> Characters, dummyCharacters;
  bw::Ref<bw::GameObject> activeCharacter;
  bw::Ref<bw::GameObject> characterUI;
  bw::Ref<bw::ThirdPersonCamera> characterCamera;
  bw::Ref<bw::CanvasGroup> characterCanvasGroup;
  bw::Ref<bw::Button> carInButton, carInWithAdButton, carOutButton, engineStartButton, characterSwapButton;
  bw::Ref<bw::GameObject> currentTriggerBus;
  bw::Ref<bw::GameObject> triggerBusSpawnObject;
  bw::Vector3 triggerBusSpawnPos;
  bw::Quaternion triggerBusSpawnRot;
  GameplayManager* gManager = nullptr;  // the scene's (found at start when unset)
  bw::Ref<bw::GameObject> levelAskPanel;
  bw::Ref<bw::Text> countdownText;
  int OpenWorldMissionCounter = kFallbackMissionCounter;  // game seconds between offers
  std::string OpenWorldMissionCounterString;
  bw::CoroutineHandle autoAcceptCoroutine, counterTimerCoroutine;
  int targetCharacterIndex = -1;
  bw::Ref<bw::GameObject> faderUI;
  bw::Ref<bw::AudioSource> animationAudioSource;
  std::vector<std::string> animationAudioClips;

  // Buttons and the other parts.
  void EngineStart();
  void CarInDataHandling();
  void CarInDataWithAdHandling();
  void CarOutDataHandling();
  void OnAccept();
  void OnDecline();
  void ShowCharacterSwapButton(int index);
  void HideCharacterSwapButton();
  void ShowRewardedAdForCharacterSwap();
  void SwapCharacterWithTarget();
  void OnPlayCharacterAnimation(int clipNumber);
  void OnStopCharacterAnimation();
  void PlayFirstEmoteAd();
  void PlayAllEmoteAd();
  void EmoteInterstitial();
  void PlayCounterTimerCoroutine();
  void StopCounterTimerCoroutine();

  // The integer seconds of a remote text; a text that is not a decimal integer (or not
  // above 0) gives kFallbackMissionCounter and an error line.
  static int ParseMissionCounter(const std::string& text);

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ParkBuses();
  bool CarInReward(bool semiAutomatic);  // false: no bus to enter
  void SwitchControlToRcc();
  void SwitchControlToCharacter();
  void FollowOnMinimap(bw::GameObject* owner);
  void CameraFollow(bw::GameObject* character);
  bw::Coroutine CounterTimer();
  bw::Coroutine Countdown();
  void StopCountdown();
};
