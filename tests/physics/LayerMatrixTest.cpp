// The layer collision matrix: ignored layer pairs neither push nor report, both ways
// round; changes take effect at the next step; the engine's reset clears it; scene data
// sets it through PhysicsSettings.
#include <nlohmann/json.hpp>

#include "runtime/core/Scene.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsSettings.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

constexpr int kCar = 10;      // "TrafficCar"
constexpr int kTrigger = 12;  // "Trigger"
constexpr int kGround = 8;    // "Ground"

struct LayerMatrixTest : PhysicsTest {
  void SetUp() override {
    PhysicsTest::SetUp();
    ReportLog::lines.clear();
  }
};

// A kinematic box standing inside a trigger zone, both logging.
struct ParkedInZone {
  GameObject* car;
  GameObject* zone;
};
ParkedInZone ParkInZone(int carLayer, int zoneLayer) {
  GameObject* zone = MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
  zone->layer = zoneLayer;
  zone->AddComponent<ReportLog>();
  GameObject* car = MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 1);
  car->layer = carLayer;
  car->AddComponent<ReportLog>();
  auto* rb = car->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  return {car, zone};
}

// Builds a settings object from scene data, then wakes it, as a scene load does.
GameObject* LoadSettings(const char* pairs) {
  const auto doc = nlohmann::json::parse(std::string(R"({"objects": [{"name": "Settings", "components": [
      {"type": "PhysicsSettings", "ignoreCollisions": )") + pairs + "}]}]}");
  std::string error;
  SceneManager::BeginBuild();
  std::vector<GameObject*> roots = Content::LoadDocument(doc, "settings", nullptr, &error);
  SceneManager::EndBuild();
  EXPECT_EQ(roots.size(), 1u) << error;
  if (roots.empty()) return nullptr;
  Engine::Get().ActivateHierarchy(roots[0]);
  return roots[0];
}

}  // namespace

TEST_F(LayerMatrixTest, MatrixIsSymmetricAndRangeChecked) {
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, kTrigger));
  Physics::IgnoreLayerCollision(kTrigger, kCar);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kCar, kTrigger));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kTrigger, kCar));
  // Only that pair.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, kCar));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kTrigger, kTrigger));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, kGround));
  // A layer with itself, and the last layer.
  Physics::IgnoreLayerCollision(31, 31);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(31, 31));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(31, 30));
  // Out of range: nothing changes, nothing reads ignored.
  Physics::IgnoreLayerCollision(-1, kCar);
  Physics::IgnoreLayerCollision(kCar, 32);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, kCar));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, 32));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, 0));
  // Switched back from the other side.
  Physics::IgnoreLayerCollision(kCar, kTrigger, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kTrigger, kCar));
}

TEST_F(LayerMatrixTest, IgnoredLayersNeitherPushNorReport) {
  struct Case {
    const char* name;
    int ignore1, ignore2;  // the pair set ignored before anything is made
    bool separated;        // the box and the ground/zone are kept apart
  };
  const Case cases[] = {
      {"body x ground", 0, kGround, true},
      {"ground x body", kGround, 0, true},
      {"other pair", 0, kTrigger, false},
      {"same layer as each", kGround, kGround, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    ReportLog::lines.clear();
    Physics::IgnoreLayerCollision(c.ignore1, c.ignore2);
    MakeGround(0)->AddComponent<ReportLog>();
    GameObject* box = MakeBox("Box", {0, 0.6f, 0}, {1, 1, 1}, 1);
    box->AddComponent<ReportLog>();
    // A trigger on the ground layer the box falls through (or lands in).
    GameObject* zone = MakeBox("Zone", {0, 0.3f, 0}, {3, 0.6f, 3}, 0, true);
    zone->layer = kGround;
    zone->AddComponent<ReportLog>();
    Steps(50);
    float y = box->transform()->position().y;
    if (c.separated) {
      EXPECT_LT(y, -1.0f);
      EXPECT_EQ(CountLines("Collision"), 0);
      EXPECT_EQ(CountLines("Trigger"), 0);
    } else {
      EXPECT_NEAR(y, 0.5f, 0.05f);
      EXPECT_EQ(CountLines("Box CollisionEnter Ground"), 1);
      EXPECT_EQ(CountLines("Ground CollisionEnter Box"), 1);
      EXPECT_EQ(CountLines("Box TriggerEnter Zone"), 1);
      EXPECT_EQ(CountLines("Zone TriggerEnter Box"), 1);
    }
  }
}

TEST_F(LayerMatrixTest, ChangeMidRunEndsAndRestartsPairsAtTheNextStep) {
  ParkInZone(kCar, kTrigger);
  Steps(3);
  EXPECT_EQ(CountLines("Car TriggerEnter Zone"), 1);
  EXPECT_EQ(CountLines("Zone TriggerEnter Car"), 1);
  EXPECT_EQ(CountLines("Car TriggerStay Zone"), 2);

  // Nothing moves: the pair ends because of the matrix alone, on both sides, once.
  ReportLog::lines.clear();
  Physics::IgnoreLayerCollision(kTrigger, kCar);
  Steps(5);
  EXPECT_EQ(ReportLog::lines, (std::vector<std::string>{"4 Zone TriggerExit Car", "4 Car TriggerExit Zone"}));

  // Allowed again while still overlapping: found without either of them moving.
  ReportLog::lines.clear();
  Physics::IgnoreLayerCollision(kCar, kTrigger, false);
  Steps(2);
  EXPECT_EQ(CountLines("9 Car TriggerEnter Zone"), 1);
  EXPECT_EQ(CountLines("9 Zone TriggerEnter Car"), 1);
  EXPECT_EQ(CountLines("10 Car TriggerStay Zone"), 1);
}

TEST_F(LayerMatrixTest, ChangeMidRunReleasesASleepingBody) {
  // A box that has come to rest on the ground, asleep: its pair is not examined by
  // Bullet any more, yet ignoring the layers must still end it and let it fall.
  MakeGround(0)->AddComponent<ReportLog>();
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
  box->AddComponent<ReportLog>();
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  ASSERT_EQ(CountLines("Box CollisionEnter Ground"), 1);
  ReportLog::lines.clear();
  Physics::IgnoreLayerCollision(0, kGround);
  rb->WakeUp();
  Steps(30);
  EXPECT_EQ(CountLines("Box CollisionExit Ground"), 1);
  EXPECT_EQ(CountLines("Ground CollisionExit Box"), 1);
  EXPECT_EQ(CountLines("Enter"), 0);
  EXPECT_LT(box->transform()->position().y, -0.5f);
}

TEST_F(LayerMatrixTest, SleepingPairEndsWithoutAWakeUp) {
  // Both sides asleep: the pair was carried as touching; the matrix ends it all the same.
  MakeGround(0)->AddComponent<ReportLog>();
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
  box->AddComponent<ReportLog>();
  Steps(200);
  ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
  ReportLog::lines.clear();
  Physics::IgnoreLayerCollision(kGround, 0);
  Steps(3);
  EXPECT_EQ(CountLines("Box CollisionExit Ground"), 1);
  EXPECT_EQ(CountLines("Ground CollisionExit Box"), 1);
  EXPECT_EQ(CountLines("Stay"), 0);
}

TEST_F(LayerMatrixTest, QueriesIgnoreTheMatrix) {
  Physics::IgnoreLayerCollision(kCar, kTrigger);
  Physics::IgnoreLayerCollision(0, kCar);
  GameObject* car = MakeBox("Car", {0, 0, 5}, {1, 1, 1}, 0);
  car->layer = kCar;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 10, Physics::AllLayers));
  EXPECT_EQ(hit.collider->gameObject(), car);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 1).size(), 1u);
}

TEST_F(LayerMatrixTest, ResetMakesEveryLayerCollideAgain) {
  Physics::IgnoreLayerCollision(kCar, kTrigger);
  Physics::IgnoreLayerCollision(0, kGround);
  Engine::Get().Reset();
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, kTrigger));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, kGround));
  ParkInZone(kCar, kTrigger);
  Steps(1);
  EXPECT_EQ(CountLines("Car TriggerEnter Zone"), 1);
}

TEST_F(LayerMatrixTest, SceneSettingsApplyOnLoadAndGoWithTheirObject) {
  Physics::IgnoreLayerCollision(0, kGround);  // set before: not the settings' to undo
  GameObject* settings = LoadSettings(R"([{"layer1": "TrafficCar", "layer2": "Trigger"},
      {"layer1": "Default", "layer2": "Ground"}, {"layer1": "NoSuchLayer", "layer2": "Trigger"}])");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kTrigger, kCar));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, kGround));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, kTrigger));

  ParkInZone(kCar, kTrigger);
  Steps(2);
  EXPECT_EQ(CountLines("Trigger"), 0);

  Object::Destroy(settings);
  Steps(1);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, kTrigger));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, kGround));
  Steps(1);
  EXPECT_EQ(CountLines("Car TriggerEnter Zone"), 1);
}

TEST_F(LayerMatrixTest, PartsOfABodyFollowTheirOwnLayers) {
  // A body of two stacked boxes: "Low" (Default) under "High" (Player), resting on the low
  // one. Once Default is kept apart from the ground the low box sinks into it and the
  // body comes to rest on the high one.
  MakeGround(0)->AddComponent<ReportLog>();
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetLocalPosition({0, 0.5f, 0});
  body->AddComponent<Rigidbody>()->mass = 1;
  body->AddComponent<ReportLog>();
  auto part = [body](const char* name, float y, int layer) {
    GameObject* go = GameObject::Create(name, body->transform());
    go->transform()->SetLocalPosition({0, y, 0});
    go->layer = layer;
    go->AddComponent<BoxCollider>()->size = {1, 1, 1};
    go->AddComponent<ReportLog>();
  };
  part("Low", 0, 0);
  part("High", 1, 9);
  Steps(60);
  // Resting on the low box, which alone touches.
  EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.05f);
  EXPECT_EQ(CountLines("Low CollisionEnter Ground"), 1);
  EXPECT_EQ(CountLines("High Collision"), 0);

  ReportLog::lines.clear();
  Physics::IgnoreLayerCollision(0, kGround);
  body->GetComponent<Rigidbody>()->WakeUp();
  Steps(100);
  // Now on the high box: the low one's last contacts were not kept.
  EXPECT_NEAR(body->transform()->position().y, -0.5f, 0.05f);
  EXPECT_EQ(CountLines("Low CollisionExit Ground"), 1);
  EXPECT_EQ(CountLines("High CollisionEnter Ground"), 1);
  EXPECT_EQ(CountLines("Low CollisionEnter"), 0);
}

TEST_F(LayerMatrixTest, NextSceneSettingsOutliveThePreviousOnes) {
  // The next scene's settings may wake before the last scene's go: the pair stays ignored.
  const char* pairs = R"([{"layer1": "TrafficCar", "layer2": "Trigger"}])";
  GameObject* first = LoadSettings(pairs);
  GameObject* second = LoadSettings(pairs);
  Object::Destroy(first);
  Steps(1);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kCar, kTrigger));
  Object::Destroy(second);
  Steps(1);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCar, kTrigger));
}
