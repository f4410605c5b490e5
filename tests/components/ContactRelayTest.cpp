// Contact relays: a tagged body running into a relay's object raises its scene-wired
// event (others, and touches below the impact speed, do not); a proximity pulse raises
// the near event of the relays within its radius only.
#include <gtest/gtest.h>

#include "runtime/components/ContactRelay.h"
#include "runtime/components/ParticleSystem.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"

using namespace bw;

namespace {

struct ContactRelayTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02);
  }
  // A kinematic car-sized box at the origin carrying the relay.
  static ContactRelay* Car(const std::string& name, Vector3 at = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(at);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    go->AddComponent<BoxCollider>()->size = {1.8f, 1.5f, 4.3f};
    auto* relay = go->AddComponent<ContactRelay>();
    relay->otherTag = "Player";  // as the game's traffic cars listen for its bus
    return relay;
  }
  // A body sliding along +x at `speed` m/s from 4 m west of the origin; its collider
  // sits on a child, the tag on the body's object.
  static GameObject* Hitter(const std::string& tag, float speed) {
    GameObject* go = GameObject::Create("Hitter");
    go->tag = tag;
    go->transform()->SetLocalPosition({-4, 0, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 8000;
    rb->useGravity = false;
    GameObject* body = GameObject::Create("Body", go->transform());
    body->AddComponent<BoxCollider>()->size = {2.5f, 2.5f, 2.5f};
    rb->SetVelocity({speed, 0, 0});
    return go;
  }
};

}  // namespace

TEST_F(ContactRelayTest, OnlyATaggedBodyHittingHardEnoughRaisesTheContactEvent) {
  struct Case {
    const char* name;
    const char* tag;
    float speed, minImpact;
    int events;
  };
  const Case cases[] = {
      {"the player runs into it", "Player", 5, 2, 1},
      {"another body runs into it", "Untagged", 5, 2, 0},
      {"the player only brushes it", "Player", 1, 2, 0},
      {"any touch counts without a minimum", "Player", 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    ContactRelay* relay = Car("Car");
    relay->minImpactSpeed = c.minImpact;
    int contacts = 0;
    relay->onContact.AddListener([&] { ++contacts; });
    Hitter(c.tag, c.speed);
    Steps(50 * 8);  // long enough to arrive and to stay in contact
    EXPECT_EQ(contacts, c.events) << "raised once as the contact begins, not while it lasts";
  }
}

TEST_F(ContactRelayTest, TheContactEventRunsItsSceneBinding) {
  ContactRelay* relay = Car("Car7");
  auto* fx = relay->gameObject()->AddComponent<ParticleSystem>();
  fx->Stop();
  EventBinding b;
  b.target = "ParticleSystem";
  b.method = "Play";
  b.path = "Car7";  // a relay on each car names its own car
  relay->onContact.bindings.push_back(b);
  Steps(1);
  ASSERT_FALSE(fx->isPlaying());
  Hitter("Player", 5);
  Steps(50 * 2);
  EXPECT_TRUE(fx->isPlaying());
}

TEST_F(ContactRelayTest, APulseReachesTheRelaysWithinItsRadiusThatListenForItsTag) {
  GameObject* bus = GameObject::Create("Bus");
  bus->tag = "Player";
  bus->transform()->SetLocalPosition({100, 0, 100});
  ContactRelay* near = Car("Near", {110, 0, 105});
  ContactRelay* far = Car("Far", {125, 0, 100});
  ContactRelay* other = Car("OtherTag", {95, 0, 100});
  other->otherTag = "Police";
  ContactRelay* off = Car("Off", {100, 0, 95});
  off->gameObject()->SetActive(false);
  int heard[3] = {0, 0, 0};
  near->onNear.AddListener([&] { ++heard[0]; });
  far->onNear.AddListener([&] { ++heard[1]; });
  other->onNear.AddListener([&] { ++heard[2]; });
  auto* pulse = GameObject::Create("Horn")->AddComponent<ProximityPulse>();
  pulse->sourceTag = "Player";
  pulse->radius = 20;
  Steps(1);
  EXPECT_EQ(pulse->Pulse(), 1);
  EXPECT_EQ(heard[0], 1);
  EXPECT_EQ(heard[1], 0) << "25 m away";
  EXPECT_EQ(heard[2], 0) << "listens for another tag";
  EXPECT_EQ(near->onContact.listenerCount(), 0u) << "a pulse is not a contact";
  bus->tag = "Untagged";
  EXPECT_EQ(pulse->Pulse(), 0) << "nobody to honk";
}
