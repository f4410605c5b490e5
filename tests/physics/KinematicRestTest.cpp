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
  std::vector<Vector3> pushed;  // the dynamic box, every step
  std::vector<std::string> reports;
  int mostResting = 0;
  int restingAtContact = -1;  // bodies at rest in the step of the first contact
};

// A kinematic car drives 10 m/s along x from 60 m away, through a trigger volume, into a
// dynamic box on the ground, and shoves it along; a second kinematic car stands far off
// the whole time. Before each step the car's transform is moved, as traffic moves cars.
DriveRun DriveInto(bool rest) {
  Engine::Get().Reset();
  ReportLog::lines.clear();
  PhysicsWorld::Get().kinematicRest = rest;
  MakeGround();
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 10);
  MakeBox("Gate", {-30, 1, 0}, {1, 2, 4}, 0, true);
  GameObject* car = MakeBox("Car", {-60, 0.8f, 0}, {4, 1.5f, 2}, 1);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  car->AddComponent<ReportLog>();
  GameObject* parked = MakeBox("Parked", {-40, 0.8f, 40}, {4, 1.5f, 2}, 1);
  parked->GetComponent<Rigidbody>()->isKinematic = true;
  DriveRun run;
  for (int i = 0; i < 600; ++i) {
    car->transform()->localPosition.x += 0.2f;
    PhysicsTest::Steps(1);
    run.pushed.push_back(box->transform()->position());
    run.mostResting = std::max(run.mostResting, PhysicsWorld::Get().restingBodies());
    if (run.restingAtContact < 0 && CountLines("CollisionEnter Box") > 0)
      run.restingAtContact = PhysicsWorld::Get().restingBodies();
  }
  run.reports = ReportLog::lines;
  return run;
}

TEST_F(PhysicsTest, KinematicRestChangesNothing) {
  DriveRun awake = DriveInto(false);
  DriveRun resting = DriveInto(true);
  EXPECT_EQ(awake.mostResting, 0);
  // Both cars rested while far from the box and the gate; at the contact only the
  // parked one still does.
  EXPECT_EQ(resting.mostResting, 2);
  EXPECT_EQ(resting.restingAtContact, 1);
  ASSERT_EQ(awake.pushed.size(), resting.pushed.size());
  EXPECT_GT(awake.pushed.back().x, 20) << "the car shoved the box";
  for (size_t i = 0; i < awake.pushed.size(); ++i)
    ASSERT_TRUE(SameBits(awake.pushed[i], resting.pushed[i])) << "step " << i;
  EXPECT_EQ(awake.reports, resting.reports);
  EXPECT_EQ(CountLines("TriggerEnter Gate"), 1);
}

// A slow kinematic car and a dart thrown at it from far off at 40 m/s: the car rests,
// and only the dart coming near can wake it before the two meet.
DriveRun DartIntoSlowCar(bool rest) {
  Engine::Get().Reset();
  ReportLog::lines.clear();
  PhysicsWorld::Get().kinematicRest = rest;
  GameObject* car = MakeBox("Car", {-20, 0.8f, 0}, {4, 1.5f, 2}, 1);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  car->AddComponent<ReportLog>();
  GameObject* dart = MakeBox("Dart", {140, 0.8f, 0.4f}, {0.5f, 0.5f, 0.5f}, 5);
  auto* rb = dart->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({-40, 0, 0});
  DriveRun run;
  for (int i = 0; i < 260; ++i) {
    car->transform()->localPosition.x += 0.04f;
    PhysicsTest::Steps(1);
    run.pushed.push_back(dart->transform()->position());
    run.mostResting = std::max(run.mostResting, PhysicsWorld::Get().restingBodies());
  }
  run.reports = ReportLog::lines;
  return run;
}

TEST_F(PhysicsTest, KinematicRestEndsWhenSomethingComesNear) {
  DriveRun awake = DartIntoSlowCar(false);
  DriveRun resting = DartIntoSlowCar(true);
  EXPECT_EQ(resting.mostResting, 1);
  ASSERT_EQ(CountLines("CollisionEnter Dart"), 1) << "the dart hit the car";
  float nearest = awake.pushed[0].x;
  for (Vector3 p : awake.pushed) nearest = std::min(nearest, p.x);
  EXPECT_GT(awake.pushed.back().x, nearest + 0.5f) << "and the car pushes it back";
  for (size_t i = 0; i < awake.pushed.size(); ++i)
    ASSERT_TRUE(SameBits(awake.pushed[i], resting.pushed[i])) << "step " << i;
  EXPECT_EQ(awake.reports, resting.reports);
}

TEST_F(PhysicsTest, KinematicRestQueriesSeeTheBodyWhereItIsNow) {
  MakeGround();
  GameObject* car = MakeBox("Car", {0, 0.8f, 0}, {4, 1.5f, 2}, 1);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  Steps(3);
  ASSERT_EQ(PhysicsWorld::Get().restingBodies(), 1);
  // Moved less than a rest lets it travel: still at rest, Bullet still has it at x 0.
  car->transform()->localPosition.x = 4;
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
  GameObject* car = MakeBox("Car", {0, 0.8f, 0}, {4, 1.5f, 2}, 1);
  auto* rb = car->GetComponent<Rigidbody>();
  rb->isKinematic = true;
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

}  // namespace
