// What makes the sound: the device side of the voice table. AudioSystem keeps the
// playback state of every voice (clip, position, looping, pause) the same for every
// backend; a backend only mirrors it to a device, so headless and windowed runs
// behave the same.
#pragma once

#include <memory>

#include "runtime/audio/AudioClip.h"

namespace bw {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // True when something can be heard.
  virtual bool audible() const = 0;
  // Starts (or restarts) voice `voice` on `clip` at `offset` seconds of the clip.
  // False when the clip is not ready yet (still rendering): the voice table asks
  // again each frame, at the position the voice has reached by then.
  virtual bool Start(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, bool loop,
                     double offset) = 0;
  virtual void Stop(int voice) = 0;
  // Volume in [0, 1], listener volume included.
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  // False once the device has finished a voice on its own.
  virtual bool Sounding(int voice) const = 0;
};

// Headless runs and machines without a sound device: nothing is heard, and the voice
// table's clock alone decides when a clip ends.
class NullAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  bool audible() const override { return false; }
  bool Start(int, const std::shared_ptr<const AudioClip>&, float, float, bool, double) override { return true; }
  void Stop(int) override {}
  void SetVolume(int, float) override {}
  void SetPaused(int, bool) override {}
  bool Sounding(int) const override { return true; }
};

}  // namespace bw
