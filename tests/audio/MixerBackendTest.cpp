// The SDL_mixer backend on SDL's dummy driver (what CI has), and the silent fallback
// when no device opens.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/audio/AudioSource.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"

using namespace bw;
using nlohmann::json;

namespace {
struct MixerBackendTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    AudioClip::ClearLibrary();
    AudioClip::Add(std::make_shared<AudioClip>("tone", std::vector<float>(44100 / 2, 0.3f)));
    // A long clip from a recipe: rendered on the worker, so its first Play waits.
    synth::Recipe r;
    std::string err;
    ASSERT_TRUE(synth::ParseRecipe(json::parse(R"({"loop": true, "length": 3, "layers": [{"wave": "saw", "freq": 110}]})"),
                                   "long_loop", &r, &err))
        << err;
    AudioClip::Add(std::make_shared<AudioClip>(std::move(r)));
  }
  void TearDown() override {
    bw::ResetGlobals();
    AudioSystem::Shutdown();
    AudioClip::ClearLibrary();
    unsetenv("SDL_AUDIODRIVER");
  }
  AudioSource* Make(const std::string& clip, bool loop) {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = loop;
    return s;
  }
};
}  // namespace

TEST_F(MixerBackendTest, DummyDriverPlaysThroughMixerChannels) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioSystem::Init(/*headless=*/false));
  EXPECT_STREQ(AudioSystem::backendName(), "sdl_mixer");

  AudioSource* s = Make("tone", false);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 1);
  // SDL_mixer stamps a pause with SDL's millisecond clock, and a stamp of 0 (the first
  // millisecond after SDL starts) reads as "not paused".
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  s->Pause();
  EXPECT_EQ(Mix_Paused(-1), 1);
  s->UnPause();
  EXPECT_EQ(Mix_Paused(-1), 0);
  s->Stop();
  EXPECT_EQ(Mix_Playing(-1), 0);

  // The long clip starts on the device once the worker has rendered it, at the
  // position its clock reached meanwhile; the game never waited for it.
  AudioSource* music = Make("long_loop", true);
  music->Play();
  EXPECT_TRUE(music->isPlaying());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Mix_Playing(-1) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Engine::Get().Frame(0.005);
  }
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_GT(music->time(), 0.0f);
  music->Stop();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackendTest, NoDeviceMeansSilentButHonest) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(AudioSystem::Init(/*headless=*/false));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("runs silent"), std::string::npos) << err;
  EXPECT_STREQ(AudioSystem::backendName(), "null");

  AudioSource* s = Make("tone", false);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  for (int i = 0; i < 40; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(s->isPlaying());
}
