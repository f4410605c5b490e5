// The walk and character requests: the walking input held until changed or released,
// refused out of range, and the character's state as the character walks into a bus's
// enter volume and then rides hidden.
#include <gtest/gtest.h>

#include "app/protocol/Protocol.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PlaneCollider.h"

using namespace bw;
using json = nlohmann::json;

namespace {

class FrameSession : public app::Session {
 public:
  double frameDt() const override { return 0.02; }
  void RunFrames(long long n) override {
    for (long long i = 0; i < n; ++i) Engine::Get().Frame(frameDt());
  }
};

struct CharacterRequests : ::testing::Test {
  FrameSession session;
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }
  json Ask(const json& r) { return app::Protocol::Dispatch(r, session); }
};

TEST_F(CharacterRequests, WalkHoldsUntilChangedAndRefusesOutOfRange) {
  json a = Ask({{"cmd", "walk"}, {"x", 0}, {"y", 1}, {"run", false}});
  ASSERT_TRUE(a["ok"]) << a.dump();
  EXPECT_EQ(a["y"], 1);
  EXPECT_EQ(a["overridden"], true);
  a = Ask({{"cmd", "walk"}, {"run", true}});  // y kept
  EXPECT_EQ(a["y"], 1);
  EXPECT_EQ(a["run"], true);
  a = Ask({{"cmd", "walk"}, {"x", 1.5}});
  EXPECT_FALSE(a["ok"]);
  EXPECT_NE(a["error"].get<std::string>().find("x"), std::string::npos);
  a = Ask({{"cmd", "walk"}, {"release", true}});
  EXPECT_EQ(a["overridden"], false);
  EXPECT_EQ(a["y"], 0);
}

TEST_F(CharacterRequests, CharacterReportsItsStateAndTheBusVolume) {
  json a = Ask({{"cmd", "character"}});
  EXPECT_FALSE(a["ok"]);  // nobody to ask about

  GameObject::Create("Ground")->AddComponent<PlaneCollider>();
  GameObject* door = GameObject::Create("Bus3Door");
  door->tag = "BusEnterTrigger";
  door->transform()->SetPosition({0, 1, 4});
  auto* box = door->AddComponent<BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = true;
  GameObject* player = GameObject::Create("Player");
  auto* c = player->AddComponent<ThirdPersonController>();

  Ask({{"cmd", "walk"}, {"y", 1}});
  session.RunFrames(50);
  a = Ask({{"cmd", "character"}});
  ASSERT_TRUE(a["ok"]) << a.dump();
  EXPECT_EQ(a["control"], "foot");
  EXPECT_EQ(a["path"], "Player");
  EXPECT_EQ(a["grounded"], true);
  EXPECT_NEAR(a["speed"].get<double>(), c->walkSpeed, 0.05);
  EXPECT_NEAR(a["heading"].get<double>(), 0, 1);
  EXPECT_GT(a["position"][2].get<double>(), 1);
  EXPECT_EQ(a["busTrigger"], nullptr);

  session.RunFrames(50);  // on into the volume
  a = Ask({{"cmd", "character"}});
  EXPECT_EQ(a["busTrigger"], "Bus3Door");

  // Hidden (riding in a bus): no longer on foot, and no volume.
  player->SetActive(false);
  a = Ask({{"cmd", "character"}});
  ASSERT_TRUE(a["ok"]) << a.dump();
  EXPECT_EQ(a["control"], "none");
  EXPECT_EQ(a["path"], "Player");
  EXPECT_EQ(a["busTrigger"], nullptr);
}

}  // namespace
