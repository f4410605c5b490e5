// The AdMob adapter's privacy steps: the in-game cookie question, the consent
// platform's information update and form, privacy options and reset.
#include <algorithm>

#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/store/PrefStore.h"
#include "sdk/ads/MobileAds.h"

using namespace bw;
using namespace sdk::ump;

// Settles the player's consent for ads along two separate routes. CookieConsent looks for a stored
// cookie answer and either applies it or stops game time behind a panel, whose buttons lead to
// OnConsentChoice, which stores the answer and resumes the game. Start_UserConsent starts AdMob at
// once if ads may already be requested, and otherwise runs a chain: GatherConsent,
// OnConsentInfoUpdated, then OnConsentFormHandled. Wherever that chain ends, it calls
// InitializeAdmob and then runs the one pending action in consentDone_. Callbacks that return to
// the adapter hold a Ref and test it first.
void AdmobManager::CookieConsent() {
  AdsController* c = adsController.get();
  Ref<GameObject> panel = c ? c->_CookieConsent.consentPanel : Ref<GameObject>();
  const int stored = PrefStore::GetInt(ConsentKey, 0);
  // OnConsentChoice writes 1 for yes and 0 for no. A stored 1 is applied without asking; a stored
  // 0 fails this test, so the panel comes back on the next call.
  if (PrefStore::HasKey(ConsentKey) && stored != 0) {
    Time::SetTimeScale(1);
    ApplyConsent(stored == 1);
    StartFunctions();
    if (panel) panel->SetActive(false);
  } else {
    // No answer yet, or a decline: ask (again) and hold the game until answered.
    if (panel) panel->SetActive(true);
    Time::SetTimeScale(0);
  }
  if (!c) return;
  Ref<AdmobManager> self(this);
  if (c->_CookieConsent.yesButton)
    c->_CookieConsent.yesButton->onClick.AddListener([self] {
      if (self) self->OnConsentChoice(true);
    });
  if (c->_CookieConsent.noButton)
    c->_CookieConsent.noButton->onClick.AddListener([self] {
      if (self) self->OnConsentChoice(false);
    });
}

void AdmobManager::OnConsentChoice(bool accepted) {
  // Undoes the zero time scale that CookieConsent sets while the question is open.
  Time::SetTimeScale(1);
  PrefStore::SetInt(ConsentKey, accepted ? 1 : 0);
  PrefStore::Save();
  StartFunctions();
  ApplyConsent(accepted);
  if (adsController && adsController->_CookieConsent.consentPanel)
    adsController->_CookieConsent.consentPanel->SetActive(false);
}

void AdmobManager::ApplyConsent(bool accepted) {
  sdk::admob::MobileAds::SetApplicationPreference(ConsentKey, accepted ? 1 : 0);
  Debug::Log(std::string("Consent for cookies: ") + (accepted ? "ACCEPTED" : "DECLINED"));
}

void AdmobManager::Start_UserConsent() {
  if (ConsentInformation::CanRequestAds()) InitializeAdmob();
  else GatherConsent(nullptr);
  PrintStatus(std::string("Consent CanRequestAds is ") + (ConsentInformation::CanRequestAds() ? "True" : "False"));
}

void AdmobManager::GatherConsent(Action onComplete) {
  PrintStatus("Gathering consent.");
  const auto& regions = ConsentRegions();
  DebugGeography geography = DebugGeography::Other;
  // "US" maps to a regulated US state, a code found in ConsentRegions to EEA, and anything else,
  // an empty code included, stays Other unless listed there.
  if (userCountryCode == "US") geography = DebugGeography::RegulatedUSState;
  else if (std::find(regions.begin(), regions.end(), userCountryCode) != regions.end()) geography = DebugGeography::EEA;
  ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  // The geography takes effect in test mode alone; otherwise the request carries no debug
  // settings.
  if (adsController && adsController->TestMode) params.consentDebugSettings = ConsentDebugSettings{geography, {}};
  // Stored before Update so that the callback finds it. There is one slot, so a later call
  // replaces an action still waiting.
  consentDone_ = std::move(onComplete);
  Ref<AdmobManager> self(this);
  ConsentInformation::Update(params, [self](const FormError* error) {
    if (self) self->OnConsentInfoUpdated(error);
  });
}

void AdmobManager::OnConsentInfoUpdated(const FormError* consentError) {
  if (consentError) {
    // Consent problems never block ads: requests simply stay non-personalised.
    InitializeAdmob();
    PrintStatus("Consent information update failed: " + consentError->message, true);
    // The exchange empties the slot before the action runs, so an action that calls GatherConsent
    // again keeps its newly stored successor.
    if (auto done = std::exchange(consentDone_, nullptr)) done();
    return;
  }
  PrintStatus("Consent information updated successfully.");
  Ref<AdmobManager> self(this);
  ConsentForm::LoadAndShowConsentFormIfRequired([self](const FormError* error) {
    if (self) self->OnConsentFormHandled(error);
  });
}

void AdmobManager::OnConsentFormHandled(const FormError* formError) {
  if (formError) {
    InitializeAdmob();
    PrintStatus("Consent form handling failed:  " + formError->message, true);
  } else {
    PrintStatus("Consent form handled successfully.");
    InitializeAdmob();
    PrintStatus(ConsentInformation::CanRequestAds() ? "Consent obtained. Initializing ads..."
                                                    : "Consent not obtained. Ads cannot be requested.");
  }
  if (auto done = std::exchange(consentDone_, nullptr)) done();
}

void AdmobManager::OpenPrivacyOptions() {
  ConsentForm::ShowPrivacyOptionsForm([](const FormError* error) {
    if (error) Debug::Log("Failed to show consent privacy form with error: " + error->message);
    else Debug::Log("Privacy form opened successfully.");
  });
}

void AdmobManager::ResetConsentInformation() {
  // Reset comes first so that the gathering below starts from an unknown consent state.
  ConsentInformation::Reset();
  GatherConsent(nullptr);
}
