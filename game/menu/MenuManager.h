// MenuManager: the main-menu controller. It owns the 22 menu panels and the animated
// switch between them, prepares the menu on every entry, runs the road from the mode
// choice through the weather to the level, and holds the settings, the free-coins
// offer, the unlock-all operations, the outbound links, the garage showroom with the
// character choice, and the player profile screens.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "game/career/GameplayHooks.h"
#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Object.h"
#include "runtime/physics/WheelCollider.h"

namespace bw {
class Animator;
class Button;
class Image;
class InputField;
class Material;
class Rigidbody;
class Slider;
class Text;
}  // namespace bw
class RotateCamWithTouch;
class myCustomizer;
class myRCCEdit;

class MenuManager : public bw::Behaviour {
  BW_COMPONENT(MenuManager)
 public:
  // --- Constants of the menu.
  static constexpr int kAdCoins = 500;            // the free-coins ad
  static constexpr float kPanelOutSeconds = 0.5f; // the closing animation of a panel
  static constexpr float kShakeSeconds = 0.5f;    // the alert shake
  static constexpr float kNoticeSeconds = 2;      // purchase notices stay this long
  static constexpr float kLicenceHandOffSeconds = 4;
  static constexpr float kCamOffsetXOtherPanels = -3;
  // Showroom motion.
  static constexpr float kLeaveDistance = 20;     // metres the leaving bus heads for
  static constexpr float kLeaveRate = 0.3f;       // share of the way per second
  static constexpr float kArriveRate = 1.5f;
  static constexpr float kArriveBeyond = 0.5f;    // metres past the spawn point
  static constexpr float kArrivedWithin = 0.1f;   // metres
  static constexpr float kStartBehind = 10;       // metres behind the spawn point
  static constexpr float kTyreDegreesPerMetre = 140;
  static constexpr float kDoorCloseSeconds = 0.5f, kLeaveHeadStart = 2, kArriveSeconds = 2;
  static constexpr float kBrakeDipSeconds = 0.5f, kBrakeDipRest = 0.5f;
  // Profile texts are cut to these many characters for storing and showing.
  static constexpr int kMaxNameChars = 20;
  static constexpr int kMaxAgeChars = 3;

  static constexpr const char* kAdRewardTitle = "AD REWARD";
  static constexpr const char* kAdRewardBody = "YOU GOT 500 COINS";
  static constexpr const char* kClaim = "CLAIM";
  // A level card's reward line: the leading spaces hold the coin icon, then the range
  // the level pays ("     REWARD   200-1099").
  static constexpr const char* kLevelRewardPrefix = "     REWARD   ";
  static constexpr const char* kUnlocked = "UNLOCKED";
  static constexpr const char* kOpenedPrefix = "OPENED_";
  static constexpr const char* kCareerEvent = "USER ENTERD IN CAREER LEVEL MODE GAMEPLAY";
  static constexpr const char* kBuyBusEvent = "BUY BUS BUTTON";
  static constexpr const char* kUnlockBusAdEvent = "UNLOCK BUS WITH AD";
  static constexpr const char* kCharacterBuyEvent = "CHARACTER BUY BUTTON";
  static constexpr const char* kCharacterKeySuffix = "CharacterIsUnlock";
  static constexpr const char* kDefaultName = "PlayerName";

  // --- Process-wide (kept across scene loads, not persisted).
  static inline MenuManager* Instance = nullptr;
  // 0 career, 1 open world, 2 offroad; read by the level controllers.
  static inline int& selectedModeNumber = GameplayHooks::selectedModeNumber;
  static inline int selectedCharacterNumber = 0;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("MenuManager", bw::ResetStage::Values,
                                                                      [] { Instance = nullptr, selectedModeNumber = selectedCharacterNumber = 0; });

  // --- Panels.
  bw::Ref<bw::GameObject> namePanel, avatarPanel, countryPanel, exitPanel, mainMenu, settingsPanel, garagePanel,
      view360, customizationPanel, dailyRewardPanel, weatherSelection, modeSelection, careerLevelSelection,
      spinPanel, storePanel, speedoPanel, companyPanel, selectedPanel, privacyPanel, yourDataPanel, welcomePanlel,
      licencePanel;
  bw::Ref<bw::GameObject> smallPanel;  // holds a button, enabled after the first-run hand-off
  bw::Ref<bw::GameObject> lastMenu;
  bw::Ref<bw::Image> uiBlocker;
  bw::Ref<bw::GameObject> coinBar;
  bw::Ref<bw::Text> coinText;
  std::vector<bw::Ref<bw::Button>> careerLevels;
  // --- Garage.
  std::vector<bw::Ref<bw::GameObject>> Cars;
  std::vector<bw::Ref<bw::GameObject>> carsScroll;
  bw::Ref<bw::Transform> spawn;
  std::vector<int> prices{0, 2000, 3500, 4500, 6000, 8000, 10000, 12000, 15000, 20000, 30000, 50000, 75000, 100000};
  // Per bus: five bar values (0..1) and one figure.
  std::vector<std::vector<float>> specsValues{
      {0.15f, 0.12f, 0.13f, 0.2f, 0.18f, 800},   {0.2f, 0.25f, 0.27f, 0.24f, 0.3f, 1300},
      {0.4f, 0.45f, 0.47f, 0.44f, 0.5f, 1800},   {0.5f, 0.55f, 0.57f, 0.54f, 0.6f, 2000},
      {0.7f, 0.75f, 0.77f, 0.74f, 0.8f, 2500},   {0.75f, 0.8f, 0.82f, 0.79f, 0.85f, 2700},
      {0.85f, 0.9f, 0.92f, 0.89f, 0.95f, 3200},  {0.9f, 0.92f, 0.94f, 0.91f, 0.97f, 3500},
      {0.97f, 0.98f, 0.98f, 0.98f, 0.98f, 4000}};
  std::vector<bw::Ref<bw::Image>> specsUI;
  std::vector<bw::Ref<bw::Text>> specsText;
  int carIndex = -1;
  // --- Settings.
  std::vector<bw::Ref<bw::Button>> graphics;
  std::vector<bw::Ref<bw::Button>> controls;  // steering buttons; picture 1 marks the choice
  bw::Ref<bw::Slider> soundSlider, musicSlider;
  // --- Garage buttons and notices.
  bw::Ref<bw::Button> buy, BusbuyAD, customizeBtn, next;
  bw::Ref<bw::GameObject> locked, purchaseText, noCoinText;
  bw::Ref<bw::Button> getfreeCoins;
  bw::Ref<RotateCamWithTouch> camWithTouch;
  bw::Ref<bw::GameObject> canvas;
  bw::Ref<bw::Rigidbody> prevCar, nextCar;
  bool allowNext = true;
  // --- Profile.
  std::vector<bw::Ref<bw::Button>> avatars;
  std::vector<std::string> mmAvatars, licAvatars;  // sprite names by avatar index
  std::vector<bw::Ref<bw::Button>> countries, genders, companies;
  bw::Ref<bw::InputField> nameBar, ageBar;
  bw::Ref<bw::GameObject> cardParent;
  bw::Ref<bw::GameObject> storeBtn;
  bw::Ref<bw::Material> carWindow, carGlow;
  bw::Ref<bw::GameObject> SpinBuuton, StoreBuuton;
  // --- Showroom animation.
  std::vector<bw::Ref<bw::Transform>> tyres1, tyres2;
  float tPos1 = 0, tPos2 = 0;
  bw::JointSpring susSpring;
  // --- Characters.
  bw::Ref<bw::GameObject> characterDataToggle, characterSelectionPanel;
  std::vector<bw::Ref<bw::GameObject>> characters;
  std::vector<int> charactersPrices;
  bw::Ref<bw::Text> CharacterPointsText;
  bw::Ref<bw::Button> characterBuyBtn, characterSelectbtn, cWatchAdToBuyBtn;
  int selectedCharacterNoInt = 0;

  // --- Menu (panels, mode, weather, level, settings, free coins, links).
  void EnableMenu(bw::GameObject* menu);
  void ShowCar(bw::GameObject* panel);
  void ModeNext(int index);
  void WeatherSelect(int index);
  void MenuWheatherRewardAsk(int index);
  void MenuWatchWheatherAd(int index);
  void LevelSelect(int index);
  void Gameplay();
  void GraphicsSelect(int index);
  void ControlsSelect(int index);
  void MusicBar(bw::Image* img);
  void SoundBar(bw::Image* img);
  void SaveSetting();
  void AudioDefaults();
  // The sliders show the stored volumes (the store is not written).
  void ShowStoredVolumes();
  void MarkControls(int index);
  void MenuCoinRewardAsk();
  void CoinsAd();
  void UnlockAllLevels();
  bool CheckLevels();
  void UnlockEverything();
  void UpdateCoin();
  void UpdateCoin(int from, int to);
  void LongLoad();
  void ShakeFromOut(bw::Animator* anim);
  void ToggleGameobject(bw::GameObject* g);
  void PlayClick();
  void Click2();
  void specialfunc();
  void OkUnderDevelopment();
  void MenuGarageButton();
  void MenuSettingButton();
  void exitYes();
  void Privacy();
  void MoreGames();
  void RateUs();
  void MyGame1();
  void ShareGame();
  void Links(std::string link);

  bw::Coroutine EnableMenuCorot(bw::Ref<bw::GameObject> menu);
  void EnableUI();
  bw::Coroutine EnableAdBtn(bw::Ref<bw::Button> btn);
  bw::Coroutine Alert(bw::Ref<bw::Animator> anim);
  void ResetAlert(bw::Animator* alert);
  void WeatherReward(int index);
  void ActualAd();
  void EnableDailyReward();
  void ControlsReward(int index);
  // The level list refresh.
  void CheckLevels(const std::vector<bw::Ref<bw::Button>>& levels);

  // --- Garage and characters.
  void CarSwitch(int n);
  void CarScroll(int n);
  void CarScroll();
  void CheckCar();
  void BuyCar();
  void BuyCarWithAD();
  void ActualBuy();
  void SetOff();
  void CarSelect();
  void UnlockAllBus();
  bool CheckCars();
  void characterSelection(int value);
  void SelectCharacter();
  void BuyCharacter();
  void ShowCharacterRewardedAd();
  void GiveCharacterReward();
  void CharacterSelectionBack();
  void UpdateBuyedCharacter();
  void UpdateCharacterCoinsText();
  bw::Coroutine SwitchCar(int prevIndex);
  bw::Coroutine FakeBrake(std::vector<bw::Ref<bw::WheelCollider>> wheels);

  // --- Profile.
  void NameSubmit(bw::InputField* name);
  void AgeSubmit(bw::InputField* age);
  void GenderSelection(int index);
  void AvatarSelection(int index);
  void CountrySelection(int index);
  void NameSave();
  void AvatarSave();
  void CountrySave();
  void UpdateCard();
  void UpdateLicence();
  void CompanySelection(int index);
  void CompanySave();

  // --- Keys and ownership.
  // The state key of a career level: "Mode" value, "Level", index ("0Level4").
  static std::string LevelKey(int level);
  static int LevelState(int level);
  bool BusOwned(int index) const;
  bool CharacterOwned(int index) const;
  std::string CharacterKey(int index) const;
  int busCount() const { return static_cast<int>(Cars.size()); }
  int PriceOf(int bus) const;
  // The stored profile text, made safe to show (valid UTF-8, no control characters,
  // cut to `maxChars` characters).
  static std::string ProfileText(const std::string& raw, int maxChars);
  // The licence number of a UTC time: yyyymmdd-hhmmss.
  static std::string LicenceNumber(const std::tm& utc);
  // The company marks and the stored choice, without the click.
  void MarkCompany(int index);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bool slidersFromStore_ = false;  // ShowStoredVolumes is moving the sliders
  std::vector<bw::GameObject*> Panels() const;
  void PanelHooks(bw::GameObject* menu);
  void WeatherContinue();
  myCustomizer* Customizer() const;
  myRCCEdit* BusExtension(int index) const;
  bw::Rigidbody* BusBody(int index) const;
  void ShowBusBars(int index);
  void ShowroomMotion();
  void StartNotice();
  void CancelNotice();
  void ShakeButton(bw::Button* b);
  bw::Coroutine NoticeTimer();
  bw::Coroutine AudioDefaultsLater(double seconds);
  void ApplyFirstBusLook();
  void SelectMark(std::vector<bw::Ref<bw::Button>>& btns, int index, int picture);
  int StoredIndex(const std::string& key, size_t count) const;

  bw::CoroutineHandle notice_;
};
