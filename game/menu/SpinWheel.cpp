// The prize wheel: the draw, the spin, the landing, the prizes, and the pin contacts.
#include "game/menu/SpinWheel.h"

#include <cmath>

#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/menu/MMReward.h"
#include "game/menu/MenuManager.h"
#include "game/menu/SpinPin.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Saturate.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Button.h"

using namespace bw;

// Turns the wheel through two coroutines started together and a per-frame update. One fills a
// weighted pool and picks the prize angle into `reward`; the other drives `spinSpeed`, which
// Update applies to the wheel before working out the pin contacts. The sequence reads `reward`
// once the wheel crawls, so the draw must be over by then. After the landing the prize angle is
// looked up as coins or an unlock type.
BW_REGISTER_COMPONENT(SpinWheel);

void SpinWheel::Fields(FieldVisitor& v) {
  v.Field("targets", targets);
  v.Field("weights", weights);
  v.Field("rewards", rewards);
  v.Field("reward", reward);
  v.Field("wheel", wheel);
  v.Field("spinSpeed", spinSpeed);
  v.Field("tyme", tyme);
  v.Field("bigCircle", bigCircle);
  v.Field("toDisable", toDisable);
  v.Field("pin", pin);
  v.Field("pegAngles", pegAngles);
  v.Field("pinAngle", pinAngle);
  v.Field("pegHalfWidth", pegHalfWidth);
}

void SpinWheel::Operations(OperationVisitor& o) {
  o.Op("Spin", this, &SpinWheel::Spin);
  o.Op("ActualSpin", this, &SpinWheel::ActualSpin);
  o.Op("ClaimSpin", this, &SpinWheel::ClaimSpin);
  o.Op("ClaimSpinCoins", this, &SpinWheel::ClaimSpinCoins);
  o.Op("ClaimSpinElse", this, &SpinWheel::ClaimSpinElse);
}

// fmod keeps the sign of its first argument, hence the lift by 360. From 350 to 10 the raw -340
// becomes 20; from 10 to 350 the raw 340 becomes -20.
float SpinWheel::SignedDifference(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  return d;
}

float SpinWheel::WheelAngle() const {
  GameObject* w = wheel.get();
  if (!w) return 0;
  float z = std::fmod(w->transform()->localEulerAngles().z, 360.0f);
  return z < 0 ? z + 360 : z;
}

// Exact comparison works because the values come from the int `targets`, and small whole numbers
// are exact as floats. A changed target angle must be changed here or in TypeFor too, or it pays
// nothing.
int SpinWheel::CoinsFor(float target) {
  if (target == 20) return 300;
  if (target == 65) return 2500;
  if (target == 110) return 1500;
  if (target == -23) return 1000;
  return 0;
}

std::string SpinWheel::TypeFor(float target) {
  if (target == 157) return "tryagain";
  if (target == -156) return "buses";
  if (target == -110) return "levels";
  return {};
}

// --- Buttons.

void SpinWheel::Spin() {
  Services::RewardedAd(Services::Guard(this, [](SpinWheel* w) { w->ActualSpin(); }));
}

// With the default weights the draw takes about 43 frames for its 42 entries, while the hold and
// the slow-down from 25 to 3 at 5 per second alone last about 5.4 seconds.
void SpinWheel::ActualSpin() {
  StartCoroutine(Draw());
  StartCoroutine(SpinSequence());
}

void SpinWheel::SetButtons(bool on) {
  for (auto& b : toDisable)
    if (Button* btn = b.get()) btn->interactable = on;
}

// --- The draw: one pool entry per weight unit, one entry a frame, then a uniform pick.

Coroutine SpinWheel::Draw() {
  rewards.clear();
  co_await WaitForEndOfFrame();
  for (size_t s = 0; s < targets.size() && s < weights.size(); ++s) {
    for (int k = 0; k < weights[s]; ++k) {
      rewards.push_back(static_cast<float>(targets[s]));
      co_await WaitForEndOfFrame();
    }
  }
  // When no weight is above 0 the pool is empty and `reward` keeps its earlier value. By default
  // angle 20 fills 20 of the 42 places.
  if (!rewards.empty()) reward = rewards[static_cast<size_t>(Random::Range(0, static_cast<int>(rewards.size())))];
}

// --- The spin.

Coroutine SpinWheel::SpinSequence() {
  if (Loading* l = Services::LoadingScreen()) {
    Services::Curtain();
    Ref<Loading> lr(l);
    co_await WaitUntil([lr] { return !lr || !lr->allowOff; });
  }
  SetButtons(false);
  co_await WaitForEndOfFrame();

  tyme = static_cast<float>(Time::time());
  while (spinSpeed < kFullSpeed) {
    spinSpeed += static_cast<float>(Time::time()) - tyme;
    co_await NextFrame();
  }
  co_await WaitForSeconds(kHoldSeconds);
  while (spinSpeed > kCrawlSpeed) {
    spinSpeed -= kSlowDownPerSecond * Time::deltaTime();
    co_await NextFrame();
  }

  // Crawl until the wheel has passed the point opposite the prize by 30 degrees: it
  // then lies about 150 degrees short of the prize and glides forward onto it.
  auto offOpposite = [this] { return std::fabs(SignedDifference(WheelAngle(), reward + 180)); };
  // At no more than 3 degrees a frame the wheel cannot jump this window, which is 20 degrees wide.
  // For prize 65 the opposite point is 245; from 275 there are 150 degrees left to 425, which is
  // 65 again.
  if (spinSpeed > 0.01f) co_await WaitUntil([offOpposite] { return offOpposite() <= kLandWindow; });
  // A wheel that no longer turns cannot get any further.
  co_await WaitUntil([this, offOpposite] { return offOpposite() > kLandPast || spinSpeed <= 0; });
  // Zeroed before the glide, or Update would go on adding its own turn to it.
  spinSpeed = 0;

  const Quaternion rest = Quaternion::Euler(0, 0, reward);
  while (std::fabs(SignedDifference(WheelAngle(), reward)) > kSettled) {
    if (GameObject* w = wheel.get())
      w->transform()->SetLocalRotation(Quaternion::Slerp(w->transform()->localRotation(), rest, Time::deltaTime()));
    else
      break;
    co_await NextFrame();
  }

  if (SoundManager* s = Services::Sound()) s->SpinWin();
  co_await WaitForSeconds(kWinPause);
  ClaimSpin();
  SetButtons(true);
}

void SpinWheel::Update() {
  // Read ahead of the turn, so the difference is this frame's movement. During the glide the
  // coroutine turns the wheel, so both angles agree here and contacts come from the peg positions
  // alone.
  const float before = WheelAngle();
  if (spinSpeed > 0)
    if (GameObject* w = wheel.get()) w->transform()->Rotate(Vector3(0, 0, spinSpeed));
  PinContacts(before, WheelAngle());

  GameObject* circle = bigCircle.get();
  if (!circle) return;
  if (spinSpeed > kFastSpeed && !circle->activeSelf()) {
    circle->SetActive(true);
    if (SoundManager* s = Services::Sound()) s->SpinLoop();
  } else if (spinSpeed < kFastSpeed && circle->activeSelf()) {
    circle->SetActive(false);
    if (SoundManager* s = Services::Sound()) {
      s->SpinLoopOff();
      s->SpinEnding();
    }
  }
}

void SpinWheel::PinContacts(float before, float after) {
  SpinPin* p = pin.get();
  if (!p) return;
  const float moved = SignedDifference(before, after);  // this frame's turn, degrees
  bool touching = bigCircle && bigCircle->activeSelf();  // the fast rim holds the pin
  bool swept = false;
  for (float peg : pegAngles) {
    // Where the peg stands relative to the pin now, and whether it went past it.
    float now = SignedDifference(pinAngle, after + peg);
    if (std::fabs(now) <= pegHalfWidth) touching = true;
    // Not wrapped: a peg on the far side with now = -170 and moved = 25 gives -195 and no
    // crossing, where a wrapped 165 would look like a pass over the pin.
    float was = now - moved;
    if (moved != 0 && ((was < -pegHalfWidth && now > pegHalfWidth) || (was > pegHalfWidth && now < -pegHalfWidth)))
      swept = true;
  }
  // A fast peg can jump the contact zone within a frame, say from -10 to 15 with a half width of
  // 4. Begin and end then fire together for one tick; a pin already touched gets only the end.
  if (!pinTouched_ && (touching || swept)) p->OnContactBegin();
  if ((pinTouched_ || swept) && !touching) p->OnContactEnd();
  pinTouched_ = touching;
}

// --- Prizes.

void SpinWheel::ClaimSpin() {
  if (int coins = CoinsFor(reward)) {
    ClaimSpinCoins(coins);
    return;
  }
  std::string type = TypeFor(reward);
  if (!type.empty()) ClaimSpinElse(type);
}

void SpinWheel::ClaimSpinCoins(int coins) {
  // Stored before the pop-up is asked for, so the coins count even without one. The callback only
  // shows the change, from a freshly read balance.
  SharedPref::Set(SharedPref::coin, AddSaturated(SharedPref::Get(SharedPref::coin, 0), coins));
  if (MMReward* r = MMReward::Instance)
    r->ShowYourSelf(kTitle, kCoinsBody + std::to_string(coins) + kCoinsEnd, [coins] {
      int balance = SharedPref::Get(SharedPref::coin, 0);
      if (MenuManager::Instance) MenuManager::Instance->UpdateCoin(balance - coins, balance);
    }, kClaim);
}

// Unlike coins, unlocks happen in the pop-up's callback, so without a pop-up nothing is granted.
// The free spin calls ActualSpin directly and so asks for no ad.
void SpinWheel::ClaimSpinElse(std::string type) {
  MMReward* r = MMReward::Instance;
  if (!r) return;
  if (type == "buses") {
    r->ShowYourSelf(kTitle, kBusesBody, [] {
      if (MenuManager::Instance) MenuManager::Instance->UnlockAllBus();
    }, kClaim);
  } else if (type == "levels") {
    r->ShowYourSelf(kTitle, kLevelsBody, [] {
      if (MenuManager::Instance) MenuManager::Instance->UnlockAllLevels();
    }, kClaim);
  } else if (type == "tryagain") {
    r->ShowYourSelf(kTitle, kFreeSpinBody, Services::Guard(this, [](SpinWheel* w) { w->ActualSpin(); }), kSpinAgain);
  }
}
