// The consent platform that goes with the AdMob-like network: consent information
// (updated for the device's region), the consent form where regulation asks for one,
// the privacy options form, and reset. Its state is kept in the player's data
// directory, so an answer holds across runs. Callbacks arrive on the main thread.
//
// Statuses: a player who consents is Obtained; one who declines is Declined (a choice
// was made, ads may be requested, but never personalised).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::ump {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3, Declined = 4 };
const char* ConsentStatusName(ConsentStatus s);

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2, RegulatedUSState = 3, Other = 4 };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> consentDebugSettings;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

using FormCallback = std::function<void(const FormError*)>;

// Shows the consent form in the game's own UI: calls `answer(true)` when the player
// consents, `answer(false)` when they decline.
class ConsentFormPresenter {
 public:
  virtual ~ConsentFormPresenter() = default;
  virtual void PresentConsentForm(bool privacyOptions, std::function<void(bool consent)> answer) = 0;
};

class ConsentInformation {
 public:
  static void Update(const ConsentRequestParameters& params, FormCallback done);
  static ConsentStatus GetConsentStatus();
  static bool CanRequestAds();
  static void Reset();
  // The request parameters of the last update (for checks).
  static std::optional<ConsentRequestParameters> lastRequest();
  static int updateCount();
};

class ConsentForm {
 public:
  static void LoadAndShowConsentFormIfRequired(FormCallback done);
  static void ShowPrivacyOptionsForm(FormCallback done);
  // The in-game dialog that presents forms; null removes it (if it is `p`).
  static void SetPresenter(ConsentFormPresenter* p);
  static void ClearPresenter(ConsentFormPresenter* p);
  static int formsShown();
};

}  // namespace sdk::ump
