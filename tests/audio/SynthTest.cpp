// The recipe language: parsing errors, notes, rendering, and the shipped recipes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/Synth.h"

using namespace bw;
using nlohmann::json;

namespace {
synth::Recipe Parse(const char* text) {
  synth::Recipe r;
  std::string err;
  EXPECT_TRUE(synth::ParseRecipe(json::parse(text), "t", &r, &err)) << err;
  return r;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}
}  // namespace

TEST(Synth, BadRecipesNameTheClipAndTheProblem) {
  struct Case {
    const char* recipe;
    const char* mentions;
  } cases[] = {
      {R"({"layers": [{"wave": "sine", "duration": 1, "colour": 3}]})", "unknown key \"colour\""},
      {R"({"layers": [{"wave": "kazoo", "duration": 1}]})", "\"wave\" must be one of"},
      {R"({"layers": [{"wave": "sine"}]})", "needs a \"duration\""},
      {R"({"layers": [{"wave": "sine", "freq": "H4", "duration": 1}]})", "not a note name"},
      {R"({"layers": [{"wave": "sine", "freq": 30000, "duration": 1}]})", "outside"},
      {R"({"layers": [{"wave": "voice"}]})", "needs \"syllables\""},
      {R"({"layers": [{"wave": "voice", "syllables": [{"vowel": "y"}]}]})", "\"vowel\""},
      {R"({"tracks": [{"instrument": {"wave": "sine"}, "notes": "C4/1"}]})", "need \"bpm\""},
      {R"({"bpm": 120, "tracks": [{"instrument": {"wave": "sine"}, "notes": "C4/x"}]})", "bad note length"},
      {R"({"bpm": 120, "tracks": [{"instrument": {"wave": "sine"}, "notes": "Q9/1"}]})", "not a note"},
      {R"({"length": 1})", "no layers"},
      {R"({"length": 1, "layers": [{"wave": "sine", "filter": {"type": "notch"}}]})", "\"type\""},
  };
  for (const Case& c : cases) {
    synth::Recipe r;
    std::string err;
    EXPECT_FALSE(synth::ParseRecipe(json::parse(c.recipe), "broken_clip", &r, &err)) << c.recipe;
    EXPECT_NE(err.find("broken_clip"), std::string::npos) << err;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.recipe << " -> " << err;
  }
}

TEST(Synth, NoteNames) {
  const std::pair<const char*, float> notes[] = {{"A4", 440.0f}, {"A5", 880.0f}, {"C4", 261.63f}, {"A#4", 466.16f},
                                                 {"Bb4", 466.16f}, {"E2", 82.41f}};
  for (auto& [n, hz] : notes) {
    float f = 0;
    ASSERT_TRUE(synth::NoteFrequency(n, &f)) << n;
    EXPECT_NEAR(f, hz, 0.01f) << n;
  }
  float f;
  for (const char* bad : {"", "A", "H4", "A#", "C-1", "Cx4"}) EXPECT_FALSE(synth::NoteFrequency(bad, &f)) << bad;
}

TEST(Synth, LengthsComeFromLayersTracksAndEcho) {
  EXPECT_FLOAT_EQ(Parse(R"({"layers": [{"wave": "sine", "start": 0.5, "duration": 1}]})").length, 1.5f);
  EXPECT_FLOAT_EQ(Parse(R"({"layers": [{"wave": "sine", "duration": 0.2, "repeat": {"count": 3, "every": 0.5}}]})").length,
                  1.2f);
  // 120 bpm: 6 beats = 3 s, whatever the notes' legato.
  EXPECT_FLOAT_EQ(Parse(R"({"bpm": 120, "loop": true, "tracks": [{"instrument": {"wave": "sine"}, "notes": "C4/2 r/1 E4+G4/3"}]})")
                      .length,
                  3.0f);
  // A one-shot keeps its echo tail; a loop does not grow.
  EXPECT_GT(Parse(R"({"echo": {"delay": 0.2, "feedback": 0.5, "mix": 0.3}, "layers": [{"wave": "sine", "duration": 1}]})").length,
            1.5f);
  EXPECT_FLOAT_EQ(Parse(R"({"loop": true, "length": 2, "echo": {"delay": 0.2, "feedback": 0.5, "mix": 0.3}, "layers": [{"wave": "sine"}]})")
                      .length,
                  2.0f);
}

TEST(Synth, RendersTheAskedPitchAndLevelDeterministically) {
  synth::Recipe r = Parse(R"({"peak": 0.5, "layers": [{"wave": "sine", "freq": 1000, "duration": 1, "attack": 0, "release": 0}]})");
  std::vector<float> s = synth::Render(r);
  ASSERT_EQ(s.size(), 44100u);
  int crossings = 0;
  float peak = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    crossings += (s[i - 1] < 0) != (s[i] < 0);
    peak = std::max(peak, std::abs(s[i]));
  }
  EXPECT_NEAR(crossings, 2000, 4);
  EXPECT_NEAR(peak, 0.5f, 0.01f);
  EXPECT_EQ(s, synth::Render(r));

  // Noise is seeded by the clip's name: same name, same sound; another name differs.
  synth::Recipe n = Parse(R"({"layers": [{"wave": "noise", "duration": 0.1}]})");
  synth::Recipe m = n;
  m.name = "other";
  EXPECT_EQ(synth::Render(n), synth::Render(n));
  EXPECT_NE(synth::Render(n), synth::Render(m));
}

TEST(Synth, FilterEnvelopeAndSweepShapeTheSound) {
  // A 200 Hz lowpass takes the fizz out of white noise: its sample-to-sample change
  // is small next to its level, unlike the unfiltered noise's.
  auto roughness = [](synth::FilterType type, float cutoff) {
    synth::Recipe r = Parse(R"({"layers": [{"wave": "noise", "duration": 0.5}]})");
    r.layers[0].filter = type;
    r.layers[0].cutoffFrom = r.layers[0].cutoffTo = cutoff;
    auto s = synth::Render(r);
    std::vector<float> diff(s.size() - 1);
    for (size_t i = 1; i < s.size(); ++i) diff[i - 1] = s[i] - s[i - 1];
    return Rms(diff, 0, diff.size()) / Rms(s, 0, s.size());
  };
  EXPECT_LT(roughness(synth::FilterType::Lowpass, 200), 0.1);
  EXPECT_GT(roughness(synth::FilterType::None, 0), 1.0);
  EXPECT_GT(roughness(synth::FilterType::Highpass, 8000), 1.5);

  // Exponential decay to silence: the end is much quieter than the start.
  synth::Recipe d = Parse(R"({"layers": [{"wave": "sine", "freq": 440, "duration": 1, "attack": 0.001, "decay": 0.3, "sustain": 0}]})");
  auto s = synth::Render(d);
  EXPECT_GT(Rms(s, 0, 4410), 20 * Rms(s, 30000, 40000));

  // A rising sweep: more zero crossings in the last tenth than in the first.
  synth::Recipe up = Parse(R"({"layers": [{"wave": "sine", "freq": [200, 2000], "duration": 1}]})");
  auto u = synth::Render(up);
  auto crossings = [&](size_t a, size_t b) {
    int c = 0;
    for (size_t i = a + 1; i < b; ++i) c += (u[i - 1] < 0) != (u[i] < 0);
    return c;
  };
  EXPECT_GT(crossings(39690, 44100), 5 * crossings(0, 4410));
}

TEST(Synth, LoopsRepeatWithoutASeam) {
  // A held 50 Hz tone over an exact number of cycles: the wrap from the last sample
  // to the first is no bigger a step than any other.
  auto s = synth::Render(Parse(R"({"loop": true, "length": 1, "peak": 0.5,
      "layers": [{"wave": "sine", "freq": 50, "filter": {"type": "lowpass", "cutoff": 300}}]})"));
  double maxStep = 0;
  for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, double(std::abs(s[i] - s[i - 1])));
  EXPECT_LE(std::abs(s.front() - s.back()), maxStep * 1.05);
  EXPECT_GT(Rms(s, 0, 441), 0.2);  // full level from the first sample, no fade-in

  // A note ringing past the end of a loop comes back in at its start.
  auto t = synth::Render(Parse(R"({"loop": true, "length": 1,
      "layers": [{"wave": "sine", "freq": 440, "start": 0.8, "duration": 0.6, "attack": 0.001, "release": 0.001}]})"));
  EXPECT_GT(Rms(t, 0, 4410), 0.1);
  EXPECT_LT(Rms(t, 22050, 30000), 1e-6);
}

TEST(Synth, VoicesFollowTheirSyllables) {
  auto s = synth::Render(Parse(R"({"layers": [{"wave": "voice", "syllables": [
      {"vowel": "a", "pitch": 150, "duration": 0.3}, {"vowel": "i", "pitch": 150, "duration": 0.3}]}]})"));
  ASSERT_EQ(s.size(), size_t(0.6 * 44100));
  EXPECT_GT(Rms(s, 2000, 11000), 0.05);
  EXPECT_GT(Rms(s, 16000, 24000), 0.05);
  // The gap at the hand-over between the syllables dips.
  EXPECT_LT(Rms(s, 13100, 13300), Rms(s, 6000, 9000));
}

TEST(ShippedRecipes, AllLoadAndSoundDistinct) {
  std::string err;
  ASSERT_TRUE(AudioClip::LoadRecipes(std::string(BUSWAY_SOURCE_DIR) + "/content/audio", &err)) << err;
  std::vector<std::string> names = AudioClip::Names();
  EXPECT_GE(names.size(), 50u);
  std::map<size_t, std::string> seen;  // hash of the samples -> clip
  for (const std::string& n : names) {
    auto clip = AudioClip::Find(n);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.03f) << n;
    if (clip->length() > 8) continue;  // music and rain: slow to render in a debug build
    const auto& s = clip->samples();
    ASSERT_EQ(int(s.size()), clip->sampleCount()) << n;
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 3000) << n << " is nearly silent";
    EXPECT_LT(peak, 32767) << n << " clips";
    size_t h = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(s.data()), s.size() * 2));
    EXPECT_TRUE(seen.emplace(h, n).second) << n << " sounds exactly like " << seen[h];
  }
  AudioClip::ClearLibrary();
}

TEST(ShippedRecipes, ErrorsNameTheFile) {
  std::string dir = ::testing::TempDir() + "/bw_recipes";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/a.json") << R"({"clips": {"ok": {"layers": [{"wave": "sine", "duration": 0.1}]},
                                       "bad": {"layers": [{"wave": "sine"}]}}})";
  std::ofstream(dir + "/b.json") << R"({"clips": {"ok": {"layers": [{"wave": "sine", "duration": 0.2}]}}})";
  std::string err;
  EXPECT_FALSE(AudioClip::LoadRecipes(dir, &err));
  EXPECT_NE(err.find("a.json"), std::string::npos) << err;
  EXPECT_NE(err.find("'bad'"), std::string::npos) << err;
  // The good clip stays usable; the duplicate in b.json does not replace it.
  auto ok = AudioClip::Find("ok");
  ASSERT_TRUE(ok);
  EXPECT_NEAR(ok->length(), 0.1f, 1e-4);
  EXPECT_FALSE(AudioClip::Find("bad"));
  std::filesystem::remove_all(dir);
  AudioClip::ClearLibrary();
}
