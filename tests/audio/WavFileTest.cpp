// Spoken lines: reading WAV files and letting them replace synthesised stand-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/WavFile.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {
// Writes small WAV files into a temporary directory and reads them back, directly through ReadWav
// and by way of the clip library. The checks cover mixing, resampling, a wrong data size, refused
// files and a file taking the place of a named clip. Put32 and Put16 write an integer's bytes as
// they lie in memory, which on a little-endian host is the order WAV uses.
void Put32(std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); }

// A stereo 16-bit file whose left channel is a full-scale square wave and right silent.
void WriteWav(const fs::path& p, int rate, int frames, uint32_t dataSizeField = 0) {
  std::ofstream o(p, std::ios::binary);
  uint32_t bytes = static_cast<uint32_t>(frames) * 4;
  o.write("RIFF", 4);
  // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the data
  // header, then the samples.
  Put32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  Put32(o, 16);
  Put16(o, 1);
  Put16(o, 2);
  Put32(o, static_cast<uint32_t>(rate));
  Put32(o, static_cast<uint32_t>(rate) * 4);
  Put16(o, 4);
  Put16(o, 16);
  o.write("data", 4);
  // Zero means the true size; another value goes into this field alone, and the samples written
  // stay the same.
  Put32(o, dataSizeField ? dataSizeField : bytes);
  for (int i = 0; i < frames; ++i) {
    // The sign flips every 10 frames, so one wave takes 20: 2205 Hz at a rate of 44100.
    Put16(o, static_cast<uint16_t>((i / 10) % 2 ? 32767 : -32767));
    Put16(o, 0);
  }
}

struct WavTest : ::testing::Test {
  // The process id keeps test processes running side by side out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("busway-wav-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};
}  // namespace

TEST_F(WavTest, StereoIsMixedToMonoAndResampled) {
  WriteWav(dir / "a.wav", 44100, 44100);
  std::vector<float> s;
  std::string err;
  ASSERT_TRUE(ReadWav((dir / "a.wav").string(), 22050, &s, &err)) << err;
  EXPECT_EQ(s.size(), 22050u);  // one second at the new rate
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 0.01f);  // half of full scale: one loud channel, one silent
}

TEST_F(WavTest, StreamedFileWithAnOversizedDataFieldStillReads) {
  // The header claims about 2 GB but only 4000 bytes of samples follow, so the count must come
  // from what is there.
  WriteWav(dir / "b.wav", 22050, 1000, 0x7fffffff);
  std::vector<float> s;
  std::string err;
  ASSERT_TRUE(ReadWav((dir / "b.wav").string(), 22050, &s, &err)) << err;
  EXPECT_EQ(s.size(), 1000u);
}

TEST_F(WavTest, NonWavAndMissingFilesAreRefusedWithTheirName) {
  std::ofstream(dir / "junk.wav") << "not audio at all";
  std::vector<float> s;
  std::string err;
  EXPECT_FALSE(ReadWav((dir / "junk.wav").string(), 22050, &s, &err));
  EXPECT_NE(err.find("junk.wav"), std::string::npos);
  EXPECT_FALSE(ReadWav((dir / "none.wav").string(), 22050, &s, &err));
}

TEST_F(WavTest, SpokenLineReplacesTheStandInOfTheSameName) {
  WriteWav(dir / "voice_welcome.wav", 22050, 22050 * 2);
  std::string saved = AudioClip::SpokenDir();
  AudioClip::SpokenDir() = dir.string();
  std::string err;
  AudioClip::LoadRecipes(BUSWAY_SOURCE_DIR "/content/audio", &err);
  auto clip = AudioClip::Find("voice_welcome");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 2.0f, 0.01f);
  // The directory setting and the clip library are shared by the whole process, so both are reset
  // for later tests.
  AudioClip::SpokenDir() = saved;
  AudioClip::ClearLibrary();
}
