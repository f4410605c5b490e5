// The bus's passenger sequences: who gets off where and in which order, the 2 s steps,
// boarding into the first free seats, and a full bus.
#include "runtime/components/ParticleSystem.h"
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

struct CareerPassengerTest : CareerTest {
  myRCCEdit* edit = nullptr;
  BusStop* stop = nullptr;

  void SetUp() override {
    CareerTest::SetUp();
    MakeScene([&] { MakeLevels({{StopSpec{{0, 0, 80}, 0, 3, 0}, StopSpec{{0, 0, 200}, 0, 0, -1}}}); });
    Step(2);
    edit = gm->myBusEdit.get();
    stop = StopOf(0, 1);
    stop->gameObject()->SetActive(true);
  }

  // Seats pool passengers in the given seats, as if they had boarded earlier.
  std::vector<Pessenger*> Seat(const std::vector<int>& seatIndices) {
    std::vector<Pessenger*> out;
    for (int s : seatIndices) {
      Pessenger* p = Instantiate(passengerTemplates[0]->gameObject())->GetComponent<Pessenger>();
      p->gameObject()->SetActive(true);
      p->transform()->SetParent(edit->seats[size_t(s)].point.get(), false);
      p->transform()->SetLocalPosition({});
      edit->seats[size_t(s)].pessenger = p;
      out.push_back(p);
    }
    edit->pesCount = static_cast<int>(seatIndices.size());
    return out;
  }
  std::vector<int> Occupied() const {
    std::vector<int> out;
    for (size_t i = 0; i < edit->seats.size(); ++i)
      if (edit->seats[i].pessenger) out.push_back(int(i));
    return out;
  }
  bool RunOff(double maxSeconds = 30) {
    edit->gettingOFF = true;
    edit->RemovePessengers(stop);
    return StepUntil([&] { return !edit->gettingOFF; }, maxSeconds);
  }
};

TEST_F(CareerPassengerTest, GettingOffTakesTheStopsCountInSeatOrder) {
  struct Case {
    std::vector<int> aboard;
    int leaving;
    std::vector<int> staying;
    int leftOnStop;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, -1, {}, 0},   // a terminal: everyone
      {{0, 1, 2}, 0, {0, 1, 2}, 0}, // nobody gets off here
      {{3, 0, 2}, 2, {3}, 0},       // seat order, not boarding order
      {{1}, 3, {}, 2},              // more asked than aboard: ends with the seats
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "leaving " << c.leaving << " of " << c.aboard.size());
    for (auto& s : edit->seats) s.pessenger = nullptr;
    Seat(c.aboard);
    stop->removePessengers = c.leaving;
    ASSERT_TRUE(RunOff());
    EXPECT_EQ(Occupied(), c.staying);
    EXPECT_EQ(edit->pesCount, static_cast<int>(c.staying.size()));
    EXPECT_EQ(gm->pessengerText->text, c.leaving == 0 ? "" : std::to_string(c.staying.size()));
    EXPECT_EQ(stop->removePessengers, c.leftOnStop);
    gm->pessengerText->text = "";
    // Let the last walkers finish before the next case reuses the pool.
    Seconds(2);
  }
}

TEST_F(CareerPassengerTest, TerminalEmptiesFiveSeatsAndWaitsForTheLastToWalkAway) {
  GameObject* bigBus = gm->myBus->gameObject();
  for (int i = 4; i < 5; ++i) {
    SitPoints s;
    s.point = Child("seat" + std::to_string(i), bigBus, {0, 1.2f, -3})->transform();
    edit->seats.push_back(s);
  }
  auto aboard = Seat({0, 1, 2, 3, 4});
  stop->removePessengers = -1;
  edit->gettingOFF = true;
  edit->RemovePessengers(stop);
  // One every 2 s, the seat record kept until the step-out wait is over.
  Seconds(1.9);
  EXPECT_EQ(edit->pesCount, 5);
  EXPECT_TRUE(edit->seats[0].pessenger);
  Seconds(0.2);
  EXPECT_EQ(edit->pesCount, 4);
  EXPECT_FALSE(edit->seats[0].pessenger);
  EXPECT_EQ(aboard[0]->busStop.get(), stop);
  Seconds(8);
  EXPECT_EQ(edit->pesCount, 0);
  EXPECT_TRUE(edit->gettingOFF);  // still waiting for the last one
  ASSERT_TRUE(StepUntil([&] { return !edit->gettingOFF; }, 10));
  EXPECT_TRUE(aboard[4]->allowAway);
  EXPECT_EQ(aboard[4]->transform()->parent(), nullptr);
  EXPECT_TRUE(Occupied().empty());
}

TEST_F(CareerPassengerTest, BoardingFillsFreeSeatsFrontToBackAndCountsAFullBus) {
  Seat({0, 2});
  BusStop* first = StopOf(0, 0);
  ASSERT_EQ(first->pessengers.size(), 3u);
  edit->gettingON = true;
  edit->AddPessengers(first);
  Seconds(2.1);
  EXPECT_EQ(edit->pesCount, 3);
  ASSERT_TRUE(StepUntil([&] { return !edit->gettingON; }, 20));
  EXPECT_EQ(edit->pesCount, 5);
  EXPECT_EQ(gm->pessengerText->text, "5");
  // Seats 1 and 3 were free; the third boarder finds none and stays where it stopped.
  EXPECT_EQ(edit->seats[1].pessenger.get(), first->pessengers[0].get());
  EXPECT_EQ(edit->seats[3].pessenger.get(), first->pessengers[1].get());
  Pessenger* seated = first->pessengers[0].get();
  EXPECT_EQ(seated->transform()->parent(), edit->seats[1].point.get());
  EXPECT_LT(seated->transform()->localPosition().magnitude(), 1e-4f);
  EXPECT_EQ(seated->animator->GetInteger("state"), Pessenger::kSit);
  Pessenger* standing = first->pessengers[2].get();
  EXPECT_EQ(standing->transform()->parent(), nullptr);
  EXPECT_FALSE(standing->geton);
  EXPECT_LT(Vector3::Distance(standing->transform()->position(), edit->swsPath->transform()->GetChild(1)->position()),
            1e-3f);
}

TEST_F(CareerPassengerTest, BoardingPassengerTouchingTheBusPlaysTheBoardingEffect) {
  GameObject* fx = Child("BusParticle", gm->myBus->gameObject(), {1.5f, 1, 3}, false);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  fx->SetActive(true);
  edit->BusParticle = fx;
  BusStop* first = StopOf(0, 0);
  Pessenger* p = first->pessengers[0].get();
  auto* touch = p->gameObject()->AddComponent<BoxCollider>();
  touch->isTrigger = true;
  touch->size = {0.6f, 1.8f, 0.6f};
  p->spline->speed = 8;
  EXPECT_FALSE(ps->isPlaying());
  p->GetOn();
  ASSERT_TRUE(StepUntil([&] { return ps->isPlaying(); }, 20));
  EXPECT_TRUE(p->geton);
}

TEST_F(CareerPassengerTest, EmptyStopBoardsNobodyAtOnce) {
  edit->gettingON = true;
  edit->AddPessengers(stop);
  EXPECT_FALSE(edit->gettingON);
  EXPECT_EQ(edit->pesCount, 0);
}

TEST_F(CareerPassengerTest, ScriptedDriverStopsAtACheckpointInsteadOfCounting) {
  // A checkpoint volume without a stop, ahead of the bus.
  GameObject* cp = Child("Checkpoint", nullptr, {0, 0, 12});
  cp->tag = "Checkpoint";
  auto* box = cp->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {8, 4, 2};
  myRCCAI* ai = gm->myBusAI.get();
  ai->SetEnabled(true);
  ai->UpdateRCCInputs(0.6f, 0, 0);
  ASSERT_TRUE(StepUntil([&] { return ai->brake == 1; }, 10));
  EXPECT_EQ(ai->throttle, 0);
  EXPECT_EQ(edit->busStopIndex, 0);
}

}  // namespace
}  // namespace careertest
