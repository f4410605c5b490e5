// The consent platform: region decides whether the form is required, the answer
// persists in the data directory, failures are reported, and the tracking status.
#include "sdk/ads/ConsentDialog.h"
#include "sdk/ads/ConsentPlatform.h"
#include "sdk/ads/TrackingAuthorization.h"
#include "tests/sdk/AdSimTestSupport.h"

using namespace bwtest;
using namespace sdk::ump;
using sdk::ads::AdSimulator;

namespace {
// Walks through the consent flow on the ad simulator: configure a region, run an update, load the
// form, answer it and read the status back. The presenter takes the place of a dialog; it counts
// the forms and keeps the answer callback, so the test decides when and how to reply. After a
// request the tests advance frames or simulated time before they check its outcome. One test uses
// the real dialog component instead, and the tracking status is checked separately.
struct Presenter : ConsentFormPresenter {
  int shown = 0;
  std::function<void(bool)> answer;
  void PresentConsentForm(bool, std::function<void(bool)> a) override {
    ++shown;
    answer = std::move(a);
  }
};

// Runs an update and returns whether it reported an error.
bool Update(std::optional<DebugGeography> debug = std::nullopt) {
  // Without an argument no debug settings are sent, and the region comes from the simulator's
  // configuration.
  ConsentRequestParameters p;
  if (debug) p.consentDebugSettings = ConsentDebugSettings{*debug, {}};
  int done = 0;
  bool error = false;
  ConsentInformation::Update(p, [&](const FormError* e) {
    ++done;
    error = e != nullptr;
  });
  AdSimTest::Advance(1);
  // The callback must have run exactly once by now. It refers to locals of this function, so it
  // must not arrive after the return.
  EXPECT_EQ(done, 1);
  return error;
}
}  // namespace

TEST_F(AdSimTest, ConsentRequiredOnlyInRegulatedRegions) {
  struct Case {
    DebugGeography geography;
    ConsentStatus status;
  } cases[] = {{DebugGeography::EEA, ConsentStatus::Required},
               {DebugGeography::RegulatedUSState, ConsentStatus::Required},
               {DebugGeography::Other, ConsentStatus::NotRequired}};
  for (const Case& c : cases) {
    // Clears the result of the previous case, so that each status comes from its own region.
    ConsentInformation::Reset();
    EXPECT_FALSE(Update(c.geography));
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.status) << int(c.geography);
    EXPECT_EQ(ConsentInformation::CanRequestAds(), c.status == ConsentStatus::NotRequired);
  }
}

TEST_F(AdSimTest, ConsentAnswerPersistsAndDeclineIsNotObtained) {
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "eea"}}}}));
  Presenter presenter;
  ConsentForm::SetPresenter(&presenter);
  EXPECT_FALSE(Update());
  int formDone = 0;
  ConsentForm::LoadAndShowConsentFormIfRequired([&](const FormError* e) { formDone += e == nullptr; });
  Frames(2);
  // Has to stop the test on failure: without a presented form, answer is an empty std::function
  // and calling it would throw.
  ASSERT_EQ(presenter.shown, 1);
  presenter.answer(false);
  EXPECT_EQ(formDone, 1);
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Declined);
  // A refusal is still an answer: ads may be requested after Declined, but not while the status is
  // Required.
  EXPECT_TRUE(ConsentInformation::CanRequestAds());

  // A new run (the platform's memory forgotten) reads the answer back from disk.
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "eea"}}}}));
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Declined);
  EXPECT_FALSE(Update());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Declined);
  // Counts every callback, with or without an error, unlike the first call, which counted only
  // successes. The caller must hear back even when no form is shown.
  ConsentForm::LoadAndShowConsentFormIfRequired([&](const FormError*) { ++formDone; });
  Frames(2);
  EXPECT_EQ(presenter.shown, 1);  // answered already: no form
  EXPECT_EQ(formDone, 2);

  // This form opens although an answer is already stored, and the new answer replaces the old one:
  // Declined becomes Obtained.
  ConsentForm::ShowPrivacyOptionsForm([&](const FormError*) { ++formDone; });
  Frames(2);
  presenter.answer(true);
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  // The presenter is a local whose address was handed out above, so it is withdrawn before it goes
  // out of scope.
  ConsentForm::ClearPresenter(&presenter);
}

TEST_F(AdSimTest, ConsentFailuresAreReported) {
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "eea"}, {"updateFails", true}}}}));
  EXPECT_TRUE(Update());
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "eea"}}}}));
  ConsentInformation::Reset();
  EXPECT_FALSE(Update());
  const FormError* seen = nullptr;
  FormError copy;
  ConsentForm::LoadAndShowConsentFormIfRequired([&](const FormError* e) {
    // Copies the error, because the pointer is only known to be good during the callback. Pointing
    // seen at the copy also records that an error came at all.
    if (e) copy = *e, seen = &copy;
  });
  Frames(2);
  ASSERT_NE(seen, nullptr);  // no dialog in the scene
  // Failing to show the form does not count as an answer, so consent is still required.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
}

TEST_F(AdSimTest, ConsentDialogPanelShowsAndAnswersOnce) {
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "us"}}}}));
  auto* root = bw::GameObject::Create("ConsentForm");
  auto* panel = bw::GameObject::Create("panel", root->transform());
  auto* dialog = root->AddComponent<ConsentDialog>();
  dialog->panel = panel;
  dialog->Awake();  // fields set after the first wake, as a scene file would have
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(Update());
  int done = 0;
  ConsentForm::LoadAndShowConsentFormIfRequired([&](const FormError* e) { done += e == nullptr; });
  Frames(2);
  EXPECT_TRUE(panel->activeSelf());
  dialog->Consent();
  dialog->DoNotConsent();  // a stray second click changes nothing
  EXPECT_FALSE(panel->activeSelf());
  // The second click must neither call back again nor turn Obtained into Declined.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(AdSimTest, TrackingStatusComesFromTheSettings) {
  using sdk::att::TrackingAuthorization;
  using sdk::att::TrackingStatus;
  EXPECT_EQ(TrackingAuthorization::GetStatus(), TrackingStatus::Authorized);
  AdSimulator::Get().Configure(InstantAds({{"tracking", "notDetermined"}}));
  EXPECT_EQ(TrackingAuthorization::GetStatus(), TrackingStatus::NotDetermined);
  // Starts with a value that no step of this test expects, so the last check can pass only if the
  // callback ran.
  TrackingStatus answer = TrackingStatus::Denied;
  TrackingAuthorization::RequestAuthorization([&](TrackingStatus s) { answer = s; });
  Frame();
  EXPECT_EQ(answer, TrackingStatus::Authorized);
}

TEST_F(AdSimTest, ConsentUpdateFailsWithoutANetwork) {
  bw::Platform::SetNetworkReachable(false);
  EXPECT_TRUE(Update(DebugGeography::EEA));
  // The failed update leaves the status unknown, even though the debug region was given. The same
  // call succeeds once the network is back.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
  bw::Platform::SetNetworkReachable(true);
  EXPECT_FALSE(Update(DebugGeography::EEA));
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
}
