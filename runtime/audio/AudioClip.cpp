// Clips and the clip library.
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "runtime/core/Content.h"
#include "runtime/core/Log.h"
#include "runtime/core/OutsideFile.h"

namespace bw {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Keeps one library of clips by name and turns recipes into 16-bit samples on demand. Find loads
// the recipe folder on first use, and LoadRecipes rebuilds the library from it and then applies
// the spoken lines. A clip made from a recipe stays unrendered until samples() is first called.
// Rendering is guarded for use from several threads, but the library itself takes no lock.
struct Library {
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  std::set<std::string, std::less<>> reportedMissing;
  bool loaded = false;
};
// Never destroyed: the background renderer may still hold clips at exit.
Library& Lib() {
  static auto* lib = new Library;
  return *lib;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& in) {
  std::vector<int16_t> out(in.size());
  // Clamping first keeps the product within int16_t: 1.5 becomes 32767 and -1.5 becomes -32767,
  // while 0.5 gives 16383.5 and rounds to 16384.
  for (size_t i = 0; i < in.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
  return out;
}
}  // namespace

// recipe is moved into recipe_, and members are initialised in the order the class declares them,
// so those read from recipe must be declared before recipe_.
AudioClip::AudioClip(synth::Recipe recipe)
    : name_(recipe.name),
      length_(recipe.length),
      sampleCount_(static_cast<int>(std::llround(recipe.length * kSampleRate))),
      loopHint_(recipe.loop),
      recipe_(std::move(recipe)),
      hasRecipe_(true) {}

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)),
      length_(static_cast<float>(samples.size()) / kSampleRate),
      sampleCount_(static_cast<int>(samples.size())),
      samples_(ToPcm16(samples)),
      rendered_(true) {}

const std::vector<int16_t>& AudioClip::samples() const {
  // The first caller renders while others wait, and later calls return the same vector. The
  // release store lets a thread that sees rendered_ through an acquire load also see the finished
  // samples.
  std::call_once(once_, [this] {
    if (hasRecipe_) samples_ = ToPcm16(synth::Render(recipe_));
    rendered_.store(true, std::memory_order_release);
  });
  return samples_;
}

std::shared_ptr<const AudioClip> AudioClip::Find(std::string_view name) {
  Library& lib = Lib();
  if (!lib.loaded) {
    std::string error;
    // LoadRecipes sets loaded even when it fails, so a bad folder is read and reported once, not
    // on each lookup.
    if (!LoadRecipes(Content::PathOf("audio"), &error)) ReportError("audio: " + error);
  }
  auto it = lib.clips.find(name);
  if (it != lib.clips.end()) return it->second;
  // insert tells whether the name is new, so each missing clip is reported once until the library
  // is reset. An empty name gives null silently.
  if (!name.empty() && lib.reportedMissing.insert(std::string(name)).second)
    ReportError("audio: no clip named '" + std::string(name) + "' in the recipes of " + Content::PathOf("audio"));
  return nullptr;
}

std::string& AudioClip::SpokenDir() {
#ifdef BUSWAY_VOICE_DIR
  static std::string dir = BUSWAY_VOICE_DIR;
#else
  static std::string dir;
#endif
  return dir;
}

bool AudioClip::LoadRecipes(const std::string& dir, std::string* error) {
  Library& lib = Lib();
  lib.clips.clear();
  lib.reportedMissing.clear();
  lib.loaded = true;
  std::string first;
  // Only the first problem is kept for the caller; loading goes on, so one bad file or recipe does
  // not cost the others.
  auto note = [&](const std::string& e) {
    if (first.empty()) first = e;
  };
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  if (ec) note(dir + ": cannot read the recipe folder (" + ec.message() + ")");
  // Directory order is unspecified. Sorting makes the winner of a duplicate name predictable:
  // a.json beats b.json.
  std::sort(files.begin(), files.end());
  std::map<std::string, std::string> origin;  // clip -> file, to name duplicates
  for (const fs::path& f : files) {
    json doc;
    if (std::string err; !ReadJsonFile(f.string(), &doc, &err, JsonSyntax{.comments = true})) {
      note(err);
      continue;
    }
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
      note(f.string() + ": expected {\"clips\": {name: recipe, ...}}");
      continue;
    }
    for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) {
      if (auto o = origin.find(it.key()); o != origin.end()) {
        note(f.string() + ": clip '" + it.key() + "' is already defined in " + o->second);
        continue;
      }
      synth::Recipe r;
      std::string err;
      if (!synth::ParseRecipe(it.value(), it.key(), &r, &err)) {
        note(f.string() + ": " + err);
        continue;
      }
      // Recorded only after a successful parse, so a broken recipe leaves its name free for a
      // later file.
      origin[it.key()] = f.filename().string();
      lib.clips[it.key()] = std::make_shared<AudioClip>(std::move(r));
    }
  }
  // Spoken lines made at build time replace their synthesised stand-ins.
  std::string spokenError;
  LoadSpokenLines(SpokenDir(), &spokenError);
  if (!spokenError.empty()) note(spokenError);
  if (error) *error = first;
  return first.empty();
}

void AudioClip::Add(std::shared_ptr<const AudioClip> clip) {
  Library& lib = Lib();
  // Without this the next Find would load the recipes, and that load clears the library, including
  // the clip just added.
  lib.loaded = true;
  lib.clips[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClip::Names() {
  std::vector<std::string> out;
  for (auto& [n, c] : Lib().clips) out.push_back(n);
  return out;
}

void AudioClip::ClearLibrary() {
  Lib().clips.clear();
  Lib().reportedMissing.clear();
  // Makes the next Find read the recipes again. Clips still held through a shared_ptr elsewhere
  // stay alive.
  Lib().loaded = false;
}

}  // namespace bw
