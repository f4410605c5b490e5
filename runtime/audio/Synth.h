// Sound recipes: a small JSON language that describes a clip, and the synthesiser
// that renders one to mono PCM. The game ships no binary audio; every clip is made
// from a recipe in content/audio/*.json:
//
//   {"clips": {"<name>": <recipe>, ...}}
//
// A recipe (every time in seconds, every frequency in Hz or a note name "A4", "C#5"):
//   "length":  clip length; default: where the last layer or track ends
//   "loop":    true for a loop: what rings past the end is folded into the start, so
//              the clip repeats without a seam
//   "peak":    level the clip is normalised to (0..1, default 0.7)
//   "drive":   soft saturation before normalising (1 = none; 2..6 gritty)
//   "echo":    {"delay": s, "feedback": 0..0.9, "mix": 0..1}
//   "layers":  [layer, ...], all summed
//   "bpm" + "tracks": [{"instrument": layer, "notes": "C4/1 E4+G4/0.5 r/0.5 x/2",
//                       "gain": g, "repeat": n, "offset": beats}, ...]
//              a note is pitch (or chord a+b, "r" rest, "x" the instrument's own
//              frequency and sweep) and its length in beats (default 1)
//
// A layer:
//   "wave":    sine | square | saw | triangle | pulse ("duty") | noise | brown |
//              dust ("density" impulses a second) | voice ("syllables")
//   "freq":    f or [from, to]; "sweep": "exp" (default) | "linear"; "sweepTime"
//   "start", "duration" (default: to the end of the clip), "gain"
//   "attack", "decay", "sustain", "release": envelope (linear attack, exponential
//              decay to the sustain level, linear release at the end)
//   "vibrato": {"rate", "depth" (semitones), "shape": sine|triangle|square|saw}
//   "tremolo": {"rate", "depth" (0..1)}
//   "filter":  {"type": lowpass|highpass|bandpass, "cutoff": f or [from, to], "q"}
//   "detune":  [cents, ...] extra copies of the layer, detuned (chorus, horns)
//   "repeat":  {"count", "every"}: the layer again every `every` seconds
//   "syllables" (voice): [{"vowel": a|e|i|o|u, "pitch": f or [from, to],
//              "duration", "consonant": s|t|k|h (optional)}]; "formantScale"
//              shifts the vowels (1.15 for a higher voice)
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

namespace synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Pulse, Noise, Brown, Dust, Voice };
enum class Shape { Sine, Triangle, Square, Saw };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Syllable {
  char vowel = 'a';
  char consonant = 0;
  float pitchFrom = 140, pitchTo = 140;
  float duration = 0.2f;
};

struct Layer {
  Wave wave = Wave::Sine;
  float freqFrom = 440, freqTo = 440;
  bool expSweep = true;
  float sweepTime = -1;  // <0: the layer's duration
  float duty = 0.5f;
  float density = 20;
  float start = 0;
  float duration = -1;  // <0: to the end of the clip
  float gain = 1;
  float attack = 0.005f, decay = 0, sustain = 1, release = 0.05f;
  float vibratoRate = 0, vibratoDepth = 0;
  Shape vibratoShape = Shape::Sine;
  float tremoloRate = 0, tremoloDepth = 0;
  FilterType filter = FilterType::None;
  float cutoffFrom = 1000, cutoffTo = 1000, q = 0.707f;
  std::vector<float> detune;  // cents of the extra copies
  int repeatCount = 1;
  float repeatEvery = 0;
  std::vector<Syllable> syllables;
  float formantScale = 1;
};

struct Recipe {
  std::string name;
  float length = 0;  // seconds, resolved at parse time
  bool loop = false;
  float peak = 0.7f;
  float drive = 1;
  float echoDelay = 0, echoFeedback = 0, echoMix = 0;
  std::vector<Layer> layers;  // tracks are expanded into layers when parsed
};

// Parses and checks one recipe; the error names the clip and the bad key.
bool ParseRecipe(const nlohmann::json& j, const std::string& name, Recipe* out, std::string* error);

// Renders a parsed recipe to mono samples in [-1, 1] at kSampleRate, exactly
// round(length * kSampleRate) of them. The noise is seeded by the clip's name, so a
// clip sounds the same on every run and rendering never touches the game's generator.
std::vector<float> Render(const Recipe& r);

// A note name ("A4", "C#5", "Bb3") in Hz; false when it is not one.
bool NoteFrequency(const std::string& note, float* hz);

}  // namespace synth
}  // namespace bw
