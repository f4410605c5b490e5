// Ambient scene effects: read-outs, wobble, scrolling water, fading walls, the blob
// shadow that follows a bus, facing props and the rain panel.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ambient/FPSCounter.h"
#include "game/ambient/FadeWhenCam.h"
#include "game/ambient/FakeShadow.h"
#include "game/ambient/FpsChecker.h"
#include "game/ambient/FpsReadout.h"
#include "game/ambient/LookAt.h"
#include "game/ambient/OffroadLookAtPlayer.h"
#include "game/ambient/RainDemo.h"
#include "game/ambient/Rotate.h"
#include "game/ambient/RotateGameObject.h"
#include "game/ambient/ScrollMaterial.h"
#include "game/ambient/TurbulenceEffect.h"
#include "game/ambient/cs_doc.h"
#include "runtime/components/Animator.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/ground/BlobShadow.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Random.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/store/PrefStore.h"

using namespace bw;

namespace {

// Globals are reset on both sides of each test. Tests rely on this: the frame counter test, for
// one, ends with the time scale at 0 and does not put it back itself.
struct AmbientTest : ::testing::Test {
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }
  // Advances the engine by n frames of dt real seconds each; the game time that passes also
  // depends on the time scale.
  static void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(dt);
  }
  static Text* MakeText(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    return go->AddComponent<Text>();
  }
  static bool Same(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
           std::fabs(a.a - b.a) < 1e-6f;
  }
};

}  // namespace

TEST_F(AmbientTest, FpsCounterColoursByTheRateWithThirtyOkayAndSixtyGood) {
  FPSCounter c;
  // Both sides of each threshold are covered: 29 is still bad and 30 okay, 59 still okay and 60
  // good. 0 and 144 stand for the far ends.
  const struct {
    int fps;
    Color want;
  } cases[] = {{0, c.badColor},  {29, c.badColor},   {30, c.okayColor}, {31, c.okayColor},
               {59, c.okayColor}, {60, c.goodColor}, {144, c.goodColor}};
  for (auto& k : cases) EXPECT_TRUE(Same(c.ColorFor(k.fps), k.want)) << k.fps;
  EXPECT_TRUE(Same(c.okayColor, {1, 235 / 255.0f, 4 / 255.0f, 1}));
}

TEST_F(AmbientTest, FpsCounterShowsFramesPerRealSecondEveryHalfSecond) {
  Text* text = MakeText("Fps");
  auto* counter = text->gameObject()->AddComponent<FPSCounter>();
  counter->fpsText = text;
  const struct {
    double dt;
    const char* shows;
    Color color;
  } cases[] = {{1.0 / 60, "FPS: 60", counter->goodColor}, {1.0 / 30, "FPS: 30", counter->okayColor},
               {1.0 / 24, "FPS: 24", counter->badColor}};
  // Each rate runs for a little over one second: int(1.05 / dt) gives 63 frames at 60, 31 at 30
  // and 25 at 24. That closes two half-second windows, and the second holds frames of the new rate
  // alone.
  for (auto& k : cases) {
    SCOPED_TRACE(k.shows);
    // Two windows: the first may still hold frames of the rate before.
    Frames(int(1.05 / k.dt), k.dt);
    EXPECT_EQ(text->text, k.shows);
    EXPECT_TRUE(Same(text->color, k.color));
  }
  // Real time: a paused game still reads its true frame rate.
  Time::SetTimeScale(0);
  // The text last read "FPS: 24", so 60 can appear here only if the counter kept measuring while
  // game time stood still.
  Frames(63);
  EXPECT_EQ(text->text, "FPS: 60");
}

TEST_F(AmbientTest, FpsCounterWithoutItsTextDoesNothing) {
  auto* counter = GameObject::Create("Fps")->AddComponent<FPSCounter>();
  Frames(60);
  // The count stays at 0 as well, so without a text the component does not even gather frames.
  EXPECT_EQ(counter->frameCount, 0);
  EXPECT_EQ(counter->fps, 0);
}

TEST_F(AmbientTest, FpsCheckerAveragesGameRatesAndSurvivesAPause) {
  Text* text = MakeText("Checker");
  auto* checker = text->gameObject()->AddComponent<FpsChecker>();
  checker->fpsText = text;
  Frames(20);  // 0.33 s: one read-out after 0.25 s
  EXPECT_EQ(text->text, "Fps 60");
  // Slow motion: the rate is of game frames per game second, time scale over frame time.
  Time::SetTimeScale(0.5f);
  // At half speed a frame carries 1/120 s of game time, and 0.5 / (1/120) is 60 again. Forty
  // frames make 0.33 s of game time, enough for another read-out.
  Frames(40);
  EXPECT_EQ(text->text, "Fps 60");
  // A pause adds nothing (no game time passes) and leaves no broken read-out behind.
  Time::SetTimeScale(0);
  Frames(30);
  Time::SetTimeScale(1);
  // Thirty frames of 1/45 s last 0.67 s, so the last read-out comes from a window that holds
  // nothing of the 60 rate from before the pause.
  Frames(30, 1.0 / 45);
  EXPECT_EQ(text->text, "Fps 45");
  // A paused frame has time scale 0 and frame time 0, and 0/0 is NaN. Added to a running sum it
  // would spoil every later average, which this check would show.
  EXPECT_TRUE(std::isfinite(checker->fps));
}

TEST_F(AmbientTest, TurbulenceStaysWithinItsIntensityAroundTheStartAndKeepsMoving) {
  // The movement limits tested below rest on noise that stays within 0..1. The odd step sizes keep
  // the samples off a regular grid, since Perlin noise takes a fixed value at whole-number points,
  // and the range reaches below zero in the first coordinate.
  for (int i = 0; i <= 200; ++i)
    for (int k = 0; k <= 200; ++k) {
      float n = Mathf::PerlinNoise(i * 0.173f - 7, k * 0.291f + 3);
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 1);
    }
  // Draws the first value of seed 11, then seeds again so the stream stands at its start. If the
  // effect took even one number from the shared stream, the draw further down would no longer
  // equal `before`.
  Random::InitState(11);
  const uint64_t before = Random::NextU64();
  Random::InitState(11);
  GameObject* balloon = GameObject::Create("Balloon");
  balloon->transform()->SetPosition({4, 20, -3});
  auto* fx = balloon->AddComponent<TurbulenceEffect>();
  fx->vibrationIntensity = 0.5f;
  fx->vibrationSpeed = 2;
  // The first frame lets the effect record its start position and choose its noise offsets; later
  // movement is measured from that position.
  Frames(1);
  EXPECT_EQ(fx->originalPosition, Vector3(4, 20, -3));
  for (float o : {fx->noiseOffsetX, fx->noiseOffsetY, fx->noiseOffsetZ}) {
    EXPECT_GE(o, 0);
    EXPECT_LT(o, 100);
  }
  EXPECT_NE(fx->noiseOffsetX, fx->noiseOffsetY);
  EXPECT_EQ(Random::NextU64(), before) << "the game's shared random stream is left alone";
  // The bounds start inside out, so the first sample replaces both of them on each axis.
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < 1200; ++i) {
    Frames(1);
    Vector3 d = balloon->transform()->position() - fx->originalPosition;
    lo = {std::min(lo.x, d.x), std::min(lo.y, d.y), std::min(lo.z, d.z)};
    hi = {std::max(hi.x, d.x), std::max(hi.y, d.y), std::max(hi.z, d.z)};
  }
  for (float v : {lo.x, lo.y, lo.z}) EXPECT_GE(v, -0.5f);
  for (float v : {hi.x, hi.y, hi.z}) EXPECT_LE(v, 0.5f);
  // Over 20 s it wanders a good part of its range on each axis.
  for (float span : {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) EXPECT_GT(span, 0.2f);
}

TEST_F(AmbientTest, ScrollMaterialMovesItsOwnCopyAlongVAndStopsWhilePaused) {
  Material* water = Material::Create("Water", {0.2f, 0.4f, 0.8f, 1});
  water->texture = "Stripes";
  // A start offset that is not zero on either axis shows that scrolling adds to V from where it
  // was and leaves U alone.
  water->offset = {0.25f, 0.1f};
  auto make = [&](const char* name) {
    GameObject* go = GameObject::Create(name);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "Plane";
    // Both renderers begin with the same material object, so a scroll that wrote to the shared one
    // would move the lake too.
    r->material = water;
    return r;
  };
  MeshRenderer* river = make("River");
  MeshRenderer* lake = make("Lake");
  auto* scroll = river->gameObject()->AddComponent<ScrollMaterial>();
  Frames(1);
  ASSERT_TRUE(river->material);
  EXPECT_NE(river->material.get(), water) << "its own copy";
  EXPECT_EQ(river->material->texture, "Stripes");
  Frames(119);  // 2 s in all
  EXPECT_NEAR(river->material->offset.x, 0.25f, 1e-6f);
  // Scrolling runs at 0.5 a second, so 2 s take V from 0.1 to 1.1, with no wrap at 1. One frame
  // moves it by about 0.008, so the tolerance allows for one frame more or less.
  EXPECT_NEAR(river->material->offset.y, 0.1f + 0.5f * 2, 0.01f);
  EXPECT_EQ(scroll->offset.y, river->material->offset.y);
  EXPECT_EQ(lake->material.get(), water);
  EXPECT_EQ(water->offset.y, 0.1f) << "the lake's water stays still";
  Time::SetTimeScale(0);
  float paused = river->material->offset.y;
  Frames(60);
  EXPECT_EQ(river->material->offset.y, paused);
  Time::SetTimeScale(1);
  Frames(60);
  EXPECT_NEAR(river->material->offset.y, paused + 0.5f, 0.01f);
}

// A chase camera 12 m behind a bus, its sight line a thin box out to the bus; two walls:
// one across the sight line, one beside the road.
TEST_F(AmbientTest, FadeWhenCamFadesOnlyTheWallBetweenCameraAndBus) {
  Material* brick = Material::Create("Brick", {0.6f, 0.3f, 0.2f, 1});
  // Each wall is 6 wide and 0.4 thick. The first covers x from -3 to 3 and the second from 6 to
  // 12, so the 0.3 wide sight line meets the first from a camera at x = 0 and the second from one
  // at x = 9, never both.
  auto wall = [&](const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({6, 4, 0.4f});
    auto* r = go->AddComponent<MeshRenderer>();
    r->material = brick;
    // A trigger reports the overlap without pushing against the sight line.
    go->AddComponent<BoxCollider>()->isTrigger = true;
    return go->AddComponent<FadeWhenCam>();
  };
  FadeWhenCam* between = wall("WallBetween", {0, 2, -6});
  FadeWhenCam* beside = wall("WallBeside", {9, 2, -6});
  GameObject* cam = GameObject::Create("ChaseCamera");
  cam->transform()->SetPosition({0, 2, -12});
  GameObject* sight = GameObject::Create("SightLine", cam->transform());
  auto* box = sight->AddComponent<BoxCollider>();
  box->center = {0, 0, 6};
  box->size = {0.3f, 0.3f, 12};
  // Kinematic, so that the box goes where the camera's transform takes it and does not fall under
  // gravity.
  sight->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(3);
  ASSERT_TRUE(between->faded());
  EXPECT_FALSE(beside->faded());
  // Kept to compare by address at the end, when the wall fades for the second time and must use
  // this same copy.
  Material* ghost = between->newMaterial.get();
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(ghost->transparent);
  EXPECT_TRUE(Same(ghost->color, FadeWhenCam::kSeeThrough));
  EXPECT_TRUE(Same(brick->color, {0.6f, 0.3f, 0.2f, 1})) << "the shared wall material is untouched";
  EXPECT_FALSE(beside->newMaterial) << "made only on first use";
  // The camera swings round to the side: the first wall is whole again, the other fades.
  cam->transform()->SetPosition({9, 2, -12});
  Frames(3);
  EXPECT_FALSE(between->faded());
  EXPECT_EQ(between->render->material.get(), brick);
  EXPECT_TRUE(beside->faded());
  // Back again: the same see-through copy, not a new one.
  cam->transform()->SetPosition({0, 2, -12});
  Frames(3);
  EXPECT_TRUE(between->faded());
  EXPECT_EQ(between->newMaterial.get(), ghost);
}

TEST_F(AmbientTest, FakeShadowFollowsItsBusAndLeavesItOutsideTheMenuOnly) {
  // Build index 1 is the menu, where the shadow stays the bus's child; in 2 and 4 it detaches.
  for (int scene : {1, 2, 4}) {
    SCOPED_TRACE(scene);
    // Each pass needs an empty engine and registry, or the bus and scene of the pass before would
    // still be there.
    Engine::Get().Reset();
    SceneManager::ClearRegistry();
    SceneManager::Register(scene, "Scene", [](std::string*) { return true; });
    SceneManager::LoadScene(scene);
    // Carries out the load at once. The shadow has to wake with the right scene active, because
    // that decides whether it detaches.
    SceneManager::ProcessPending();
    ASSERT_EQ(SceneManager::GetActiveScene()->buildIndex, scene);
    GameObject* bus = GameObject::Create("Bus");
    GameObject* wheel = GameObject::Create("WheelModel", bus->transform());
    wheel->transform()->SetLocalPosition({-1, 0.5f, 2.5f});
    GameObject* shadowGo = GameObject::Create("FakeShadow", bus->transform());
    shadowGo->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 0));
    auto* shadow = shadowGo->AddComponent<FakeShadow>();
    shadow->Target = bus->transform();
    shadow->anyTyreModel = wheel->transform();
    shadow->yOffset = -0.47f;
    Frames(1);
    EXPECT_EQ(shadowGo->transform()->parent() == bus->transform(), scene == 1);
    // The bus drives on, turned 30° and pitched 10° nose-up on a hill.
    bus->transform()->SetPosition({12, 3, 40});
    bus->transform()->SetRotation(Quaternion::Euler(-10, 30, 0));
    Frames(1);
    Vector3 at = shadowGo->transform()->position();
    EXPECT_NEAR(at.x, 12, 1e-3f);
    EXPECT_NEAR(at.z, 40, 1e-3f);
    // The height comes from the wheel and not from the bus. Pitched 10° nose-up at y = 3, the
    // wheel stands at 3 + 0.5 cos 10° + 2.5 sin 10°, about 3.93, which puts the shadow at about
    // 3.46.
    EXPECT_NEAR(at.y, wheel->transform()->position().y - 0.47f, 1e-3f);
    // DeltaAngle compares across the wrap, so 359.99° counts as close to 0°.
    EXPECT_NEAR(Mathf::DeltaAngle(shadowGo->transform()->eulerAngles().y, 30), 0, 0.05f);
    // In the menu the shadow is still a child, so it pitches with the bus and is destroyed with
    // it. These checks hold for the detached shadow, which outlives its bus and so has to hide the
    // disc itself.
    if (scene != 1) {
      // Detached, it keeps itself level: the bus's pitch does not tip it.
      EXPECT_NEAR(Mathf::DeltaAngle(shadowGo->transform()->eulerAngles().x, 0), 0, 0.05f);
      // The disc goes with the bus: hidden, then removed.
      auto* disc = shadowGo->AddComponent<BlobShadow>();
      Frames(1);
      EXPECT_TRUE(disc->disc()->activeSelf());
      bus->SetActive(false);
      Frames(1);
      EXPECT_FALSE(disc->disc()->activeSelf());
      bus->SetActive(true);
      Frames(1);
      EXPECT_TRUE(disc->disc()->activeSelf());
      Object::Destroy(bus);
      Frames(2);
      EXPECT_FALSE(disc->disc()->activeSelf());
    }
  }
  SceneManager::ClearRegistry();
}

TEST_F(AmbientTest, PropsTurnTowardTheBusOrSpinByTheirSteps) {
  GameObject* bus = GameObject::Create("Bus");
  // Seen from the props, which all stand at the origin, the bus is exactly 45° to the right of
  // forward.
  bus->transform()->SetPosition({10, 0, 10});
  GameObject* sign = GameObject::Create("Sign");
  sign->AddComponent<LookAt>()->target = bus->transform();
  GameObject* cow = GameObject::Create("Cow");
  auto* eases = cow->AddComponent<OffroadLookAtPlayer>();
  eases->player = bus->transform();
  GameObject* fan = GameObject::Create("Fan");
  fan->AddComponent<Rotate>();
  GameObject* mill = GameObject::Create("Windmill");
  mill->AddComponent<RotateGameObject>()->rotation = {0, 0, 3};
  Frames(1);
  EXPECT_NEAR(Vector3::Dot(sign->transform()->forward(), Vector3(1, 0, 1).normalized()), 1, 1e-4f);
  // One frame of 1/60 s eases 5/60 of the way: 45° wanted, about 3.75° turned.
  EXPECT_NEAR(Quaternion::Angle(cow->transform()->rotation(), Quaternion::identity()), 45 * 5.0f / 60, 0.2f);
  EXPECT_NEAR(Quaternion::Angle(cow->transform()->rotation(), eases->lookRotation), 45 * (1 - 5.0f / 60), 0.2f);
  Frames(179);
  // Each frame leaves 55/60 of the remaining angle, so 45° falls below half a degree after about
  // 52 frames, well inside the 180 run here.
  EXPECT_LT(Quaternion::Angle(cow->transform()->rotation(), eases->lookRotation), 0.5f) << "there after 3 s";
  // 8° a frame: 180 frames are four whole turns; 3° a frame about z: 540°, half a turn.
  EXPECT_LT(Quaternion::Angle(fan->transform()->rotation(), Quaternion::identity()), 0.1f);
  EXPECT_NEAR(Quaternion::Angle(mill->transform()->rotation(), Quaternion::identity()), 180, 0.1f);
  Frames(1);
  // A fan that never turned would also pass the whole-turns check above. The 181st frame settles
  // it: 181 × 8° is 1448°, or 8° past four turns.
  EXPECT_NEAR(Quaternion::Angle(fan->transform()->rotation(), Quaternion::identity()), 8, 0.05f);
}

TEST_F(AmbientTest, RainDemoShowsOneEffectAndMarksItsLabel) {
  GameObject* panel = GameObject::Create("RainPanel");
  auto* demo = panel->AddComponent<RainDemo>();
  const char* names[] = {"Light", "Moderate", "Heavy"};
  for (const char* n : names) {
    demo->prefabs.push_back(GameObject::Create(std::string(n) + "Rain"));
    demo->buttonText.push_back(MakeText(std::string(n) + "Label"));
  }
  demo->windZoneObj = GameObject::Create("Wind");
  auto show = [demo](int which) {
    if (which == 0) demo->ShowLightRain();
    if (which == 1) demo->ShowModerateRain();
    if (which == 2) demo->ShowHeavyRain();
  };
  // The order goes down as well as up, and each pick has to switch off the effect and clear the
  // label of the pick before.
  for (int pick : {2, 0, 1}) {
    SCOPED_TRACE(pick);
    show(pick);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(demo->prefabs[size_t(i)]->activeSelf(), i == pick);
      EXPECT_TRUE(Same(demo->buttonText[size_t(i)]->color, i == pick ? RainDemo::kChosen : demo->defaultColor));
    }
  }
  demo->ToggleWindZoneChanged(false);
  EXPECT_FALSE(demo->windZoneObj->activeSelf());
  demo->ToggleWindZoneChanged(true);
  EXPECT_TRUE(demo->windZoneObj->activeSelf());
  // A panel missing an effect still switches the others.
  Object::Destroy(demo->prefabs[1].get());
  Frames(1);
  // Slot 1 now refers to a destroyed object, yet choosing it must still mark its label and leave
  // the others off.
  demo->ShowModerateRain();
  EXPECT_FALSE(demo->prefabs[0]->activeSelf());
  EXPECT_TRUE(Same(demo->buttonText[1]->color, RainDemo::kChosen));
}

TEST_F(AmbientTest, TheFpsSettingShowsTheReadOutAndTheToggleMirrorsIt) {
  // A choice stored earlier would turn the read-out on at once, so the key is removed first, and
  // again at the end to leave nothing for the next test.
  PrefStore::DeleteKey(FpsReadout::kPrefKey);
  GameObject* hud = GameObject::Create("FpsReadout");
  GameObject* readout = GameObject::Create("Texts", hud->transform());
  auto* shows = hud->AddComponent<FpsReadout>();
  shows->readout = readout;
  Frames(1);
  EXPECT_FALSE(readout->activeSelf()) << "off unless the player switches it on";
  GameObject* settings = GameObject::Create("FpsToggle");
  // Inactive until its toggle is assigned, so that the component already has it on waking and can
  // set it from the stored choice.
  settings->SetActive(false);
  auto* toggle = settings->AddComponent<Toggle>();
  auto* sw = settings->AddComponent<FpsReadout>();
  sw->toggle = toggle;
  settings->SetActive(true);
  Frames(1);
  EXPECT_FALSE(toggle->isOn());
  // This instance has a toggle but no read-out, and the one on the HUD has the reverse. The HUD
  // must therefore notice the change by itself, within a frame.
  sw->SetShowFps(true);
  Frames(1);
  // The key is spelled out and not taken from kPrefKey: if the constant changed, players would
  // lose the choice they had saved.
  EXPECT_EQ(PrefStore::GetInt("ShowFps"), 1);
  EXPECT_TRUE(readout->activeSelf());
  // A settings panel opened later shows the stored choice.
  Object::Destroy(settings);
  Frames(1);
  GameObject* again = GameObject::Create("FpsToggle2");
  again->SetActive(false);
  auto* t2 = again->AddComponent<Toggle>();
  again->AddComponent<FpsReadout>()->toggle = t2;
  again->SetActive(true);
  Frames(1);
  EXPECT_TRUE(t2->isOn());
  again->GetComponent<FpsReadout>()->SetShowFps(false);
  Frames(1);
  EXPECT_FALSE(readout->activeSelf());
  PrefStore::DeleteKey(FpsReadout::kPrefKey);
}

TEST_F(AmbientTest, TheDoctorsHandsHoldTheStretchersGripsAndItRidesAheadLevel) {
  GameObject* doc = GameObject::Create("Doctor");
  doc->SetActive(false);
  doc->transform()->SetPosition({3, 0, 5});
  doc->transform()->SetRotation(Quaternion::Euler(2, 0, 0));  // leaning a little into the walk
  GameObject* rightHand = GameObject::Create("RightHand", doc->transform());
  rightHand->transform()->SetLocalPosition({0.35f, 1.0f, 0.3f});
  GameObject* leftHand = GameObject::Create("LeftHand", doc->transform());
  leftHand->transform()->SetLocalPosition({-0.35f, 1.0f, 0.3f});
  auto* animator = doc->AddComponent<Animator>();
  animator->rightHand = rightHand;
  animator->leftHand = leftHand;
  GameObject* stretcher = GameObject::Create("Stretcher");
  stretcher->transform()->SetPosition({3, 0.9f, 0});
  GameObject* gripR = GameObject::Create("GripR", stretcher->transform());
  // The grips end up near z = 6 while the walking pose leaves the hands near z = 5.3, so the hands
  // have to be drawn well forward to reach them.
  gripR->transform()->SetLocalPosition({0.3f, 0.05f, -1.1f});
  GameObject* gripL = GameObject::Create("GripL", stretcher->transform());
  gripL->transform()->SetLocalPosition({-0.3f, 0.05f, -1.1f});
  auto* carry = doc->AddComponent<cs_doc>();
  carry->streacher = stretcher->transform();
  carry->right = gripR->transform();
  carry->left = gripL->transform();
  doc->SetActive(true);
  Frames(2);
  EXPECT_EQ(carry->animator.get(), animator) << "its own animator by default";
  Transform* s = stretcher->transform();
  const Quaternion q = doc->transform()->rotation();
  EXPECT_NEAR(s->position().x, 3, 1e-4f);
  EXPECT_NEAR(s->position().y, 0.9f, 1e-4f);
  // The stretcher rides 2.1 ahead along the doctor's forward: 5 + 2.1 × cos 2° is about 7.099. Its
  // height stays at its own 0.9, although the leaning forward also points slightly down.
  EXPECT_NEAR(s->position().z, 5 + 2.1f * doc->transform()->forward().z, 1e-4f);
  // Euler receives the raw x and z components of the quaternion here, not angles. For a 2° lean
  // q.x is sin 1°, about 0.017, so the stretcher tips by 0.017° and stays practically level.
  EXPECT_LT(Quaternion::Angle(s->rotation(), Quaternion::Euler(q.x, 0, q.z)), 0.01f);
  EXPECT_LT(Quaternion::Angle(s->rotation(), Quaternion::identity()), 1) << "within a degree of level";
  // The hands sit on the grips where the stretcher is now.
  EXPECT_LT(Vector3::Distance(rightHand->transform()->position(), gripR->transform()->position()), 0.02f);
  EXPECT_LT(Vector3::Distance(leftHand->transform()->position(), gripL->transform()->position()), 0.02f);
  // Put down (the component off): the hands go back to the walk's pose.
  carry->SetEnabled(false);
  Frames(1);
  EXPECT_LT(Vector3::Distance(rightHand->transform()->localPosition(), {0.35f, 1.0f, 0.3f}), 1e-4f);
}
