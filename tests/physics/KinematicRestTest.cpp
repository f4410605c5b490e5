// Kinematic bodies at rest: a kinematic body far from everything it could touch is left
// out of the step, and the world must act exactly as if it never was.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

bool SameBits(Vector3 a, Vector3 b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

struct DriveRun {
  std::vector<Vector3> tracked;  // the dynamic body watched, every step
  std::vector<std::string> reports;
  int mostResting = 0;
  int restingAtContact = -1;  // bodies at rest in the step of the first contact report
};

// A fresh world, with kinematic bodies allowed to rest or not.
void Fresh(bool rest) {
  Engine::Get().Reset();
  ReportLog::lines.clear();
  PhysicsWorld::Get().kinematicRest = rest;
}

GameObject* KinematicCar(const std::string& name, Vector3 at) {
  GameObject* car = MakeBox(name, at, {4, 1.5f, 2}, 1);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  return car;
}

// Moves `car` `carStep` metres along x before each of `steps` steps, as traffic moves
// cars, and records `tracked` after each.
DriveRun Drive(GameObject* car, float carStep, GameObject* tracked, int steps) {
  DriveRun run;
  for (int i = 0; i < steps; ++i) {
    { auto v = car->transform()->localPosition(); v.x += carStep; car->transform()->SetLocalPosition(v); }
    PhysicsTest::Steps(1);
    run.tracked.push_back(tracked->transform()->position());
    run.mostResting = std::max(run.mostResting, PhysicsWorld::Get().restingBodies());
    if (run.restingAtContact < 0 && CountLines("CollisionEnter") > 0)
      run.restingAtContact = PhysicsWorld::Get().restingBodies();
  }
  run.reports = ReportLog::lines;
  return run;
}

void ExpectSameRuns(const DriveRun& awake, const DriveRun& resting) {
  EXPECT_EQ(awake.mostResting, 0);
  ASSERT_EQ(awake.tracked.size(), resting.tracked.size());
  for (size_t i = 0; i < awake.tracked.size(); ++i)
    ASSERT_TRUE(SameBits(awake.tracked[i], resting.tracked[i])) << "step " << i;
  EXPECT_EQ(awake.reports, resting.reports);
}

// A kinematic car drives 10 m/s along x from 60 m away, through a trigger volume, into a
// dynamic box on the ground, and shoves it along; a second kinematic car stands far off
// the whole time.
DriveRun DriveIntoBox(bool rest) {
  Fresh(rest);
  MakeGround();
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 10);
  MakeBox("Gate", {-30, 1, 0}, {1, 2, 4}, 0, true);
  GameObject* car = KinematicCar("Car", {-60, 0.8f, 0});
  car->AddComponent<ReportLog>();
  KinematicCar("Parked", {-40, 0.8f, 150});
  return Drive(car, 0.2f, box, 600);
}

TEST_F(PhysicsTest, KinematicRestChangesNothing) {
  DriveRun awake = DriveIntoBox(false);
  DriveRun resting = DriveIntoBox(true);
  ExpectSameRuns(awake, resting);
  // Both cars rested while far from the box and the gate; at the contact only the
  // parked one still does.
  EXPECT_EQ(resting.mostResting, 2);
  EXPECT_EQ(resting.restingAtContact, 1);
  EXPECT_GT(awake.tracked.back().x, 20) << "the car shoved the box";
  EXPECT_EQ(CountLines("TriggerEnter Gate"), 1);
}

// A slow kinematic car and a dart thrown at it from far off at 40 m/s: the car rests,
// and only the dart coming near can wake it before the two meet.
DriveRun DartIntoSlowCar(bool rest) {
  Fresh(rest);
  GameObject* car = KinematicCar("Car", {-20, 0.8f, 0});
  car->AddComponent<ReportLog>();
  GameObject* dart = MakeBox("Dart", {140, 0.8f, 0.4f}, {0.5f, 0.5f, 0.5f}, 5);
  auto* rb = dart->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({-40, 0, 0});
  return Drive(car, 0.04f, dart, 260);
}

TEST_F(PhysicsTest, KinematicRestEndsWhenSomethingComesNear) {
  DriveRun awake = DartIntoSlowCar(false);
  DriveRun resting = DartIntoSlowCar(true);
  ExpectSameRuns(awake, resting);
  EXPECT_EQ(resting.mostResting, 1);
  ASSERT_EQ(CountLines("CollisionEnter Dart"), 1) << "the dart hit the car";
  float nearest = awake.tracked[0].x;
  for (Vector3 p : awake.tracked) nearest = std::min(nearest, p.x);
  EXPECT_GT(awake.tracked.back().x, nearest + 0.5f) << "and the car pushes it back";
}

TEST_F(PhysicsTest, KinematicRestQueriesSeeTheBodyWhereItIsNow) {
  MakeGround();
  GameObject* car = KinematicCar("Car", {0, 0.8f, 0});
  Steps(3);
  ASSERT_EQ(PhysicsWorld::Get().restingBodies(), 1);
  // Moved less than a rest lets it travel: still at rest, Bullet still has it at x 0.
  { auto v = car->transform()->localPosition(); v.x = 4; car->transform()->SetLocalPosition(v); }
  RaycastHit hit;
  int carsOnly = 1 << car->layer;
  EXPECT_TRUE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, &hit, 20, carsOnly));
  EXPECT_EQ(hit.gameObject(), car);
  EXPECT_NEAR(hit.point.y, 1.55f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({-1.5f, 10, 0}, {0, -1, 0}, &hit, 20, carsOnly));
  EXPECT_EQ(PhysicsWorld::Get().restingBodies(), 0) << "the query woke it";
  // A query that cannot see it leaves a body at rest.
  Steps(2);
  ASSERT_EQ(PhysicsWorld::Get().restingBodies(), 1);
  EXPECT_TRUE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, &hit, 20, 1 << NameToLayer("Ground")));
  EXPECT_EQ(PhysicsWorld::Get().restingBodies(), 1);
}

TEST_F(PhysicsTest, KinematicRestEndsForSettingsAndRemoval) {
  GameObject* car = KinematicCar("Car", {0, 0.8f, 0});
  auto* rb = car->GetComponent<Rigidbody>();
  Steps(2);
  ASSERT_EQ(PhysicsWorld::Get().restingBodies(), 1);
  // Turned dynamic, it falls like any body.
  rb->isKinematic = false;
  Steps(10);
  EXPECT_EQ(PhysicsWorld::Get().restingBodies(), 0);
  EXPECT_LT(car->transform()->position().y, 0.7f);
  rb->isKinematic = true;
  Steps(2);
  ASSERT_EQ(PhysicsWorld::Get().restingBodies(), 1);
  car->SetActive(false);
  EXPECT_EQ(PhysicsWorld::Get().restingBodies(), 0);
  car->SetActive(true);
  Steps(2);
  EXPECT_EQ(PhysicsWorld::Get().restingBodies(), 1);
}

TEST_F(PhysicsTest, KinematicRestEndsWhenAnAncestorMoves) {
  GameObject* group = GameObject::Create("Traffic");
  GameObject* car = KinematicCar("Car", {0, 0.8f, 0});
  car->transform()->SetParent(group->transform(), false);
  Steps(2);
  ASSERT_EQ(PhysicsWorld::Get().restingBodies(), 1);
  // The group carries the car 1 m a step: awake, and from the second step on its
  // velocity is derived from the motion as for any kinematic body.
  for (int i = 0; i < 2; ++i) {
    { auto v = group->transform()->localPosition(); v.x += 1; group->transform()->SetLocalPosition(v); }
    Steps(1);
    EXPECT_EQ(PhysicsWorld::Get().restingBodies(), 0);
  }
  EXPECT_NEAR(car->GetComponent<Rigidbody>()->velocity().x, 50, 1e-3f);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, &hit, 20, 1 << car->layer));
  // Left standing, it rests again after a while.
  Steps(20);
  EXPECT_EQ(PhysicsWorld::Get().restingBodies(), 1);
}

}  // namespace
