// The open world's mission offers, character swap and emotes.
#include <string>

#include "game/services/Services.h"
#include "game/career/CareerServices.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/openworld/OpenWorldManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/character/ThirdPersonCamera.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Random.h"
#include "runtime/core/Transform.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/Text.h"

using namespace bw;

namespace {

using S = CareerServices;

// With the flag off no ad is shown and the caller simply carries on.
void MaxInterstitialIf(const char* flag) {
  if (!Services::RemoteOn(flag)) return;
  Services::Interstitial();
}

}  // namespace

// ---- mission offers ----------------------------------------------------------------------

void OpenWorldManager::PlayCounterTimerCoroutine() { counterTimerCoroutine = StartCoroutine(CounterTimer()); }

// Ends the cycle of offers only: a countdown already running has its own handle and keeps going
// until StopCountdown or its end.
void OpenWorldManager::StopCounterTimerCoroutine() {
  if (counterTimerCoroutine) StopCoroutine(counterTimerCoroutine);
  counterTimerCoroutine = {};
}

// Loops for as long as it is not stopped, so neither answer has to start it again. The wait is
// read afresh each round, so a changed OpenWorldMissionCounter counts from the next one.
Coroutine OpenWorldManager::CounterTimer() {
  for (;;) {
    co_await WaitForSeconds(OpenWorldMissionCounter);
    S::SetShown(levelAskPanel, true);
    // With an interval shorter than the countdown, say 5 s against 7, the last offer may still be
    // counting. Stopping it first keeps two countdowns from writing to the same text.
    StopCountdown();
    autoAcceptCoroutine = StartCoroutine(Countdown());
  }
}

// Real seconds: the offer gives up also while the game is paused.
Coroutine OpenWorldManager::Countdown() {
  // With 7 seconds the text runs from "Auto Give Up in 7s" down to 1s, and the 1s text also stays
  // for its full second, so the offer lasts 7 real seconds.
  for (int n = kCountdownSeconds; n >= 1; --n) {
    if (Text* t = countdownText.get()) t->text = kCountdownPrefix + std::to_string(n) + "s";
    co_await WaitForSecondsRealtime(1);
  }
  // The handle is dropped before OnDecline, which calls StopCountdown: otherwise this coroutine
  // would stop itself while still running.
  autoAcceptCoroutine = {};
  if (S::Shown(levelAskPanel)) OnDecline();
}

void OpenWorldManager::StopCountdown() {
  if (autoAcceptCoroutine) StopCoroutine(autoAcceptCoroutine);
  autoAcceptCoroutine = {};
}

// Stops the countdown first so that it can't decline an offer that was just accepted. The level
// and the mission flag are both set before the career scene is asked for, and the flag is
// process-wide, so it outlives this scene.
void OpenWorldManager::OnAccept() {
  StopCountdown();
  const int level = Random::Range(0, kMissionLevels);  // 0..4
  S::SetShown(levelAskPanel, false);
  SharedPref::Set(SharedPref::Level, level);
  MaxInterstitialIf("OpenWorldMissionAcceptInterstitial");
  gamplayMissionOn = true;
  if (Loading* l = Services::LoadingScreen()) l->SceneLoad(kCareerScene);
}

// Reached from the button and from the end of the countdown alike.
void OpenWorldManager::OnDecline() {
  StopCountdown();
  S::SetShown(levelAskPanel, false);
  MaxInterstitialIf("OpenWorldMissionDeclineInterstitial");
}

// ---- character swap ----------------------------------------------------------------------

void OpenWorldManager::ShowCharacterSwapButton(int index) {
  targetCharacterIndex = index;
  S::SetShown(characterSwapButton, true);
}

// An index of -1 means no target, which SwapCharacterWithTarget takes as nothing to do.
void OpenWorldManager::HideCharacterSwapButton() {
  targetCharacterIndex = -1;
  S::SetShown(characterSwapButton, false);
}

void OpenWorldManager::ShowRewardedAdForCharacterSwap() {
  if (!Services::RemoteOn("CharacterChangeRewardedVideoGameplay")) return;
  // The callback holds a Ref instead of a bare this, because the manager can be gone by the time
  // the reward comes. The target is read only then, so if the swap button was hidden in the
  // meantime nothing is swapped.
  Services::RewardedAd([ref = Ref<OpenWorldManager>(this)] {
    if (OpenWorldManager* m = ref.get()) m->SwapCharacterWithTarget();
  });
}

void OpenWorldManager::SwapCharacterWithTarget() {
  const int t = targetCharacterIndex;
  if (t < 0) return;
  const auto idx = static_cast<size_t>(t);
  // One index addresses both lists, so a target needs an entry in each. All of this is checked
  // before anything is hidden, so a bad index leaves the current character as it was.
  if (idx >= Characters.size() || idx >= dummyCharacters.size() || !Characters[idx] || !dummyCharacters[idx]) {
    S::DataError("OpenWorldManager: swap to character " + std::to_string(t) + ", which has no character or idle copy");
    HideCharacterSwapButton();
    return;
  }
  S::SetShown(faderUI, true);
  Transform* copy = dummyCharacters[idx]->transform();
  const Vector3 pos = copy->position();
  const Quaternion rot = copy->rotation();
  // Everything is reset first, so the previous character need not be known. With four characters
  // and target 2, copies 0, 1 and 3 end up shown, copy 2 is hidden, and character 2 stands where
  // copy 2 stood.
  for (auto& ch : Characters) S::SetShown(ch, false);
  for (auto& d : dummyCharacters) S::SetShown(d, true);
  S::SetShown(dummyCharacters[idx], false);
  activeCharacter = Characters[idx];
  activeCharacter->transform()->SetPositionAndRotation(pos, rot);
  if (auto* walker = activeCharacter->GetComponent<ThirdPersonController>()) walker->Teleport(pos);
  S::SetShown(activeCharacter, true);
  CameraFollow(activeCharacter.get());
  FollowOnMinimap(activeCharacter.get());
  HideCharacterSwapButton();
}

// ---- emotes --------------------------------------------------------------------------------

namespace {

// Changes only the playing source, not the saved setting, which is what lets
// OnStopCharacterAnimation restore the player's own volume.
void MusicVolume(float v) {
  SoundManager* s = Services::Sound();
  if (s && !s->audios.empty() && s->audios[0]) s->audios[0]->volume = v;
}

// The three values change together, so hidden controls neither react nor block touches.
void ControlGroup(CanvasGroup* g, bool on) {
  if (!g) return;
  g->alpha = on ? 1.f : 0.f;
  g->interactable = on;
  g->blocksRaycasts = on;
}

// First use of the button: remembered under `key`, no ad. Later uses: the flag's ad.
void FirstFreeThenAd(const std::string& key, const char* flag) {
  if (SharedPref::Get(key, 0) == 0) {
    SharedPref::Set(key, 1);
    return;
  }
  MaxInterstitialIf(flag);
}

}  // namespace

// Hides the controls and lowers the music before looking at the clip; OnStopCharacterAnimation
// undoes both.
void OpenWorldManager::OnPlayCharacterAnimation(int clipNumber) {
  ControlGroup(characterCanvasGroup.get(), false);
  MusicVolume(kEmoteMusicVolume);
  AudioSource* src = animationAudioSource.get();
  if (!src) return;
  if (clipNumber < 0 || clipNumber >= static_cast<int>(animationAudioClips.size())) {
    S::DataError("OpenWorldManager: emote clip " + std::to_string(clipNumber) + " is not among the " +
                 std::to_string(animationAudioClips.size()) + " animationAudioClips");
    return;
  }
  src->clip = animationAudioClips[static_cast<size_t>(clipNumber)];
  src->Play();
}

// The music returns to the saved volume, or to full when none was saved.
void OpenWorldManager::OnStopCharacterAnimation() {
  MusicVolume(SharedPref::Get(SharedPref::music, 1.0f));
  ControlGroup(characterCanvasGroup.get(), true);
  if (AudioSource* src = animationAudioSource.get()) src->Stop();
}

// The two buttons use separate keys, so each has its own free first use.
void OpenWorldManager::PlayFirstEmoteAd() { FirstFreeThenAd("FirstEmote", "FirstEmoteInterstitial"); }
void OpenWorldManager::PlayAllEmoteAd() { FirstFreeThenAd("AllEmote", "AllEmoteInterstitial"); }
void OpenWorldManager::EmoteInterstitial() { MaxInterstitialIf("EmoteButtonInterstitial"); }
