// The menu weather: badges follow an explicit "False" only, the start-up curtain
// lifts after its minimum, and the day/night routine applies and flips the look.
#include "game/menu/WeatherMM.h"
#include "runtime/core/Operations.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderSettings.h"
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
// Make is not called from SetUp: each test first sets the flags, stored look or curtain that the
// component is expected to pick up as it wakes, then calls Make itself.
struct WeatherMMTest : MenuTest {
  WeatherMM* weather = nullptr;
  std::vector<GameObject*> badges;
  void Make() {
    // Built inactive so that AdImages is filled before the component wakes. Activated first, it
    // would wake with an empty list and the badge checks would prove nothing.
    GameObject* root = Child("Weather", nullptr, false);
    weather = root->AddComponent<WeatherMM>();
    for (int i = 0; i < 2; ++i) {
      badges.push_back(Child(Name("AdImage", i), root));
      weather->AdImages.push_back(badges.back());
    }
    root->SetActive(true);
    Step();
  }
};
}  // namespace

TEST_F(WeatherMMTest, BadgesHideOnlyOnAnExplicitFalse) {
  struct Case {
    const char* value;  // nullptr: the key is absent
    bool shown;
  };
  // The match is exact and case-sensitive: "False" hides both badges, while "false", "True" and an
  // absent key leave them shown.
  for (Case c : {Case{"False", false}, Case{"True", true}, Case{"false", true}, Case{nullptr, true}}) {
    Engine::Get().Reset();
    FirebaseRemoteConfigHandler::Instance = nullptr;
    // These are raw pointers into the world just reset. Left in place, the loop below would read
    // the previous case's badges along with the new ones.
    badges.clear();
    if (c.value) RemoteFlags({{"MainMenuWheatherRewardedInterstital", c.value}});
    else RemoteFlags({});
    Make();
    for (GameObject* b : badges) EXPECT_EQ(b->activeSelf(), c.shown) << (c.value ? c.value : "absent");
  }
}

TEST_F(WeatherMMTest, MenuStartRaisesTheCurtainForFiveSecondsOfRealTime) {
  Loading* loading = MakeLoading();
  SharedPref::Set("menuTime", 1);
  Make();
  EXPECT_EQ(weather->index, 1);
  EXPECT_TRUE(loading->longPanel->activeSelf());
  EXPECT_TRUE(loading->allowOff);
  Time::SetTimeScale(0);
  // 4.9 s and then 0.2 s more bracket the five-second minimum. With the time scale at 0, a wait on
  // game time would never end and the last check would fail.
  Seconds(4.9);
  EXPECT_TRUE(loading->longPanel->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(loading->longPanel->activeSelf());
  Time::SetTimeScale(1);
}

TEST_F(WeatherMMTest, DayNightRoutineAppliesTheStoredLookAndFlipsIt) {
  Make();
  GameObject* mats = Child("Materials", nullptr);
  weather->sunnySky = Material::Create("sunnySky", Color::white(), mats->transform());
  weather->nightSky = Material::Create("nightSky", Color::black(), mats->transform());
  weather->sunnyTexture = Material::Create("sunnyGround", Color::white(), mats->transform());
  weather->nightTexture = Material::Create("nightGround", Color::black(), mats->transform());
  weather->nightAmbient = {0.1f, 0.1f, 0.2f, 1};
  auto* ground = Child("Ground", nullptr)->AddComponent<MeshRenderer>();
  weather->ground = ground;
  // Lamps start off and the day props on, the opposite of the night look, so both checks below
  // need the routine to have acted.
  GameObject* lamps = Child("NightLamps", nullptr, false);
  GameObject* sun = Child("DayProps", nullptr);
  weather->nightObjects.push_back(lamps);
  weather->dayObjects.push_back(sun);
  ASSERT_EQ(weather->index, 0);  // "menuTime" absent: night
  nlohmann::json result;
  std::string error;
  ASSERT_TRUE(InvokeOperation(weather, "UpdateWeatherReward", nlohmann::json::array(), &result, &error)) << error;
  // Nothing is stored at 0.9 s and all is done by 1.1 s, which pins the routine's delay to about
  // one second.
  Seconds(0.9);
  EXPECT_FALSE(SharedPref::Check("menuTime"));
  Seconds(0.2);
  EXPECT_EQ(RenderSettings::skybox.get(), weather->nightSky.get());
  EXPECT_EQ(RenderSettings::ambientLight, weather->nightAmbient);
  EXPECT_EQ(ground->material.get(), weather->nightTexture.get());
  EXPECT_TRUE(lamps->activeSelf());
  EXPECT_FALSE(sun->activeSelf());
  // The default of -1 keeps a missing key from passing for a stored 0 or 1.
  EXPECT_EQ(SharedPref::Get("menuTime", -1), 1);  // the next start shows the day
  // The look sits in static settings, so it is put back by hand before another test runs.
  RenderSettings::Reset();
}

// "menuTime" is 1 for day and anything else is night, however far it was edited; the
// routine then stores the other look as 0 or 1.
TEST_F(WeatherMMTest, AStoredLookOutsideDayAndNightReadsAsNight) {
  const std::pair<int, int> cases[] = {{INT_MIN, 0}, {-1, 0}, {2, 0}, {INT_MAX, 0}, {1, 1}, {0, 0}};
  for (auto [stored, index] : cases) {
    SCOPED_TRACE(stored);
    Engine::Get().Reset();
    badges.clear();
    SharedPref::Set("menuTime", stored);
    Make();
    EXPECT_EQ(weather->index, index);
    nlohmann::json result;
    std::string error;
    ASSERT_TRUE(InvokeOperation(weather, "UpdateWeatherReward", nlohmann::json::array(), &result, &error)) << error;
    Seconds(1.1);
    // The flip works from the cleaned index, not the stored number: 2 reads as 0 and stores 1,
    // while 1 reads as 1 and stores 0.
    EXPECT_EQ(SharedPref::Get("menuTime", -1), 1 - index);
  }
  RenderSettings::Reset();
}
