// Reading PCM WAV files (the spoken lines made at build time) into clip samples.
#pragma once

#include <string>
#include <vector>

namespace bw {

// Reads a 16-bit PCM WAV (mono or stereo, any rate) as mono samples in [-1, 1] at
// `targetRate`. Returns false with a reason for anything else.
bool ReadWav(const std::string& path, int targetRate, std::vector<float>* out, std::string* error);

// Replaces clips of the library with `<dir>/<clip>.wav` where such files exist (a
// missing folder is fine: the recipe stand-ins stay). Returns how many were loaded.
int LoadSpokenLines(const std::string& dir, std::string* error);

}  // namespace bw
