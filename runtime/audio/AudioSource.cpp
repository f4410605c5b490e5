// AudioSource and AudioListener.
#include "runtime/audio/AudioSource.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"

namespace bw {

BW_REGISTER_COMPONENT(AudioSource);
BW_REGISTER_COMPONENT(AudioListener);

namespace {
// The sources that have started a sound since they were last found silent, for the
// end-of-frame sync: the others have nothing to tell the mixer. Never destroyed (see
// AudioSystem).
std::vector<AudioSource*>& Sounding() {
  static auto* v = new std::vector<AudioSource*>;
  return *v;
}
}  // namespace

AudioSource::~AudioSource() {
  Stop();
  if (listed_) std::erase(Sounding(), this);
}

void AudioSource::List() {
  if (listed_) return;
  listed_ = true;
  Sounding().push_back(this);
}

bool AudioSource::Silent() const {
  if (AudioSystem::IsActive(voice_)) return false;
  for (const OneShot& s : oneShots_)
    if (AudioSystem::IsActive(s.voice)) return false;
  return true;
}

void AudioSource::Fields(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Field("mute", mute);
}

void AudioSource::Operations(OperationVisitor& o) {
  o.Op("Play", this, &AudioSource::Play);
  o.Op("Stop", this, &AudioSource::Stop);
  o.Op("Pause", this, &AudioSource::Pause);
  o.Op("UnPause", this, &AudioSource::UnPause);
}

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
                      "': cannot play while disabled");
    return;
  }
  AudioSystem::Stop(voice_);
  paused_ = false;
  voice_ = {};
  if (clip.empty()) return;
  voice_ = AudioSystem::Play(AudioClip::Find(clip), DeviceVolume(), pitch, loop);
  if (voice_) List();
}

void AudioSource::Stop() {
  AudioSystem::Stop(voice_);
  voice_ = {};
  paused_ = false;
  for (auto& s : oneShots_) AudioSystem::Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (!AudioSystem::IsActive(voice_)) return;
  paused_ = true;
  AudioSystem::SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioSystem::SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  std::erase_if(oneShots_, [](const OneShot& s) { return !AudioSystem::IsActive(s.voice); });
  if (VoiceHandle h = AudioSystem::Play(AudioClip::Find(clipName), DeviceVolume(volumeScale), pitch, false)) {
    oneShots_.push_back({h, volumeScale});
    List();
  }
}

bool AudioSource::isPlaying() const { return !paused_ && AudioSystem::IsActive(voice_); }

bool AudioSource::isPaused() const { return paused_ && AudioSystem::IsActive(voice_); }

float AudioSource::time() const { return static_cast<float>(AudioSystem::TimeOf(voice_)); }

void AudioSource::SetTime(float seconds) { AudioSystem::Seek(voice_, seconds); }

float AudioSource::clipLength() const {
  if (clip.empty()) return 0;
  auto c = AudioClip::Find(clip);
  return c ? c->length() : 0;
}

void AudioSource::Apply() {
  // Most sources are silent most of the time: no voice, nothing to tell the mixer.
  if (voice_) AudioSystem::Set(voice_, DeviceVolume(), pitch, loop);
  for (auto& s : oneShots_) AudioSystem::Set(s.voice, DeviceVolume(s.scale), pitch, false);
}

void AudioSource::SyncAll() {
  // A source whose voices have all ended (or that was stopped) leaves the list until it
  // plays again: a voice once ended never sounds again under the same handle.
  auto& list = Sounding();
  size_t kept = 0;
  for (AudioSource* s : list) {
    s->Apply();
    if (s->Silent())
      s->listed_ = false;
    else
      list[kept++] = s;
  }
  list.resize(kept);
}

}  // namespace bw
