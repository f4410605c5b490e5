// Reading and checking the ad simulator's settings file.
#include "sdk/ads/AdSimSettings.h"

#include <cstdlib>
#include <set>

#include "runtime/core/JsonInput.h"
#include "runtime/core/OutsideFile.h"

namespace sdk::ads {
using nlohmann::json;

namespace {
// The order has to match the Format enum, because FormatName looks the key up by the enum's number
// and ReadNetwork uses one index for this table and for the formats array. Format::MediumRectangle
// is 1, so its key is "mrec".
const char* const kFormatKeys[kFormatCount] = {"banner", "mrec", "interstitial", "rewarded", "rewardedInterstitial",
                                               "appOpen"};

// Walks one JSON object, refusing keys nobody asked for and values of the wrong type.
class Reader {
 public:
  // Readers of one document share a single error string, and an empty string means all is well so
  // far. A value that is not an object fails here already, so callers can go on reading without a
  // check. The object is held by reference and must outlive the Reader.
  Reader(const json& obj, std::string where, std::string* error) : obj_(obj), where_(std::move(where)), error_(error) {
    if (!obj_.is_object()) Fail(where_, "expected an object");
  }
  bool ok() const { return error_->empty(); }
  // Records the key as used even when it is absent or an error already stands; Finish relies on
  // that record. Once anything has failed it returns null, so the remaining reads leave their
  // targets alone.
  const json* Get(const char* key) {
    used_.insert(key);
    if (!ok() || !obj_.is_object() || !obj_.contains(key)) return nullptr;
    return &obj_.at(key);
  }
  // An absent key keeps the present value of `v`, which is what lets overrides stack on defaults.
  // Both bounds are inclusive: for 0 to 1, a fill of 1 passes and 1.2 is refused.
  void Number(const char* key, double& v, double lo, double hi) {
    if (const json* j = Get(key)) {
      double d = 0;
      if (!bw::JsonRead(*j, &d)) return Fail(Path(key), "expected a number");
      if (d < lo || d > hi) return Fail(Path(key), "out of range");
      v = d;
    }
  }
  // A single number sets both ends, so 2 gives lo = hi = 2, while [0.2, 3] sets them apart. The
  // ends are written before they are compared, so after a failure the targets may hold refused
  // values and have to be discarded.
  void Range(const char* key, double& lo, double& hi, double min) {
    if (const json* j = Get(key)) {
      if (bw::JsonRead(*j, &lo)) {
        hi = lo;
      } else if (!(j->is_array() && j->size() == 2 && bw::JsonRead((*j)[0], &lo) && bw::JsonRead((*j)[1], &hi))) {
        return Fail(Path(key), "expected a number or [min, max]");
      }
      if (lo < min || hi < lo) Fail(Path(key), "expected min <= max, both >= " + std::to_string(min));
    }
  }
  void Bool(const char* key, bool& v) {
    if (const json* j = Get(key)) {
      if (!j->is_boolean()) return Fail(Path(key), "expected true or false");
      v = j->get<bool>();
    }
  }
  void Text(const char* key, std::string& v) {
    if (const json* j = Get(key)) {
      if (!j->is_string()) return Fail(Path(key), "expected a text");
      v = j->get<std::string>();
    }
  }
  // Call this after the last Get, since a key not asked for by then counts as unknown.
  void Finish() {
    if (!ok() || !obj_.is_object()) return;
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
      if (!used_.count(it.key())) return Fail(Path(it.key().c_str()), "unknown key");
  }
  std::string Path(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }
  // The first failure is kept and later ones are dropped, so the message names the earliest
  // problem met.
  void Fail(const std::string& path, const std::string& what) {
    if (ok()) *error_ = path + ": " + what;
  }

 private:
  const json& obj_;
  std::string where_;
  std::string* error_;
  std::set<std::string> used_;
};

// Each key is optional and touches only its own fields of `f`. That lets the same function read a
// whole format, check a unit's overrides and lay those overrides over a format.
void ReadFormat(const json& j, const std::string& where, FormatSettings& f, std::string* error) {
  Reader r(j, where, error);
  r.Number("fill", f.fill, 0, 1);
  r.Range("latency", f.latencyMin, f.latencyMax, 0);
  r.Number("displayFail", f.displayFail, 0, 1);
  r.Range("ecpm", f.ecpmMin, f.ecpmMax, 0);
  r.Number("length", f.length, 0, 3600);
  r.Number("closeDelay", f.closeDelay, 0, 3600);
  r.Number("autoClose", f.autoClose, -1, 1e9);
  r.Number("refresh", f.refresh, 1, 1e9);
  r.Finish();
}

// With a null `sdkKey` the key is never asked for, so Finish refuses it: under "admob" it ends as
// "admob.sdkKey: unknown key".
void ReadNetwork(const json& j, const std::string& where, NetworkSettings& n, std::string* sdkKey, std::string* error) {
  Reader r(j, where, error);
  if (sdkKey) r.Text("sdkKey", *sdkKey);
  if (const json* init = r.Get("init")) {
    Reader ir(*init, r.Path("init"), error);
    ir.Number("latency", n.init.latency, 0, 1e9);
    ir.Bool("fails", n.init.fails);
    ir.Bool("never", n.init.never);
    if (const json* a = ir.Get("adapters")) {
      if (!a->is_object()) {
        ir.Fail(ir.Path("adapters"), "expected an object of name: ready");
      } else {
        // A list in the file replaces the default adapters instead of adding to them, so an empty
        // object leaves none.
        n.init.adapters.clear();
        for (auto it = a->begin(); it != a->end(); ++it) {
          if (!it->is_boolean()) ir.Fail(ir.Path("adapters." + it.key()), "expected true or false");
          else n.init.adapters[it.key()] = it->get<bool>();
        }
      }
    }
    ir.Finish();
  }
  for (int i = 0; i < kFormatCount; ++i)
    if (const json* f = r.Get(kFormatKeys[i])) ReadFormat(*f, r.Path(kFormatKeys[i]), n.formats[i], error);
  if (const json* units = r.Get("units")) {
    if (!units->is_object()) {
      r.Fail(r.Path("units"), "expected an object of unit id: settings");
    } else {
      for (auto it = units->begin(); it != units->end() && r.ok(); ++it) {
        // The probe only checks the overrides while the file is being read. The raw JSON is stored
        // because a unit's entry does not say which format it belongs to; For learns that from its
        // caller and applies the overrides then.
        FormatSettings probe;
        ReadFormat(*it, r.Path("units." + it.key()), probe, error);
        n.units[it.key()] = *it;
      }
    }
  }
  r.Finish();
}

// A variable that is unset or empty leaves `v` as it was.
void FromEnv(const char* name, std::string& v) {
  if (const char* e = std::getenv(name); e && *e) v = e;
}
}  // namespace

const char* NetworkName(Network n) { return n == Network::AdMob ? "admob" : "max"; }
const char* FormatName(Format f) { return kFormatKeys[static_cast<int>(f)]; }

// The environment's keys are read as part of the defaults, so a key given in the settings file,
// which FromJson reads afterwards, wins over them.
AdSimSettings AdSimSettings::Defaults() {
  AdSimSettings s;
  for (auto& n : s.networks) {
    auto& f = n.formats;
    f[int(Format::Banner)].ecpmMin = 0.5, f[int(Format::Banner)].ecpmMax = 2;
    f[int(Format::MediumRectangle)].ecpmMin = 0.5, f[int(Format::MediumRectangle)].ecpmMax = 2;
    f[int(Format::Interstitial)].ecpmMin = 5, f[int(Format::Interstitial)].ecpmMax = 15;
    f[int(Format::AppOpen)].ecpmMin = 5, f[int(Format::AppOpen)].ecpmMax = 15;
    for (Format k : {Format::Rewarded, Format::RewardedInterstitial}) {
      f[int(k)].ecpmMin = 10, f[int(k)].ecpmMax = 25;
      f[int(k)].length = 15;
      // Matches the length above, so the close button and the reward both fall due 15 seconds in.
      f[int(k)].closeDelay = 15;
    }
    f[int(Format::Banner)].fill = f[int(Format::MediumRectangle)].fill = 0.95;
    f[int(Format::Interstitial)].fill = f[int(Format::AppOpen)].fill = 0.9;
    f[int(Format::Rewarded)].fill = f[int(Format::RewardedInterstitial)].fill = 0.85;
  }
  s.networks[int(Network::AdMob)].formats[int(Format::Banner)].refresh = 60;
  s.networks[int(Network::AdMob)].init.adapters = {{"GoogleMobileAds", true}};
  s.networks[int(Network::Max)].init.adapters = {{"APPLOVIN_NETWORK", true}};
  FromEnv("BUSWAY_MAX_SDK_KEY", s.maxSdkKey);
  FromEnv("BUSWAY_SOLAR_APP_KEY", s.solarAppKey);
  FromEnv("BUSWAY_GA_GAME_KEY", s.gaGameKey);
  FromEnv("BUSWAY_GA_SECRET_KEY", s.gaSecretKey);
  return s;
}

// Works on a local copy that reaches `out` only if no error was recorded, so a refused document
// leaves the caller's settings untouched. `error` must not be null: it is cleared first and serves
// as the success flag throughout.
bool AdSimSettings::FromJson(const json& doc, AdSimSettings* out, std::string* error) {
  error->clear();
  AdSimSettings s = Defaults();
  Reader r(doc, "", error);
  if (const json* seed = r.Get("seed")) {
    if (!bw::JsonRead(*seed, &s.seed)) r.Fail("seed", "expected a whole number >= 0");
  }
  if (const json* a = r.Get("admob")) ReadNetwork(*a, "admob", s.networks[0], nullptr, error);
  if (const json* m = r.Get("max")) ReadNetwork(*m, "max", s.networks[1], &s.maxSdkKey, error);
  if (const json* c = r.Get("consent")) {
    Reader cr(*c, "consent", error);
    cr.Text("geography", s.consent.geography);
    if (s.consent.geography != "eea" && s.consent.geography != "us" && s.consent.geography != "other")
      cr.Fail("consent.geography", "expected \"eea\", \"us\" or \"other\"");
    cr.Number("latency", s.consent.latency, 0, 1e9);
    cr.Bool("updateFails", s.consent.updateFails);
    cr.Bool("formFails", s.consent.formFails);
    cr.Finish();
  }
  if (const json* t = r.Get("tracking")) {
    static const char* names[] = {"notDetermined", "restricted", "denied", "authorized"};
    bool found = false;
    // The position in `names` is the stored status, so "denied" gives 2 and the order must not
    // change. A value that is not a string matches nothing and gets the same message as an unknown
    // word.
    for (int i = 0; i < 4; ++i)
      if (t->is_string() && t->get<std::string>() == names[i]) s.trackingStatus = i, found = true;
    if (!found) r.Fail("tracking", "expected \"notDetermined\", \"restricted\", \"denied\" or \"authorized\"");
  }
  if (const json* g = r.Get("geo")) {
    Reader gr(*g, "geo", error);
    gr.Text("url", s.geo.url);
    gr.Text("country", s.geo.country);
    gr.Number("timeout", s.geo.timeout, 0.1, 60);
    gr.Finish();
  }
  if (const json* ga = r.Get("gameanalytics")) {
    Reader gr(*ga, "gameanalytics", error);
    gr.Text("gameKey", s.gaGameKey);
    gr.Text("secretKey", s.gaSecretKey);
    gr.Text("url", s.gaUploadUrl);
    gr.Finish();
  }
  if (const json* se = r.Get("solarengine")) {
    Reader sr(*se, "solarengine", error);
    sr.Text("appKey", s.solarAppKey);
    sr.Text("url", s.solarUploadUrl);
    sr.Finish();
  }
  r.Finish();
  if (!error->empty()) return false;
  *out = std::move(s);
  return true;
}

bool AdSimSettings::FromFile(const std::string& path, AdSimSettings* out, std::string* error) {
  json doc;
  if (!bw::ReadJsonFile(path, &doc, error, bw::JsonSyntax{.comments = true}, 1u << 20)) return false;
  if (!FromJson(doc, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// Starts from the format's settings and overwrites only what the unit names. With fill 0.9 and
// ecpm [5, 15] on the format, a unit of {"fill": 0} yields fill 0 and still 5 to 15. A unit
// without an entry gets the format's settings unchanged.
FormatSettings AdSimSettings::For(Network net, Format f, const std::string& unitId) const {
  const NetworkSettings& n = networks[static_cast<int>(net)];
  FormatSettings s = n.formats[static_cast<int>(f)];
  if (auto it = n.units.find(unitId); it != n.units.end()) {
    std::string ignored;  // checked when the file was read
    ReadFormat(it->second, "", s, &ignored);
  }
  return s;
}

}  // namespace sdk::ads
