// The gameplay controller's HUD buttons: engine, horn, seat belt, camera, fan, Wi-Fi,
// wipers, radio, volumes, controls, graphics and the full-screen map.
#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/render/Camera.h"
#include "runtime/render/QualitySettings.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Slider.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

namespace {

constexpr Color kOn{0, 1, 0, 1};
constexpr float kPulseSeconds = 0.1f;
constexpr float kFanSpinSeconds = 2;
constexpr int kMaxRadioTrack = 2;

Color Toggled(bool on) { return on ? kOn : Color::white(); }

}  // namespace

// Outside driving mode the button still clicks and may show the interstitial, but the engine is
// left alone.
void GameplayManager::StartMyBus() {
  if (DrivingMode())
    if (CarController* bus = myBus.get()) bus->StartEngine();
  PlayClick();
  if (Services::RemoteOn("StartEngineInterstitial")) Services::InterstitialViaLoading();
}

void GameplayManager::ControlChange(int index) {
  SharedPref::Set(SharedPref::controls, index);
  CarController::SetMobileController(index);  // 0 touch buttons, 1 steering wheel, 2 tilt
}

void GameplayManager::Horn(int index) {
  // Honking a horn in a level unlocks it in the customisation.
  SharedPref::Set(SharedPref::horns + std::to_string(index), 1);
  if (SoundManager* s = Services::Sound()) s->Horn(index);
}

// One way only: the button is disabled here, and pressing it again cannot unbelt the driver.
void GameplayManager::SeatBelt() {
  if (Image* icon = seatbeltSprite.get()) icon->color = kOn;
  if (Button* b = seatbeltBtn.get()) b->interactable = false;
  isSeatbelt = true;
  if (SoundManager* s = Services::Sound()) s->SeatbeltStop();
}

// Raises an animator flag for 0.1 s. The Ref and the string are taken by value because they must
// outlive the caller across the wait, and the animator is resolved again afterwards in case it was
// destroyed.
Coroutine GameplayManager::AnimatorBoolPulse(Ref<Animator> anim, std::string name) {
  if (Animator* a = anim.get()) a->SetBool(name, true);
  co_await WaitForSeconds(kPulseSeconds);
  if (Animator* a = anim.get()) a->SetBool(name, false);
}

Coroutine GameplayManager::AnimatorOffAfter(Ref<Animator> anim, float seconds) {
  co_await WaitForSeconds(seconds);
  if (Animator* a = anim.get()) a->SetEnabled(false);
}

void GameplayManager::Cam(Animator* anim) {
  if (anim) StartCoroutine(AnimatorBoolPulse(anim, "change"));
}

// Only the switching-off half of a pulse, delayed by 0.1 s. The lambda keeps a Ref, not the raw
// pointer, since the animator may be gone by then.
void GameplayManager::vibeOff(Animator* anim) {
  if (!anim) return;
  Ref<Animator> a(anim);
  Invoke([a] {
    if (Animator* x = a.get()) x->SetBool("vibe", false);
  }, kPulseSeconds);
}

// The state flips even without a sprite. Switching on runs the animator for 2 s and then disables
// it, while the green tint stays until the next press.
void GameplayManager::Fan(Image* sprite) {
  fan = !fan;
  if (!sprite) return;
  sprite->color = Toggled(fan);
  if (fan)
    if (Animator* a = sprite->GetComponent<Animator>()) {
      a->SetEnabled(true);
      StartCoroutine(AnimatorOffAfter(a, kFanSpinSeconds));
    }
}

void GameplayManager::Wifi(Image* sprite) {
  wifi = !wifi;
  if (!sprite) return;
  sprite->color = Toggled(wifi);
  // Pulsed on both switching on and switching off, unlike the fan's animation.
  if (Animator* a = sprite->GetComponent<Animator>()) StartCoroutine(AnimatorBoolPulse(a, "wifi"));
}

void GameplayManager::Wipers(Image* sprite) {
  wiper = !wiper;
  if (sprite) sprite->color = Toggled(wiper);
}

void GameplayManager::NextMusic() {
  ActualNextMusic();
  if (Services::RemoteOn("RadioGameplayInterstitial")) Services::InterstitialViaLoading();
}

void GameplayManager::ActualNextMusic() {
  LongLoad();
  // Cycles through 1 and 2: from 1 it goes to 2, and from 2 the sum 3 exceeds the limit and wraps
  // to 1. As musicIndex starts at 1, the first press picks track 2.
  musicIndex = musicIndex + 1 > kMaxRadioTrack ? 1 : musicIndex + 1;
  if (SoundManager* s = Services::Sound()) s->SwitchMusic(musicIndex);
}

void GameplayManager::SaveAudio() {
  // Both sliders are stored together, so a save in the middle of pausefun's refresh would be
  // wrong. With 0.8 stored for effects and the sound slider still at 1, setting the music slider
  // first would store 1 over the 0.8.
  if (slidersFromStore_) return;
  if (Slider* m = musicSlider.get()) SharedPref::Set(SharedPref::music, m->value());
  if (Slider* s = soundSlider.get()) SharedPref::Set(SharedPref::sfx, s->value());
}

void GameplayManager::MusicBar(Image* img) {
  Slider* slider = musicSlider.get();
  if (!slider) return;
  // While pausefun fills the sliders, the sound manager is left out and only the bar and the
  // toggle icons are redrawn.
  SoundManager* s = slidersFromStore_ ? nullptr : Services::Sound();
  if (s) s->MusicBar(slider);
  if (img) img->fillAmount = slider->value();
  if (GameObject* toggle = musicToggle.get()) {
    Transform* t = toggle->transform();
    // Child 0 shows for any non-zero volume and child 1 for exactly zero. The count is tested
    // first, so a toggle with fewer children is accepted.
    if (t->childCount() > 0) CareerServices::SetShown(t->GetChild(0)->gameObject(), slider->value() != 0);
    if (t->childCount() > 1) CareerServices::SetShown(t->GetChild(1)->gameObject(), slider->value() == 0);
  }
}

void GameplayManager::SoundBar(Image* img) {
  Slider* slider = soundSlider.get();
  if (!slider) return;
  SoundManager* s = slidersFromStore_ ? nullptr : Services::Sound();
  if (s) s->SoundBar(slider);
  if (img) img->fillAmount = slider->value();
}

void GameplayManager::GraphicsSelect(int index) {
  PlayClick();
  // Image 1 of each button (its own image first, then its children's) marks the choice.
  auto mark = [](Button* b) -> Image* {
    if (!b) return nullptr;
    // Passing true includes inactive objects. The marks hidden below are inactive, and without it
    // a hidden mark could not be found and shown again.
    auto imgs = b->gameObject()->GetComponentsInChildren<Image>(true);
    return imgs.size() > 1 ? imgs[1] : nullptr;
  };
  for (auto& b : graphics)
    if (Image* m = mark(b.get())) CareerServices::SetShown(m->gameObject(), false);
  // The old marks are all hidden by now, so an index outside the list leaves no button marked.
  if (index >= 0 && index < static_cast<int>(graphics.size()))
    if (Image* m = mark(graphics[static_cast<size_t>(index)].get())) CareerServices::SetShown(m->gameObject(), true);
  SharedPref::Set(SharedPref::graphics, index);
  QualitySettings::SetQualityLevel(index);  // drawn from the next frame on
}

// Centres the full-screen camera over the bus and keeps its own height: a camera at y 300 and a
// bus at (120, 3, -40) give (120, 300, -40). Without a camera or bus the panel still opens, just
// not recentred.
void GameplayManager::MapOn() {
  if (Camera* cam = fullScreenPoint.get(); cam && myBus) {
    Vector3 p = cam->transform()->position();
    Vector3 b = myBus->transform()->position();
    cam->transform()->SetPosition({b.x, p.y, b.z});
  }
  CareerServices::SetShown(mapPanle, true);
}

// Leaves the camera where the player panned it; the next MapOn centres it again.
void GameplayManager::MapOff() { CareerServices::SetShown(mapPanle, false); }
