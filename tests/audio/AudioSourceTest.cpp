// AudioSource and AudioListener on the null backend: what plays, for how long, and
// where it is, exactly as game logic sees it headless.
#include <gtest/gtest.h>

#include "runtime/audio/AudioSource.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Time.h"

using namespace bw;

namespace {
constexpr double kFrame = 1.0 / 60;

struct AudioSourceTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    AudioClip::ClearLibrary();
    AudioClip::Add(std::make_shared<AudioClip>("one_second", std::vector<float>(44100, 0.25f)));
    AudioClip::Add(std::make_shared<AudioClip>("half_second", std::vector<float>(22050, 0.25f)));
    AudioSystem::Init(/*headless=*/true);
  }
  void TearDown() override {
    bw::ResetGlobals();
    AudioClip::ClearLibrary();
  }
  AudioSource* Make(const std::string& clip, bool loop = false) {
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  void Run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) Engine::Get().Frame(kFrame);
  }
};
}  // namespace

TEST_F(AudioSourceTest, PlaysForTheClipsLengthInRealTime) {
  AudioSource* s = Make("one_second");
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->clipLength(), 1.0f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);
  // Sound runs on real time: a paused game (time scale 0) does not hold it.
  Time::SetTimeScale(0);
  Run(0.5);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5, 0.02);
  Run(0.6);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AudioSourceTest, LoopsWrapAndLoopOffFinishesThePass) {
  AudioSource* s = Make("half_second", /*loop=*/true);
  s->Play();
  Run(1.2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2, 0.02);
  s->loop = false;  // the current pass plays out (0.3 s left), then it stops
  Run(0.2);
  EXPECT_TRUE(s->isPlaying());
  Run(0.2);
  EXPECT_FALSE(s->isPlaying());
}

// A frame of real time longer than the loop (a stall) wraps by whole passes too.
TEST_F(AudioSourceTest, ALongFrameWrapsALoopByWholePasses) {
  AudioSource* s = Make("half_second", /*loop=*/true);
  s->Play();
  Engine::Get().Frame(0.3);
  EXPECT_NEAR(s->time(), 0.3, 1e-4);
  Engine::Get().Frame(0.3);  // past the end once
  EXPECT_NEAR(s->time(), 0.1, 1e-4);
  Engine::Get().Frame(1.3);  // past it more than twice
  EXPECT_NEAR(s->time(), 0.4, 1e-4);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
  AudioSource* s = Make("one_second");
  s->Play();
  Run(0.3);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  Run(2);
  EXPECT_NEAR(s->time(), 0.3, 0.02);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Run(0.2);
  EXPECT_NEAR(s->time(), 0.5, 0.02);
  s->SetTime(0.9f);
  EXPECT_NEAR(s->time(), 0.9, 1e-6);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);
  // Play restarts from the beginning.
  s->Play();
  Run(0.2);
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AudioSourceTest, PitchChangesSpeed) {
  AudioSource* s = Make("one_second");
  s->pitch = 2;
  s->Play();
  Run(0.25);
  EXPECT_NEAR(s->time(), 0.5, 0.04);
  Run(0.3);
  EXPECT_FALSE(s->isPlaying());
}

// Changes made during a frame reach what plays at its end: also for a source whose
// sound had ended before it played again, and for one that only plays one-shots.
TEST_F(AudioSourceTest, ChangesReachSoundsStartedAgainAndOneShots) {
  AudioSource* s = Make("half_second");
  s->Play();
  Run(0.6);
  ASSERT_FALSE(s->isPlaying());
  s->Play();
  s->pitch = 2;  // the first frame still runs at the old pitch
  Run(0.1);
  EXPECT_NEAR(s->time(), (1 + 5 * 2) / 60.0, 0.005);
  s->Stop();

  AudioSource* shots = Make("one_second");
  shots->PlayOneShot("one_second");
  shots->pitch = 4;
  Run(0.4);  // done after about a quarter of a second at four times the speed
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
  shots->pitch = 1;
  shots->PlayOneShot("half_second");
  Run(0.3);
  EXPECT_EQ(AudioSystem::activeVoices(), 1);
}

TEST_F(AudioSourceTest, ListenerPauseFreezesEverySource) {
  AudioSource* a = Make("one_second");
  AudioSource* b = Make("one_second");
  a->Play();
  b->Play();
  Run(0.2);
  AudioListener::SetPause(true);
  Run(1.5);
  EXPECT_NEAR(a->time(), 0.2, 0.02);
  EXPECT_TRUE(b->isPlaying());
  AudioListener::SetPause(false);
  Run(0.5);
  EXPECT_NEAR(b->time(), 0.7, 0.03);
  AudioListener::SetVolume(0.3f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
  EXPECT_TRUE(a->isPlaying());  // volume has nothing to do with what plays
}

TEST_F(AudioSourceTest, OneShotsLayerOnTopAndStopWithTheSource) {
  AudioSource* s = Make("one_second");
  s->PlayOneShot("half_second");
  s->PlayOneShot("half_second", 0.5f);
  EXPECT_FALSE(s->isPlaying());  // one-shots are not the source's own sound
  EXPECT_EQ(AudioSystem::activeVoices(), 2);
  s->Play();
  EXPECT_EQ(AudioSystem::activeVoices(), 3);
  Run(0.6);
  EXPECT_EQ(AudioSystem::activeVoices(), 1);  // the one-shots ended by themselves
  s->PlayOneShot("one_second");
  s->Stop();
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
}

TEST_F(AudioSourceTest, ActivationDrivesPlayOnAwakeAndDisablingStops) {
  GameObject* go = GameObject::Create("Ambience");
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = "one_second";
  s->loop = true;
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);  // playOnAwake is on by default
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // refused while inactive
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
}

TEST_F(AudioSourceTest, MissingOrEmptyClipsPlayNothing) {
  AudioSource* s = Make("no_such_clip");
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->clipLength(), 0);
  s->clip = "";
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesItsVoices) {
  AudioSource* s = Make("one_second", true);
  s->Play();
  s->PlayOneShot("half_second");
  Object::Destroy(s->gameObject());
  Engine::Get().Frame(kFrame);
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
}
