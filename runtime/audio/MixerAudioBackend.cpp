// SDL2_mixer backend. The device is opened mono at the clips' own rate, so a clip's
// samples are played as they are (SDL converts to whatever the hardware wants).
#include "runtime/audio/MixerAudioBackend.h"

#include "runtime/audio/ClipRenderer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace bw {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(int channels, std::string* error) {
  bool owns = false;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = SDL_GetError();
      return nullptr;
    }
    owns = true;
  }
  // 1024 frames ≈ 23 ms of latency: short enough for clicks, safe against underruns.
  if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
    *error = Mix_GetError();
    if (owns) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(channels);
  std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend(channels));
  b->ownsSubsystem_ = owns;
  return b;
}

MixerAudioBackend::MixerAudioBackend(int channels) : channels_(static_cast<size_t>(channels)) {}

MixerAudioBackend::~MixerAudioBackend() {
  for (auto& c : channels_) Release(c);
  Mix_CloseAudio();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::Release(Channel& c) {
  if (!c.chunk) return;
  int index = static_cast<int>(&c - channels_.data());
  Mix_HaltChannel(index);
  Mix_FreeChunk(c.chunk);
  c.chunk = nullptr;
  c.clip.reset();
  c.owned.clear();
}

bool MixerAudioBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                              bool loop, double offset) {
  if (voice < 0 || voice >= static_cast<int>(channels_.size()) || !clip) return true;
  Channel& c = channels_[static_cast<size_t>(voice)];
  Release(c);
  // A long clip not rendered yet goes to the worker; rendering it here would stall
  // the frame for a noticeable time.
  if (!clip->rendered() && clip->length() > ClipRenderer::kInlineSeconds) {
    ClipRenderer::Request(clip);
    return false;
  }
  const std::vector<int16_t>& s = clip->samples();
  const size_t n = s.size();
  if (n == 0) return true;
  const size_t off = std::min(n - 1, static_cast<size_t>(std::max(0.0, offset) * AudioClip::kSampleRate));

  // The part to play: the whole clip, its tail (a one-shot resumed mid-way), or for a
  // loop the clip rotated to start at the offset, so it still repeats seamlessly.
  const int16_t* src = s.data() + off;
  size_t len = n - off;
  if (loop && off > 0) {
    c.owned.assign(s.begin() + static_cast<long>(off), s.end());
    c.owned.insert(c.owned.end(), s.begin(), s.begin() + static_cast<long>(off));
    src = c.owned.data();
    len = n;
  }
  // Pitch by resampling (linear interpolation): higher pitch plays faster and shorter.
  if (std::abs(pitch - 1.0f) > 1e-3f && pitch > 0) {
    const size_t outLen = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(len) / pitch));
    std::vector<int16_t> out(outLen);
    for (size_t i = 0; i < outLen; ++i) {
      double p = static_cast<double>(i) * pitch;
      size_t a = static_cast<size_t>(p);
      double f = p - static_cast<double>(a);
      size_t b = a + 1;
      if (a >= len) a = loop ? a % len : len - 1;
      if (b >= len) b = loop ? b % len : len - 1;
      out[i] = static_cast<int16_t>(std::lround(src[a] * (1 - f) + src[b] * f));
    }
    c.owned = std::move(out);
    src = c.owned.data();
    len = c.owned.size();
  }
  // The chunk only borrows the samples; the mixer never writes to them.
  c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(src)), static_cast<Uint32>(len * 2));
  if (!c.chunk) return true;
  c.clip = clip;
  Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(voice, c.chunk, loop ? -1 : 0) < 0) Release(c);
  return true;
}

void MixerAudioBackend::Stop(int voice) {
  if (voice >= 0 && voice < static_cast<int>(channels_.size())) Release(channels_[static_cast<size_t>(voice)]);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
  Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::SetPaused(int voice, bool paused) {
  if (paused) Mix_Pause(voice);
  else Mix_Resume(voice);
}

bool MixerAudioBackend::Sounding(int voice) const {
  if (voice < 0 || voice >= static_cast<int>(channels_.size())) return false;
  return channels_[static_cast<size_t>(voice)].chunk && Mix_Playing(voice) != 0;
}

}  // namespace bw
