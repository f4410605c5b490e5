// Hands work finished on other threads to the main thread, where all game state lives.
#pragma once

#include <functional>

namespace bw {

class MainThread {
 public:
  // Thread-safe; the function runs on the main thread at the start of the next frame.
  static void Post(std::function<void()> fn);
  // Runs everything posted so far; called by the engine once per frame.
  static void Drain();
  static bool IsMainThread();
  // Marks the calling thread as the main thread (the engine does this at start-up).
  static void BindToCurrentThread();
  // Number of posted functions not yet run (tests wait on this).
  static size_t Pending();
};

}  // namespace bw
