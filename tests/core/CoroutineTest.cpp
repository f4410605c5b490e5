// Sequences: waits under time scale, nesting, stopping.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"

using namespace bw;

namespace {
class Host : public Component {
  BW_COMPONENT(Host)
};

struct SeqTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
  void TearDown() override { bw::ResetGlobals(); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(1.0 / 60);
  }
  Host* host = nullptr;
};

// The counter stays with the caller and must outlive the sequence, which keeps only the pointer.
Coroutine WaitGame(double s, int* done) {
  co_await WaitForSeconds(s);
  ++*done;
}
Coroutine WaitReal(double s, int* done) {
  co_await WaitForSecondsRealtime(s);
  ++*done;
}
Coroutine Child(int* steps) {
  ++*steps;
  co_await NextFrame();
  ++*steps;
}
Coroutine Parent(int* steps, int* done) {
  co_await Child(steps);
  co_await Child(steps);
  ++*done;
}
// The co_return is what makes this a coroutine; it ends without ever waiting.
Coroutine Instant() { co_return; }
Coroutine ManyInstant(int n, int* done) {
  for (int i = 0; i < n; ++i) co_await Instant();
  ++*done;
}
// Counts before it waits: once on starting, then once per frame.
Coroutine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}
}  // namespace

TEST_F(SeqTest, GameWaitFreezesUnderTimeScaleZeroWhileRealWaitRuns) {
  int game = 0, real = 0;
  Time::SetTimeScale(0);
  host->StartCoroutine(WaitGame(1.0, &game));
  host->StartCoroutine(WaitReal(1.0, &real));
  // 90 frames are 1.5 s of real time, enough for the real wait, while game time stands still.
  Run(90);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1);
  Run(59);
  EXPECT_EQ(game, 0);
  Run(2);
  EXPECT_EQ(game, 1);
}

TEST_F(SeqTest, SixtyFramesMakeOneSecond) {
  int done = 0;
  host->StartCoroutine(WaitGame(1.0, &done));
  Run(59);
  EXPECT_EQ(done, 0);
  Run(1);
  EXPECT_EQ(done, 1);
}

TEST_F(SeqTest, NestedSequencesRunInOrder) {
  int steps = 0, done = 0;
  host->StartCoroutine(Parent(&steps, &done));
  EXPECT_EQ(steps, 1);
  Run(1);
  // In one frame the first child finishes (2), the parent resumes and the second child starts (3).
  EXPECT_EQ(steps, 3);
  Run(1);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(SeqTest, LongChainsOfInstantChildrenDoNotGrowTheStack) {
  int done = 0;
  host->StartCoroutine(ManyInstant(200000, &done));
  // No frame has run: all 200000 children finish inside StartCoroutine, so one nested call left
  // over per child would pile up on the stack.
  EXPECT_EQ(done, 1);
}

TEST_F(SeqTest, StopAndDeactivationEndSequences) {
  int a = 0, b = 0;
  auto h = host->StartCoroutine(Forever(&a));
  host->StartCoroutine(Forever(&b));
  Run(3);
  host->StopCoroutine(h);
  Run(3);
  // One tick at the start and three in frames make 4; the other sequence goes on for three more
  // frames, to 7.
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 7);
  host->gameObject()->SetActive(false);
  Run(3);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(Scheduler::Count(), 0u);
  // Starting on an inactive object is refused.
  EXPECT_FALSE(host->StartCoroutine(Forever(&b)));
}

TEST_F(SeqTest, DestroyStopsSequencesAndInvokes) {
  int ticks = 0, invoked = 0;
  host->StartCoroutine(Forever(&ticks));
  // Due about frame 30 of the 60 run below, so it would show if it outlived its object.
  host->Invoke([&] { ++invoked; }, 0.5f);
  Object::Destroy(host->gameObject());
  Run(60);
  EXPECT_EQ(ticks, 2);  // the object goes at the end of the first frame
  EXPECT_EQ(invoked, 0);
  EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(SeqTest, WaitUntilChecksOncePerFrameFromTheNext) {
  int checks = 0, done = 0;
  bool flag = true;
  // State comes in as parameters, which are copied into the coroutine's frame; captures would live
  // in the lambda object and last only as long as it does.
  auto body = [](int* checks, bool* flag, int* done) -> Coroutine {
    co_await WaitUntil([checks, flag] {
      ++*checks;
      return *flag;
    });
    ++*done;
  };
  host->StartCoroutine(body(&checks, &flag, &done));
  // The flag is already true, yet starting the sequence doesn't test it.
  EXPECT_EQ(checks, 0);
  Run(1);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(done, 1);
}

namespace {
// Taken by value, so the sequence holds its own count while it is suspended.
Coroutine WaitOnShared(std::shared_ptr<int> flag, int* done) {
  auto ready = [flag] { return *flag != 0; };  // named: it owns a reference count
  co_await WaitUntil(ready);
  ++*done;
}
}  // namespace

TEST_F(SeqTest, NamedOwningPredicateKeepsItsCountsRight) {
  auto flag = std::make_shared<int>(0);
  int done = 0;
  host->StartCoroutine(WaitOnShared(flag, &done));
  Run(2);
  EXPECT_EQ(done, 0);
  *flag = 1;
  Run(1);
  EXPECT_EQ(done, 1);
  // Only the test's own pointer is left; a leaked copy would make this more than 1.
  EXPECT_EQ(flag.use_count(), 1);  // every copy the sequence made is gone, none twice
}
