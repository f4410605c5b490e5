// The audio driver and the voice table every AudioSource plays through. The table
// keeps each voice's clip, position (seconds of the clip), looping and pause itself,
// advanced by real frame time, so isPlaying and time read the same with a sound
// device and without one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/audio/AudioBackend.h"

namespace bw {

struct VoiceHandle {
  int index = -1;
  uint32_t generation = 0;
  explicit operator bool() const { return index >= 0; }
};

class AudioSystem {
 public:
  // Voices that can sound at once (every AudioSource and one-shot takes one).
  static constexpr int kVoices = 128;

  // Opens the sound device, or the null backend when `headless`. When the device
  // cannot open (no sound hardware, no driver) the game runs silent on the null
  // backend and one line on stderr says why. Loads the clip recipes of the content
  // root when none are loaded. Returns true when sound can be heard.
  static bool Init(bool headless);
  // Stops every voice and closes the device; the null backend takes over.
  static void Shutdown();
  static bool audible();
  static const char* backendName();

  // Starts `clip`; volume before the listener's. An invalid handle when the clip is
  // missing or every voice is busy.
  static VoiceHandle Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                          double offset = 0);
  static void Stop(VoiceHandle v);
  // Playing or paused, and not yet at its end.
  static bool IsActive(VoiceHandle v);
  static double TimeOf(VoiceHandle v);
  static std::shared_ptr<const AudioClip> ClipOf(VoiceHandle v);
  static void Seek(VoiceHandle v, double seconds);
  static void SetPaused(VoiceHandle v, bool paused);
  // Volume, pitch and looping of a playing voice. Switching looping off lets the
  // current pass finish.
  static void Set(VoiceHandle v, float volume, float pitch, bool loop);

  // The listener: a master volume over every voice, and pause for all of them.
  static void SetMasterVolume(float v);
  static float masterVolume();
  static void SetPauseAll(bool paused);
  static bool pauseAll();

  // Advances every voice by `realDt` seconds (the engine's BeginFrame hook).
  static void Update(double realDt);
  static void StopAll();
  static int activeVoices();
};

}  // namespace bw
