// The recipe parser and the synthesiser behind every clip of the game.
#include "runtime/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/core/JsonInput.h"

namespace bw::synth {
using nlohmann::json;

namespace {

// Builds sounds in two stages: a JSON recipe is checked and flattened into a list of layers, then
// the layers are mixed into one mono buffer of samples. Tracks exist only while parsing, since
// each of their notes becomes an ordinary layer with its own start and duration. Parsing stops at
// the first problem and passes false up through the callers, with the message left in the caller's
// error string. Rendering sums the layers in double precision and then applies echo, loop folding,
// drive, peak level and end fade, in that order. Random numbers are seeded from the clip's name
// and the layer's position, so a recipe renders the same way again, while renaming a clip changes
// its noise.
constexpr double kPi = 3.14159265358979323846;
// Layers one recipe may make (its tracks' notes times their repeats): the longest piece
// of music in the game makes under 300; a million would be gigabytes.
constexpr size_t kMaxLayers = 20000;

// ---------------------------------------------------------------- parsing

struct Parser {
  std::string clip;
  // Must point to a string: Fail writes through it without a check. It stays untouched while
  // parsing succeeds.
  std::string* error;

  // The result is false in all cases, so a caller can report and leave in one statement with
  // `return Fail(...)`.
  bool Fail(const std::string& where, const std::string& what) {
    *error = "clip '" + clip + "'" + (where.empty() ? "" : ", " + where) + ": " + what;
    return false;
  }

  // Rejecting unknown keys turns a misspelt setting into an error; otherwise it would silently
  // leave the default in place. The object test also comes first for the callers, which look keys
  // up by name afterwards.
  bool CheckKeys(const json& j, const std::set<std::string>& allowed, const std::string& where) {
    if (!j.is_object()) return Fail(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!allowed.count(it.key())) return Fail(where, "unknown key \"" + it.key() + "\"");
    return true;
  }

  // A missing key counts as success and leaves *out as it was, so callers put the default there
  // beforehand. The bounds are inclusive, and *out is written only once the value has passed.
  bool Number(const json& j, const char* key, float* out, float lo, float hi, const std::string& where) {
    if (!j.contains(key)) return true;
    float v = 0;
    if (!j[key].is_number()) return Fail(where, std::string("\"") + key + "\" must be a number");
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused too.
    if (!JsonRead(j[key], &v) || !(v >= lo && v <= hi))
      return Fail(where, std::string("\"") + key + "\" out of range [" + std::to_string(lo) + ", " +
                             std::to_string(hi) + "]");
    *out = v;
    return true;
  }

  bool Frequency(const json& v, float* hz, const std::string& where, const char* key) {
    if (v.is_number()) {
      if (!JsonRead(v, hz)) return Fail(where, std::string("\"") + key + "\" outside 0..20000 Hz");
    } else if (v.is_string()) {
      if (!NoteFrequency(v.get<std::string>(), hz))
        return Fail(where, std::string("\"") + key + "\": not a note name: " + v.get<std::string>());
    } else {
      return Fail(where, std::string("\"") + key + "\" must be Hz or a note name");
    }
    // Zero is excluded because an exponential sweep takes the logarithm of to / from, which needs
    // both ends positive.
    if (!(*hz > 0 && *hz < 20000)) return Fail(where, std::string("\"") + key + "\" outside 0..20000 Hz");
    return true;
  }

  // f, "A4" or [from, to].
  bool Range(const json& j, const char* key, float* from, float* to, const std::string& where) {
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (v.is_array()) {
      if (v.size() != 2) return Fail(where, std::string("\"") + key + "\" must be [from, to]");
      return Frequency(v[0], from, where, key) && Frequency(v[1], to, where, key);
    }
    // A single value fills both ends, and Sweep returns equal ends unchanged.
    if (!Frequency(v, from, where, key)) return false;
    *to = *from;
    return true;
  }

  template <class E>
  bool Enum(const json& j, const char* key, E* out, std::initializer_list<std::pair<const char*, E>> names,
            const std::string& where) {
    if (!j.contains(key)) return true;
    if (j[key].is_string())
      for (auto& [n, e] : names)
        if (j[key].get<std::string>() == n) {
          *out = e;
          return true;
        }
    // A value that is not a string and an unknown name both end up here. The message is built from
    // the same list that is searched, so the two cannot drift apart.
    std::string all;
    for (auto& [n, e] : names) all += std::string(all.empty() ? "" : ", ") + n;
    return Fail(where, std::string("\"") + key + "\" must be one of " + all);
  }

  bool Syllables(const json& j, Layer* l, const std::string& where) {
    if (!j.is_array() || j.empty()) return Fail(where, "\"syllables\" must be a non-empty list");
    for (size_t i = 0; i < j.size(); ++i) {
      std::string w = where + ", syllable " + std::to_string(i);
      const json& s = j[i];
      if (!CheckKeys(s, {"vowel", "pitch", "duration", "consonant"}, w)) return false;
      Syllable syl;
      if (s.contains("vowel")) {
        // A value of the wrong type becomes an empty string, which the length test below refuses.
        std::string v = s["vowel"].is_string() ? s["vowel"].get<std::string>() : "";
        if (v.size() != 1 || std::string("aeiou").find(v[0]) == std::string::npos)
          return Fail(w, "\"vowel\" must be one of a, e, i, o, u");
        syl.vowel = v[0];
      }
      if (s.contains("consonant")) {
        // An empty string is allowed and means no consonant, so a value of the wrong type is
        // turned into "?" instead, which is not in the accepted set.
        std::string c = s["consonant"].is_string() ? s["consonant"].get<std::string>() : "?";
        if (c.size() > 1 || (c.size() == 1 && std::string("stkh").find(c[0]) == std::string::npos))
          return Fail(w, "\"consonant\" must be one of s, t, k, h");
        syl.consonant = c.empty() ? 0 : c[0];
      }
      if (!Range(s, "pitch", &syl.pitchFrom, &syl.pitchTo, w) || !Number(s, "duration", &syl.duration, 0.02f, 3, w))
        return false;
      l->syllables.push_back(syl);
    }
    return true;
  }

  // `wholeLoop`: the clip loops, so a layer that spans all of it starts and ends at
  // full level unless the recipe says otherwise (a ramp there would be heard as a dip).
  bool ParseLayer(const json& j, Layer* l, const std::string& where, bool instrument, bool wholeLoop = false) {
    static const std::set<std::string> kKeys = {
        "wave",   "freq",    "sweep",   "sweepTime", "duty",   "density",  "start",     "duration",
        "gain",   "attack",  "decay",   "sustain",   "release", "vibrato", "tremolo",   "filter",
        "detune", "repeat",  "syllables", "formantScale"};
    // Copied so that "legato" is accepted for a track's instrument but stays an unknown key in a
    // plain layer. ParseTrack reads its value, not this method.
    std::set<std::string> keys = kKeys;
    if (instrument) keys.insert("legato");
    if (!CheckKeys(j, keys, where)) return false;
    if (!Enum(j, "wave", &l->wave,
              {{"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle},
               {"pulse", Wave::Pulse}, {"noise", Wave::Noise}, {"brown", Wave::Brown}, {"dust", Wave::Dust},
               {"voice", Wave::Voice}},
              where))
      return false;
    // This has to come before the Number calls below: they overwrite the zeros only when the
    // recipe gives its own attack or release.
    if (wholeLoop && !j.contains("start") && !j.contains("duration") && !j.contains("repeat")) {
      l->attack = 0;
      l->release = 0;
    }
    std::string sweep = "exp";
    if (!JsonReadKey(j, "sweep", &sweep) || (sweep != "exp" && sweep != "linear")) return Fail(where, "\"sweep\" must be exp or linear");
    l->expSweep = sweep == "exp";
    if (!Range(j, "freq", &l->freqFrom, &l->freqTo, where) ||
        !Number(j, "sweepTime", &l->sweepTime, 0.001f, 600, where) || !Number(j, "duty", &l->duty, 0.01f, 0.99f, where) ||
        !Number(j, "density", &l->density, 0.1f, 20000, where) || !Number(j, "start", &l->start, 0, 600, where) ||
        !Number(j, "duration", &l->duration, 0.001f, 600, where) || !Number(j, "gain", &l->gain, 0, 10, where) ||
        !Number(j, "attack", &l->attack, 0, 60, where) || !Number(j, "decay", &l->decay, 0, 60, where) ||
        !Number(j, "sustain", &l->sustain, 0, 1, where) || !Number(j, "release", &l->release, 0, 60, where) ||
        !Number(j, "formantScale", &l->formantScale, 0.5f, 2, where))
      return false;
    if (j.contains("vibrato")) {
      const json& v = j["vibrato"];
      std::string w = where + ", vibrato";
      if (!CheckKeys(v, {"rate", "depth", "shape"}, w) || !Number(v, "rate", &l->vibratoRate, 0, 100, w) ||
          !Number(v, "depth", &l->vibratoDepth, 0, 24, w) ||
          !Enum(v, "shape", &l->vibratoShape,
                {{"sine", Shape::Sine}, {"triangle", Shape::Triangle}, {"square", Shape::Square}, {"saw", Shape::Saw}},
                w))
        return false;
    }
    if (j.contains("tremolo")) {
      const json& v = j["tremolo"];
      std::string w = where + ", tremolo";
      if (!CheckKeys(v, {"rate", "depth"}, w) || !Number(v, "rate", &l->tremoloRate, 0, 100, w) ||
          !Number(v, "depth", &l->tremoloDepth, 0, 1, w))
        return false;
    }
    if (j.contains("filter")) {
      const json& v = j["filter"];
      std::string w = where + ", filter";
      // Lowpass is the type when the recipe names none, so {"cutoff": 800} alone is a complete
      // filter.
      l->filter = FilterType::Lowpass;
      if (!CheckKeys(v, {"type", "cutoff", "q"}, w) ||
          !Enum(v, "type", &l->filter,
                {{"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass},
                 {"bandpass", FilterType::Bandpass}},
                w) ||
          !Range(v, "cutoff", &l->cutoffFrom, &l->cutoffTo, w) || !Number(v, "q", &l->q, 0.1f, 40, w))
        return false;
    }
    if (j.contains("detune")) {
      if (!j["detune"].is_array()) return Fail(where, "\"detune\" must be a list of cents");
      for (const json& c : j["detune"]) {
        float cents = 0;
        if (!JsonRead(c, &cents) || std::abs(cents) > 1200) return Fail(where, "\"detune\": cents within ±1200");
        l->detune.push_back(cents);
      }
    }
    if (j.contains("repeat")) {
      const json& v = j["repeat"];
      std::string w = where + ", repeat";
      // Read as a float through Number and cut to a whole number below, so a count of 2.7 gives 2
      // repeats.
      float count = 1;
      if (!CheckKeys(v, {"count", "every"}, w) || !Number(v, "count", &count, 1, 1000, w) ||
          !Number(v, "every", &l->repeatEvery, 0.001f, 600, w))
        return false;
      l->repeatCount = static_cast<int>(count);
    }
    if (l->wave == Wave::Voice) {
      if (!j.contains("syllables")) return Fail(where, "a voice needs \"syllables\"");
      if (!Syllables(j["syllables"], l, where)) return false;
      float total = 0;
      for (auto& s : l->syllables) total += s.duration;
      // A voice lasts as long as its syllables together, whatever "duration" said: three syllables
      // of 0.2 s give 0.6 s.
      l->duration = total;
    } else if (j.contains("syllables")) {
      return Fail(where, "\"syllables\" belong to a voice");
    }
    return true;
  }

  // Walks the notes string once per repeat. Tokens are separated by white space and have the form
  // pitch/beats, one beat when the length is left out. `spb` is seconds per beat, so at 120 bpm it
  // is 0.5, and "C4/2" with the default legato sounds for 2 * 0.5 * 0.92 = 0.92 s. Notes are
  // appended to `out`, and `end` is only ever raised.
  bool ParseTrack(const json& t, float spb, const std::string& where, std::vector<Layer>* out, float* end) {
    if (!CheckKeys(t, {"instrument", "notes", "gain", "repeat", "offset"}, where)) return false;
    if (!t.contains("instrument") || !t.contains("notes") || !t["notes"].is_string())
      return Fail(where, "a track needs \"instrument\" and \"notes\"");
    Layer inst;
    std::string iw = where + ", instrument";
    if (!ParseLayer(t["instrument"], &inst, iw, true)) return false;
    float legato = 0.92f, gain = 1, repeat = 1, offset = 0;
    if (!Number(t["instrument"], "legato", &legato, 0.05f, 1, iw) || !Number(t, "gain", &gain, 0, 10, where) ||
        !Number(t, "repeat", &repeat, 1, 1000, where) || !Number(t, "offset", &offset, 0, 10000, where))
      return false;
    if (inst.wave == Wave::Voice) return Fail(iw, "a voice cannot be an instrument");
    const std::string notes = t["notes"].get<std::string>();
    float beat = offset;
    for (int r = 0; r < static_cast<int>(repeat); ++r) {
      size_t i = 0;
      while (i < notes.size()) {
        while (i < notes.size() && std::isspace(static_cast<unsigned char>(notes[i]))) ++i;
        if (i >= notes.size()) break;
        size_t e = i;
        while (e < notes.size() && !std::isspace(static_cast<unsigned char>(notes[e]))) ++e;
        std::string tok = notes.substr(i, e - i);
        i = e;
        std::string pitch = tok;
        float beats = 1;
        // The length is split off before the chord is taken apart, so in "C4+E4/2" both notes last
        // two beats.
        if (size_t slash = tok.find('/'); slash != std::string::npos) {
          pitch = tok.substr(0, slash);
          try {
            size_t used = 0;
            beats = std::stof(tok.substr(slash + 1), &used);
            // stof stops quietly at the first character it cannot use, so the count of used
            // characters must cover the rest of the token: "C4/2x" is refused. The throw joins
            // stof's own exceptions in the handler below.
            if (used != tok.size() - slash - 1 || !(beats > 0)) throw std::invalid_argument(tok);
          } catch (const std::exception&) {
            return Fail(where, "bad note length in \"" + tok + "\"");
          }
        }
        // "r" is a rest: it adds no layer, but the beat still moves on below.
        if (pitch != "r") {
          size_t p = 0;
          // The bound includes pitch.size() so that a trailing plus, as in "C4+", yields an empty
          // last note and is reported instead of being dropped.
          while (p <= pitch.size()) {
            size_t plus = pitch.find('+', p);
            std::string one = pitch.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
            Layer n = inst;
            // "x" keeps the instrument's own frequencies, including a sweep, which suits drums and
            // noise. A named note replaces both ends and so removes the sweep.
            if (one != "x") {
              float hz;
              if (!NoteFrequency(one, &hz)) return Fail(where, "not a note: \"" + one + "\" in \"" + tok + "\"");
              n.freqFrom = n.freqTo = hz;
            }
            n.start = beat * spb;
            n.duration = beats * spb * legato;
            n.gain *= gain;
            // Tested before the push, so the list never grows past the limit here. `out` is the
            // recipe's whole layer list, so plain layers and earlier tracks count towards it.
            if (out->size() >= kMaxLayers) return Fail(where, "more than " + std::to_string(kMaxLayers) + " notes");
            out->push_back(n);
            if (plus == std::string::npos) break;
            p = plus + 1;
          }
        }
        // Advances by the full written length, not the legato-shortened one. A rest at the end
        // therefore still lengthens the track, which keeps a loop in time.
        beat += beats;
      }
    }
    *end = std::max(*end, beat * spb);
    return true;
  }

  bool ParseRecipe(const json& j, Recipe* r) {
    if (!CheckKeys(j, {"length", "loop", "peak", "drive", "echo", "layers", "bpm", "tracks"}, "")) return false;
    float length = 0;
    if (!Number(j, "length", &length, 0.001f, 600, "") || !Number(j, "peak", &r->peak, 0.01f, 1, "") ||
        !Number(j, "drive", &r->drive, 1, 20, ""))
      return false;
    // Must be read before the layers, because ParseLayer is told whether the clip loops and picks
    // its default attack and release from that.
    if (j.contains("loop")) {
      if (!j["loop"].is_boolean()) return Fail("", "\"loop\" must be true or false");
      r->loop = j["loop"].get<bool>();
    }
    if (j.contains("echo")) {
      const json& e = j["echo"];
      if (!CheckKeys(e, {"delay", "feedback", "mix"}, "echo") || !Number(e, "delay", &r->echoDelay, 0.01f, 2, "echo") ||
          !Number(e, "feedback", &r->echoFeedback, 0, 0.9f, "echo") || !Number(e, "mix", &r->echoMix, 0, 1, "echo"))
        return false;
      if (r->echoDelay <= 0) return Fail("echo", "needs a \"delay\"");
    }
    float end = 0;
    if (j.contains("layers")) {
      if (!j["layers"].is_array()) return Fail("", "\"layers\" must be a list");
      for (size_t i = 0; i < j["layers"].size(); ++i) {
        Layer l;
        if (!ParseLayer(j["layers"][i], &l, "layer " + std::to_string(i), false, r->loop)) return false;
        // A negative duration means the layer runs to the end of the clip, which can only be
        // worked out when the recipe gives the clip's length.
        if (l.duration < 0 && length <= 0) return Fail("layer " + std::to_string(i), "needs a \"duration\" or the clip a \"length\"");
        // The end of the last repeat: start 0.5, three repeats every 0.25 s and a duration of 0.1
        // give 0.5 + 2 * 0.25 + 0.1 = 1.1 s.
        if (l.duration >= 0) end = std::max(end, l.start + (l.repeatCount - 1) * l.repeatEvery + l.duration);
        r->layers.push_back(l);
      }
    }
    if (j.contains("tracks")) {
      // Stays 0 when the key is missing, since Number does not touch it; the test below relies on
      // that.
      float bpm = 0;
      if (!Number(j, "bpm", &bpm, 20, 1000, "")) return false;
      if (bpm <= 0) return Fail("", "tracks need \"bpm\"");
      if (!j["tracks"].is_array()) return Fail("", "\"tracks\" must be a list");
      for (size_t i = 0; i < j["tracks"].size(); ++i)
        if (!ParseTrack(j["tracks"][i], 60.0f / bpm, "track " + std::to_string(i), &r->layers, &end)) return false;
    } else if (j.contains("bpm")) {
      return Fail("", "\"bpm\" without \"tracks\"");
    }
    if (r->layers.empty()) return Fail("", "no layers or tracks");
    // A given length wins over the measured end and gets no echo tail added. Otherwise the tail
    // runs until the echoes fall to about 2%, at most 8 delays: feedback 0.5 needs log(0.02) /
    // log(0.5) = 5.6, so 6 delays, while 0.9 would need 38 and is held at 8.
    r->length = length > 0 ? length : end;
    // A one-shot keeps its echo's tail; a loop folds it into its start instead.
    if (!r->loop && length <= 0 && r->echoFeedback > 0 && r->echoMix > 0)
      r->length += r->echoDelay * std::min(8.0f, std::ceil(std::log(0.02f) / std::log(std::max(r->echoFeedback, 0.05f))));
    else if (!r->loop && length <= 0 && r->echoMix > 0)
      r->length += r->echoDelay;
    if (r->length <= 0) return Fail("", "has no length");
    return true;
  }
};

// ---------------------------------------------------------------- rendering

struct Rng {
  uint64_t s;
  // A zero state would stay zero through the shifts and xors in Next for good, so a zero seed is
  // replaced.
  explicit Rng(uint64_t seed) : s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Uniform in [-1, 1).
  float Signed() { return static_cast<float>(static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0); }
  float Unit() { return 0.5f * (Signed() + 1); }
};

// Depends only on the bytes of the name, unlike std::hash, whose values are left to the library.
// The multiplication is meant to wrap around.
uint64_t HashName(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Zero-delay-feedback state-variable filter: stable while its cutoff sweeps.
struct Svf {
  double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
  double lastFc = -1;
  void Set(double fc, double q) {
    // Only the cutoff is compared, so a change of q alone is not picked up; the callers here use a
    // fixed q for a given cutoff. Skipping equal values saves a tan() per sample on steady sounds.
    if (fc == lastFc) return;
    lastFc = fc;
    // tan() grows without limit as the cutoff nears half the sample rate, so it is held below
    // that.
    fc = std::clamp(fc, 10.0, kSampleRate * 0.45);
    double g = std::tan(kPi * fc / kSampleRate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Returns {low, band (unity gain at the centre), high}.
  void Run(double v0, double* low, double* band, double* high) {
    double v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    *low = v2;
    *band = k * v1;
    *high = v0 - k * v1 - v2;
  }
  double Process(FilterType t, double v) {
    double lo, bp, hi;
    Run(v, &lo, &bp, &hi);
    return t == FilterType::Lowpass ? lo : t == FilterType::Highpass ? hi : bp;
  }
};

// Correction that rounds off the jump of a wave where its phase wraps, to reduce aliasing. `t` is
// the phase in [0, 1) and `dt` its step per sample. It runs from -1 at the wrap to 0 one step
// later, and from 0 up to 1 in the step before, so a saw passes through 0 instead of leaping from
// 1 to -1.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Takes a phase of any size, counted in cycles, and returns a value in [-1, 1].
double Lfo(Shape s, double phase) {
  phase -= std::floor(phase);
  switch (s) {
    case Shape::Sine: return std::sin(2 * kPi * phase);
    case Shape::Triangle: return 1 - 4 * std::abs(phase - 0.5);
    case Shape::Square: return phase < 0.5 ? 1 : -1;
    case Shape::Saw: return 2 * phase - 1;
  }
  return 0;
}

// The value at `t` seconds, which stays at `to` once the sweep time is over. Halfway from 200 to
// 800, the exponential form gives 400, an equal musical step each way, and the linear form gives
// 500.
double Sweep(const Layer& l, double from, double to, double t, double dur) {
  if (from == to) return from;
  double T = l.sweepTime > 0 ? l.sweepTime : dur;
  double x = std::clamp(t / T, 0.0, 1.0);
  return l.expSweep ? from * std::exp(std::log(to / from) * x) : from + (to - from) * x;
}

// The envelope, one sample after another: linear attack, exponential decay to the
// sustain level, linear release over the last `release` seconds.
class Envelope {
 public:
  // The decay step is chosen so that after `decay` seconds the distance to the sustain level has
  // shrunk to exp(-5), about 0.7%.
  Envelope(const Layer& l, double dur)
      : l_(l),
        attackEnd_(static_cast<size_t>(l.attack * kSampleRate)),
        releaseStart_(static_cast<size_t>(std::max(0.0, dur - std::min<double>(l.release, dur)) * kSampleRate)),
        end_(static_cast<size_t>(dur * kSampleRate)),
        decayStep_(l.decay > 0 ? std::exp(-5.0 / (l.decay * kSampleRate)) : 0) {}
  // Must be called once per sample in order, since the position and the decay are carried from
  // call to call.
  double Next() {
    size_t i = i_++;
    if (i >= releaseStart_) {
      // The release falls from the level reached so far, so one that begins during the attack or
      // decay does not jump.
      if (i == releaseStart_) held_ = level_;
      return end_ > releaseStart_ ? held_ * std::max(0.0, static_cast<double>(end_ - i) / (end_ - releaseStart_)) : 0;
    }
    if (i < attackEnd_) level_ = static_cast<double>(i) / attackEnd_;
    else if (l_.decay <= 0) level_ = 1;
    else {
      level_ = l_.sustain + (1 - l_.sustain) * decay_;
      decay_ *= decayStep_;
    }
    return level_;
  }

 private:
  // Held by reference, so the layer must outlive the envelope.
  const Layer& l_;
  size_t attackEnd_, releaseStart_, end_;
  double decayStep_, decay_ = 1, level_ = 0, held_ = 0;
  size_t i_ = 0;
};

struct Formants {
  double f[3];
};
Formants VowelFormants(char v) {
  switch (v) {
    case 'e': return {{530, 1840, 2480}};
    case 'i': return {{300, 2250, 3000}};
    case 'o': return {{570, 840, 2410}};
    case 'u': return {{330, 870, 2240}};
    default: return {{730, 1090, 2440}};
  }
}

// A speaking stand-in: a buzzing glottal source through three vowel formants that
// glide from syllable to syllable, with short noise consonants.
void RenderVoice(const Layer& l, Rng& rng, std::vector<double>& out) {
  Svf formant[3];
  Svf hiss;
  const double gains[3] = {1.0, 0.6, 0.3};
  const double qs[3] = {7, 12, 16};
  double phase = 0, t = 0;
  Formants prev = VowelFormants(l.syllables.front().vowel);
  size_t n = 0;
  for (const Syllable& s : l.syllables) {
    Formants target = VowelFormants(s.vowel);
    const size_t count = static_cast<size_t>(s.duration * kSampleRate);
    const double consonant = s.consonant == 's' ? 0.07 : s.consonant == 'h' ? 0.05 : s.consonant ? 0.02 : 0;
    const double hissFc = s.consonant == 's' ? 5500 : s.consonant == 't' ? 3800 : s.consonant == 'k' ? 1900 : 1200;
    hiss.Set(hissFc, s.consonant == 's' ? 1.5 : 2.5);
    for (size_t i = 0; i < count && n < out.size(); ++i, ++n) {
      double u = static_cast<double>(i) / kSampleRate;
      double x = u / s.duration;
      double f0 = (s.pitchFrom + (s.pitchTo - s.pitchFrom) * x) * (1 + 0.012 * std::sin(2 * kPi * 5.3 * t));
      double dt = f0 / kSampleRate;
      phase += dt;
      if (phase >= 1) phase -= 1;
      double glottal = (2 * phase - 1 - PolyBlep(phase, dt)) + 0.05 * rng.Signed();
      // The formants reach the new vowel after 30% of the syllable, 60 ms of a 0.2 s one. The
      // first syllable has nothing to glide from, as `prev` starts at its own vowel.
      double glide = std::min(1.0, u / (0.3 * s.duration));
      double voiced = 0;
      for (int k = 0; k < 3; ++k) {
        double fc = (prev.f[k] + (target.f[k] - prev.f[k]) * glide) * l.formantScale;
        formant[k].Set(fc, qs[k]);
        voiced += gains[k] * formant[k].Process(FilterType::Bandpass, glottal);
      }
      // Vowel level: rises after the consonant, falls at the end of the syllable.
      double vs = consonant;
      // The vowel is silent during the consonant, rises over 30 ms and falls over the last 40 ms.
      // A 0.2 s syllable with 's' starts to sound at 0.07, is full at 0.1 and fades from 0.16.
      double amp = u < vs ? 0 : std::min({1.0, (u - vs) / 0.03, std::max(0.0, (s.duration - u) / 0.04)});
      double cons = 0;
      if (u < consonant) {
        // 's' and 'h' swell and fade over half a sine, while 't' and 'k' are bursts that die away
        // within a few milliseconds.
        double ce = s.consonant == 's' || s.consonant == 'h' ? std::sin(kPi * u / consonant) : std::exp(-u / 0.006);
        cons = 0.8 * ce * hiss.Process(FilterType::Bandpass, rng.Signed());
      }
      out[n] += 1.6 * amp * voiced + cons;
      t += 1.0 / kSampleRate;
    }
    prev = target;
  }
}

// Renders the layer once and adds that result to `buf` for each repeat, so repeats of a noise are
// identical. `buf` grows when a repeat runs past its end; Render decides what becomes of the
// excess.
void RenderLayer(const Layer& l, double clipLength, uint64_t seed, std::vector<double>& buf) {
  const double dur = l.duration >= 0 ? l.duration : clipLength - l.start;
  if (dur <= 0) return;
  const size_t count = static_cast<size_t>(std::ceil(dur * kSampleRate));
  std::vector<float> cents = {0};
  cents.insert(cents.end(), l.detune.begin(), l.detune.end());
  // Detuned copies drift in and out of step, so their sum grows roughly with the square root of
  // their number. Detune [-7, 7] makes three copies with the undetuned one, each at 0.58 of the
  // gain.
  const double copyGain = l.gain / std::sqrt(static_cast<double>(cents.size()));
  std::vector<double> one(count, 0.0);
  for (size_t c = 0; c < cents.size(); ++c) {
    Rng rng(seed + 0x9E37ull * (c + 1));
    const double ratio = std::pow(2.0, cents[c] / 1200.0);
    std::vector<double> raw(count, 0.0);
    if (l.wave == Wave::Voice) {
      RenderVoice(l, rng, raw);
    } else {
      // The undetuned copy starts at phase 0 and the others at a random phase, so that they do not
      // all begin in step.
      double phase = rng.Unit() * (c > 0), brown = 0, dust = 0;
      const double dustDecay = std::exp(-1.0 / (0.002 * kSampleRate));
      for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = Sweep(l, l.freqFrom, l.freqTo, t, dur) * ratio;
        // The depth is in semitones, so 12 swings the frequency between half and double.
        if (l.vibratoDepth > 0) f *= std::pow(2.0, l.vibratoDepth * Lfo(l.vibratoShape, l.vibratoRate * t) / 12.0);
        // At most half a cycle per sample: beyond that the two ranges PolyBlep corrects would
        // overlap.
        double dt = std::min(f / kSampleRate, 0.5);
        double v = 0;
        switch (l.wave) {
          case Wave::Sine: v = std::sin(2 * kPi * phase); break;
          case Wave::Saw: v = 2 * phase - 1 - PolyBlep(phase, dt); break;
          case Wave::Square:
          case Wave::Pulse: {
            double duty = l.wave == Wave::Square ? 0.5 : l.duty;
            // Phase measured from the falling edge. With duty 0.25 it wraps to 0 just as `phase`
            // reaches 0.25, which is where the second correction belongs.
            double p2 = phase + 1 - duty;
            p2 -= std::floor(p2);
            v = (phase < duty ? 1 : -1) + PolyBlep(phase, dt) - PolyBlep(p2, dt);
            break;
          }
          case Wave::Triangle: v = 1 - 4 * std::abs(phase - 0.5); break;
          case Wave::Noise: v = rng.Signed(); break;
          case Wave::Brown:
            // A running sum of noise with a small leak, which keeps it within [-1, 1]; without the
            // leak it would wander off.
            brown = (brown + 0.02 * rng.Signed()) / 1.02;
            v = 3.5 * brown;
            break;
          case Wave::Dust:
            // `density` is the average number of clicks per second, so dividing by the sample rate
            // gives the chance of one at this sample. Clicks that fall close together add up.
            if (rng.Unit() < l.density / kSampleRate) dust += (rng.Signed() < 0 ? -1 : 1) * (0.4 + 0.6 * rng.Unit());
            dust *= dustDecay;
            v = dust;
            break;
          case Wave::Voice: break;
        }
        phase += dt;
        phase -= std::floor(phase);
        raw[i] = v;
      }
    }
    // Filtering comes before the envelope, so the ringing of the filter fades out with the note.
    if (l.filter != FilterType::None) {
      Svf svf;
      for (size_t i = 0; i < count; ++i) {
        // A swept cutoff moves every 16 samples (0.4 ms): smooth, and a tan() saved.
        if (i % 16 == 0) svf.Set(Sweep(l, l.cutoffFrom, l.cutoffTo, static_cast<double>(i) / kSampleRate, dur), l.q);
        raw[i] = svf.Process(l.filter, raw[i]);
      }
    }
    for (size_t i = 0; i < count; ++i) one[i] += copyGain * raw[i];
  }
  Envelope env(l, dur);
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double amp = env.Next();
    // The factor only ever lowers the level: a depth of 0.4 swings it between 0.6 and 1.
    if (l.tremoloDepth > 0) amp *= 1 - l.tremoloDepth * (0.5 + 0.5 * std::sin(2 * kPi * l.tremoloRate * t));
    one[i] *= amp;
  }
  for (int r = 0; r < l.repeatCount; ++r) {
    size_t s0 = static_cast<size_t>(std::llround((l.start + r * l.repeatEvery) * kSampleRate));
    if (s0 + count > buf.size()) buf.resize(s0 + count, 0.0);
    for (size_t i = 0; i < count; ++i) buf[s0 + i] += one[i];
  }
}

// Raises a quiet buffer as well as lowering a loud one. Silence is left alone, as there is no peak
// to divide by.
void Normalise(std::vector<double>& buf, double peak) {
  double m = 0;
  for (double v : buf) m = std::max(m, std::abs(v));
  if (m < 1e-9) return;
  double g = peak / m;
  for (double& v : buf) v *= g;
}

}  // namespace

// Reads a letter of either case, an optional # or b, and one octave number up to 9. On failure *hz
// is not written.
bool NoteFrequency(const std::string& note, float* hz) {
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (note.size() < 2) return false;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#') ++semi, ++i;
  else if (note[i] == 'b') --semi, ++i;
  if (i >= note.size()) return false;
  int octave = 0;
  for (; i < note.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(note[i]))) return false;
    octave = octave * 10 + (note[i] - '0');
    if (octave > 9) return false;  // before "C4333..." overflows
  }
  // A4 gives 12 * 5 + 9 = 69, which is 440 Hz, and C4 gives 60, about 261.6 Hz. A flat on C makes
  // the semitone -1, which lands correctly on the B below.
  int midi = 12 * (octave + 1) + semi;
  *hz = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
  return true;
}

bool ParseRecipe(const json& j, const std::string& name, Recipe* out, std::string* error) {
  Parser p{name, error};
  Recipe r;
  r.name = name;
  // Parsing fills a local recipe, so a bad one leaves *out as it was.
  if (!p.ParseRecipe(j, &r)) return false;
  *out = std::move(r);
  return true;
}

std::vector<float> Render(const Recipe& r) {
  const size_t n = static_cast<size_t>(std::llround(r.length * kSampleRate));
  std::vector<double> buf(n, 0.0);
  const uint64_t seed = HashName(r.name);
  for (size_t i = 0; i < r.layers.size(); ++i) {
    const Layer& l = r.layers[i];
    if (r.loop && l.start == 0 && l.duration < 0 && l.repeatCount == 1) {
      // A layer that spans a loop is rendered twice as long and its second half kept:
      // its filters have settled and its waves run on across the seam.
      std::vector<double> twice(2 * n, 0.0);
      // The doubled length is passed as the clip length because this layer has no duration of its
      // own and fills whatever it is given.
      RenderLayer(l, 2.0 * r.length, seed + 7919ull * i, twice);
      for (size_t k = 0; k < n; ++k) buf[k] += twice[n + k];
    } else {
      RenderLayer(l, r.length, seed + 7919ull * i, buf);
    }
  }

  if (r.echoMix > 0) {
    const size_t d = static_cast<size_t>(r.echoDelay * kSampleRate);
    // Room for the echoes that sound after the loop's end, so the folding below can carry them
    // back to its start.
    if (r.loop) buf.resize(std::max(buf.size(), n + static_cast<size_t>(2.0 * kSampleRate)), 0.0);
    std::vector<double> wet(buf.size(), 0.0);
    // Reading the delayed wet signal feeds the echo into itself: with feedback 0.5, each echo is
    // half as loud as the one before.
    for (size_t i = d; i < buf.size(); ++i) wet[i] = buf[i - d] + r.echoFeedback * wet[i - d];
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += r.echoMix * wet[i];
  }
  if (r.loop && buf.size() > n && n > 0) {
    // The remainder lets a tail longer than the loop wrap round several times. This has to happen
    // before the resize below, which would cut the tail off.
    for (size_t i = n; i < buf.size(); ++i) buf[i % n] += buf[i];
  }
  buf.resize(n, 0.0);

  // Levelled to 1 first, so that the drive has the same effect however many layers were summed.
  // The division keeps a full-scale sample at 1, while quieter ones rise: with drive 2, a sample
  // of 0.5 becomes about 0.79.
  if (r.drive > 1) {
    Normalise(buf, 1.0);
    const double norm = std::tanh(r.drive);
    for (double& v : buf) v = std::tanh(r.drive * v) / norm;
  }
  Normalise(buf, r.peak);
  // A loop gets no fade, as it would be heard as a gap at each pass.
  if (!r.loop) {
    // A few milliseconds of fade so a cut-off end never clicks.
    const size_t fade = std::min<size_t>(n, kSampleRate / 200);
    for (size_t i = 0; i < fade; ++i) buf[n - 1 - i] *= static_cast<double>(i) / fade;
  }
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(std::clamp(buf[i], -1.0, 1.0));
  return out;
}

}  // namespace bw::synth
