// A fresh engine around each test, and game time run on in 60 fps frames.
#pragma once

#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"

struct EngineFramesTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
  // Runs frames of 1/60 s until `seconds` of game time have passed (to the nearest frame).
  static void Run(double seconds) {
    int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) bw::Engine::Get().Frame(1.0 / 60);
  }
};
