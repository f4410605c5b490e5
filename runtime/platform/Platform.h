// The platform layer: everything the game asks of the device (data directory, links,
// share sheet, clipboard, network reachability, wall clock, app pause, screen sleep,
// identity, memory, screen). The only place platform calls happen, so a port to
// another system replaces this layer alone.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace bw {

enum class PlatformMode {
  Headless,  // nothing leaves the process: every request is recorded
  Windowed   // SDL: the system browser, the system clipboard, the screen saver
};

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Screen sleep timeouts besides a number of seconds.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

// One outward request the game made: kind "url" (url) or "share" (subject, text, url).
struct PlatformRequest {
  std::string kind;
  std::string url;
  std::string text;
  std::string subject;
};

class Platform {
 public:
  using Clock = std::chrono::system_clock;

  // Defaults: headless. Windowed needs SDL's video subsystem for clipboard and screen saver.
  static void SetMode(PlatformMode mode);
  static PlatformMode mode();
  // Tests: every setting back to its default, requests and notices cleared.
  static void Reset();

  // Player data directory: the --data-dir override, else SDL's per-user preference path
  // for "Busway"/"Busway" (created by SDL). Empty, with a reason, when there is none.
  static void SetDataDirOverride(const std::string& dir);
  static std::string DataDirectory(std::string* error = nullptr);

  // Opens an http(s) address in the system browser (recorded headless). Other schemes
  // are refused: they could start arbitrary handlers. False when refused or failed.
  static bool OpenURL(const std::string& url);
  // The share sheet. On desktop: `text` goes to the clipboard and a short notice is
  // raised for the UI to show (see TakeNotice).
  static void Share(const std::string& subject, const std::string& text, const std::string& link);
  // Requests made so far, oldest first.
  static const std::vector<PlatformRequest>& Requests();
  static void ClearRequests();
  // The on-screen notice waiting to be shown ("" when none), and taking it.
  static const std::string& pendingNotice();
  static std::string TakeNotice();

  static void SetClipboardText(const std::string& text);
  static std::string GetClipboardText();

  // What the system reports: a value set here (the control protocol's network request)
  // wins; otherwise the probe's answer (windowed runs install one that reads the
  // machine's network interfaces); otherwise reachable over a local network. Safe to
  // call from any thread (the network services' workers ask before each request).
  static NetworkReachability internetReachability();
  static bool networkReachable() { return internetReachability() != NetworkReachability::NotReachable; }
  static void SetNetworkReachable(bool reachable);
  static void SetInternetReachability(NetworkReachability r);
  static void SetReachabilityProbe(std::function<NetworkReachability()> probe);

  // The two-letter region of the system's locale, upper case ("US" for en_US.UTF-8), or
  // "" when the locale names none ("C", "POSIX", "C.UTF-8"). Read from LC_ALL, then
  // LC_MESSAGES, then LANG, unless a locale was set here (tests; nullopt clears it).
  static std::string localeRegion();
  static void SetLocaleOverride(std::optional<std::string> locale);
  // The region part of a locale name such as "pt_BR.UTF-8@euro"; "" when it has none.
  static std::string RegionOfLocale(const std::string& locale);

  // The game asks to quit (the menu's exit button); the drivers end the run after the
  // frame in which it was asked.
  static void Quit();
  static bool quitRequested();

  // Local wall clock: the system clock (or a pinned start that advances with real
  // time, for repeatable headless runs) moved by a shift in seconds.
  static Clock::time_point Now();
  static std::tm LocalTime();
  static void ShiftClock(double seconds);
  static double clockShift();
  // Pins the clock to `epochSeconds` at the current real time; nullopt unpins.
  static void PinClock(std::optional<double> epochSeconds);

  // App pause/resume from the system: forwards a change to every active component.
  static void SetAppPaused(bool paused);
  static bool appPaused();

  // Seconds before the screen dims, or SleepTimeout::NeverSleep / SystemSetting.
  static void SetSleepTimeout(int timeout);
  static int sleepTimeout();

  // Settings with defaults "com.busway.citybus" and "Busway".
  static const std::string& identifier();
  static void SetIdentifier(const std::string& id);
  static const std::string& productName();
  static void SetProductName(const std::string& name);

  // System memory in MB: the override when set (> 0), else what the system reports.
  static int systemMemorySize();
  static void SetSystemMemorySize(int mb);

  // Screen in pixels and dots per inch; the window driver keeps them current.
  static int screenWidth();
  static int screenHeight();
  static float screenDpi();
  static void SetScreenSize(int width, int height);
  static void SetScreenDpi(float dpi);
};

}  // namespace bw
