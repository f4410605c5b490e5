// The nine bus prefabs: they load, settle on their wheels, and drive the way their
// garage bars rank them.
#include <cmath>

#include "runtime/components/Animator.h"
#include "runtime/core/Coroutine.h"
#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

// Loads the bus prefabs from the real content folder and drives them on flat ground, so a change
// to prefab data can fail these tests as well as a change to code. MakeBus supplies the buses, and
// TimeTo and StoppingDistance turn a drive into one number. Tests that compare several runs reset
// the engine and lay the ground again before making the next bus, so no run inherits motion or
// objects from the one before. The thresholds are mostly ranges and rankings, which leaves room
// for tuning; the repeatability test alone demands exact equality.
struct BusPrefabTest : VehicleTest {
  void SetUp() override {
    VehicleTest::SetUp();
    Content::SetRoot(BUSWAY_SOURCE_DIR "/content");
  }
  static CarController* MakeBus(int index, Vector3 pos = {}) {
    // The shared materials object is looked up by name, so a second bus in the same scene reuses
    // it and the first bus after a reset loads it again.
    if (!GameObject::Find("BusMaterials")) {
      EXPECT_TRUE(Content::InstantiatePrefab("prefabs/buses/BusMaterials.json"));
    }
    GameObject* bus = Content::InstantiatePrefab("prefabs/buses/Bus" + std::to_string(index) + ".json");
    EXPECT_TRUE(bus) << "Bus" << index;
    // A fatal ASSERT can't be used in a function that returns a value, so a failed load is
    // reported above and passed on as null for the caller to check.
    if (!bus) return nullptr;
    bus->transform()->SetPosition(pos);
    return bus->GetComponent<CarController>();
  }
};

// Seconds of full throttle from rest to `kmh`, or -1.
float TimeTo(CarController* car, float kmh, float limit = 60) {
  for (int i = 0; i < int(limit / 0.02f); ++i) {
    // Speed is tested before stepping, so a car already at `kmh` gives 0. The default limit of 60
    // s is about 3000 steps of 0.02 s.
    if (car->speed() >= kmh) return float(i) * 0.02f;
    car->SetInputs(1, 0, 0);
    VehicleTest::Steps(1);
  }
  return -1;
}

// Metres from `kmh` to a stop under full brake.
float StoppingDistance(CarController* car, float kmh) {
  TimeTo(car, kmh);
  // Measured from the point where braking starts, so the run-up doesn't count. The loop below
  // gives up after 1000 steps, or 20 s.
  Vector3 p0 = car->transform()->position();
  for (int i = 0; i < 1000 && car->speed() > 0.3f; ++i) {
    car->SetInputs(0, 1, 0);
    VehicleTest::Steps(1);
  }
  return Vector3::Distance(p0, car->transform()->position());
}

}  // namespace

TEST_F(BusPrefabTest, EveryBusLoadsWithItsPartsAndSettlesUpright) {
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // The content root set in SetUp has to outlast this reset, because MakeBus loads from it again
    // on the next lines.
    Engine::Get().Reset();
    MakeFlatGround();
    CarController* car = MakeBus(i);
    ASSERT_TRUE(car);
    GameObject* bus = car->gameObject();
    EXPECT_EQ(bus->tag, "Player");
    ASSERT_TRUE(car->rigid());
    std::vector<WheelCollider*> wheels = car->wheels();
    ASSERT_EQ(wheels.size(), 4u);
    for (WheelCollider* w : wheels) {
      ASSERT_TRUE(w->wheelModel);
      // The wheel model's first child holds one rim per customisation item, one shown.
      Transform* rims = w->wheelModel->GetChild(0);
      ASSERT_EQ(rims->childCount(), 4);
      int shown = 0;
      // activeSelf() adds 0 or 1, so the sum is the number of rims shown; both no rim and two rims
      // fail.
      for (int k = 0; k < rims->childCount(); ++k) shown += rims->GetChild(k)->gameObject()->activeSelf();
      EXPECT_EQ(shown, 1);
    }
    EXPECT_TRUE(bus->transform()->Find("Doors")->GetComponent<Animator>());
    EXPECT_EQ(car->leftIndicators.size(), 3u);
    EXPECT_TRUE(car->leftIndicators[0]);
    Seconds(3);
    EXPECT_NEAR(bus->transform()->position().y, 0, 0.05f);
    EXPECT_GT(Vector3::Dot(bus->transform()->up(), Vector3::up()), 0.999f);
    EXPECT_LT(car->rigid()->velocity().magnitude(), 0.05f);
    for (WheelCollider* w : wheels) {
      EXPECT_TRUE(w->isGrounded());
      // The wheel model sits on the ground: centre one radius up.
      EXPECT_NEAR(w->wheelModel->position().y, w->radius, 0.03f);
    }
  }
}

TEST_F(BusPrefabTest, HigherBarsDriveFasterAccelerateHarderAndStopShorter) {
  struct Result {
    float top, to50, stop;
  };
  auto measure = [&](int i) {
    Engine::Get().Reset();
    MakeFlatGround();
    CarController* car = MakeBus(i);
    Seconds(1);
    Result r;
    r.to50 = TimeTo(car, 50);
    // Another 40 s of full throttle after reaching 50 km/h, so the speed read afterwards is close
    // to the top speed.
    for (int s = 0; s < 40 * 50; ++s) {
      car->SetInputs(1, 0, 0);
      Steps(1);
    }
    r.top = car->speed();
    // Stopping is measured with a new bus from rest, not with the one now at top speed.
    Engine::Get().Reset();
    MakeFlatGround();
    car = MakeBus(i);
    Seconds(1);
    r.stop = StoppingDistance(car, 50);
    return r;
  };
  Result slow = measure(0), mid = measure(4), fast = measure(8);
  // A heavy bus: tens of seconds to 50 km/h at the bottom of the range, never sporty.
  EXPECT_GT(slow.to50, 12);
  // TimeTo's -1 for "never got there" can't slip through: this bound and the two orderings below
  // force all three times above 5 s.
  EXPECT_GT(fast.to50, 5);
  EXPECT_GT(slow.to50, mid.to50);
  EXPECT_GT(mid.to50, fast.to50);
  EXPECT_LT(slow.top, mid.top);
  EXPECT_LT(mid.top, fast.top);
  EXPECT_GT(slow.top, 60);
  EXPECT_LT(fast.top, 125);
  // Hard brakes: from 50 km/h in 12 to 25 m (5 to 8 m/s²).
  EXPECT_GT(slow.stop, mid.stop);
  EXPECT_GT(mid.stop, fast.stop);
  EXPECT_LT(slow.stop, 25);
  EXPECT_GT(fast.stop, 10);
}

TEST_F(BusPrefabTest, DoorsSlideOpenAndShutOnTheAnimatorFlag) {
  MakeFlatGround();
  CarController* car = MakeBus(2);
  Transform* doors = car->transform()->Find("Doors");
  auto* anim = doors->GetComponent<Animator>();
  Transform* front = doors->Find("DoorFront");
  // Taken before the flag is set, and in the doors' own space, so settling or rolling of the bus
  // doesn't count as door travel.
  Vector3 closed = front->localPosition();
  anim->SetBool("open", true);
  Seconds(1.5f);
  EXPECT_GT(Vector3::Distance(front->localPosition(), closed), 0.9f);
  anim->SetBool("open", false);
  Seconds(1.5f);
  EXPECT_LT(Vector3::Distance(front->localPosition(), closed), 0.01f);
}

TEST_F(BusPrefabTest, SuspensionTargetPositionLowersAndRaisesTheFront) {
  // The showroom's arrival dip: a higher target position on the front wheels.
  MakeFlatGround();
  CarController* car = MakeBus(3);
  Seconds(2);
  // Wraps the angle around zero, so a reading of 359.5 becomes -0.5 and the differences below stay
  // small.
  auto pitch = [&] { return Mathf::DeltaAngle(0, car->transform()->eulerAngles().x); };
  float level = pitch();
  // Front wheels are picked by their position in the bus's space, so the test doesn't depend on
  // the order of wheels().
  for (WheelCollider* w : car->wheels())
    if (car->transform()->InverseTransformPoint(w->transform()->position()).z > 0) w->suspensionSpring.targetPosition = 0.8f;
  Seconds(2);
  float dipped = pitch();
  EXPECT_GT(dipped - level, 0.3f);  // nose down (positive pitch about x)
  // Writes 0.5 to all four wheels. The pitch comes back to `level` only because that is also the
  // target the bus started with.
  for (WheelCollider* w : car->wheels()) w->suspensionSpring.targetPosition = 0.5f;
  Seconds(2);
  EXPECT_NEAR(pitch(), level, 0.05f);
}

TEST_F(BusPrefabTest, WheelModelsRollWithTheBusEvenWhenItIsMovedByHand) {
  MakeFlatGround();
  CarController* car = MakeBus(1);
  Seconds(1);
  // With a kinematic body no drive or suspension force moves the bus, so any wheel turn has to
  // come from the distance covered.
  car->rigid()->isKinematic = true;
  Transform* model = car->wheels()[0]->wheelModel.get();
  Quaternion before = model->localRotation();
  // One wheel circumference along the bus's forward axis: a full turn, back to the start.
  float circumference = 2 * kPi * car->wheels()[0]->radius;
  // Fifty steps of a hundredth of the circumference make half a turn. It is checked on its own
  // because a full turn ends where it began and would look the same as a wheel that never rolled.
  for (int i = 0; i < 50; ++i) {
    car->rigid()->MovePosition(car->transform()->position() + Vector3{0, 0, circumference / 100});
    Steps(1);
  }
  float half = Quaternion::Angle(before, model->localRotation());
  EXPECT_NEAR(half, 180, 5);
  for (int i = 0; i < 50; ++i) {
    car->rigid()->MovePosition(car->transform()->position() + Vector3{0, 0, circumference / 100});
    Steps(1);
  }
  EXPECT_LT(Quaternion::Angle(before, model->localRotation()), 5);
}

namespace {
// Waits, as the parking sequences do, until the bus has turned `degrees` of yaw from
// where it started; records when.
Coroutine WaitForYaw(Transform* bus, float degrees, double* doneAt, float* yawAtEnd) {
  // The two result pointers are written when the wait ends, so what they point to must outlive the
  // coroutine.
  float start = bus->eulerAngles().y;
  // DeltaAngle copes with the wrap at 360: from 350 to 16 counts as 26 degrees. It never exceeds
  // 180, so `degrees` must be below that.
  co_await WaitUntil([bus, start, degrees] { return Mathf::DeltaAngle(start, bus->eulerAngles().y) > degrees; });
  *doneAt = Time::time();
  *yawAtEnd = Mathf::DeltaAngle(start, bus->eulerAngles().y);
}
}  // namespace

TEST_F(BusPrefabTest, AYawWaitLastsLongerWhenTheBusTurnsSlowerAndNeverEndsEarly) {
  auto run = [&](float steerAngle, float* yaw) {
    Engine::Get().Reset();
    MakeFlatGround();
    CarController* car = MakeBus(0);
    car->steerAngle = steerAngle;
    // Gives control to the script, so the inputs written in the loop below are the ones that drive
    // the bus.
    car->externalController = true;
    Seconds(1);
    double done = -1;
    double start = Time::time();
    car->StartCoroutine(WaitForYaw(car->transform(), 25, &done, yaw));
    // `done` stays at -1 until the coroutine writes it. The loop stops after 2400 frames, or 40 s,
    // and run then returns -1, which the ASSERTs reject.
    for (int i = 0; i < 60 * 40 && done < 0; ++i) {
      car->SetInputs(0.5f, 0, 1);  // the parking turn: half throttle, full right
      Engine::Get().Frame(1.0 / 60);
    }
    return done < 0 ? -1.0 : done - start;
  };
  float yawFast = 0, yawSlow = 0;
  double fast = run(38, &yawFast);
  double slow = run(12, &yawSlow);
  ASSERT_GT(fast, 0);
  ASSERT_GT(slow, 0);
  EXPECT_GT(slow, fast * 1.3);
  // The wait ends only on a yaw strictly above 25, so a recorded value of 25 or less would mean it
  // ended early.
  EXPECT_GT(yawFast, 25);
  EXPECT_GT(yawSlow, 25);
}

TEST_F(BusPrefabTest, SameInputsGiveTheSamePositionToTheLastBit) {
  auto run = [&] {
    Engine::Get().Reset();
    MakeFlatGround();
    CarController* car = MakeBus(5, {0, 0.1f, 0});
    CarController* other = MakeBus(6, {8, 0.1f, 0});
    for (int i = 0; i < 1500; ++i) {
      float t = float(i) * 0.02f;
      // Throttle for the first 900 steps (18 s), then brake for 12 s, with the steering swinging
      // throughout, so driving, braking and cornering all feed the compared values.
      car->SetInputs(i < 900 ? 1.0f : 0.0f, i >= 900 ? 0.6f : 0.0f, std::sin(t * 0.7f));
      other->SetInputs(0.7f, 0, -0.5f);
      Steps(1);
    }
    Vector3 p = car->transform()->position();
    Quaternion q = car->transform()->rotation();
    Vector3 p2 = other->transform()->position();
    return std::vector<float>{p.x, p.y, p.z, q.x, q.y, q.z, q.w, p2.x, p2.z, car->fuelTank};
  };
  // Both runs share one process, so state that survives the reset shows up as a difference.
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Exact comparison on purpose: a tolerance would hide small drift that grows over a longer
  // drive.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
  // Entries 0 and 2 are x and z. Without this check, two buses that never moved would pass as
  // identical.
  EXPECT_GT(std::fabs(a[0]) + std::fabs(a[2]), 50);  // it did drive somewhere
}
