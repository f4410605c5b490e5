// Consent information and forms, stored as JSON in the player's data directory.
#include "sdk/ads/ConsentPlatform.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "runtime/core/Log.h"
#include "runtime/core/JsonInput.h"
#include "runtime/core/OutsideFile.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/WholeFile.h"
#include "runtime/platform/Platform.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::ump {
using ads::AdSimulator;
using nlohmann::json;

namespace {
// Keeps the player's consent status in one process-wide State, mirrored to a JSON file, and has
// the form presented when it is needed. Update derives the status from the region and any earlier
// decision, and LoadAndShowConsentFormIfRequired opens the form only if that status is Required.
// The player's answer is stored and saved before the caller is told. The mutex guards the shared
// fields and is released before a presenter or callback runs.
constexpr const char* kFileName = "consent_platform.json";

// The status is what callers see, while decision holds only the player's own answer. Kept apart, a
// Declined survives a spell in an unregulated region: the status goes to NotRequired and back to
// Declined.
struct State {
  std::mutex mu;
  bool loaded = false;
  ConsentStatus status = ConsentStatus::Unknown;
  ConsentStatus decision = ConsentStatus::Unknown;  // Obtained or Declined once answered
  std::optional<ConsentRequestParameters> lastRequest;
  int updates = 0;
  int forms = 0;
  ConsentFormPresenter* presenter = nullptr;
};

State& S() {
  static State* s = [] {
    auto* st = new State();  // lives for the process: worker tasks may outlive statics
    // Forgets the state in memory but not the file, so the next EnsureLoaded reads it again. The
    // presenter stays registered.
    AdSimulator::Get().AddResetListener([st] {
      std::lock_guard lock(st->mu);
      st->loaded = false;
      st->status = st->decision = ConsentStatus::Unknown;
      st->lastRequest.reset();
      st->updates = st->forms = 0;
    });
    return st;
  }();
  return *s;
}

std::string FilePath() {
  std::string dir = bw::Platform::DataDirectory();
  return dir.empty() ? std::string() : (std::filesystem::path(dir) / kFileName).string();
}

// Reads the stored state once per run. Call under the lock.
void EnsureLoaded(State& s) {
  if (s.loaded) return;
  // Set before reading, so a missing or damaged file is not tried again on every call.
  s.loaded = true;
  const std::string path = FilePath();
  if (path.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  // A damaged file counts as never asked: the form is offered again.
  json j;
  std::string error;
  int status = 0, decision = 0;
  if (!bw::ReadJsonFile(path, &j, &error, {}, 4096) || !bw::JsonReadKey(j, "status", &status) ||
      !bw::JsonReadKey(j, "decision", &decision))
    return;
  // Numbers outside the enum are ignored. A stored status 3 with decision 7 loads as Obtained
  // without a decision, so the next Update in a regulated region asks again.
  if (status >= 0 && status <= 4) s.status = ConsentStatus(status);
  if (decision == 3 || decision == 4) s.decision = ConsentStatus(decision);
}

// Call under the lock.
void Save(const State& s) {
  const std::string path = FilePath();
  if (path.empty()) return;
  std::string error;
  // Whole file or nothing; unsaved, the form is offered again at the next start.
  if (!bw::WriteWholeFile(path, json{{"status", int(s.status)}, {"decision", int(s.decision)}}.dump(), &error))
    bw::Debug::LogError("consent answer not saved: " + error);
}

bool Regulated(DebugGeography g) { return g == DebugGeography::EEA || g == DebugGeography::RegulatedUSState; }

DebugGeography DeviceGeography() {
  const std::string& g = AdSimulator::Get().settings().consent.geography;
  if (g == "eea") return DebugGeography::EEA;
  if (g == "us") return DebugGeography::RegulatedUSState;
  return DebugGeography::Other;
}

// Posts even when the result is known at once, so done does not run inside the caller's own call.
// The error pointer refers to the lambda's copy and is valid only during the callback; null means
// success.
void Answer(FormCallback done, std::optional<FormError> error) {
  bw::MainThread::Post([done, error] {
    if (done) done(error ? &*error : nullptr);
  });
}
}  // namespace

const char* ConsentStatusName(ConsentStatus s) {
  static const char* names[] = {"Unknown", "NotRequired", "Required", "Obtained", "Declined"};
  int i = static_cast<int>(s);
  return i >= 0 && i < 5 ? names[i] : "Unknown";
}

void ConsentInformation::Update(const ConsentRequestParameters& params, FormCallback done) {
  {
    std::lock_guard lock(S().mu);
    S().lastRequest = params;
    ++S().updates;
  }
  const ads::ConsentSettings cs = AdSimulator::Get().settings().consent;
  AdSimulator::Get().After(cs.latency, [params, done, cs] {
    // The consent server is out of reach without a network, as when it does not answer.
    if (cs.updateFails || !bw::Platform::networkReachable())
      return Answer(done, FormError{2, "Network error: the consent server did not answer."});
    DebugGeography geo = DeviceGeography();
    if (params.consentDebugSettings && params.consentDebugSettings->debugGeography != DebugGeography::Disabled)
      geo = params.consentDebugSettings->debugGeography;
    {
      std::lock_guard lock(S().mu);
      State& s = S();
      // Must come before the status is set and saved, or Save would overwrite a stored decision
      // with Unknown.
      EnsureLoaded(s);
      if (!Regulated(geo)) s.status = ConsentStatus::NotRequired;
      else s.status = s.decision != ConsentStatus::Unknown ? s.decision : ConsentStatus::Required;
      Save(s);
    }
    Answer(done, std::nullopt);
  });
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  std::lock_guard lock(S().mu);
  EnsureLoaded(S());
  return S().status;
}

// False for Unknown and Required, so ads wait until an update finds no need for consent or the
// player has answered.
bool ConsentInformation::CanRequestAds() {
  ConsentStatus s = GetConsentStatus();
  return s == ConsentStatus::NotRequired || s == ConsentStatus::Obtained || s == ConsentStatus::Declined;
}

void ConsentInformation::Reset() {
  std::lock_guard lock(S().mu);
  // Marks the state as loaded so that the old file is not read back over the reset, even if Save
  // fails.
  S().loaded = true;
  S().status = S().decision = ConsentStatus::Unknown;
  Save(S());
}

std::optional<ConsentRequestParameters> ConsentInformation::lastRequest() {
  std::lock_guard lock(S().mu);
  return S().lastRequest;
}

int ConsentInformation::updateCount() {
  std::lock_guard lock(S().mu);
  return S().updates;
}

namespace {
void PresentForm(bool privacyOptions, FormCallback done) {
  const ads::ConsentSettings cs = AdSimulator::Get().settings().consent;
  // The form loads on the main thread (it is game UI) a moment after the request.
  bw::MainThread::Post([privacyOptions, done, cs] {
    ConsentFormPresenter* p;
    {
      std::lock_guard lock(S().mu);
      // Copied out so the lock is free during PresentConsentForm: a presenter that answers at once
      // takes the same non-recursive mutex again.
      p = S().presenter;
    }
    if (cs.formFails || !bw::Platform::networkReachable())
      return Answer(done, FormError{1, "The consent form could not be loaded."});
    if (!p) return Answer(done, FormError{3, "No consent form view is available."});
    {
      std::lock_guard lock(S().mu);
      ++S().forms;
    }
    p->PresentConsentForm(privacyOptions, [done](bool consent) {
      {
        std::lock_guard lock(S().mu);
        State& s = S();
        EnsureLoaded(s);
        s.decision = consent ? ConsentStatus::Obtained : ConsentStatus::Declined;
        s.status = s.decision;
        Save(s);
      }
      // Called directly, on whichever thread the presenter answers, after the new status is in
      // place.
      if (done) done(nullptr);
    });
  });
}
}  // namespace

void ConsentForm::LoadAndShowConsentFormIfRequired(FormCallback done) {
  // Unknown also ends here, as success with no form, so Update has to have set the status first.
  if (ConsentInformation::GetConsentStatus() != ConsentStatus::Required) return Answer(done, std::nullopt);
  PresentForm(false, std::move(done));
}

// Opens whatever the status is, so a player can change an earlier answer.
void ConsentForm::ShowPrivacyOptionsForm(FormCallback done) { PresentForm(true, std::move(done)); }

void ConsentForm::SetPresenter(ConsentFormPresenter* p) {
  std::lock_guard lock(S().mu);
  S().presenter = p;
}

void ConsentForm::ClearPresenter(ConsentFormPresenter* p) {
  std::lock_guard lock(S().mu);
  // A dialog destroyed after its successor registered must not remove the successor, hence the
  // comparison.
  if (S().presenter == p) S().presenter = nullptr;
}

int ConsentForm::formsShown() {
  std::lock_guard lock(S().mu);
  return S().forms;
}

}  // namespace sdk::ump
