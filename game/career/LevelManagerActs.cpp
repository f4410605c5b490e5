// The scripted acts of the first level (a traffic warden's tip) and the third (a camera
// ride over the act objects), asked for by a level trigger.
#include <algorithm>

#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/career/Level.h"
#include "game/career/LevelManager.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/core/Loading.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/core/Time.h"

using namespace bw;

namespace {

// Seconds of each leg of the third level's camera ride.
constexpr double kRideFirst = 6.2, kRideSecond = 2.8, kRideThird = 2;
// Act3 uses indices 0 to 6 without checking them, so LevelAct compares the list with this number
// first.
constexpr size_t kAct3Objects = 7;

void DrivingHud(bool on) {
  if (GameplayManager* gm = GameplayManager::instance) {
    CareerServices::SetShown(gm->rccCanvas, on);
    CareerServices::SetShown(gm->mmRenderer, on);
  }
}

// The driving controls, the minimap and the dashboard: what a shot with a tip hides (the
// tip bar stays).
void HudButTheTip(bool on) {
  DrivingHud(on);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, on);
}

// The whole HUD for a scene without words: the driving controls, the minimap and the
// HUD panel (dashboard, gauges, tip bar).
void WholeHud(bool on) {
  DrivingHud(on);
  if (GameplayManager* gm = GameplayManager::instance) CareerServices::SetShown(gm->myCanvas, on);
}

// Switching off also resets the brain's local pose, so the driving view does not keep the act
// camera's last position.
void Brain(bool on) {
  GameplayManager* gm = GameplayManager::instance;
  if (!gm || !gm->brain) return;
  gm->brain->SetEnabled(on);
  if (!on) gm->brain->ResetLocalPose();
}

// A missing object counts as the world origin, so a gap in the list bends the ride but does not
// crash it.
Vector3 PositionOf(const Ref<GameObject>& g) { return g ? g->transform()->position() : Vector3::zero(); }

}  // namespace

// Only level indices 2 and 0 have an act; on other levels the trigger does nothing. The list
// matters just for index 2.
void LevelManager::LevelAct(std::vector<Ref<GameObject>> objects) {
  if (level == 2) {
    if (objects.size() < kAct3Objects) {
      CareerServices::DataError("LevelManager: the third level's act needs 7 objects, the trigger holds " +
                                std::to_string(objects.size()));
      return;
    }
    // The list is moved into the coroutine's own parameter, so it outlives this call and the many
    // frames of the ride.
    StartCoroutine(Act3(std::move(objects)));
  } else if (level == 0) {
    StartCoroutine(Act1());
  }
}

Coroutine LevelManager::Act1() {
  Level* l = CurrentLevel();
  Ref<VirtualCamera> cam = l ? l->actionCam : Ref<VirtualCamera>();
  stopBus = true;
  HudButTheTip(false);
  CareerServices::SetShown(cam, true);
  Brain(true);
  co_await WaitForSeconds(1);
  if (SoundManager* s = Services::Sound()) s->PoliceManSound();
  ShowTip(kSignalTip);
  co_await WaitForSeconds(5);
  HideTip();
  stopBus = false;
  Brain(false);
  CareerServices::SetShown(cam, false);
  HudButTheTip(true);
}

Coroutine LevelManager::Act3(std::vector<Ref<GameObject>> objects) {
  Level* l = CurrentLevel();
  Ref<VirtualCamera> cam = l ? l->actionCam : Ref<VirtualCamera>();
  stopBus = true;
  WholeHud(false);
  CareerServices::SetShown(objects[0], true);
  CareerServices::SetShown(cam, true);
  Brain(true);

  // The camera rides the straight lines 2 -> 3 -> 4 (-> 5 after a pause).
  auto ride = [&cam, &objects](size_t from, size_t to, double t) {
    if (!cam) return;
    cam->transform()->SetPosition(
        Vector3::Lerp(PositionOf(objects[from]), PositionOf(objects[to]), Mathf::Clamp01(static_cast<float>(t))));
  };
  double t0 = Time::time();
  while (Time::time() < t0 + kRideFirst) {
    ride(2, 3, (Time::time() - t0) / kRideFirst);
    co_await NextFrame();
  }
  t0 = Time::time();
  while (Time::time() < t0 + kRideSecond) {
    ride(3, 4, (Time::time() - t0) / kRideSecond);
    co_await NextFrame();
  }
  co_await WaitForSeconds(2);
  t0 = Time::time();
  while (Time::time() < t0 + kRideThird) {
    ride(4, 5, (Time::time() - t0) * 0.5);
    co_await NextFrame();
  }
  CareerServices::SetShown(objects[6], true);
  co_await WaitForSeconds(2);
  if (Loading* ld = Services::LoadingScreen()) ld->ShortLoad();
  co_await WaitForSeconds(0.5);
  CareerServices::SetShown(objects[0], false);
  CareerServices::SetShown(objects[1], true);
  stopBus = false;
  Brain(false);
  CareerServices::SetShown(cam, false);
  WholeHud(true);
}
