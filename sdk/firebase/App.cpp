// The Firebase client's dependency check.
#include "sdk/firebase/App.h"

#include <atomic>

#include "runtime/net/NetWorker.h"
#include "sdk/firebase/Settings.h"
#include "runtime/core/GlobalReset.h"

namespace sdk::firebase {
namespace {
// -1: not checked; otherwise the last answer.
std::atomic<int> g_checked{-1};

// Built on the first call and shared by every later one, so all checks go through a single worker.
bw::NetWorker& Worker() {
  static bw::NetWorker worker;
  return worker;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value cast from an integer outside the enumerators. With no default case,
  // compilers that check enum switches can point out a newly added status.
  return "UnavailableOther";
}

Task<DependencyStatus> App::CheckAndFixDependenciesAsync() {
  Task<DependencyStatus> task;
  // The lambda holds a copy of the task, and copies share one state, so finishing it here finishes
  // the one the caller got.
  bool queued = Worker().Post([task](bw::HttpCancel&) mutable {
    int answer = Settings::dependencyStatus();
    // An answer of 9 or -3 becomes 7, so g_checked never takes the "not checked" value from a
    // check.
    if (answer < 0 || answer > 7) answer = static_cast<int>(DependencyStatus::UnavailableOther);
    // Stored before the task finishes, so a continuation that calls Usable already sees this
    // answer.
    g_checked.store(answer);
    task.SetResult(static_cast<DependencyStatus>(answer));
  });
  // A refused job never runs, so the task has to be finished here or its caller would wait
  // forever.
  if (!queued) task.SetError("the Firebase client is shutting down");
  return task;
}

bool App::Usable(std::string* why) {
  int s = g_checked.load();
  // Both -1 (not checked) and 0 (available) pass, so services work before any check has run; 1 to
  // 7 refuse.
  if (s <= 0) return true;
  if (why) *why = std::string("Firebase app is not available (dependency status ") +
                  DependencyStatusName(static_cast<DependencyStatus>(s)) + ")";
  return false;
}

void App::Reset() {
  // Stopped before the reset below, so that a pending check does not write its answer over the -1.
  Worker().Stop();
  g_checked.store(-1);
}
BW_RESET_GLOBAL("firebase App", Workers, [] { App::Reset(); });

}  // namespace sdk::firebase
