// SoundManager: every interface sound, voice prompt and music track, one audio
// source per sound at a fixed position on its object (source 0 is the music).
#pragma once

#include <string>
#include <vector>

#include "runtime/audio/AudioSource.h"
#include "runtime/core/Component.h"

namespace bw {
class Slider;
}

class SoundManager : public bw::Component {
  BW_COMPONENT(SoundManager)
 public:
  static SoundManager* instance;

  // Volumes written on the first start, when either key is missing.
  static constexpr float kFirstMusicVolume = 0.4f;
  static constexpr float kFirstSfxVolume = 0.85f;
  // Until a slider reports, the music plays at 1 and every other source at 0.2.
  static constexpr float kStartMusicVolume = 1.0f;
  static constexpr float kStartSfxVolume = 0.2f;
  // A voice prompt ducks the music to at most this.
  static constexpr float kDuckedMusicVolume = 0.05f;
  // A horn leaves the music at this share of the stored "MUSIC".
  static constexpr float kHornMusicShare = 0.2f;
  // The rain loops overlap by this much at each hand-over (seconds).
  static constexpr float kRainOverlap = 5.0f;

  // Every audio source of this object, in component order (collected when it wakes).
  std::vector<bw::AudioSource*> audios;
  std::vector<std::string> musics;  // clips for source 0
  std::vector<std::string> horns;   // clips for source 1, by horn index
  bool isRaining = false;
  std::vector<std::string> BusAudios;  // clips for the first child's audio source

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Volume and music.
  void SwitchMusic(int index);
  void MusicBar(bw::Slider* bar);
  void SoundBar(bw::Slider* bar);
  void HalfMusic();
  void ResumeMusic();
  // Puts the stored "MUSIC" and "SFX" on the sources (1 when absent) and stores nothing:
  // for screens that show the stored volumes on their sliders.
  void ApplyStoredVolumes();

  // Plain plays and stops.
  void PlayClick();
  void Click2();
  void PressureBrake();
  void DoorSound();
  void ReverseStart();
  void ReverseStop();
  void PoliceSiren();
  void PoliceManSound3();
  void PoliceManSound4();
  void TyreChange();
  void EngineSoundOn();
  void EngineSoundOff();
  void CoinS();
  void CoinLS();
  void CoinLE();
  void NoMoney();
  void SpinEnding();
  void SpinTick();
  void SpinWin();
  void Beep();
  void StartBusEngine();
  void CrashReaction(int index);

  // Voice prompts that duck the music.
  void PoliceManSound();
  void PoliceManSound2();
  void BuyCongrats();
  void FuelEnding();
  void LeftTurn();
  void RightTurn();
  void AboutToReach();
  void Welcome();
  void AlwaysFollwSignal();

  void Horn(int index);
  void SeatbeltStart();
  void SeatbeltStop();
  void Impact(bool gender);
  void DieMale();
  void DieFemale();
  void Thunder();
  void SpinLoop();
  void SpinLoopOff();
  void StartRaining();
  void StopRaining();
  void PlayBusSound();

 private:
  // The source at `position`, or null (reported) when the object has fewer.
  bw::AudioSource* Source(int position);
  void PlayAt(int position);
  void StopAt(int position);
  // Music down to at most the ducked level, `position` played `delay` seconds from
  // now, and the stored music volume back after `backAfter` seconds of game time.
  void Prompt(int position, float delay, float backAfter);
  bw::Coroutine RainLoop();
  bw::CoroutineHandle rainLoop_;
};
