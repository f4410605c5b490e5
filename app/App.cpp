// Start-up order: content root, scenes, player store, platform and settings, splash.
#include "app/App.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "game/core/Loading.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Random.h"
#include "runtime/core/Scene.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/input/Input.h"
#include "runtime/net/NetworkInterfaces.h"
#include "runtime/platform/Platform.h"
#include "runtime/render/Showcase.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Notice.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/firebase/Settings.h"

#ifndef BUSWAY_CONTENT_DIR
#define BUSWAY_CONTENT_DIR "content"
#endif

using namespace bw;

namespace app {
namespace {

// Headless runs start at this local wall-clock time (seconds since the epoch,
// 2026-01-05 10:00 UTC, a Monday) so that date-dependent play repeats exactly.
constexpr double kHeadlessWallClockStart = 1767607200;
constexpr unsigned long long kHeadlessSeed = 1;
// Seconds of real time the "progress will not be saved" notice stays on screen.
constexpr double kUnsavedNoticeSeconds = 12;

std::string ContentRoot(const Options& o) { return o.contentDir.empty() ? BUSWAY_CONTENT_DIR : o.contentDir; }

bool SetContentRoot(const Options& o, std::string* error) {
  std::string root = ContentRoot(o);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(root) / "scenes.json", ec)) {
    *error = "no content at '" + root + "' (scenes.json is missing); give the content folder with --content DIR";
    return false;
  }
  Content::SetRoot(root);
  return true;
}

// The services' settings from the command line. False with a message on a bad file.
bool ApplyServiceSettings(const Options& o, const std::string& dataDir, std::string* error) {
  sdk::firebase::Settings::SetDataDir(dataDir);
  if (!o.remoteConfig.empty()) sdk::firebase::Settings::SetRemoteConfigUrl(o.remoteConfig);
  if (!o.analyticsUrl.empty()) sdk::firebase::Settings::SetAnalyticsUrl(o.analyticsUrl);
  if (!o.adsFile.empty()) {
    std::string why;
    if (!sdk::ads::AdSimulator::Get().LoadFile(o.adsFile, &why)) {
      *error = "--ads " + why;  // the reason starts with the file
      return false;
    }
  }
  return true;
}

}  // namespace

int ResolveScene(const std::string& text, std::string* error) {
  int index = -1;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (!text.empty() && *end == '\0')
    index = SceneManager::NameOf(static_cast<int>(n)).empty() ? -1 : static_cast<int>(n);
  else
    index = SceneManager::BuildIndexOf(text);
  if (index < 0) {
    std::string known;
    for (int i = 0; i < 64; ++i)
      if (std::string name = SceneManager::NameOf(i); !name.empty())
        known += (known.empty() ? "" : ", ") + std::to_string(i) + " " + name;
    *error = "--scene: no scene '" + text + "' (scenes: " + known + ")";
    return -1;
  }
  if (index == 0) {
    *error = "--scene: the splash always runs first; name the scene that follows it";
    return -1;
  }
  return index;
}

bool StartGame(const Options& o, std::string* error) {
  MainThread::BindToCurrentThread();
  Debug::SetVerbose(o.verbose);

  if (!SetContentRoot(o, error)) return false;
  SceneManager::ClearRegistry();
  if (!Content::RegisterScenes(error)) return false;
  // The renderer's showcase (every widget, buses, a street), built in code, for judging
  // looks and controls: --scene showcase.
  SceneManager::Register(SceneManager::sceneCountInBuildSettings(), "showcase", [](std::string*) {
    BuildShowcase();
    return true;
  });
  Loading::firstSceneIndex = 1;
  if (!o.scene.empty()) {
    int index = ResolveScene(o.scene, error);
    if (index < 0) return false;
    Loading::firstSceneIndex = index;
  }

  Platform::SetMode(o.headless ? PlatformMode::Headless : PlatformMode::Windowed);
  if (!o.headless) {
    // A window reports what the machine's interfaces say (headless follows `network`).
    Platform::SetReachabilityProbe([] {
      switch (SystemNetworkInterfaces()) {
        case InterfaceNetwork::None: return NetworkReachability::NotReachable;
        case InterfaceNetwork::CarrierData: return NetworkReachability::ViaCarrierDataNetwork;
        default: return NetworkReachability::ViaLocalAreaNetwork;
      }
    });
  }
  if (!o.dataDir.empty()) Platform::SetDataDirOverride(o.dataDir);
  std::string dirError;
  std::string dataDir = Platform::DataDirectory(&dirError);
  if (dataDir.empty()) {
    *error = dirError + "; give one with --data-dir DIR";
    return false;
  }
  // A store that cannot be written still lets the player play: it runs in memory, and
  // the reason (already on stderr) is shown in the game once the splash is up.
  PrefStore::Open(dataDir);

  if (!ApplyServiceSettings(o, dataDir, error)) return false;

  unsigned long long seed = o.seed ? *o.seed : o.headless ? kHeadlessSeed : static_cast<unsigned long long>(std::time(nullptr));
  Random::InitState(seed);
  if (o.headless) Platform::PinClock(kHeadlessWallClockStart);

  int w = 0, h = 0;
  RenderSystem::ScreenSize(&w, &h);
  SetScreenSize(w, h);
  // Headless runs are silent by design; in a window the game runs silent when the
  // sound device cannot open (the audio system says why).
  AudioSystem::Init(o.headless);
  Input::Install();

  SceneManager::LoadScene(0);
  SceneManager::ProcessPending();
  if (!SceneManager::lastError().empty()) {
    *error = "the splash scene cannot be built: " + SceneManager::lastError();
    return false;
  }
  if (const std::string& why = PrefStore::unsavedReason(); !why.empty())
    Notice::Show("Progress will not be saved this session: " + why, kUnsavedNoticeSeconds);
  return true;
}

void SetScreenSize(int w, int h) {
  RenderSystem::SetScreenSize(w, h);
  Canvas::SetScreenSize(w, h);
  Platform::SetScreenSize(w, h);
}

bool StopGame() {
  Engine::Get().SendApplicationQuit();
  PrefStore::Save();
  Engine::Get().Reset();
  const bool saved = PrefStore::Close();
  AudioSystem::Shutdown();
  RenderSystem::Shutdown();
  return saved;
}

int ValidateContent(const Options& o) {
  std::string error;
  if (!SetContentRoot(o, &error)) {
    std::fprintf(stderr, "busway: %s\n", error.c_str());
    return 1;
  }
  SceneManager::ClearRegistry();
  // The sound recipes too: a clip that fails to parse would otherwise be silent in play.
  if (!Content::RegisterScenes(&error) || !Content::ValidateAll(&error) ||
      !AudioClip::LoadRecipes(Content::PathOf("audio"), &error)) {
    std::fprintf(stderr, "busway: content error: %s\n", error.c_str());
    return 1;
  }
  std::printf("content in '%s' is valid (%d scenes)\n", Content::root().c_str(), SceneManager::sceneCountInBuildSettings());
  return 0;
}

}  // namespace app
