// The SDL2_mixer backend: one mixer channel per voice, chunks made from the clips'
// synthesised samples.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioBackend.h"

struct Mix_Chunk;

namespace bw {

class MixerAudioBackend final : public AudioBackend {
 public:
  // Opens the sound device with `channels` voices. On failure returns null and sets
  // `error` (SDL's reason).
  static std::unique_ptr<MixerAudioBackend> Open(int channels, std::string* error);
  ~MixerAudioBackend() override;

  const char* name() const override { return "sdl_mixer"; }
  bool audible() const override { return true; }
  bool Start(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, bool loop,
             double offset) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetPaused(int voice, bool paused) override;
  bool Sounding(int voice) const override;

 private:
  explicit MixerAudioBackend(int channels);
  struct Channel {
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while they play
    std::vector<int16_t> owned;             // a resampled or rotated copy, when needed
  };
  void Release(Channel& c);
  std::vector<Channel> channels_;
  bool ownsSubsystem_ = false;
};

}  // namespace bw
