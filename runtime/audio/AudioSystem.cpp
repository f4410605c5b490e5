// The voice table, the listener state and the choice of backend.
#include "runtime/audio/AudioSystem.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/audio/AudioSource.h"
#include "runtime/audio/ClipRenderer.h"
#include "runtime/audio/MixerAudioBackend.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/GlobalReset.h"

namespace bw {

namespace {
struct Voice {
  std::shared_ptr<const AudioClip> clip;
  double time = 0;  // seconds into the clip
  float volume = 1, pitch = 1;
  float devicePitch = 1;  // the pitch the device was last started with
  bool loop = false, paused = false, active = false;
  bool waiting = false;  // the device is waiting for the clip to finish rendering
  uint32_t generation = 1;
};

constexpr int kMaskWords = (AudioSystem::kVoices + 63) / 64;

struct State {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  std::array<Voice, AudioSystem::kVoices> voices;
  // Bit i set while voices[i] is active: the per-frame pass visits only those (a level
  // sounds a handful of its 128 voices).
  std::array<uint64_t, kMaskWords> activeMask{};
  float master = 1;
  bool pauseAll = false;
  bool hooked = false;
  bool reportedFull = false;
};

// Never destroyed: components may stop their voices during static destruction.
State& S() {
  static State* s = new State;
  return *s;
}

void EnsureHooks() {
  State& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Engine::Get().AddHook(Engine::Hook::BeginFrame, [](double dt) { AudioSystem::Update(dt); });
  // Volume, pitch and looping written to sources during the frame reach the device here.
  Engine::Get().AddHook(Engine::Hook::EndFrame, [](double) { AudioSource::SyncAll(); });
  // Engine::Reset starts a fresh game: nothing sounds and the listener is back to normal.
  Engine::Get().AddHook(Engine::Hook::Shutdown, [](double) {
    AudioSystem::StopAll();
    AudioSystem::SetPauseAll(false);
    AudioSystem::SetMasterVolume(1);
  });
}

Voice* Get(VoiceHandle h) {
  if (h.index < 0 || h.index >= AudioSystem::kVoices) return nullptr;
  Voice& v = S().voices[static_cast<size_t>(h.index)];
  return v.active && v.generation == h.generation ? &v : nullptr;
}

float Effective(const Voice& v) { return std::clamp(v.volume, 0.0f, 1.0f) * S().master; }

void Finish(int index) {
  Voice& v = S().voices[static_cast<size_t>(index)];
  S().backend->Stop(index);
  v.active = false;
  S().activeMask[static_cast<size_t>(index / 64)] &= ~(uint64_t{1} << (index % 64));
  v.clip.reset();
  ++v.generation;
}

// Starts the device side of a voice at its current position.
void StartOnDevice(int index) {
  Voice& v = S().voices[static_cast<size_t>(index)];
  v.waiting = !S().backend->Start(index, v.clip, Effective(v), v.pitch, v.loop, v.time);
  v.devicePitch = v.pitch;
  if (!v.waiting && (v.paused || S().pauseAll)) S().backend->SetPaused(index, true);
}
}  // namespace
// The listener back to normal even when nothing ever played (so no engine hook exists).
BW_RESET_GLOBAL("Audio listener", Values, [] {
  AudioSystem::SetPauseAll(false);
  AudioSystem::SetMasterVolume(1);
});

bool AudioSystem::Init(bool headless) {
  EnsureHooks();
  StopAll();
  State& s = S();
  s.backend = std::make_unique<NullAudioBackend>();  // closes a device opened before
  if (AudioClip::Names().empty()) {
    std::string error;
    if (!AudioClip::LoadRecipes(Content::PathOf("audio"), &error)) ReportError("audio: " + error);
  }
  if (!headless) {
    std::string error;
    if (auto mixer = MixerAudioBackend::Open(kVoices, &error)) {
      s.backend = std::move(mixer);
      // Render everything ahead of need, the long clips (music) first.
      std::vector<std::shared_ptr<const AudioClip>> all;
      for (const std::string& n : AudioClip::Names()) all.push_back(AudioClip::Find(n));
      std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a->length() > b->length(); });
      ClipRenderer::Start(std::move(all));
    } else {
      ReportError("audio: cannot open the sound device (" + error + "); the game runs silent");
    }
  }
  return s.backend->audible();
}

void AudioSystem::Shutdown() {
  StopAll();
  ClipRenderer::Stop();
  S().backend = std::make_unique<NullAudioBackend>();
}

bool AudioSystem::audible() { return S().backend->audible(); }
const char* AudioSystem::backendName() { return S().backend->name(); }

VoiceHandle AudioSystem::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                              double offset) {
  EnsureHooks();
  if (!clip || clip->length() <= 0) return {};
  State& s = S();
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = s.voices[static_cast<size_t>(i)];
    if (v.active) continue;
    v.clip = std::move(clip);
    v.time = std::clamp(offset, 0.0, static_cast<double>(v.clip->length()));
    v.volume = volume;
    v.pitch = pitch > 0 ? pitch : 1;
    v.loop = loop;
    v.paused = false;
    v.active = true;
    s.activeMask[static_cast<size_t>(i / 64)] |= uint64_t{1} << (i % 64);
    StartOnDevice(i);
    return {i, v.generation};
  }
  if (!s.reportedFull) {
    s.reportedFull = true;
    ReportError("audio: all " + std::to_string(kVoices) + " voices are busy; a sound was dropped");
  }
  return {};
}

void AudioSystem::Stop(VoiceHandle h) {
  if (Get(h)) Finish(h.index);
}

bool AudioSystem::IsActive(VoiceHandle h) { return Get(h) != nullptr; }

double AudioSystem::TimeOf(VoiceHandle h) {
  Voice* v = Get(h);
  return v ? v->time : 0;
}

std::shared_ptr<const AudioClip> AudioSystem::ClipOf(VoiceHandle h) {
  Voice* v = Get(h);
  return v ? v->clip : nullptr;
}

void AudioSystem::Seek(VoiceHandle h, double seconds) {
  Voice* v = Get(h);
  if (!v) return;
  v->time = std::clamp(seconds, 0.0, static_cast<double>(v->clip->length()));
  StartOnDevice(h.index);
}

void AudioSystem::SetPaused(VoiceHandle h, bool paused) {
  Voice* v = Get(h);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  S().backend->SetPaused(h.index, paused || S().pauseAll);
}

void AudioSystem::Set(VoiceHandle h, float volume, float pitch, bool loop) {
  Voice* v = Get(h);
  if (!v) return;
  if (pitch <= 0) pitch = 1;
  if (volume != v->volume) {
    v->volume = volume;
    S().backend->SetVolume(h.index, Effective(*v));
  }
  v->pitch = pitch;
  // The device resamples when it starts a voice: restart at the same position when
  // looping changes or the pitch has moved by more than half a percent.
  if (loop != v->loop || std::abs(pitch - v->devicePitch) > 0.005f * v->devicePitch) {
    v->loop = loop;
    StartOnDevice(h.index);
  }
}

void AudioSystem::SetMasterVolume(float volume) {
  State& s = S();
  s.master = std::clamp(volume, 0.0f, 1.0f);
  for (int i = 0; i < kVoices; ++i)
    if (s.voices[static_cast<size_t>(i)].active) s.backend->SetVolume(i, Effective(s.voices[static_cast<size_t>(i)]));
}

float AudioSystem::masterVolume() { return S().master; }

void AudioSystem::SetPauseAll(bool paused) {
  State& s = S();
  if (s.pauseAll == paused) return;
  s.pauseAll = paused;
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = s.voices[static_cast<size_t>(i)];
    if (v.active) s.backend->SetPaused(i, v.paused || paused);
  }
}

bool AudioSystem::pauseAll() { return S().pauseAll; }

void AudioSystem::Update(double realDt) {
  State& s = S();
  const bool checkDevice = s.backend->audible();
  // Active voices in index order; the mask word is copied, so a voice finished below
  // only stops being visited from the next pass on.
  for (int w = 0; w < kMaskWords; ++w) {
    for (uint64_t bits = s.activeMask[static_cast<size_t>(w)]; bits != 0; bits &= bits - 1) {
      const int i = w * 64 + std::countr_zero(bits);
      Voice& v = s.voices[static_cast<size_t>(i)];
      if (v.waiting && v.clip->rendered()) StartOnDevice(i);
      if (checkDevice && !v.waiting && !s.backend->Sounding(i)) {
        Finish(i);
        continue;
      }
      if (v.paused || s.pauseAll) continue;
      v.time += realDt * v.pitch;
      const double len = v.clip->length();
      if (v.time >= len) {
        // Within two lengths the subtraction is exact (Sterbenz), so it equals fmod.
        if (v.loop) v.time = v.time < 2 * len ? v.time - len : std::fmod(v.time, len);
        else Finish(i);
      }
    }
  }
}

void AudioSystem::StopAll() {
  for (int i = 0; i < kVoices; ++i)
    if (S().voices[static_cast<size_t>(i)].active) Finish(i);
}

int AudioSystem::activeVoices() {
  int n = 0;
  for (const Voice& v : S().voices) n += v.active;
  return n;
}

}  // namespace bw
