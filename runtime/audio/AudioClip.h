// Audio clips by name: made from the recipes in content/audio/ (see Synth.h), their
// length known at once, their samples rendered on first use.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/Synth.h"

namespace bw {

class AudioClip {
 public:
  static constexpr int kSampleRate = synth::kSampleRate;

  // A clip from a parsed recipe (rendered when its samples are first asked for).
  explicit AudioClip(synth::Recipe recipe);
  // A clip from ready samples in [-1, 1] (tests, generated sounds).
  AudioClip(std::string name, std::vector<float> samples);

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return length_; }
  int sampleCount() const { return sampleCount_; }
  // Whether its recipe asks for it to be looped (a hint for scene data and tools).
  bool loopHint() const { return loopHint_; }
  // Mono signed 16-bit samples at kSampleRate, rendered by the first caller (any
  // thread; a second caller waits for the first).
  const std::vector<int16_t>& samples() const;
  bool rendered() const { return rendered_.load(std::memory_order_acquire); }

  // ---- the clip library

  // The clip called `name`, or null. The first look-up loads the recipes of
  // content/audio/ when nothing was loaded yet. An unknown name is reported once.
  static std::shared_ptr<const AudioClip> Find(std::string_view name);
  // Reads every *.json recipe file of `dir` (in name order), replacing the library.
  // Bad recipes are skipped; the first problem is returned in `error`, naming the file
  // and the clip. Returns false when anything was wrong.
  static bool LoadRecipes(const std::string& dir, std::string* error);
  // Adds or replaces one clip.
  static void Add(std::shared_ptr<const AudioClip> clip);
  static std::vector<std::string> Names();
  // Folder of the spoken lines made at build time (<clip>.wav); empty for none.
  static std::string& SpokenDir();
  // Forgets every clip (the next Find loads content/audio/ again).
  static void ClearLibrary();

 private:
  std::string name_;
  float length_ = 0;
  int sampleCount_ = 0;
  bool loopHint_ = false;
  synth::Recipe recipe_;
  bool hasRecipe_ = false;
  mutable std::once_flag once_;
  mutable std::vector<int16_t> samples_;
  mutable std::atomic<bool> rendered_{false};
};

}  // namespace bw
