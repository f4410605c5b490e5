// Trigger and collision reports: both sides, enter/stay/exit once each, stable order.
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

struct ContactTest : PhysicsTest {
  void SetUp() override {
    PhysicsTest::SetUp();
    ReportLog::lines.clear();
    ReportLog::collisions.clear();
  }
};

// A body sliding at 5 m/s along +x (no gravity) through a 2 m trigger box at x = 0.
GameObject* Slider(const std::string& name, Vector3 pos, bool kinematic) {
  GameObject* go = MakeBox(name, pos, {0.5f, 0.5f, 0.5f}, 1);
  go->AddComponent<ReportLog>();
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->isKinematic = kinematic;
  if (!kinematic) rb->SetVelocity({5, 0, 0});
  return go;
}

std::vector<std::string> RunTriggerPass() {
  ReportLog::lines.clear();
  GameObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone->AddComponent<ReportLog>();
  Slider("Dyn", {-3, 0, 0}, false);
  GameObject* kin = Slider("Kin", {-3, 0, 5}, true);
  // The kinematic one runs alongside, through a second zone.
  GameObject* zone2 = MakeBox("Zone2", {0, 0, 5}, {2, 2, 2}, 0, true);
  zone2->AddComponent<ReportLog>();
  for (int i = 0; i < 75; ++i) {
    kin->GetComponent<Rigidbody>()->MovePosition(kin->transform()->position() + Vector3{0.1f, 0, 0});
    PhysicsTest::Steps(1);
  }
  return ReportLog::lines;
}

}  // namespace

TEST_F(ContactTest, TriggerReportsEnterStayExitOnBothSides) {
  RunTriggerPass();
  for (const char* body : {"Dyn", "Kin"}) {
    std::string zone = std::string(body) == "Dyn" ? "Zone" : "Zone2";
    SCOPED_TRACE(body);
    EXPECT_EQ(CountLines(std::string(" ") + body + " TriggerEnter " + zone), 1);
    EXPECT_EQ(CountLines(std::string(" ") + body + " TriggerExit " + zone), 1);
    EXPECT_EQ(CountLines(" " + zone + " TriggerEnter " + body), 1);
    EXPECT_EQ(CountLines(" " + zone + " TriggerExit " + body), 1);
    // Overlap lasts from x = -1.25 to 1.25 of the slider's centre: 2.5 m at 5 m/s,
    // 25 steps; stay comes on each of them but the entering one.
    int stays = CountLines(" " + zone + " TriggerStay " + body);
    EXPECT_GE(stays, 23);
    EXPECT_LE(stays, 25);
    EXPECT_EQ(CountLines(std::string(" ") + body + " TriggerStay " + zone), stays);
    // No solid reports from a trigger.
    EXPECT_EQ(CountLines(std::string(" ") + body + " Collision"), 0);
  }
}

TEST_F(ContactTest, ReportOrderIsTheSameOnEveryRun) {
  std::vector<std::string> first = RunTriggerPass();
  Engine::Get().Reset();
  std::vector<std::string> second = RunTriggerPass();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // Enter precedes stay precedes exit for a pair, and within a step the lower-id
  // collider's side comes first.
  auto index = [&](const std::string& s) {
    for (size_t i = 0; i < first.size(); ++i)
      if (first[i].find(s) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(index(" Zone TriggerEnter Dyn"), index(" Dyn TriggerEnter Zone"));
  EXPECT_LT(index(" Dyn TriggerEnter Zone"), index(" Dyn TriggerStay Zone"));
  EXPECT_LT(index(" Dyn TriggerStay Zone"), index(" Dyn TriggerExit Zone"));
}

TEST_F(ContactTest, TriggerOnAChildOfABodyMovesWithItAndReportsToTheBody) {
  GameObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone->AddComponent<ReportLog>();
  GameObject* car = GameObject::Create("Car");
  car->transform()->SetLocalPosition({-10, 0, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  car->AddComponent<ReportLog>();
  GameObject* sensor = GameObject::Create("Sensor", car->transform());
  sensor->transform()->SetLocalPosition({0, 0, 0});
  auto* box = sensor->AddComponent<BoxCollider>();
  box->isTrigger = true;
  rb->SetVelocity({5, 0, 0});
  Steps(200);  // from x = -10 to 10
  // The body's object hears about its child's trigger too; the zone's other is the sensor.
  EXPECT_EQ(CountLines(" Car TriggerEnter Zone"), 1);
  EXPECT_EQ(CountLines(" Car TriggerExit Zone"), 1);
  EXPECT_EQ(CountLines(" Zone TriggerEnter Sensor"), 1);
  EXPECT_EQ(box->attachedRigidbody(), rb);
}

TEST_F(ContactTest, StaticTriggerIgnoresStaticColliders) {
  GameObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone->AddComponent<ReportLog>();
  MakeBox("Wall", {0, 0, 0}, {1, 1, 1}, 0);
  Steps(5);
  EXPECT_TRUE(ReportLog::lines.empty());
}

TEST_F(ContactTest, CollisionCarriesImpactVelocityContactsAndTheOtherSide) {
  GameObject* ground = MakeGround();
  ground->AddComponent<ReportLog>();
  // Dropped from 5 m above its resting height: lands at sqrt(2 g h) ≈ 9.9 m/s.
  GameObject* ball = MakeBall("Ball", {0, 5.5f, 0}, 0.5f, 2);
  ball->AddComponent<ReportLog>();
  Steps(120);
  ASSERT_EQ(CountLines(" Ball CollisionEnter Ground"), 1);
  ASSERT_EQ(CountLines(" Ground CollisionEnter Ball"), 1);
  const Collision& fromBall = ReportLog::collisions[0].collider->gameObject() == ground ? ReportLog::collisions[0]
                                                                                         : ReportLog::collisions[1];
  const Collision& fromGround = &fromBall == &ReportLog::collisions[0] ? ReportLog::collisions[1] : ReportLog::collisions[0];
  float v = std::sqrt(2 * 9.81f * 5);
  EXPECT_NEAR(fromBall.relativeVelocity.y, v, 0.3f);  // the ground rushes up at the ball
  EXPECT_NEAR(fromGround.relativeVelocity.y, -v, 0.3f);
  EXPECT_EQ(fromBall.gameObject, ground);
  EXPECT_EQ(fromBall.rigidbody, nullptr);
  EXPECT_EQ(fromGround.rigidbody, ball->GetComponent<Rigidbody>());
  ASSERT_GE(fromBall.contactCount(), 1);
  EXPECT_NEAR(fromBall.GetContact(0).normal.y, 1, 1e-3f);   // out of the ground, towards the ball
  EXPECT_NEAR(fromGround.GetContact(0).normal.y, -1, 1e-3f);
  EXPECT_NEAR(fromBall.GetContact(0).point.y, 0, 0.1f);
  EXPECT_GT(fromBall.impulse.y, 0);
  // Resting: stay every step, no more enters.
  int staysBefore = CountLines(" Ball CollisionStay Ground");
  Steps(10);
  EXPECT_GE(CountLines(" Ball CollisionStay Ground") - staysBefore, 9);
  EXPECT_EQ(CountLines(" Ball CollisionEnter Ground"), 1);
  // Lifted away: one exit on each side.
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({0, 5, 0});
  Steps(10);
  EXPECT_EQ(CountLines(" Ball CollisionExit Ground"), 1);
  EXPECT_EQ(CountLines(" Ground CollisionExit Ball"), 1);
}

TEST_F(ContactTest, SlowAndFastImpactsDifferInRelativeVelocity) {
  MakeGround();
  GameObject* slow = MakeBall("Slow", {-5, 0.5f + 0.2f, 0}, 0.5f, 1);
  GameObject* fast = MakeBall("Fast", {5, 0.5f + 8.0f, 0}, 0.5f, 1);
  slow->AddComponent<ReportLog>();
  fast->AddComponent<ReportLog>();
  Steps(150);
  ASSERT_EQ(ReportLog::collisions.size(), 2u);
  // The slow ball lands first.
  float vs = ReportLog::collisions[0].relativeVelocity.magnitude();
  float vf = ReportLog::collisions[1].relativeVelocity.magnitude();
  EXPECT_NEAR(vs, std::sqrt(2 * 9.81f * 0.2f), 0.3f);
  EXPECT_NEAR(vf, std::sqrt(2 * 9.81f * 8.0f), 0.4f);
}

TEST_F(ContactTest, SwitchingAColliderOffEndsItsReportsWithoutExit) {
  GameObject* zone = MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
  zone->AddComponent<ReportLog>();
  GameObject* body = MakeBox("Body", {0, 0, 0}, {1, 1, 1}, 1);
  body->GetComponent<Rigidbody>()->useGravity = false;
  body->AddComponent<ReportLog>();
  Steps(3);
  EXPECT_EQ(CountLines(" Body TriggerEnter Zone"), 1);
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(CountLines("TriggerExit"), 0);
  int stays = CountLines(" Body TriggerStay Zone");
  Steps(3);
  EXPECT_EQ(CountLines(" Body TriggerStay Zone"), stays);
  // Back on while still inside: a fresh enter.
  zone->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(CountLines(" Body TriggerEnter Zone"), 2);
}

TEST_F(ContactTest, HandlersMaySwitchObjectsOffDuringDelivery) {
  // A trigger handler that switches its own zone off, as stop triggers do.
  struct Switcher : Component {
    const char* TypeName() const override { return "Switcher"; }
    void OnTriggerEnter(Collider* other) override { gameObject()->SetActive(false); }
  };
  GameObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone->AddComponent<Switcher>();
  GameObject* body = Slider("Dyn", {-3, 0, 0}, false);
  Steps(60);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_EQ(CountLines(" Dyn TriggerEnter Zone"), 1);
  EXPECT_EQ(CountLines(" Dyn TriggerStay Zone"), 0);
  EXPECT_EQ(CountLines("TriggerExit"), 0);
  EXPECT_GT(body->transform()->position().x, 2);
}
