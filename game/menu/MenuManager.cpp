// The main-menu controller: menu entry, panel transitions, mode, weather and level
// choice, settings, the free-coins offer, unlock-all and the outbound links.
#include "game/menu/MenuManager.h"

#include "game/career/LevelPay.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "game/core/FirstRunHandOff.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/menu/DailyReward.h"
#include "game/menu/MMReward.h"
#include "game/menu/MenuUi.h"
#include "game/menu/PhoneLine.h"
#include "game/menu/RotateCamWithTouch.h"
#include "game/menu/TextCount.h"
#include "game/menu/myCustomizer.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Saturate.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/platform/Platform.h"
#include "runtime/render/QualitySettings.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Runs the menu from entry to the loading of a level. Start brings stored preferences, buttons and
// banners into a known state, and the canvas then stays hidden until ShowCar raises it. Panel
// changes go through EnableMenu, whose coroutine plays the old panel out, hides the listed panels,
// shows the new one and lets PanelHooks refresh its content. Mode, weather and level choices are
// stored step by step and end in a scene load. Rewarded offers are chains of callbacks, so their
// later steps run only once the ad service calls back.
BW_REGISTER_COMPONENT(MenuManager);

namespace {
// Customisation keys wiped at every menu entry, with their item indices 0..5.
const char* const kCustomKinds[] = {"rims", "windows", "neons", "horns"};
// Must cover the highest item index in use, since Start deletes only the keys numbered 0 to 5.
constexpr int kCustomItems = 6;

Button* ButtonIn(GameObject* go) { return go ? go->GetComponentInChildren<Button>(true) : nullptr; }

// "AdCoolDownCounter" as seconds; 0 when it is not a plain finite number.
float ParseCoolDown(const std::string& text) {
  if (text.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  // The whole text has to be used up: "30" gives 30, but "30s" stops at the s and gives 0. An
  // overflowing "1e99" sets errno, and "inf" or "nan" parses but fails the finite check.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return 0;
  return v;
}
}  // namespace

// ---------------------------------------------------------------------------------
// Lifecycle.

void MenuManager::Awake() {
  Instance = this;
  MenuUi::Show(canvas.get(), false);
}

void MenuManager::OnDestroy() {
  // A newer menu may have registered itself already, and its entry must survive the end of this
  // one.
  if (Instance == this) Instance = nullptr;
}

void MenuManager::Start() {
  // A level left while paused could leave time stopped, and the panel changes below wait in game
  // time.
  Time::SetTimeScale(1);
  // Back in the menu the first-run level is over, however it was left.
  FirstRunHandOff::Clear();
  for (const char* kind : kCustomKinds) SharedPref::Delete(kind);
  UpdateCoin();

  for (size_t i = 0; i < characters.size(); ++i) {
    std::string key = CharacterKey(static_cast<int>(i));
    // An empty key means there is nothing to store for this character. Existing values are kept,
    // and only missing ones are written as 0.
    if (key.empty()) continue;
    if (!PrefStore::HasKey(key)) {
      PrefStore::SetInt(key, 0);
      PrefStore::Save();
    }
  }
  // Comes after the loop, which may just have written 0 for this character: the first one holds 1
  // after every menu entry.
  if (!characters.empty() && !CharacterKey(0).empty()) {
    PrefStore::SetInt(CharacterKey(0), 1);
    PrefStore::Save();
  }

  // Removes 24 keys, "rims0" to "horns5", on top of the four bare names deleted above.
  for (const char* kind : kCustomKinds)
    for (int i = 0; i < kCustomItems; ++i) SharedPref::Delete(std::string(kind) + std::to_string(i));

  for (auto& car : Cars) {
    if (!car) continue;
    if (auto* cc = car->GetComponent<CarController>()) {
      cc->KillEngine();
      cc->SetIndicators(IndicatorsOn::All);
    }
  }

  // The player card shows the stored profile from the first visit of a launch on, not
  // the scene's placeholder (it is filled again when the profile is saved).
  if (SharedPref::Check(SharedPref::playerName)) UpdateCard();

  // Writes the default back, so that the key exists for later readers even if the player never
  // chose controls.
  SharedPref::Set(SharedPref::controls, SharedPref::Get(SharedPref::controls, 0));
  MarkControls(SharedPref::Get(SharedPref::controls, 0));
  GraphicsSelect(SharedPref::Get(SharedPref::graphics, 0));
  // Opens the first level of the stored mode. Only 0 is raised to 1, so a level already in state 2
  // keeps it.
  if (LevelState(0) == 0) SharedPref::Set(LevelKey(0), 1);
  // The stored volumes, not the defaults: entering the menu must not overwrite the
  // player's settings.
  ShowStoredVolumes();

  Button* small = ButtonIn(smallPanel.get());
  // Locked by default and released further down once "FirstRun" is 1. EnableDailyReward releases
  // it too when it launches the first level.
  if (small) small->interactable = false;

  // Clears the banners left from the previous scene first, so that only the slots switched on
  // remotely are shown.
  Services::HideAllBanners();
  if (Services::RemoteOn("TopLeftBanner")) Services::ShowBannerMax(0);
  if (Services::RemoteOn("TopRightBannerAdmob")) Services::ShowBannerAdmob(1);

  if (PrefStore::GetInt("FirstRun", 0) == 1 && small) small->interactable = true;

  MenuUi::Show(getfreeCoins.get(), Services::RemoteOn("MainMenuGetCoinRewardedInterstital"));
  MenuUi::Show(SpinBuuton.get(), Services::RemoteOn("SpinRewardedVideo"));
  MenuUi::Show(StoreBuuton.get(), Services::RemoteOn("StoreRewardedVideo"));

  if (Button* b = cWatchAdToBuyBtn.get())
    b->onClick.AddListener(Services::Guard(this, [](MenuManager* m) { m->ShowCharacterRewardedAd(); }));
  MenuUi::Show(characterDataToggle.get(), false);

  // Passes a function rather than a number, so the remote text is parsed on each call and not
  // fixed at menu entry.
  Services::SetInterstitialCoolDown_Max([] { return ParseCoolDown(Services::Remote("AdCoolDownCounter")); });
}

void MenuManager::Update() { ShowroomMotion(); }

// ---------------------------------------------------------------------------------
// Panels.

std::vector<GameObject*> MenuManager::Panels() const {
  // A panel missing from this list is not hidden by EnableMenuCorot and would stay up beside the
  // next one. Unset references give null entries.
  return {namePanel.get(),        avatarPanel.get(),       countryPanel.get(),     exitPanel.get(),
          mainMenu.get(),         settingsPanel.get(),     garagePanel.get(),      view360.get(),
          customizationPanel.get(), dailyRewardPanel.get(), weatherSelection.get(), modeSelection.get(),
          careerLevelSelection.get(), spinPanel.get(),     storePanel.get(),       speedoPanel.get(),
          companyPanel.get(),     selectedPanel.get(),     privacyPanel.get(),     yourDataPanel.get(),
          welcomePanlel.get(),    licencePanel.get()};
}

void MenuManager::EnableMenu(GameObject* menu) {
  PlayClick();
  // Returns before the panel is up. The Ref lets the coroutine notice a panel destroyed during its
  // waits.
  StartCoroutine(EnableMenuCorot(Ref<GameObject>(menu)));
}

// The way into the menu after the cut-scene: it reveals the canvas and the touch camera before
// asking for the panel, and then starts the phone calling.
void MenuManager::ShowCar(GameObject* panel) {
  if (camWithTouch) MenuUi::Show(camWithTouch->gameObject(), true);
  MenuUi::Show(canvas.get(), true);
  EnableMenu(panel);
  if (PhoneLine::instance) StartCoroutine(PhoneLine::instance->StartCalling());
}

Coroutine MenuManager::EnableMenuCorot(Ref<GameObject> menuRef) {
  const bool wanted = menuRef.get() != nullptr;
  // Raised before the first wait, so that no press reaches a panel on its way out. EnableUI lowers
  // it again.
  if (uiBlocker) MenuUi::Show(uiBlocker->gameObject(), true);
  if (GameObject* last = lastMenu.get()) {
    // Only an animated panel gets the time to slide out, together with the coin bar. One without
    // an animator is hidden at once.
    if (Animator* a = MenuUi::AnimatorOf(last)) {
      a->SetBool("in", false);
      if (Animator* c = MenuUi::AnimatorOf(coinBar.get())) c->SetBool("in", false);
      co_await WaitForSeconds(kPanelOutSeconds);
    }
  }
  for (GameObject* p : Panels()) MenuUi::Show(p, false);
  // No panel (or one destroyed meanwhile): everything stays hidden and blocked.
  if (!wanted || !menuRef) co_return;

  // The garage panel alone is held back until allowNext is set.
  if (menuRef.get() == garagePanel.get() && !allowNext) co_await WaitUntil([this] { return allowNext; });
  // Waits for the long loading panel to go, so that the entry animation is not played behind it. A
  // destroyed loading screen ends the wait as well.
  if (Loading* l = Services::LoadingScreen(); l && l->longPanel && l->longPanel->activeSelf()) {
    Ref<Loading> lr(l);
    co_await WaitUntil([lr] { return !lr || !lr->longPanel || !lr->longPanel->activeSelf(); });
  }
  // Fetched again because the panel can be destroyed during the waits above.
  GameObject* menu = menuRef.get();
  if (!menu) co_return;

  MenuUi::Show(menu, true);
  MenuUi::Show(coinBar.get(), menu != view360.get());
  MenuUi::Show(cardParent.get(), menu == mainMenu.get());
  // With the flag off the button is not touched at all, so it keeps whatever state it had.
  if (Services::RemoteOn("StoreRewardedVideo")) MenuUi::Show(storeBtn.get(), menu == mainMenu.get());

  if (Animator* a = MenuUi::AnimatorOf(menu)) {
    a->SetBool("in", true);
    if (Animator* c = MenuUi::AnimatorOf(coinBar.get())) c->SetBool("in", true);
    bool timed = false;
    for (const AnimationClipInfo& clip : a->animationClips()) {
      const std::string& n = clip.name;
      // Picks clips by the end of their name: "PanelIN" matches, "PanelOUT" does not. The blocker
      // is lifted after the clip's length. With several matches each one schedules its own call,
      // and the shortest lifts it first.
      if (n.size() >= 2 && n.compare(n.size() - 2, 2, "IN") == 0) {
        Invoke([this] { EnableUI(); }, clip.length);
        timed = true;
      }
    }
    // A panel animator without an "IN" clip would leave touches blocked for good.
    if (!timed) EnableUI();
  } else {
    EnableUI();
  }
  // Remembered as the panel to play out next time. Requests without a panel return earlier and
  // leave the old value in place.
  lastMenu = menu;
  PanelHooks(menu);
  Services::LogEvent(kOpenedPrefix + menu->name);
}

// Called with the panel already active. The menu pointer is never null here, so an unset panel
// reference cannot match by accident.
void MenuManager::PanelHooks(GameObject* menu) {
  RotateCamWithTouch* cam = camWithTouch.get();
  if (menu == view360.get()) {
    if (cam) cam->V360();
  } else if (cam) {
    cam->TPSOffsetX = kCamOffsetXOtherPanels;
  }

  if (menu == namePanel.get()) {
    // The fields are filled only from stored values. On a first visit they stay as they are.
    if (SharedPref::Check(SharedPref::playerName))
      if (InputField* f = nameBar.get())
        f->SetText(ProfileText(SharedPref::Get(SharedPref::playerName, std::string(kDefaultName)), kMaxNameChars));
    if (SharedPref::Check(SharedPref::playerAge))
      if (InputField* f = ageBar.get())
        f->SetText(ProfileText(SharedPref::Get(SharedPref::playerAge, std::string()), kMaxAgeChars));
    if (SharedPref::Check(SharedPref::playerGender)) {
      // Any value but 0 reads as male: one past the buttons re-selects the male one.
      int g = SharedPref::Get(SharedPref::playerGender, 0);
      // With two buttons a stored 7 or -1 becomes 1. With a single button it becomes 0, so the
      // index stays within the list.
      if (g < 0 || g >= static_cast<int>(genders.size())) g = g != 0 && genders.size() > 1 ? 1 : 0;
      GenderSelection(g);
    }
  } else if (menu == avatarPanel.get()) {
    if (SharedPref::Check(SharedPref::playerAvatar)) AvatarSelection(StoredIndex(SharedPref::playerAvatar, avatars.size()));
  } else if (menu == countryPanel.get()) {
    if (SharedPref::Check(SharedPref::playerCountry))
      CountrySelection(StoredIndex(SharedPref::playerCountry, countries.size()));
  } else if (menu == dailyRewardPanel.get()) {
    UpdateCoin();
    if (DailyReward::instance) DailyReward::instance->CheckDailyReward();
  } else if (menu == garagePanel.get()) {
    if (cam) cam->MainMenu();
    CheckCar();
  } else if (menu == customizationPanel.get()) {
    if (myCustomizer* c = Customizer()) c->EnableMenu();
  } else if (menu == careerLevelSelection.get()) {
    CheckLevels(careerLevels);
  } else if (menu == settingsPanel.get()) {
    ShowStoredVolumes();
  } else if (menu == mainMenu.get()) {
    if (cam) cam->MainMenu();
    if (DailyReward::instance) DailyReward::instance->CheckDailyReward();  // its dot on the daily button
    StartCoroutine(EnableAdBtn(getfreeCoins));
    // At -1 the first bus is brought up and given its basic look. On later visits the index
    // differs, so the player's bus is left alone.
    if (carIndex == -1) {
      CarScroll();
      ApplyFirstBusLook();
    }
  } else if (menu == weatherSelection.get()) {
    if (myCustomizer* c = Customizer()) {
      // Switching it off first makes the second call a real change even if the customizer was
      // already enabled.
      c->SetEnabled(false);
      c->SetEnabled(true);
    }
  }
}

void MenuManager::EnableUI() {
  if (uiBlocker) MenuUi::Show(uiBlocker->gameObject(), false);
}

Coroutine MenuManager::EnableAdBtn(Ref<Button> btn) {
  // Waits out the frame in which the panel appears, then checks the Ref again, as the button may
  // be gone by then.
  co_await WaitForEndOfFrame();
  if (Button* b = btn.get()) {
    b->interactable = true;
    MenuUi::Shine(b->gameObject(), true);
  }
}

// ---------------------------------------------------------------------------------
// Mode, weather and level.

void MenuManager::ModeNext(int index) {
  Click2();
  // Kept in the component because WeatherContinue and Gameplay branch on it. The stored Mode is 0
  // for every choice, so the level keys built afterwards begin with "0Level".
  selectedModeNumber = index;
  SharedPref::Set(SharedPref::Mode, 0);
  const char* key = nullptr;
  switch (index) {
    case 0:
      EnableMenu(weatherSelection.get());
      key = "ModeInterstitial";
      break;
    // Open world goes through character selection first. It swaps the panels directly, without the
    // slide-out and the blocker of EnableMenu.
    case 1:
      MenuUi::Show(characterDataToggle.get(), true);
      if (camWithTouch) camWithTouch->CharacterSelection();
      MenuUi::Show(modeSelection.get(), false);
      MenuUi::Show(characterSelectionPanel.get(), true);
      key = "OpenWorldModeInterstitial";
      break;
    case 2:
      EnableMenu(weatherSelection.get());
      key = "OffroadModeInterstitial";
      break;
    // An unknown index has no interstitial key, so it leaves before the call below.
    default:
      return;
  }
  Services::InterstitialIf(key);
}

void MenuManager::WeatherSelect(int index) {
  // Weather 0 is free. For the others the remote flag decides between the offer, which leads
  // through the ad to WeatherReward, and calling WeatherReward directly.
  if (index != 0) {
    if (Services::RemoteOn("MainMenuWheatherRewardedInterstital")) MenuWheatherRewardAsk(index);
    else WeatherReward(index);
    return;
  }
  SharedPref::Set(SharedPref::Weather, 0);
  WeatherContinue();
}

void MenuManager::MenuWheatherRewardAsk(int index) {
  Services::RewardAsk(Services::Guard(this, [index](MenuManager* m) { m->MenuWatchWheatherAd(index); }));
}

void MenuManager::MenuWatchWheatherAd(int index) {
  Services::RewardedAd(Services::Guard(this, [index](MenuManager* m) { m->WeatherReward(index); }));
}

// Shared end of the paid and the direct route. The weather is stored before WeatherContinue, which
// may load a scene straight away.
void MenuManager::WeatherReward(int index) {
  Services::HideRewardPanel();
  SharedPref::Set(SharedPref::Weather, index);
  WeatherContinue();
}

void MenuManager::WeatherContinue() {
  Click2();
  // Mode 0 still needs a level, so it opens the level panel. Modes 1 and 2 load their scenes, 3
  // and 4, right here.
  switch (selectedModeNumber) {
    case 0: EnableMenu(careerLevelSelection.get()); break;
    case 1: Services::SceneLoad(3); break;
    case 2: Services::SceneLoad(4); break;
    default: break;
  }
}

// Mode 0 and level 4 give "0Level4". Progress is therefore kept per stored mode, and changing this
// format would orphan saved progress.
std::string MenuManager::LevelKey(int level) {
  return std::to_string(SharedPref::Get(SharedPref::Mode, 0)) + "Level" + std::to_string(level);
}

// A level never written reads as 0, the same as a locked one.
int MenuManager::LevelState(int level) { return SharedPref::Get(LevelKey(level), 0); }

void MenuManager::CheckLevels(const std::vector<Ref<Button>>& levels) {
  for (size_t i = 0; i < levels.size(); ++i) {
    Button* b = levels[i].get();
    if (!b) continue;
    GameObject* go = b->gameObject();
    const int level = static_cast<int>(i);
    MenuUi::SetText(go, 3, kLevelRewardPrefix + std::to_string(LevelPay::Least(level)) + "-" +
                               std::to_string(LevelPay::Most(level)));
    int state = LevelState(static_cast<int>(i));
    if (state < 0 || state > 2) continue;  // not written by the game: left as the scene made it
    // State 0 cannot be pressed, 1 and 2 can. Exactly one of the pictures 1, 3 and 5 is shown, for
    // the states 1, 2 and 0 in that order.
    b->interactable = state != 0;
    MenuUi::ShowPicture(go, 1, state == 1);
    MenuUi::ShowPicture(go, 3, state == 2);
    MenuUi::ShowPicture(go, 5, state == 0);
    MenuUi::Shine(go, state != 0);
  }
}

void MenuManager::LevelSelect(int index) {
  Click2();
  // Stored before the interstitial and the scene load, so that the choice is in place when the
  // level starts.
  SharedPref::Set(SharedPref::Level, index);
  Services::InterstitialIf("LevelSelectionInterstitial");
  Gameplay();
}

void MenuManager::Gameplay() {
  // Only career loads its scene from here. The other modes have done so in WeatherContinue.
  if (selectedModeNumber == 0) Services::SceneLoad(2);
  Services::LogEvent(kCareerEvent);
}

// ---------------------------------------------------------------------------------
// Settings.

void MenuManager::GraphicsSelect(int index) {
  PlayClick();
  // Picture 1 of each button is the selection mark. Comparing with the index clears the previous
  // one in the same pass.
  for (size_t i = 0; i < graphics.size(); ++i)
    if (Button* b = graphics[i].get()) MenuUi::ShowPicture(b->gameObject(), 1, static_cast<int>(i) == index);
  SharedPref::Set(SharedPref::graphics, index);
  QualitySettings::SetQualityLevel(index);  // drawn from the next frame on
}

void MenuManager::ControlsSelect(int index) {
  Click2();
  ControlsReward(index);
}

void MenuManager::ControlsReward(int index) {
  SharedPref::Set(SharedPref::controls, index);
  MarkControls(index);
}

// Only draws the selection. Start calls it directly to show the stored choice without the click
// sound.
void MenuManager::MarkControls(int index) {
  for (size_t i = 0; i < controls.size(); ++i)
    if (Button* b = controls[i].get()) MenuUi::ShowPicture(b->gameObject(), 1, static_cast<int>(i) == index);
}

void MenuManager::ShowStoredVolumes() {
  // A slider's handler stores its value; while the sliders show the store they only draw.
  slidersFromStore_ = true;
  // Setting the value runs the slider's handler, MusicBar or SoundBar, which sees the flag and
  // skips storing. Full volume is shown when nothing was stored.
  if (Slider* s = musicSlider.get()) s->SetValue(SharedPref::Get(SharedPref::music, 1.0f));
  if (Slider* s = soundSlider.get()) s->SetValue(SharedPref::Get(SharedPref::sfx, 1.0f));
  slidersFromStore_ = false;
  // The handlers have passed nothing to the sound manager, so the stored volumes are applied here
  // explicitly.
  if (SoundManager* s = Services::Sound()) s->ApplyStoredVolumes();
}

void MenuManager::MusicBar(Image* img) {
  Slider* s = musicSlider.get();
  if (SoundManager* sm = Services::Sound(); sm && s && !slidersFromStore_) sm->MusicBar(s);
  // Done even while the sliders are filled from the store, so that the bar's picture follows the
  // value.
  if (img && s) img->fillAmount = s->value();
}

void MenuManager::SoundBar(Image* img) {
  Slider* s = soundSlider.get();
  if (SoundManager* sm = Services::Sound(); sm && s && !slidersFromStore_) sm->SoundBar(s);
  if (img && s) img->fillAmount = s->value();
}

// Writes both values before going back, as the main menu is a separate panel change that saves
// nothing itself.
void MenuManager::SaveSetting() {
  if (Slider* s = musicSlider.get()) SharedPref::Set(SharedPref::music, s->value());
  if (Slider* s = soundSlider.get()) SharedPref::Set(SharedPref::sfx, s->value());
  EnableMenu(mainMenu.get());
}

void MenuManager::AudioDefaults() {
  if (Slider* s = musicSlider.get()) s->SetValue(0);
  if (Slider* s = soundSlider.get()) s->SetValue(0);
  // The delay is the whole seconds of the last frame: none for any normal frame.
  double whole = std::floor(static_cast<double>(Time::deltaTime()));
  // A frame of 0.016 s floors to 0 and sets the defaults at once. A stalled frame of 2.3 s floors
  // to 2 and sets them two seconds later.
  if (whole <= 0) {
    if (Slider* s = musicSlider.get()) s->SetValue(0.5f);
    if (Slider* s = soundSlider.get()) s->SetValue(1);
  } else {
    StartCoroutine(AudioDefaultsLater(whole));
  }
}

Coroutine MenuManager::AudioDefaultsLater(double seconds) {
  // Real time, so the defaults also arrive while game time is slowed or stopped.
  co_await WaitForSecondsRealtime(seconds);
  if (Slider* s = musicSlider.get()) s->SetValue(0.5f);
  if (Slider* s = soundSlider.get()) s->SetValue(1);
}

// ---------------------------------------------------------------------------------
// Free coins, unlock-all, coin text.

void MenuManager::MenuCoinRewardAsk() {
  // First of three steps: this asks, CoinsAd plays the ad, and ActualAd pays out.
  Services::RewardAsk(Services::Guard(this, [](MenuManager* m) { m->CoinsAd(); }));
}

void MenuManager::CoinsAd() {
  Services::RewardedAd(Services::Guard(this, [](MenuManager* m) { m->ActualAd(); }));
}

void MenuManager::ActualAd() {
  Services::HideRewardPanel();
  // The saturating sum keeps a huge balance at the int limit instead of wrapping to a negative
  // one.
  int balance = AddSaturated(SharedPref::Get(SharedPref::coin, 0), kAdCoins);
  // Paid before the pop-up opens, so the coins are kept even if Claim is never pressed. The
  // button's action only counts the displayed number up.
  SharedPref::Set(SharedPref::coin, balance);
  if (MMReward* r = MMReward::Instance)
    r->ShowYourSelf(kAdRewardTitle, kAdRewardBody,
                    Services::Guard(this, [balance](MenuManager* m) { m->UpdateCoin(balance - kAdCoins, balance); }),
                    kClaim);
}

void MenuManager::UnlockAllLevels() {
  // Raises only levels at 0, so that those in state 2 keep their progress.
  for (size_t i = 0; i < careerLevels.size(); ++i)
    if (LevelState(static_cast<int>(i)) == 0) SharedPref::Set(LevelKey(static_cast<int>(i)), 1);
}

bool MenuManager::CheckLevels() {
  // True when no career level is left at 0, which includes an empty list.
  for (size_t i = 0; i < careerLevels.size(); ++i)
    if (LevelState(static_cast<int>(i)) == 0) return false;
  return true;
}

void MenuManager::UnlockEverything() {
  UnlockAllBus();
  UnlockAllLevels();
}

void MenuManager::UpdateCoin() {
  if (Text* t = coinText.get()) t->text = std::to_string(SharedPref::Get(SharedPref::coin, 0));
}

void MenuManager::UpdateCoin(int from, int to) {
  Text* t = coinText.get();
  if (!t) return;
  // A hidden coin bar cannot run the count: it just shows the new balance.
  auto* count = t->GetComponent<TextCount>();
  if (count && count->isActiveAndEnabled()) count->CountIt(from, to);
  else t->text = std::to_string(to);
}

void MenuManager::LongLoad() { Services::Curtain(); }

// ---------------------------------------------------------------------------------
// Alerts, small helpers, interstitial buttons, links.

void MenuManager::ShakeFromOut(Animator* anim) {
  // The Ref guards the wait in Alert: if the animator is destroyed while shaking, ResetAlert gets
  // null and does nothing.
  if (anim) StartCoroutine(Alert(Ref<Animator>(anim)));
}

Coroutine MenuManager::Alert(Ref<Animator> anim) {
  if (Animator* a = anim.get()) a->SetBool("shake", true);
  co_await WaitForSeconds(kShakeSeconds);
  ResetAlert(anim.get());
}

void MenuManager::ResetAlert(Animator* alert) {
  if (alert) alert->SetBool("shake", false);
}

void MenuManager::ShakeButton(Button* b) {
  // A button without an animator passes null on, and ShakeFromOut ignores it.
  if (b) ShakeFromOut(MenuUi::AnimatorOf(b->gameObject()));
}

void MenuManager::ToggleGameobject(GameObject* g) {
  if (g) g->SetActive(!g->activeSelf());
}

void MenuManager::PlayClick() { Services::Click(); }
void MenuManager::Click2() { Services::Click2(); }

void MenuManager::specialfunc() {
  // After the first run this leads to the name panel, before it to the daily reward, from where
  // EnableDailyReward can launch the first level.
  if (PrefStore::GetInt("FirstRun", 0) != 0) EnableMenu(namePanel.get());
  else EnableMenu(dailyRewardPanel.get());
  Services::InterstitialIf("PrivacySaveInterstitial");
}

void MenuManager::OkUnderDevelopment() { Services::InterstitialIf("OkUnderDevelopmentInterstitial"); }
void MenuManager::MenuGarageButton() { Services::InterstitialIf("MainMenuGarageInterstitial"); }
void MenuManager::MenuSettingButton() { Services::InterstitialIf("MainMenuSettingInterstitial"); }

void MenuManager::exitYes() { Platform::Quit(); }

void MenuManager::Privacy() { SharedPref::OpenPrivacy(); }
void MenuManager::MoreGames() { SharedPref::MoreGames(); }
void MenuManager::RateUs() { SharedPref::RateUs(); }
void MenuManager::MyGame1() { SharedPref::MyGame1(); }
void MenuManager::ShareGame() { SharedPref::ShareMyGame(); }
void MenuManager::Links(std::string link) { Platform::OpenURL(link); }

// ---------------------------------------------------------------------------------
// First-run hand-off.

void MenuManager::EnableDailyReward() {
  // Any value but 0 means the first run was already launched, so only the panel is opened.
  if (PrefStore::GetInt("FirstRun", 0) != 0) {
    EnableMenu(dailyRewardPanel.get());
    return;
  }
  // "FirstRun" is 1 from here on, before the level has even loaded; the level's next
  // button finds out from this mark that it ends the first run.
  FirstRunHandOff::Launched(1);
  // Goes the normal way of a level choice, so it stores Level 1 and may show the interstitial too.
  LevelSelect(1);
  // Gives the same state Start would on the next entry, when it finds "FirstRun" at 1.
  if (Button* small = ButtonIn(smallPanel.get())) small->interactable = true;
  PrefStore::SetInt("FirstRun", 1);
}

myCustomizer* MenuManager::Customizer() const { return GetComponent<myCustomizer>(); }

// Called after CarScroll on the first main menu, so that the look goes onto the bus just brought
// up. Without a customizer on this object it does nothing.
void MenuManager::ApplyFirstBusLook() {
  if (myCustomizer* c = Customizer()) {
    c->ChangeRimModel(0);
    c->ChangeWindowColor(0);
    c->ChangeNeonColor(0);
  }
}
