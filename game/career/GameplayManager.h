// GameplayManager: the in-level controller of the career scene (and of the open world's
// driving). It makes the player's bus, runs the HUD buttons, pause, completion with its
// coin reward, restart / next / main menu, the traffic-fine scene, the low-fuel warning
// and the refill choices, and the full-screen map's pan and pinch.
#pragma once

#include <string>
#include <vector>

#include "game/career/LevelPay.h"
#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Math.h"

namespace bw {
class Animator;
class AudioSource;
class Button;
class Camera;
class CameraBrain;
class CarController;
class Image;
class RouteDrawer;
class Slider;
class Text;
class VehicleCamera;
}  // namespace bw
class myRCCAI;
class myRCCEdit;

class GameplayManager : public bw::Behaviour {
  BW_COMPONENT(GameplayManager)
 public:
  // Texts and events.
  static constexpr const char* kNoCash = "Not Enouch Cash";
  static constexpr const char* kPausedEvent = "GAME PAUSED";
  static constexpr const char* kCompleteEvent = "LEVEL COMPLETE";
  static constexpr const char* kNextEvent = "NEXT LEVEL BUTTON CLICK";
  static constexpr const char* kMenuEvent = "RETURN TO MAINMENU FROM GAMEPLAY";

  // Economy (coins).
  static constexpr int kFinePrice = 500;
  static constexpr int kFineRefund = 100;
  static constexpr int kRefillPrice = 500;
  static constexpr int kRewardPerLevel = LevelPay::kPerLevel;
  static constexpr int kRewardBase = LevelPay::kBase;
  static constexpr int kBonusMin = LevelPay::kBonusMin;  // inclusive
  static constexpr int kBonusMax = LevelPay::kBonusMax;  // inclusive
  // Level-state values.
  static constexpr int kLevelCompleted = 2;
  static constexpr int kLevelUnlocked = 1;

  // The bus is made here; the level script moves it to the level's start.
  static constexpr bw::Vector3 kBusMakePosition{1307, -39, 1128};
  static constexpr float kStartFuel = 30;
  // The fuel gauge reads fuel / 100; below 12.5 the low-fuel warning is given.
  static constexpr float kGaugeFull = 100;
  static constexpr float kLowFuel = 12.5f;
  // Bus marker and camera on the minimap.
  static constexpr bw::Vector3 kMarkerSize{24, 0, 24};
  static constexpr int kMarkerOrder = 5;
  static constexpr float kMinimapFieldOfView = 125;
  // Full-screen map: pan bounds (x within +-500, z within +-1015, less the field of
  // view) and zoom limits; a pinch that jumps this many pixels between reports is ignored.
  static constexpr float kMapHalfWidth = 500, kMapHalfDepth = 1015;
  static constexpr float kMapMinFov = 150, kMapMaxFov = 500;
  static constexpr float kPinchJump = 70;
  // Seat belt: unbelted driving above this speed counts down `seatbeltTime`.
  static constexpr float kSeatbeltSpeed = 1;
  // The fine scene: warden and driver beside the bus (bus frame, metres; yaw degrees).
  static constexpr bw::Vector3 kWardenOffset{3.4f, 0, 5};
  static constexpr float kWardenYaw = 285;
  static constexpr bw::Vector3 kDriverOffset{2, 0, 5.5f};
  static constexpr float kDriverYaw = 110;
  // Scene indices.
  static constexpr int kMenuScene = 1, kCareerScene = 2, kOpenWorldScene = 3;
  // Seconds between a navigation button and its scene load.
  static constexpr float kLoadDelay = 0.1f;

  static inline GameplayManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("GameplayManager", bw::ResetStage::Values, [] { instance = nullptr; });

  std::vector<bw::Ref<bw::GameObject>> buses;  // inactive bus templates, by bus number
  bw::Ref<bw::RouteDrawer> mmRoutes;
  bw::Ref<bw::GameObject> mmRenderer;      // small minimap view
  bw::Ref<bw::GameObject> mmRendererFull;  // full-screen map view
  bw::Ref<bw::Camera> fullScreenPoint;     // full-screen map camera
  bw::Ref<bw::Camera> mmCam;               // minimap camera made on the bus
  std::string mmPlayerSprite = "arrow";
  float delta = 0;
  bw::Vector3 targetPos;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bw::Ref<bw::CarController> myBus;
  bw::Ref<myRCCEdit> myBusEdit;
  bw::Ref<bw::VehicleCamera> rccCam;
  bw::Ref<bw::CameraBrain> brain;
  bw::Ref<bw::GameObject> rccCanvas;
  bw::Ref<bw::GameObject> myCanvas;
  bw::Ref<bw::GameObject> pausePanel;
  bw::Ref<bw::GameObject> completePanel;
  bw::Ref<bw::GameObject> mapPanle;
  bw::Ref<bw::Text> winrewardText1, winrewardText2, winrewardText3;
  float seatbeltTime = 5;
  bw::Ref<bw::Button> seatbeltBtn;
  bw::Ref<bw::Image> seatbeltSprite;
  bool isSeatbelt = false;
  std::vector<bw::Ref<bw::AudioSource>> allAudios;
  std::vector<bw::Ref<bw::AudioSource>> current;
  bool isPaused = false;
  bw::Ref<bw::GameObject> musicToggle;
  int musicIndex = 1;
  int nextIndex = 2;
  bool fan = false, wifi = false, wiper = false;
  bw::Ref<bw::GameObject> warden, driver;
  bw::Ref<bw::Text> cashText, pessengerText;
  bw::Ref<bw::Slider> musicSlider, soundSlider;
  std::vector<bw::Ref<bw::Button>> graphics;
  bool fuelWarn = false;
  bool isDraged = false;
  bw::Ref<bw::Button> FuelPayWithAdButton;
  bw::Ref<bw::GameObject> FuelPayWithAdIcon, StartEngineAdIcon, RadioBtnAdIcon;
  int modeNumberSelectedFromMenu = 0;
  // Declared for the scene; not consulted.
  bw::Ref<bw::GameObject> failPanel;
  bw::Ref<bw::Text> failrewardText1, failrewardText2, failrewardText3;
  std::vector<bw::Ref<bw::GameObject>> controlBtns, hornBtns;
  bw::Ref<bw::GameObject> playerTapMarker;
  bw::Vector3 lastWorldPosClickInMinimap;
  bw::Ref<myRCCAI> myBusAI;
  bw::Vector2 touch0, touch1;

  // HUD buttons.
  void StartMyBus();
  void ControlChange(int index);
  void Horn(int index);
  void SeatBelt();
  void Cam(bw::Animator* anim);
  void Fan(bw::Image* sprite);
  void Wifi(bw::Image* sprite);
  void Wipers(bw::Image* sprite);
  void NextMusic();
  void ActualNextMusic();
  void SaveAudio();
  void MusicBar(bw::Image* img);
  void SoundBar(bw::Image* img);
  void GraphicsSelect(int index);
  void MapOn();
  void MapOff();
  void pausefun();
  virtual void restart();
  void next();
  void mainmenu();
  void PayWithCash();
  void ViolationAd();
  void PayWithAd() {}
  void DoRefill();
  void RefillAd();
  void ActualAdRefill();
  void CheckHorn() {}
  void vibeOff(bw::Animator* anim);

  // Called by the other career parts.
  void CompleteFun(int lvl);
  void TrafficViolation();
  void AskRefill();
  void UpdatePesCount(int n);
  void UpdateCash();
  void LongLoad();
  void WarnRefill();
  void PlayClick();

  // Sequences.
  bw::Coroutine Violation();
  bw::Coroutine PayFine_Corot();

  // The full-screen map: one touch pans by the drag (screen pixels, x -> x, y -> z),
  // two touches zoom by the change of their distance.
  void OnDragInMinimapRendererArea(bw::Vector2 onStart, bw::Vector2 onDragging);
  void OnPinchInMinimapRendererArea(float distance);

  // Whether this level is driven (career, or an open-world mission) or free roam.
  virtual bool DrivingMode() const;
  virtual bool FreeRoam() const;
  // A fine scene is running (from the violation to the end of its payment).
  bool fineRunning() const { return fineRunning_; }
  // Number of career levels of the scene (the level script's), 0 when none.
  int LevelCount() const;

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;

 protected:
  // Makes the bus of the chosen number at `at` (no rotation) with its minimap camera.
  void MakeBus(bw::Vector3 at = kBusMakePosition);
  void AddMinimapTo(bw::GameObject* bus);
  // The flag that holds the bus braked while a refill is offered: the level script's
  // (null when the scene has none).
  virtual bool* HoldFlag();
  // The fuel gauge and seat-belt duties of each physics step run in these modes.
  virtual bool StepDutiesOn() const { return modeNumberSelectedFromMenu == 0; }
  // Whether the step duties include the fuel gauge and the low-fuel warning.
  virtual bool WatchesFuel() const { return true; }
  void BeginNavigation();
  void LoadNext();

 private:
  bool slidersFromStore_ = false;  // the pause menu is showing the stored volumes
  void Refill();
  bw::Coroutine LoadAfter(int index);
  void HoldBusInputs();
  bw::Coroutine AnimatorBoolPulse(bw::Ref<bw::Animator> anim, std::string name);
  bw::Coroutine AnimatorOffAfter(bw::Ref<bw::Animator> anim, float seconds);
  void PlaceFigure(bw::GameObject* figure, bw::Vector3 offset, float yaw);
  void SubscribeMap();
  void UnsubscribeMap();
  bool fineRunning_ = false;
  bool finePaid_ = false;  // one payment per fine
  int dragSub_ = 0, pinchSub_ = 0;
};
