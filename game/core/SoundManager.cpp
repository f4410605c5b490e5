// The sound manager: source positions, ducking of the music under voice prompts, the
// two stored volumes and the rain loop.
#include "game/core/SoundManager.h"

#include <algorithm>

#include "game/core/SharedPref.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Random.h"
#include "runtime/ui/Slider.h"
#include "runtime/core/GlobalReset.h"

using namespace bw;

// Plays sounds by number: the methods choose a position in `audios`, and Source looks it up for
// PlayAt and StopAt, reporting a position that has no source instead of playing it. Awake has to
// run first, since it collects the sources and settles which manager stays. Voice prompts go
// through Prompt, which lowers the music, plays the voice and schedules ResumeMusic; Horn does its
// own lowering and uses the same restore. The stored music volume is the level the music returns
// to, and MusicBar updates it. Rain is a coroutine that starts its own successor until StopRaining
// ends it.
BW_REGISTER_COMPONENT(SoundManager);

SoundManager* SoundManager::instance = nullptr;
// Awake takes a non-null `instance` for a living manager and destroys the newcomer, so a pointer
// left over from before a global reset would leave the game without sound.
BW_RESET_GLOBAL("SoundManager", Values, [] { SoundManager::instance = nullptr; });

namespace {
// Source positions on the manager's object.
enum Position {
  // These values index `audios`, which Awake fills in component order. Adding, removing or moving
  // an audio source on the object shifts every sound behind it, so the object and this list must
  // change together.
  kMusic = 0,
  kHorn = 1,
  kClick = 2,
  kSeatbelt = 3,
  kPressureBrake = 4,
  kDoor = 5,
  kReverse = 6,
  kImpact = 7,
  kFemaleCryFirst = 8,   // 8, 9, 10
  kMaleCryFirst = 11,    // 11, 12
  kPoliceSiren = 13,
  kPoliceMan1 = 14,      // 14 to 17
  kTyreChange = 18,
  kShowroomEngine = 19,
  kCrashReactionFirst = 20,  // 20, 21, 22
  kRainA = 23,
  kRainB = 24,
  kThunderFirst = 25,    // 25, 26
  kCoin = 27,
  kCoinLoop = 28,
  kNoMoney = 29,
  kBuyCongrats = 30,
  kSpinLoop = 31,
  kSpinEnding = 32,
  kSpinTick = 33,
  kSpinWin = 34,
  kClick2 = 35,
  kBeep = 36,
  kFuelEnding = 37,
  kEngineStart = 38,
  kLeftTurn = 39,
  kRightTurn = 40,
  kAboutToReach = 41,
  kWelcome = 42,
  kAnnouncement = 43,
  // The positions run without a gap from 0 to 44, so a complete object carries 45 audio sources.
  kFollowSignal = 44,
};

// Voice prompts: game seconds until the music comes back.
constexpr float kPoliceMan1Back = 4.6f;
constexpr float kPoliceMan2Back = 2.3f;
constexpr float kBuyCongratsBack = 3.3f;
constexpr float kFuelEndingBack = 4.1f;
constexpr float kTurnVoiceDelay = 1.0f;  // the chime first, then the voice
constexpr float kTurnBack = 2.0f;
constexpr float kAboutToReachBack = 4.4f;
constexpr float kWelcomeBack = 6.4f;
constexpr float kFollowSignalDelay = 5.0f;
// Counted from the call, not from the start of the voice: the voice begins at 5 seconds and the
// music returns at 8, which leaves the voice 3 seconds.
constexpr float kFollowSignalBack = 8.0f;
constexpr float kHornBack = 1.5f;
constexpr float kCryDelay = 0.2f;  // a cry follows the impact
}  // namespace

// `audios` is left out because Awake collects it from the object itself.
void SoundManager::Fields(FieldVisitor& v) {
  v.Field("musics", musics);
  v.Field("horns", horns);
  v.Field("isRaining", isRaining);
  v.Field("BusAudios", BusAudios);
}

// Makes the methods callable by name, with their arguments. ApplyStoredVolumes has no entry, so it
// can't be reached by name through this list.
void SoundManager::Operations(OperationVisitor& o) {
  o.Op("SwitchMusic", this, &SoundManager::SwitchMusic);
  o.Op("MusicBar", this, &SoundManager::MusicBar);
  o.Op("SoundBar", this, &SoundManager::SoundBar);
  o.Op("HalfMusic", this, &SoundManager::HalfMusic);
  o.Op("ResumeMusic", this, &SoundManager::ResumeMusic);
  o.Op("PlayClick", this, &SoundManager::PlayClick);
  o.Op("Click2", this, &SoundManager::Click2);
  o.Op("PressureBrake", this, &SoundManager::PressureBrake);
  o.Op("DoorSound", this, &SoundManager::DoorSound);
  o.Op("ReverseStart", this, &SoundManager::ReverseStart);
  o.Op("ReverseStop", this, &SoundManager::ReverseStop);
  o.Op("PoliceSiren", this, &SoundManager::PoliceSiren);
  o.Op("PoliceManSound", this, &SoundManager::PoliceManSound);
  o.Op("PoliceManSound2", this, &SoundManager::PoliceManSound2);
  o.Op("PoliceManSound3", this, &SoundManager::PoliceManSound3);
  o.Op("PoliceManSound4", this, &SoundManager::PoliceManSound4);
  o.Op("TyreChange", this, &SoundManager::TyreChange);
  o.Op("EngineSoundOn", this, &SoundManager::EngineSoundOn);
  o.Op("EngineSoundOff", this, &SoundManager::EngineSoundOff);
  o.Op("CoinS", this, &SoundManager::CoinS);
  o.Op("CoinLS", this, &SoundManager::CoinLS);
  o.Op("CoinLE", this, &SoundManager::CoinLE);
  o.Op("NoMoney", this, &SoundManager::NoMoney);
  o.Op("BuyCongrats", this, &SoundManager::BuyCongrats);
  o.Op("SpinLoop", this, &SoundManager::SpinLoop);
  o.Op("SpinLoopOff", this, &SoundManager::SpinLoopOff);
  o.Op("SpinEnding", this, &SoundManager::SpinEnding);
  o.Op("SpinTick", this, &SoundManager::SpinTick);
  o.Op("SpinWin", this, &SoundManager::SpinWin);
  o.Op("Beep", this, &SoundManager::Beep);
  o.Op("FuelEnding", this, &SoundManager::FuelEnding);
  o.Op("StartBusEngine", this, &SoundManager::StartBusEngine);
  o.Op("LeftTurn", this, &SoundManager::LeftTurn);
  o.Op("RightTurn", this, &SoundManager::RightTurn);
  o.Op("AboutToReach", this, &SoundManager::AboutToReach);
  o.Op("Welcome", this, &SoundManager::Welcome);
  o.Op("AlwaysFollwSignal", this, &SoundManager::AlwaysFollwSignal);
  o.Op("CrashReaction", this, &SoundManager::CrashReaction);
  o.Op("Horn", this, &SoundManager::Horn);
  o.Op("SeatbeltStart", this, &SoundManager::SeatbeltStart);
  o.Op("SeatbeltStop", this, &SoundManager::SeatbeltStop);
  o.Op("Impact", this, &SoundManager::Impact);
  o.Op("DieMale", this, &SoundManager::DieMale);
  o.Op("DieFemale", this, &SoundManager::DieFemale);
  o.Op("Thunder", this, &SoundManager::Thunder);
  o.Op("StartRaining", this, &SoundManager::StartRaining);
  o.Op("StopRaining", this, &SoundManager::StopRaining);
  o.Op("PlayBusSound", this, &SoundManager::PlayBusSound);
}

void SoundManager::Awake() {
  if (instance && instance != this) {
    // The splash was entered again: the first manager keeps playing, alone.
    Object::Destroy(gameObject());
    return;
  }
  // Only the surviving manager gets this far. The object kept across scene loads is the root of
  // the hierarchy, so everything else under that root stays alive too.
  instance = this;
  Object::DontDestroyOnLoad(transform()->root()->gameObject());
  audios = gameObject()->GetComponents<AudioSource>();
}

void SoundManager::Start() {
  // A duplicate that gave way in Awake never filled `audios` and must not write the stored
  // volumes.
  if (instance != this) return;
  // One missing key is enough to rewrite both: with "MUSIC" stored at 0.7 and "SFX" absent, the
  // pair becomes 0.4 and 0.85.
  if (!SharedPref::Check(SharedPref::music) || !SharedPref::Check(SharedPref::sfx)) {
    SharedPref::Set(SharedPref::music, kFirstMusicVolume);
    SharedPref::Set(SharedPref::sfx, kFirstSfxVolume);
  }
  for (size_t i = 0; i < audios.size(); ++i) audios[i]->volume = i == kMusic ? kStartMusicVolume : kStartSfxVolume;
}

void SoundManager::OnDestroy() {
  // A duplicate is destroyed while the first manager lives on, so the pointer is cleared only by
  // the manager it names.
  if (instance == this) instance = nullptr;
}

AudioSource* SoundManager::Source(int position) {
  // Covers both a position past the end and an empty slot. Callers test the result for null, so an
  // object with too few sources loses just those sounds and the rest keep working.
  if (position >= 0 && position < static_cast<int>(audios.size()) && audios[static_cast<size_t>(position)])
    return audios[static_cast<size_t>(position)];
  ReportError("SoundManager: no audio source at position " + std::to_string(position) + " on '" +
              gameObject()->path() + "' (it has " + std::to_string(audios.size()) + ")");
  return nullptr;
}

void SoundManager::PlayAt(int position) {
  if (AudioSource* s = Source(position)) s->Play();
}

void SoundManager::StopAt(int position) {
  if (AudioSource* s = Source(position)) s->Stop();
}

void SoundManager::Prompt(int position, float delay, float backAfter) {
  // Taking the minimum means a prompt can lower the music but never raise it: 0.4 drops to 0.05,
  // while music already at 0.02 stays there.
  if (AudioSource* music = Source(kMusic)) music->volume = std::min(music->volume, kDuckedMusicVolume);
  // The position is captured by value because the lambda runs after this call has returned.
  if (delay > 0) Invoke([this, position] { PlayAt(position); }, delay);
  else PlayAt(position);
  // Each prompt brings the music back on its own; the first one due restores it.
  Invoke([this] { ResumeMusic(); }, backAfter);
}

// ---- volume and music

void SoundManager::SwitchMusic(int index) {
  AudioSource* music = Source(kMusic);
  if (!music) return;
  // Checked before Stop, so a bad index leaves the current track playing.
  if (index < 0 || index >= static_cast<int>(musics.size())) {
    ReportError("SoundManager: no music track " + std::to_string(index));
    return;
  }
  music->Stop();
  // Only the clip changes. The volume stays as it was, so a track switched during a prompt starts
  // at the lowered level and comes up with the pending ResumeMusic.
  music->clip = musics[static_cast<size_t>(index)];
  music->Play();
}

void SoundManager::MusicBar(Slider* bar) {
  if (!bar) return;
  // Stored as well as applied, because ResumeMusic and Horn take their level from the store and
  // would otherwise go back to the old one.
  SharedPref::Set(SharedPref::music, bar->value());
  if (AudioSource* music = Source(kMusic)) music->volume = bar->value();
}

void SoundManager::SoundBar(Slider* bar) {
  if (!bar) return;
  SharedPref::Set(SharedPref::sfx, bar->value());
  // Starts at 1 to leave out source 0, the music, which has its own slider.
  for (size_t i = 1; i < audios.size(); ++i) audios[i]->volume = bar->value();
}

void SoundManager::HalfMusic() {
  // The music is silenced but keeps running, and the stored volume isn't touched, so ResumeMusic
  // can bring it back mid-track. A prompt's pending restore does so as well.
  if (AudioSource* music = Source(kMusic)) music->volume = 0;
}

void SoundManager::ApplyStoredVolumes() {
  const float music = SharedPref::Get(SharedPref::music, 1.0f), sfx = SharedPref::Get(SharedPref::sfx, 1.0f);
  for (size_t i = 0; i < audios.size(); ++i)
    if (audios[i]) audios[i]->volume = i == kMusic ? music : sfx;
}

void SoundManager::ResumeMusic() {
  // The store is read when this runs, not when the prompt began, so a slider moved in the meantime
  // decides the level.
  if (AudioSource* music = Source(kMusic)) music->volume = SharedPref::Get(SharedPref::music, 0.0f);
}

// ---- plain plays and stops

void SoundManager::PlayClick() { PlayAt(kClick); }
void SoundManager::Click2() { PlayAt(kClick2); }
void SoundManager::PressureBrake() { PlayAt(kPressureBrake); }
void SoundManager::DoorSound() { PlayAt(kDoor); }
void SoundManager::ReverseStart() { PlayAt(kReverse); }
void SoundManager::ReverseStop() { StopAt(kReverse); }
void SoundManager::PoliceSiren() { PlayAt(kPoliceSiren); }
// The third and fourth police lines, positions 16 and 17, play without lowering the music; the
// first two go through Prompt.
void SoundManager::PoliceManSound3() { PlayAt(kPoliceMan1 + 2); }
void SoundManager::PoliceManSound4() { PlayAt(kPoliceMan1 + 3); }
void SoundManager::TyreChange() { PlayAt(kTyreChange); }
void SoundManager::EngineSoundOn() { PlayAt(kShowroomEngine); }
void SoundManager::EngineSoundOff() { StopAt(kShowroomEngine); }
void SoundManager::CoinS() { PlayAt(kCoin); }
void SoundManager::CoinLS() { PlayAt(kCoinLoop); }
void SoundManager::CoinLE() { StopAt(kCoinLoop); }
void SoundManager::NoMoney() { PlayAt(kNoMoney); }
void SoundManager::SpinEnding() { PlayAt(kSpinEnding); }
void SoundManager::SpinTick() { PlayAt(kSpinTick); }
void SoundManager::SpinWin() { PlayAt(kSpinWin); }
void SoundManager::Beep() { PlayAt(kBeep); }
void SoundManager::StartBusEngine() { PlayAt(kEngineStart); }
void SoundManager::CrashReaction(int index) {
  // Three reactions; any other index (from a binding or a request) plays nothing.
  if (index < 0 || index >= kRainA - kCrashReactionFirst) return;
  // Index 0 gives 20 and index 2 gives 22; an index of 3 would already reach the first rain
  // source.
  PlayAt(kCrashReactionFirst + index);
}

// ---- voice prompts

void SoundManager::PoliceManSound() { Prompt(kPoliceMan1, 0, kPoliceMan1Back); }
void SoundManager::PoliceManSound2() { Prompt(kPoliceMan1 + 1, 0, kPoliceMan2Back); }
void SoundManager::BuyCongrats() { Prompt(kBuyCongrats, 0, kBuyCongratsBack); }
void SoundManager::FuelEnding() { Prompt(kFuelEnding, 0, kFuelEndingBack); }
void SoundManager::AboutToReach() { Prompt(kAboutToReach, 0, kAboutToReachBack); }
void SoundManager::Welcome() { Prompt(kWelcome, 0, kWelcomeBack); }
void SoundManager::AlwaysFollwSignal() { Prompt(kFollowSignal, kFollowSignalDelay, kFollowSignalBack); }

// The chime plays at once, the voice after 1 second, and the music returns after 2. Prompt handles
// one sound, so the voice needs its own Invoke.
void SoundManager::LeftTurn() {
  Prompt(kAnnouncement, 0, kTurnBack);
  Invoke([this] { PlayAt(kLeftTurn); }, kTurnVoiceDelay);
}

void SoundManager::RightTurn() {
  Prompt(kAnnouncement, 0, kTurnBack);
  Invoke([this] { PlayAt(kRightTurn); }, kTurnVoiceDelay);
}

// ---- the rest

void SoundManager::Horn(int index) {
  AudioSource* music = Source(kMusic);
  AudioSource* horn = Source(kHorn);
  if (!music || !horn) return;
  // Both sources and the index are checked before the music is lowered, so a rejected horn changes
  // nothing.
  if (index < 0 || index >= static_cast<int>(horns.size())) {
    ReportError("SoundManager: no horn " + std::to_string(index));
    return;
  }
  // Worked out from the stored volume, not the current one, so repeated horns don't push the music
  // lower each time: a stored 0.4 gives 0.08 on every press.
  music->volume = SharedPref::Get(SharedPref::music, 0.0f) * kHornMusicShare;
  horn->clip = horns[static_cast<size_t>(index)];
  horn->Play();
  Invoke([this] { ResumeMusic(); }, kHornBack);
}

// The first stored effects volume is 0.85, so the chime stays silent until the slider has been
// moved to exactly 1.
void SoundManager::SeatbeltStart() {
  // The chime sounds only with effects at full volume, as the settings were tuned.
  if (SharedPref::Check(SharedPref::sfx) && SharedPref::Get(SharedPref::sfx, 0.0f) == 1.0f) PlayAt(kSeatbelt);
}

void SoundManager::SeatbeltStop() {
  // Always: a chime started at full volume must stop even if the volume moved since.
  StopAt(kSeatbelt);
}

void SoundManager::Impact(bool gender) {
  PlayAt(kImpact);
  if (gender) DieMale();
  else DieFemale();
}

void SoundManager::DieMale() {
  // The upper bound is not drawn, as PlayBusSound also relies on when it passes a list size. The
  // result is 11 or 12; 13 would be the police siren.
  const int position = Random::Range(kMaleCryFirst, kMaleCryFirst + 2);
  Invoke([this, position] { PlayAt(position); }, kCryDelay);
}

void SoundManager::DieFemale() {
  const int position = Random::Range(kFemaleCryFirst, kFemaleCryFirst + 3);
  Invoke([this, position] { PlayAt(position); }, kCryDelay);
}

// Draws 25 or 26; the excluded bound, 27, is the coin sound.
void SoundManager::Thunder() { PlayAt(Random::Range(kThunderFirst, kThunderFirst + 2)); }

void SoundManager::SpinLoop() {
  if (AudioSource* s = Source(kSpinLoop)) {
    s->loop = true;
    s->Play();
  }
}

void SoundManager::SpinLoopOff() {
  // Clears the loop flag without calling Stop, so the pass under way isn't cut short here.
  if (AudioSource* s = Source(kSpinLoop)) s->loop = false;
}

void SoundManager::StartRaining() {
  isRaining = true;
  // The handle is kept so that StopRaining can end this coroutine and no other.
  rainLoop_ = StartCoroutine(RainLoop());
}

void SoundManager::StopRaining() {
  if (!isRaining) return;
  StopAt(kRainA);
  StopAt(kRainB);
  // Only the rain loop: pending prompts (their music restore, the delayed voices)
  // are sequences of this manager as well and must still run.
  StopCoroutine(rainLoop_);
  isRaining = false;
}

Coroutine SoundManager::RainLoop() {
  // Each loop starts the next one kRainOverlap seconds before it ends.
  PlayAt(kRainA);
  AudioSource* a = Source(kRainA);
  // A 30-second clip waits 25 seconds, so the second source starts under the last 5. A missing
  // source or a clip shorter than the overlap would give a negative wait, which is raised to 0.
  co_await WaitForSeconds(std::max(0.0f, (a ? a->clipLength() : 0) - kRainOverlap));
  PlayAt(kRainB);
  AudioSource* b = Source(kRainB);
  co_await WaitForSeconds(std::max(0.0f, (b ? b->clipLength() : 0) - kRainOverlap));
  // The next round is a new coroutine, so the handle must be replaced; with the old one
  // StopRaining would miss the running loop.
  rainLoop_ = StartCoroutine(RainLoop());
}

void SoundManager::PlayBusSound() {
  // This source sits on the first child and is not in `audios`, so the volume methods here don't
  // reach it.
  if (transform()->childCount() == 0 || BusAudios.empty()) return;
  AudioSource* s = transform()->GetChild(0)->gameObject()->GetComponent<AudioSource>();
  if (!s) return;
  s->clip = BusAudios[static_cast<size_t>(Random::Range(0, static_cast<int>(BusAudios.size())))];
  s->Play();
}
