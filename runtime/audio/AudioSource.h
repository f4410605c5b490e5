// AudioSource: plays a clip (by name) with its volume, pitch and looping; one main
// sound plus any number of one-shots on top.
#pragma once

#include <string>
#include <vector>

#include "runtime/audio/AudioSystem.h"
#include "runtime/core/Component.h"

namespace bw {

class AudioSource : public Component {
  BW_COMPONENT(AudioSource)
 public:
  // Scene data. Changes made while a sound plays reach it by the end of the frame
  // (the clip itself only on the next Play).
  std::string clip;     // name of a clip from content/audio/
  float volume = 1;     // 0..1, before the listener's volume
  float pitch = 1;      // playback speed and pitch (2 = an octave up, twice as fast)
  bool loop = false;
  bool playOnAwake = true;  // plays whenever the object becomes active
  bool mute = false;

  AudioSource() = default;
  ~AudioSource() override;

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Starts `clip` from the beginning (restarts it when it already plays).
  void Play();
  // Stops the main sound and every one-shot of this source.
  void Stop();
  void Pause();
  void UnPause();
  // `clipName` once on top of whatever plays, at volume × `volumeScale`.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);

  // The main sound is playing (not paused, not finished).
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip of the main sound (0 when stopped).
  float time() const;
  void SetTime(float seconds);
  // Seconds of `clip` (0 when there is none).
  float clipLength() const;

  // Pushes volume, pitch, looping and mute to what is playing now.
  void Apply();
  // Apply() for every source with something playing (end of each frame).
  static void SyncAll();

 private:
  struct OneShot {
    VoiceHandle voice;
    float scale;
  };
  float DeviceVolume(float scale = 1) const { return mute ? 0 : volume * scale; }
  void List();          // joins the end-of-frame sync
  bool Silent() const;  // no voice of this source is active
  VoiceHandle voice_;
  bool paused_ = false;
  bool listed_ = false;  // in the end-of-frame sync list
  std::vector<OneShot> oneShots_;
};

// AudioListener: the ears of the scene. Its volume and pause apply to every source.
class AudioListener : public Component {
  BW_COMPONENT(AudioListener)
 public:
  static float volume() { return AudioSystem::masterVolume(); }
  static void SetVolume(float v) { AudioSystem::SetMasterVolume(v); }
  static bool pause() { return AudioSystem::pauseAll(); }
  static void SetPause(bool p) { AudioSystem::SetPauseAll(p); }
};

}  // namespace bw
