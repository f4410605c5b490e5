// The gameplay controller's pause menu, level completion with its coin reward, and the
// restart / next / main-menu navigation.
#include "game/career/CareerServices.h"

#include <algorithm>

#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"

#include <algorithm>
#include "game/core/FirstRunHandOff.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/Saturate.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Pauses and resumes the game, pays the level reward and picks the scene to load next. The centre
// is pausefun(), a toggle over isPaused, the time scale and the list of silenced sounds.
// CompleteFun() uses it to stop a running level, and restart(), next() and mainmenu() call it
// again through BeginNavigation(), which resumes a paused game before leaving. Each of those three
// must set nextIndex before LoadNext(), which hands the value to a delayed load.
void GameplayManager::HoldBusInputs() {
  if (CarController* bus = myBus.get()) bus->SetInputs(0, 0, 0);
}

void GameplayManager::pausefun() {
  PlayClick();
  isPaused = !isPaused;
  SoundManager* sound = Services::Sound();
  if (isPaused) {
    // The sliders show the stored volumes; their handlers (which store both sliders)
    // only draw meanwhile, so a stale slider never overwrites a stored volume.
    slidersFromStore_ = true;
    if (Slider* m = musicSlider.get()) m->SetValue(SharedPref::Get(SharedPref::music, 1.0f));
    if (Slider* s = soundSlider.get()) s->SetValue(SharedPref::Get(SharedPref::sfx, 1.0f));
    slidersFromStore_ = false;
    if (sound) sound->ApplyStoredVolumes();
    CareerServices::SetShown(pausePanel, true);
    Time::SetTimeScale(0);
    HoldBusInputs();
    current.clear();
    for (auto& a : allAudios) {
      AudioSource* src = a.get();
      if (!src || !src->isPlaying()) continue;
      src->Pause();
      current.push_back(src);
    }
    // The menu music plays under the pause menu, unless the player turned music off.
    if (sound && SharedPref::Get(SharedPref::music, 1.0f) != 0 && !sound->audios.empty() && sound->audios[0])
      sound->audios[0]->Play();
    Services::HideAllBanners();
    if (Services::RemoteOn("TopLeftBanner")) Services::ShowBannerMax(0);
    if (Services::RemoteOn("TopRightBannerAdmob")) Services::ShowBannerAdmob(1);
    if (Services::RemoteOn("BottomLeft")) Services::ShowBannerMax(1);
    if (Services::RemoteOn("FailPassCompleteInterstitial")) Services::InterstitialViaLoading();
    if (FreeRoam() && GameplayHooks::PlayCounterTimerCoroutine) GameplayHooks::PlayCounterTimerCoroutine();
    Services::LogEvent(kPausedEvent);
  } else {
    CareerServices::SetShown(pausePanel, false);
    Time::SetTimeScale(1);
    for (auto& a : current) {
      AudioSource* src = a.get();
      if (!src || src->isPlaying()) continue;
      if (src->isPaused()) src->UnPause();
      else src->Play();
    }
    current.clear();
    Services::HideAllBanners();
    if (Services::RemoteOn("TopBannerAdmobGameplay")) Services::ShowBannerAdmob(0);
    if (FreeRoam() && GameplayHooks::StopCounterTimerCoroutine) GameplayHooks::StopCounterTimerCoroutine();
  }
}

void GameplayManager::CompleteFun(int lvl) {
  // Paused as the pause button would (time, sounds, banners), but the complete panel
  // stands alone: the pause menu is not left showing under it.
  if (!isPaused) pausefun();
  CareerServices::SetShown(pausePanel, false);
  if (CarController* bus = myBus.get())
    if (Rigidbody* rb = bus->rigid()) rb->SetKinematic(true);
  CareerServices::SetShown(completePanel, true);
  if (SoundManager* s = Services::Sound()) s->StopRaining();

  // "Level" and "Coin" come from the store, which a player can edit: held at the int
  // limits, and no level below the first pays less than the first.
  const int level = std::max(0, SharedPref::Get(SharedPref::Level, 0));
  int base = AddSaturated(MulSaturated(level, kRewardPerLevel), kRewardBase);
  int bonus = Random::Range(kBonusMin, kBonusMax + 1);
  int reward = AddSaturated(base, bonus);
  if (Text* t = winrewardText1.get()) t->text = std::to_string(base);
  if (Text* t = winrewardText2.get()) t->text = std::to_string(bonus);
  if (Text* t = winrewardText3.get()) t->text = std::to_string(reward);
  SharedPref::Set(SharedPref::coin, AddSaturated(SharedPref::Get(SharedPref::coin, 0), reward));

  // A level number that names no level of this scene (a bad binding or request) marks none.
  const bool known = lvl >= 0 && lvl < LevelCount();
  if (!known) Debug::LogError("CompleteFun: no level " + std::to_string(lvl) + " among " + std::to_string(LevelCount()));
  if (!GameplayHooks::gamplayMissionOn && known) {
    const std::string prefix = std::to_string(SharedPref::Get(SharedPref::Mode, 0)) + "Level";
    SharedPref::Set(prefix + std::to_string(lvl), kLevelCompleted);
    SharedPref::Set(prefix + std::to_string(lvl + 1), kLevelUnlocked);
  }
  Services::LogEvent(kCompleteEvent);
}

// The stored level is left unchanged, so the career scene comes back with the same one.
void GameplayManager::restart() {
  BeginNavigation();
  if (modeNumberSelectedFromMenu != 0) {
    nextIndex = kOpenWorldScene;
    GameplayHooks::gamplayMissionOn = false;
  } else {
    nextIndex = kCareerScene;
  }
  LoadNext();
}

void GameplayManager::next() {
  BeginNavigation();
  int lvl = SharedPref::Get(SharedPref::Level, 0);
  // The first-run level: the hand-off has already stored "FirstRun" = 1 as it launched
  // this level, so its own mark says that the first run ends here.
  const bool firstRunLevel = FirstRunHandOff::TakeForNext(lvl);
  if (lvl >= LevelCount() - 1 && !GameplayHooks::gamplayMissionOn) {
    // After the last level: back to the menu, and the next career start is the first level.
    SharedPref::Set(SharedPref::Level, 0);
    nextIndex = kMenuScene;
  } else if (modeNumberSelectedFromMenu != 0) {
    nextIndex = kOpenWorldScene;
    GameplayHooks::gamplayMissionOn = false;
  } else {
    SharedPref::Set(SharedPref::Level, lvl + 1);
    nextIndex = kCareerScene;
    if (SharedPref::Get("FirstRun", 0) == 0 || firstRunLevel) {
      nextIndex = kMenuScene;
      SharedPref::Set(SharedPref::garage, 1);
    }
  }
  if (Services::RemoteOn("NextGameplayInterstitial")) Services::InterstitialViaLoading();
  Services::LogEvent(kNextEvent);
  LoadNext();
}

void GameplayManager::mainmenu() {
  BeginNavigation();
  if (GameplayHooks::gamplayMissionOn) {
    nextIndex = kOpenWorldScene;
    GameplayHooks::gamplayMissionOn = false;
  } else {
    nextIndex = kMenuScene;
    Services::LogEvent(kMenuEvent);
  }
  if (Services::RemoteOn("HomeGameplayInterstitial")) Services::InterstitialViaLoading();
  LoadNext();
}

void GameplayManager::BeginNavigation() {
  pausefun();
  if (SoundManager* s = Services::Sound()) s->ReverseStop();
  PlayClick();
}

// The index is copied into the coroutine here; changing nextIndex afterwards does not alter this
// load.
void GameplayManager::LoadNext() { StartCoroutine(LoadAfter(nextIndex)); }

Coroutine GameplayManager::LoadAfter(int index) {
  // Real time: the toggle above may have paused the game (a button pressed while
  // driving), and the load must still happen.
  co_await WaitForSecondsRealtime(kLoadDelay);
  if (Loading* l = Services::LoadingScreen()) l->SceneLoad(index);
  else SceneManager::LoadScene(index);
}
