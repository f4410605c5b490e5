// Desktop implementation of the platform layer over SDL, with a headless mode that
// records instead of acting.
#include "runtime/platform/Platform.h"

#include <SDL.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>


#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/core/GlobalReset.h"

namespace bw {
namespace {

constexpr const char* kPrefOrg = "Busway";
constexpr const char* kPrefApp = "Busway";
constexpr const char* kShareNotice = "Link copied to the clipboard";

// Main-thread settings. Reset assigns a fresh State, so the initialisers here are also the values
// it restores.
struct State {
  PlatformMode mode = PlatformMode::Headless;
  std::string dataDirOverride;
  std::vector<PlatformRequest> requests;
  std::string notice;
  std::string clipboard;
  bool quit = false;
  double clockShift = 0;            // seconds
  std::optional<double> pinnedBase;  // epoch seconds at real time 0
  bool paused = false;
  std::optional<std::string> locale;
  int sleepTimeout = SleepTimeout::SystemSetting;
  std::string identifier = "com.busway.citybus";
  std::string productName = "Busway";
  int memoryOverride = 0;  // MB
  int screenWidth = 1280;
  int screenHeight = 720;
  float screenDpi = 96;
};

State& S() {
  // Built on the first call, so it is ready even for static initialisers that run before others.
  static State s;
  return s;
}

// Reachability is read by the network services' worker threads too (their requests
// wait while the device is offline), so it is kept apart from the main-thread state.
struct Reachability {
  std::atomic<NetworkReachability> value{NetworkReachability::ViaLocalAreaNetwork};
  // Once true, `value` is the answer and the probe is no longer asked, until Reset.
  std::atomic<bool> set{false};
  // Guards `probe` alone, since a std::function cannot be copied while another thread replaces it.
  std::mutex probeMu;
  std::function<NetworkReachability()> probe;
};

Reachability& R() {
  static Reachability r;
  return r;
}

bool Windowed() { return S().mode == PlatformMode::Windowed; }
// SDL's clipboard and screen saver calls need the video subsystem, so windowed mode alone is not
// enough.
bool VideoUp() { return Windowed() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* p) { return SDL_strncasecmp(url.c_str(), p, SDL_strlen(p)) == 0; };
  if (!starts("http://") && !starts("https://")) return false;
  // No control characters: they have no place in an address and confuse handlers.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

void Platform::SetMode(PlatformMode mode) { S().mode = mode; }
PlatformMode Platform::mode() { return S().mode; }
void Platform::Reset() {
  // Also returns the mode to headless and clears the pause flag without notifying components.
  // Reachability is reset member by member because atomics and a mutex cannot be assigned as a
  // whole.
  S() = State{};
  R().value = NetworkReachability::ViaLocalAreaNetwork;
  R().set = false;
  std::lock_guard lock(R().probeMu);
  R().probe = nullptr;
}
BW_RESET_GLOBAL("Platform", Values, [] { Platform::Reset(); });

void Platform::SetDataDirOverride(const std::string& dir) { S().dataDirOverride = dir; }

std::string Platform::DataDirectory(std::string* error) {
  // An override is returned as given; the directory is neither checked nor created here.
  if (!S().dataDirOverride.empty()) return S().dataDirOverride;
  char* p = SDL_GetPrefPath(kPrefOrg, kPrefApp);
  if (!p) {
    if (error) *error = std::string("no per-user data directory: ") + SDL_GetError();
    return {};
  }
  // SDL hands over ownership of the string, so it is copied and then freed.
  std::string dir = p;
  SDL_free(p);
  return dir;
}

bool Platform::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Debug::LogWarning("refused to open '" + url + "': only http and https addresses are opened");
    return false;
  }
  // Recorded after the address check but before opening: a refused address leaves no request,
  // while one that SDL fails to open does.
  S().requests.push_back({"url", url, "", ""});
  if (!Windowed()) return true;
  if (SDL_OpenURL(url.c_str()) != 0) {
    Debug::LogWarning("cannot open '" + url + "': " + SDL_GetError());
    return false;
  }
  return true;
}

void Platform::Share(const std::string& subject, const std::string& text, const std::string& link) {
  // PlatformRequest's order is kind, url, text, subject, unlike this function's parameters.
  S().requests.push_back({"share", link, text, subject});
  // No share sheet on desktop: the text goes to the clipboard and the UI says so.
  SetClipboardText(text);
  S().notice = kShareNotice;
}

// Refers to the live list, so a later request or ClearRequests can invalidate references to its
// elements.
const std::vector<PlatformRequest>& Platform::Requests() { return S().requests; }
void Platform::ClearRequests() { S().requests.clear(); }
const std::string& Platform::pendingNotice() { return S().notice; }

std::string Platform::TakeNotice() {
  std::string n;
  // The swap empties the stored notice, so each notice is taken once.
  n.swap(S().notice);
  return n;
}

void Platform::SetClipboardText(const std::string& text) {
  // Kept in every mode; it is what GetClipboardText returns while video is not up.
  S().clipboard = text;
  if (VideoUp() && SDL_SetClipboardText(text.c_str()) != 0)
    Debug::LogWarning(std::string("cannot set the clipboard: ") + SDL_GetError());
}

std::string Platform::GetClipboardText() {
  if (VideoUp()) {
    char* t = SDL_GetClipboardText();
    // SDL can return null on failure, and a std::string must not be built from null.
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
  }
  return S().clipboard;
}

NetworkReachability Platform::internetReachability() {
  Reachability& s = R();
  if (!s.set.load()) {
    std::function<NetworkReachability()> probe;
    {
      std::lock_guard lock(s.probeMu);
      // The probe is copied under the lock and called after its release. A slow probe then blocks
      // no one, one that calls SetReachabilityProbe does not deadlock, and the copy stays valid if
      // another thread replaces the original.
      probe = s.probe;
    }
    if (probe) return probe();
  }
  return s.value.load();
}
void Platform::SetNetworkReachable(bool reachable) {
  SetInternetReachability(reachable ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable);
}
void Platform::SetInternetReachability(NetworkReachability r) {
  // `value` must be stored before `set`: a worker that sees `set` true then also sees the new
  // value and not the one before it.
  R().value = r;
  R().set = true;
}
std::string Platform::RegionOfLocale(const std::string& locale) {
  const size_t sep = locale.find('_');
  if (sep == std::string::npos || sep + 3 > locale.size()) return "";
  const std::string region = locale.substr(sep + 1, 2);
  // Exactly two characters must follow the underscore, up to the end, a '.' or an '@'.
  // "pt_BR.UTF-8@euro" gives "BR"; "es_419" gives "" because a '9' follows "41"; "en_U" is already
  // too short above.
  const bool ends = sep + 3 == locale.size() || locale[sep + 3] == '.' || locale[sep + 3] == '@';
  if (!ends) return "";
  std::string out;
  for (char c : region) {
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return "";
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Platform::localeRegion() {
  // An override decides alone, even when it names no region; the environment is then not read.
  if (S().locale) return RegionOfLocale(*S().locale);
  // The first variable that is set decides, as for the C library's message locale.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset, but a set one without a region ends the search: LC_ALL=C
    // with LANG=en_US.UTF-8 gives "".
    if (v && *v) return RegionOfLocale(v);
  }
  return "";
}

void Platform::SetLocaleOverride(std::optional<std::string> locale) { S().locale = std::move(locale); }

void Platform::Quit() {
  // Stays set until Reset; nothing is stopped here.
  S().quit = true;
  S().requests.push_back(PlatformRequest{"quit", "", "", ""});
}
bool Platform::quitRequested() { return S().quit; }
void Platform::SetReachabilityProbe(std::function<NetworkReachability()> probe) {
  std::lock_guard lock(R().probeMu);
  R().probe = std::move(probe);
}

Platform::Clock::time_point Platform::Now() {
  using namespace std::chrono;
  const State& s = S();
  if (s.pinnedBase) {
    // Pinning to 1000 at real time 5 stores a base of 995; at real time 12 with a shift of 60 the
    // clock reads 995 + 12 + 60 = 1067.
    double secs = *s.pinnedBase + Time::realtimeSinceStartup() + s.clockShift;
    return Clock::time_point(duration_cast<Clock::duration>(duration<double>(secs)));
  }
  return Clock::now() + duration_cast<Clock::duration>(duration<double>(s.clockShift));
}

std::tm Platform::LocalTime() {
  // Goes through Now, so pins and shifts apply here too.
  std::time_t t = Clock::to_time_t(Now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Shifts add up, and pinning does not clear them.
void Platform::ShiftClock(double seconds) { S().clockShift += seconds; }
double Platform::clockShift() { return S().clockShift; }

void Platform::PinClock(std::optional<double> epochSeconds) {
  if (epochSeconds)
    S().pinnedBase = *epochSeconds - Time::realtimeSinceStartup();
  else
    S().pinnedBase.reset();
}

void Platform::SetAppPaused(bool paused) {
  if (S().paused == paused) return;  // the system reports changes, not repeats
  // Set before components are told, so a handler that asks appPaused() gets the new state.
  S().paused = paused;
  Engine::Get().SendApplicationPause(paused);
}

bool Platform::appPaused() { return S().paused; }

void Platform::SetSleepTimeout(int timeout) {
  // Stored even without video, so sleepTimeout() reports what was asked for. A number of seconds,
  // say 30, acts like SystemSetting below.
  S().sleepTimeout = timeout;
  if (!VideoUp()) return;
  // The desktop has no per-app dim timeout: keep the screen on or leave it to the system.
  if (timeout == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int Platform::sleepTimeout() { return S().sleepTimeout; }

const std::string& Platform::identifier() { return S().identifier; }
void Platform::SetIdentifier(const std::string& id) { S().identifier = id; }
const std::string& Platform::productName() { return S().productName; }
void Platform::SetProductName(const std::string& name) { S().productName = name; }

int Platform::systemMemorySize() {
  if (S().memoryOverride > 0) return S().memoryOverride;
  return SDL_GetSystemRAM();
}
// Zero or a negative number removes the override.
void Platform::SetSystemMemorySize(int mb) { S().memoryOverride = mb; }

int Platform::screenWidth() { return S().screenWidth; }
int Platform::screenHeight() { return S().screenHeight; }
float Platform::screenDpi() { return S().screenDpi; }
void Platform::SetScreenSize(int width, int height) {
  S().screenWidth = width;
  S().screenHeight = height;
}
void Platform::SetScreenDpi(float dpi) { S().screenDpi = dpi; }

}  // namespace bw
