// The test track scene: it loads, the bus is the player's, and the test driver laps it
// through the checkpoints.
#include <cmath>

#include "runtime/core/Scene.h"
#include "runtime/vehicle/AutopilotDriver.h"
#include "runtime/vehicle/VehicleCamera.h"
#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

// Counts the checkpoint volumes the bus drives into.
class CheckpointCounter : public Component {
  BW_COMPONENT(CheckpointCounter)
 public:
  int entered = 0;
  void OnTriggerEnter(Collider* other) override {
    // Counts entries, not distinct volumes: driving into the same checkpoint twice adds two.
    if (other->CompareTag("Checkpoint")) ++entered;
  }
};

// Loads the track afresh for each test. The content root is set after the base class has reset the
// globals and before anything is loaded by its relative path. A failed ASSERT in SetUp keeps the
// test body from running, so the tests can rely on a scene that loaded without an error.
struct TrackTest : VehicleTest {
  void SetUp() override {
    VehicleTest::SetUp();
    Content::SetRoot(BUSWAY_SOURCE_DIR "/content");
    SceneManager::Register(0, "track", [](std::string* error) {
      Content::Load("scenes/Track.json", nullptr, error);
      // Success is judged by the error text alone: an empty string means the scene loaded.
      return error->empty();
    });
    ASSERT_TRUE(Content::InstantiatePrefab("prefabs/buses/BusMaterials.json"));
    SceneManager::LoadScene("track");
    // Processed here rather than left to a later frame, so that the error can be checked before
    // the test body starts.
    SceneManager::ProcessPending();
    ASSERT_TRUE(SceneManager::lastError().empty()) << SceneManager::lastError();
  }
};

}  // namespace

TEST_F(TrackTest, TheBusIsThePlayersAndTheCameraFollowsIt) {
  GameObject* bus = GameObject::Find("Bus");
  ASSERT_TRUE(bus);
  EXPECT_EQ(CarController::activePlayerVehicle(), bus->GetComponent<CarController>());
  // One second for the bus to settle on its suspension before its height is checked to 5 cm.
  Steps(50);
  EXPECT_NEAR(bus->transform()->position().y, 0, 0.05f);
  GameObject* cam = GameObject::Find("DrivingCamera");
  ASSERT_TRUE(cam);
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), bus->transform()->position()), 20);
  // The player drives it by hand.
  DrivingInput d;
  d.throttle = 1;
  Input::SetDrivingOverride(d);
  Seconds(4);
  EXPECT_GT(bus->GetComponent<CarController>()->speed(), 10);
}

TEST_F(TrackTest, TheTestDriverLapsTheTrackThroughTheCheckpoints) {
  GameObject* bus = GameObject::Find("Bus");
  ASSERT_TRUE(bus);
  // Added before the driver is switched on, so that no checkpoint entry on the lap goes uncounted.
  auto* counter = bus->AddComponent<CheckpointCounter>();
  auto* pilot = GameObject::Find("TestDriver")->GetComponent<AutopilotDriver>();
  ASSERT_TRUE(pilot);
  pilot->SetEnabled(true);
  EXPECT_TRUE(bus->GetComponent<CarController>()->externalController);
  float worst = 0;
  for (int i = 0; i < 50 * 120 && pilot->lapsCompleted() < 1; ++i) {
    Steps(1);
    // The first three seconds are left out, so pulling away onto the line does not count. The
    // error is signed, hence the absolute value.
    if (i > 150) worst = std::max(worst, std::fabs(pilot->crossTrackError()));
  }
  EXPECT_EQ(pilot->lapsCompleted(), 1) << "no lap in two minutes";
  // An exact count: a missed checkpoint gives fewer, one entered again gives more.
  EXPECT_EQ(counter->entered, 3);
  EXPECT_LT(worst, 3.0f);  // within the 9 m road
}
