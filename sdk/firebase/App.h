// The Firebase client's start-up: the asynchronous check of its platform
// dependencies, and whether the client is usable afterwards.
#pragma once

#include <string>

#include "sdk/firebase/Task.h"

namespace sdk::firebase {

// The client's answers; 7 doubles as "not checked yet / other reason".
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdaterequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

const char* DependencyStatusName(DependencyStatus s);

class App {
 public:
  // Checks (off the main thread) and answers Settings::dependencyStatus(); an answer
  // outside 0..7 reads as UnavailableOther.
  static Task<DependencyStatus> CheckAndFixDependenciesAsync();
  // False once a check answered unavailable: the services then refuse their work, as
  // a client without its platform dependencies does. `why` names the status.
  static bool Usable(std::string* why = nullptr);
  // Forgets the last check (tests).
  static void Reset();
};

}  // namespace sdk::firebase
