// A small RIFF/WAVE reader: enough for what espeak-ng writes.
#include "runtime/audio/WavFile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "runtime/audio/AudioClip.h"

namespace bw {
namespace fs = std::filesystem;

namespace {
// Turns WAV files into mono float clips at the mixer's rate and adds them to the clip library.
// ReadWav loads the whole file, walks its chunks for the format and the sample data, then averages
// the channels and resamples. LoadSpokenLines runs it over a folder and names each clip after its
// file's stem. The byte helpers assemble little-endian values, so the host's byte order doesn't
// matter.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

bool ReadWav(const std::string& path, int targetRate, std::vector<float>* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open";
    return false;
  }
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    *error = path + ": not a WAV file";
    return false;
  }
  int channels = 0, rate = 0, bits = 0;
  const unsigned char* pcm = nullptr;
  size_t pcmBytes = 0;
  for (size_t pos = 12; pos + 8 <= d.size();) {
    uint32_t size = U32(&d[pos + 4]);
    // espeak-ng streams to its file and leaves the data size as 0x7fffffff when it cannot seek.
    size_t avail = d.size() - (pos + 8);
    // Clamping to the bytes really present keeps the reads below inside the buffer and lets a
    // streamed data chunk run to the end of the file.
    size_t len = size > avail ? avail : size;
    if (std::memcmp(&d[pos], "fmt ", 4) == 0 && len >= 16) {
      if (U16(&d[pos + 8]) != 1) {
        *error = path + ": only PCM WAV files are read";
        return false;
      }
      channels = U16(&d[pos + 10]);
      rate = static_cast<int>(U32(&d[pos + 12]));
      bits = U16(&d[pos + 22]);
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      pcm = &d[pos + 8];
      pcmBytes = len;
    }
    // Chunks are padded to an even length that their size field omits: a 5-byte chunk advances pos
    // by 8 + 5 + 1 = 14.
    pos += 8 + len + (len & 1);
  }
  // Without a usable fmt chunk bits is still 0, so that case fails here too, before *out is
  // touched.
  if (!pcm || bits != 16 || channels < 1 || channels > 2 || rate <= 0) {
    *error = path + ": expected 16-bit PCM, mono or stereo";
    return false;
  }
  size_t frames = pcmBytes / (2 * static_cast<size_t>(channels));
  std::vector<float> mono(frames);
  for (size_t i = 0; i < frames; ++i) {
    float s = 0;
    for (int c = 0; c < channels; ++c)
      s += static_cast<int16_t>(U16(pcm + (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2)) / 32768.0f;
    mono[i] = s / static_cast<float>(channels);
  }
  // Linear resampling to the mixer's rate.
  size_t n = static_cast<size_t>(static_cast<double>(frames) * targetRate / rate);
  out->resize(n);
  for (size_t i = 0; i < n; ++i) {
    double src = static_cast<double>(i) * rate / targetRate;
    size_t a = static_cast<size_t>(src);
    double f = src - static_cast<double>(a);
    // From 22050 to 44100 Hz, output 3 reads source position 1.5, halfway between frames 1 and 2.
    // After the last frame x1 repeats x0, so the end holds its level.
    float x0 = a < frames ? mono[a] : 0, x1 = a + 1 < frames ? mono[a + 1] : x0;
    (*out)[i] = static_cast<float>(x0 + (x1 - x0) * f);
  }
  return true;
}

int LoadSpokenLines(const std::string& dir, std::string* error) {
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return 0;
  int loaded = 0;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() != ".wav") continue;
    std::vector<float> samples;
    std::string err;
    if (!ReadWav(e.path().string(), AudioClip::kSampleRate, &samples, &err)) {
      // Keeps only the first failure; the remaining files still load.
      if (error && error->empty()) *error = err;
      continue;
    }
    AudioClip::Add(std::make_shared<AudioClip>(e.path().stem().string(), std::move(samples)));
    ++loaded;
  }
  return loaded;
}

}  // namespace bw
