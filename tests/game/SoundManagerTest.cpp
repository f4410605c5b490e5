// The sound manager from its prefab on the null audio backend: source positions,
// stored volumes, ducking under voice prompts, random cries, the rain loop.
#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <set>

#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Random.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Slider.h"

using namespace bw;
using nlohmann::json;

namespace {
// Drives the sound manager, spawned from its JSON prefab, through fixed 1/60 s frames and checks
// which source positions sound, at what volume and when they stop. Every test calls Spawn first,
// because the helpers reach the manager through the static SoundManager::instance. Position 0
// holds the music and positions 1 to 44 hold the effects, so the helpers that list or stop sounds
// start at 1. Delays count in simulated frames, not wall time, and most are checked just before
// and just after they fall due. Volumes live in two places, the sources and the stored
// preferences, and many tests set the stored one to see what a restore brings back.
constexpr double kDt = 1.0 / 60;
// Must match the length of the prefab's audios list, which the first test asserts. The loops below
// index up to kSources - 1 through at(), which throws when the list is shorter.
constexpr int kSources = 45;

struct SoundManagerTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    // Needed before Spawn, whose prefab path is relative to this root.
    Content::SetRoot(std::string(BUSWAY_SOURCE_DIR) + "/content");
    AudioClip::ClearLibrary();
    AudioSystem::Init(/*headless=*/true);
  }
  void TearDown() override {
    bw::ResetGlobals();
  }

  // The prefab, awake, past its first frame.
  SoundManager* Spawn() {
    // A function that returns a value can't use the ASSERT macros, so a failed load is recorded
    // and the test carries on.
    GameObject* go = Content::InstantiatePrefab("prefabs/SoundManager.json");
    EXPECT_NE(go, nullptr);
    Engine::Get().Frame(kDt);
    EXPECT_NE(SoundManager::instance, nullptr);
    return SoundManager::instance;
  }
  static void Run(double seconds) {
    // Rounds to whole frames: 0.15 s gives 9. Plain truncation could lose a frame when the
    // division lands just under a whole number.
    for (long i = 0, n = std::lround(seconds / kDt); i < n; ++i) Engine::Get().Frame(kDt);
  }
  static AudioSource* Src(int i) { return SoundManager::instance->audios.at(size_t(i)); }
  static float Music() { return Src(0)->volume; }
  // Positions playing now, the music aside.
  static std::set<int> Playing() {
    // Tests compare this whole set, so a sound that plays by mistake fails them as surely as a
    // missing one.
    std::set<int> out;
    for (int i = 1; i < kSources; ++i)
      if (Src(i)->isPlaying()) out.insert(i);
    return out;
  }
  static void StopAll() {
    for (int i = 1; i < kSources; ++i) Src(i)->Stop();
  }
  // Calls by operation name with JSON arguments, the way scene bindings do, so a renamed or
  // unregistered operation fails here. The ASSERT leaves only this helper; the calling test goes
  // on.
  static void Invoke(const std::string& op, json args = json::array()) {
    std::string error;
    ASSERT_TRUE(InvokeOperation(SoundManager::instance, op, args, nullptr, &error)) << op << ": " << error;
  }
  static Slider* MakeSlider(const char* name, float value) {
    auto* s = GameObject::Create(name)->AddComponent<Slider>();
    s->SetValue(value);
    return s;
  }
};
}  // namespace

TEST_F(SoundManagerTest, PrefabHasEverySourceInPlaceWithRealClips) {
  SoundManager* sm = Spawn();
  ASSERT_EQ(sm->audios.size(), size_t(kSources));
  // A sample of positions whose clip names are pinned. The game plays by number, so reordering the
  // prefab's list would swap sounds without any load error.
  const std::pair<int, const char*> spot[] = {{0, "music_menu"},   {1, "horn_1"},         {3, "seatbelt_chime"},
                                              {13, "police_siren"}, {23, "rain_loop_a"},   {31, "spin_loop"},
                                              {37, "voice_fuel_low"}, {43, "announce_chime"}, {44, "voice_follow_signal"}};
  for (auto& [i, clip] : spot) EXPECT_EQ(Src(i)->clip, clip) << i;
  for (int i = 0; i < kSources; ++i) EXPECT_TRUE(AudioClip::Find(Src(i)->clip)) << i << " " << Src(i)->clip;
  std::vector<std::string> lists = sm->musics;
  lists.insert(lists.end(), sm->horns.begin(), sm->horns.end());
  lists.insert(lists.end(), sm->BusAudios.begin(), sm->BusAudios.end());
  for (auto& clip : lists) EXPECT_TRUE(AudioClip::Find(clip)) << clip;
  EXPECT_EQ(sm->horns.size(), 6u);  // the customisation's horn items 0 to 5
  // The music starts with the splash; nothing else does.
  EXPECT_TRUE(Src(0)->isPlaying());
  EXPECT_TRUE(Playing().empty());
  // It lives on across scene loads.
  EXPECT_EQ(sm->gameObject()->scene(), GameObject::Find("SoundManager")->scene());
  EXPECT_EQ(sm->gameObject()->scene()->name, "DontDestroyOnLoad");
}

TEST_F(SoundManagerTest, FirstStartSeedsBothVolumesOnlyWhenOneIsMissing) {
  // One missing key reseeds both volumes: a stored music of 0.7 without an effects volume ends as
  // 0.4 and 0.85. Only the last row, with both present, keeps its 0.6 and 0.9.
  struct Case {
    bool hasMusic, hasSfx;
    float music, sfx;            // stored before
    float wantMusic, wantSfx;    // stored after
  } cases[] = {
      {false, false, 0, 0, 0.4f, 0.85f},
      {true, false, 0.7f, 0, 0.4f, 0.85f},
      {false, true, 0, 0.3f, 0.4f, 0.85f},
      {true, true, 0.6f, 0.9f, 0.6f, 0.9f},
  };
  for (const Case& c : cases) {
    // The manager outlives scene loads, so without an engine reset the one from the previous row
    // would still hold the instance and the new one would leave. The preferences are written
    // before Spawn because seeding happens as the manager starts.
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    if (c.hasMusic) SharedPref::Set(SharedPref::music, c.music);
    if (c.hasSfx) SharedPref::Set(SharedPref::sfx, c.sfx);
    Spawn();
    // The fallback of -1 tells an absent key from a stored 0.
    EXPECT_FLOAT_EQ(SharedPref::Get(SharedPref::music, -1.0f), c.wantMusic);
    EXPECT_FLOAT_EQ(SharedPref::Get(SharedPref::sfx, -1.0f), c.wantSfx);
    // Until a slider reports, the sources play at the start levels whatever is stored.
    EXPECT_FLOAT_EQ(Music(), 1.0f);
    for (int i = 1; i < kSources; ++i) ASSERT_FLOAT_EQ(Src(i)->volume, 0.2f) << i;
  }
}

TEST_F(SoundManagerTest, SlidersStoreVolumesAndSetTheRightSources) {
  Spawn();
  Slider* music = MakeSlider("MusicSlider", 0.3f);
  Slider* sound = MakeSlider("SoundSlider", 0.6f);
  SoundManager::instance->MusicBar(music);
  EXPECT_FLOAT_EQ(SharedPref::Get(SharedPref::music, -1.0f), 0.3f);
  EXPECT_FLOAT_EQ(Music(), 0.3f);
  // The music slider leaves the effects at their start level.
  EXPECT_FLOAT_EQ(Src(1)->volume, 0.2f);
  // Scene bindings name the slider by its path.
  Invoke("SoundBar", json::array({"SoundSlider"}));
  EXPECT_FLOAT_EQ(SharedPref::Get(SharedPref::sfx, -1.0f), 0.6f);
  for (int i = 1; i < kSources; ++i) ASSERT_FLOAT_EQ(Src(i)->volume, 0.6f) << i;
  EXPECT_FLOAT_EQ(Music(), 0.3f);
  (void)sound;

  // Silences the source but leaves the stored 0.3 alone, which is what ResumeMusic reads to bring
  // the music back.
  SoundManager::instance->HalfMusic();
  EXPECT_FLOAT_EQ(Music(), 0);
  SoundManager::instance->ResumeMusic();
  EXPECT_FLOAT_EQ(Music(), 0.3f);
  PrefStore::DeleteKey(SharedPref::music);
  SoundManager::instance->ResumeMusic();
  EXPECT_FLOAT_EQ(Music(), 0);  // absent reads as 0
}

TEST_F(SoundManagerTest, PlainPlaysAndStopsUseTheirPositions) {
  Spawn();
  const std::pair<const char*, int> plays[] = {
      {"PlayClick", 2},        {"Click2", 35},     {"PressureBrake", 4},    {"DoorSound", 5},   {"ReverseStart", 6},
      {"PoliceSiren", 13},     {"PoliceManSound3", 16}, {"PoliceManSound4", 17}, {"TyreChange", 18}, {"EngineSoundOn", 19},
      {"CoinS", 27},           {"CoinLS", 28},     {"NoMoney", 29},         {"SpinEnding", 32}, {"SpinTick", 33},
      {"SpinWin", 34},         {"Beep", 36},       {"StartBusEngine", 38},
  };
  for (auto& [op, pos] : plays) {
    // Clears what the previous row left running, as the comparison is with exactly one position.
    StopAll();
    Invoke(op);
    EXPECT_EQ(Playing(), std::set<int>{pos}) << op;
  }
  for (int i = 0; i < 3; ++i) {
    StopAll();
    // The index is an offset from position 20, so 0, 1 and 2 play 20, 21 and 22.
    Invoke("CrashReaction", json::array({i}));
    EXPECT_EQ(Playing(), std::set<int>{20 + i});
  }
  // Any other index, however large, plays nothing (and wraps into no other sound).
  for (int i : {-1, 3, INT_MAX, INT_MIN}) {
    StopAll();
    // Without a range check, -1 would reach the engine sound at 19 and 3 the rain at 23, while
    // INT_MAX plus 20 would overflow.
    Invoke("CrashReaction", json::array({i}));
    EXPECT_TRUE(Playing().empty()) << i;
  }
  const std::pair<const char*, int> stops[] = {{"ReverseStop", 6}, {"EngineSoundOff", 19}, {"CoinLE", 28}};
  for (auto& [op, pos] : stops) {
    StopAll();
    // Started directly on the source, so each stop is tested apart from its matching start
    // operation.
    Src(pos)->Play();
    Invoke(op);
    EXPECT_FALSE(Src(pos)->isPlaying()) << op;
  }
  // The looping ones keep going until stopped.
  StopAll();
  Invoke("ReverseStart");
  Run(3);
  EXPECT_TRUE(Src(6)->isPlaying());
}

TEST_F(SoundManagerTest, VoicePromptsDuckTheMusicForTheirTime) {
  struct Case {
    const char* op;
    int first;        // plays at once (-1: none)
    int later;        // plays after `delay` (-1: none)
    double delay;
    double back;      // music restored after
  } cases[] = {
      {"PoliceManSound", 14, -1, 0, 4.6},  {"PoliceManSound2", 15, -1, 0, 2.3}, {"BuyCongrats", 30, -1, 0, 3.3},
      {"FuelEnding", 37, -1, 0, 4.1},      {"LeftTurn", 43, 39, 1, 2},          {"RightTurn", 43, 40, 1, 2},
      {"AboutToReach", 41, -1, 0, 4.4},    {"Welcome", 42, -1, 0, 6.4},         {"AlwaysFollwSignal", -1, 44, 5, 8},
  };
  Spawn();
  // The restore reads this stored value, so it has to differ from the ducked 0.05 for the last
  // check to mean anything.
  SharedPref::Set(SharedPref::music, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    StopAll();
    // The rows share one manager, so each begins from the same undimmed music. Each also runs 0.05
    // s past its own restore, which leaves none pending for the next row.
    Src(0)->volume = 0.5f;
    Invoke(c.op);
    EXPECT_FLOAT_EQ(Music(), 0.05f);
    EXPECT_EQ(Playing(), c.first < 0 ? std::set<int>{} : std::set<int>{c.first});
    if (c.later >= 0) {
      // Brackets the delayed voice: for LeftTurn it is silent at 0.9 s and playing at 1.05 s.
      Run(c.delay - 0.1);
      EXPECT_FALSE(Src(c.later)->isPlaying());
      Run(0.15);
      EXPECT_TRUE(Src(c.later)->isPlaying());
    }
    // Takes off the time already run when there was a delayed voice. LeftTurn has used 1.05 s, so
    // 2 - 1.05 - 0.1 = 0.85 s more reaches 1.9 s, still ducked; the next 0.15 s reaches 2.05 s,
    // restored.
    Run(c.back - (c.later >= 0 ? c.delay + 0.05 : 0) - 0.1);
    EXPECT_FLOAT_EQ(Music(), 0.05f);
    Run(0.15);
    EXPECT_FLOAT_EQ(Music(), 0.5f);
  }
}

TEST_F(SoundManagerTest, DuckingKeepsAQuieterMusicAndWaitsForGameTime) {
  Spawn();
  SharedPref::Set(SharedPref::music, 0.5f);
  // Already below the ducked level of 0.05, so ducking must not raise it.
  Src(0)->volume = 0.02f;
  SoundManager::instance->BuyCongrats();
  EXPECT_FLOAT_EQ(Music(), 0.02f);
  // Paused game: the restore waits for time to run again.
  Time::SetTimeScale(0);
  // Far longer than the 3.3 s restore delay, so a timer that ignored the time scale would fire
  // here.
  Run(10);
  EXPECT_FLOAT_EQ(Music(), 0.02f);
  Time::SetTimeScale(1);
  // 3.25 s and then 3.35 s of game time bracket the 3.3 s restore. It goes to the stored 0.5, not
  // to the 0.02 heard before the prompt.
  Run(3.25);
  EXPECT_FLOAT_EQ(Music(), 0.02f);
  Run(0.1);
  EXPECT_FLOAT_EQ(Music(), 0.5f);
}

TEST_F(SoundManagerTest, OverlappingPromptsRestoreAtTheFirstDue) {
  Spawn();
  SharedPref::Set(SharedPref::music, 0.5f);
  SoundManager::instance->PoliceManSound();  // back after 4.6 s
  Run(1);
  SoundManager::instance->PoliceManSound2();  // back after 2.3 s: 3.3 s from the start
  // 3.2 s from the start, then 3.35 s: the second prompt's restore lifts the music although the
  // first is not due until 4.6 s.
  Run(2.2);
  EXPECT_FLOAT_EQ(Music(), 0.05f);
  Run(0.15);
  EXPECT_FLOAT_EQ(Music(), 0.5f);
}

TEST_F(SoundManagerTest, HornDucksToAFifthOfTheStoredMusic) {
  Spawn();
  SharedPref::Set(SharedPref::music, 0.5f);
  Invoke("Horn", json::array({2}));
  EXPECT_NEAR(Music(), 0.1f, 1e-6);
  // The index picks a clip, not a position: each horn sounds from source 1 with its clip swapped
  // in.
  EXPECT_EQ(Src(1)->clip, SoundManager::instance->horns[2]);
  EXPECT_TRUE(Src(1)->isPlaying());
  // The restore falls between 1.4 s and 1.55 s after the horn.
  Run(1.4);
  EXPECT_NEAR(Music(), 0.1f, 1e-6);
  Run(0.15);
  EXPECT_FLOAT_EQ(Music(), 0.5f);
  // No stored music: the horn silences it and the restore keeps it at 0.
  PrefStore::DeleteKey(SharedPref::music);
  SoundManager::instance->Horn(0);
  EXPECT_FLOAT_EQ(Music(), 0);
}

TEST_F(SoundManagerTest, SeatbeltChimeOnlyAtFullEffectsVolume) {
  Spawn();
  // The level seeded on a first start, so the chime stays silent until the player raises the
  // effects to full.
  SharedPref::Set(SharedPref::sfx, 0.85f);
  SoundManager::instance->SeatbeltStart();
  EXPECT_FALSE(Src(3)->isPlaying());
  SharedPref::Set(SharedPref::sfx, 1.0f);
  SoundManager::instance->SeatbeltStart();
  EXPECT_TRUE(Src(3)->isPlaying());
  Run(3);
  EXPECT_TRUE(Src(3)->isPlaying());  // it chimes until stopped
  // Stopping works whatever the volume became meanwhile.
  SharedPref::Set(SharedPref::sfx, 0.5f);
  SoundManager::instance->SeatbeltStop();
  EXPECT_FALSE(Src(3)->isPlaying());
  // An absent volume does not count as full.
  PrefStore::DeleteKey(SharedPref::sfx);
  SoundManager::instance->SeatbeltStart();
  EXPECT_FALSE(Src(3)->isPlaying());
}

TEST_F(SoundManagerTest, RandomSoundsPickOnlyTheirOwnPositions) {
  Spawn();
  // A fixed seed makes the draws repeatable, so the check that every choice turns up can't fail by
  // chance from run to run.
  Random::InitState(20240611);
  struct Case {
    const char* op;
    std::set<int> allowed;
    double wait;
  } cases[] = {
      {"DieFemale", {8, 9, 10}, 0.25}, {"DieMale", {11, 12}, 0.25}, {"Thunder", {25, 26}, 0}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int round = 0; round < 40; ++round) {
      StopAll();
      Invoke(c.op);
      // The cries start after a delay, which 0.25 s covers. Thunder has a wait of 0, which runs no
      // frame and so demands that it plays at once.
      Run(c.wait);
      std::set<int> now = Playing();
      // Must hold before the set's first element is read below.
      ASSERT_EQ(now.size(), 1u) << c.op;
      EXPECT_TRUE(c.allowed.count(*now.begin())) << c.op << " played " << *now.begin();
      seen.insert(*now.begin());
    }
    EXPECT_EQ(seen, c.allowed) << c.op << " never chose some of its sounds";
  }
  // The impact sounds at once, the cry 0.2 s later.
  StopAll();
  SoundManager::instance->Impact(true);
  EXPECT_EQ(Playing(), std::set<int>{7});
  Run(0.25);
  std::set<int> after = Playing();
  // The impact may or may not have ended by now, so it is taken out before the cry is counted.
  after.erase(7);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(*after.begin() == 11 || *after.begin() == 12);
}

TEST_F(SoundManagerTest, RainLoopsOverlapAndStopCleanly) {
  SoundManager* sm = Spawn();
  const double a = Src(23)->clipLength(), b = Src(24)->clipLength();
  // Each clip must outlast its two 5 s overlaps, or the waits computed below, such as b - 10,
  // would come out as no time at all.
  ASSERT_GT(a, 10);
  ASSERT_GT(b, 10);
  sm->StartRaining();
  EXPECT_TRUE(sm->isRaining);
  EXPECT_TRUE(Src(23)->isPlaying());
  // The second loop enters 5 s before the first ends. With both clips 30 s long, the checks would
  // fall at 24.9 s, 25.1 s, 30.1 s and 50.1 s.
  Run(a - 5 - 0.1);
  EXPECT_FALSE(Src(24)->isPlaying());
  Run(0.2);
  EXPECT_TRUE(Src(24)->isPlaying());
  EXPECT_TRUE(Src(23)->isPlaying());  // 5 s of overlap
  Run(5);
  EXPECT_FALSE(Src(23)->isPlaying());
  Run(b - 10);  // a - 5 + b - 5 + 0.1 s from the start
  EXPECT_TRUE(Src(23)->isPlaying());  // the next round
  EXPECT_TRUE(Src(24)->isPlaying());

  // A prompt pending while the rain stops still brings the music back.
  SharedPref::Set(SharedPref::music, 0.5f);
  sm->BuyCongrats();
  // Stopping the rain may cancel only the rain's own timing. If it dropped the prompt's pending
  // restore too, the music would stay ducked.
  sm->StopRaining();
  EXPECT_FALSE(sm->isRaining);
  EXPECT_FALSE(Src(23)->isPlaying());
  EXPECT_FALSE(Src(24)->isPlaying());
  // Long enough for a whole round, so a loop start left pending would show up.
  Run(a + b);
  EXPECT_FALSE(Src(23)->isPlaying());
  EXPECT_FALSE(Src(24)->isPlaying());
  EXPECT_FLOAT_EQ(Music(), 0.5f);
  sm->StopRaining();  // not raining: nothing
  EXPECT_FALSE(sm->isRaining);
}

TEST_F(SoundManagerTest, SpinLoopFinishesItsPassWhenSwitchedOff) {
  Spawn();
  SoundManager::instance->SpinLoop();
  EXPECT_TRUE(Src(31)->loop);
  Run(2);
  EXPECT_TRUE(Src(31)->isPlaying());
  SoundManager::instance->SpinLoopOff();
  EXPECT_FALSE(Src(31)->loop);
  // Once the loop flag is off, a last pass can take at most one clip length.
  Run(Src(31)->clipLength() + 0.1);
  EXPECT_FALSE(Src(31)->isPlaying());
}

TEST_F(SoundManagerTest, MusicSwitchAndBusAmbience) {
  SoundManager* sm = Spawn();
  sm->SwitchMusic(1);
  EXPECT_EQ(Src(0)->clip, sm->musics[1]);
  EXPECT_TRUE(Src(0)->isPlaying());
  Random::InitState(7);
  // This source is found as the manager's first child, so the order of the prefab's children
  // matters.
  AudioSource* bus = sm->transform()->GetChild(0)->gameObject()->GetComponent<AudioSource>();
  ASSERT_NE(bus, nullptr);
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    sm->PlayBusSound();
    EXPECT_TRUE(bus->isPlaying());
    seen.insert(bus->clip);
  }
  // Twenty draws must cover the whole list. A longer BusAudios may need more rounds or another
  // seed.
  EXPECT_EQ(seen, std::set<std::string>(sm->BusAudios.begin(), sm->BusAudios.end()));
}

TEST_F(SoundManagerTest, OneManagerAtATimeAndNoneAfterItGoes) {
  SoundManager* first = Spawn();
  // The splash entered again: the newcomer leaves, the first keeps the music.
  Content::InstantiatePrefab("prefabs/SoundManager.json");
  // The duplicate is gone only once a frame has run, and the same goes for the Destroy below.
  Engine::Get().Frame(kDt);
  EXPECT_EQ(SoundManager::instance, first);
  EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u);
  EXPECT_EQ(AudioSystem::activeVoices(), 1);  // one music, not two
  Object::Destroy(first->gameObject());
  Engine::Get().Frame(kDt);
  // The static pointer must be cleared with its object, or later callers would reach a destroyed
  // manager.
  EXPECT_EQ(SoundManager::instance, nullptr);
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
}
