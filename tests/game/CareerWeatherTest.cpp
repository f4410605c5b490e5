// The gameplay weather: the menu's choice applied behind the loading panel, a change
// (free, or asked for behind a rewarded ad), rain carried above the bus, and lightning.
#include "game/career/WeatherSystem.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/RenderSettings.h"
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

struct CareerWeatherTest : CareerTest {
  Loading* loading = nullptr;
  SoundManager* sound = nullptr;
  WeatherSystem* ws = nullptr;
  Light* sun = nullptr;

  // `withBus`: a career gameplay controller with its bus; otherwise the weather alone.
  void Start(const char* flag, int saved, bool withBus = true) {
    RenderSettings::Reset();
    RemoteFlags({{"GamePlayWheatherRewardedInterstital", flag}});
    SharedPref::Set(SharedPref::music, 0.4f);
    SharedPref::Set(SharedPref::sfx, 0.85f);
    sound = MakeSound();
    loading = MakeLoading();
    if (saved >= 0) SharedPref::Set(SharedPref::Weather, saved);
    // As a scene load leaves it: the curtain up, released, its minimum running.
    loading->allowOff = true;
    loading->LongLoad();
    auto build = [&] {
      GameObject* root = Child("Weather", nullptr);
      ws = root->AddComponent<WeatherSystem>();
      sun = Child("Sun", root)->AddComponent<Light>();
      ws->directional = sun;
      ws->rain = Child("rain", root, {}, false);
      ws->leaves = Child("leaves", root, {}, false);
      const char* names[] = {"clear", "overcast", "rain", "storm", "dusk"};
      for (int i = 0; i < 5; ++i) {
        Weather w;
        w.skyBox = Material::Create(std::string("sky_") + names[i], Color::white(), root->transform());
        w.aColor = Color(0.1f * float(i + 1), 0.5f, 0.5f, 1);
        w.dColor = Color(1, 1 - 0.1f * float(i), 1, 1);
        w.dIntensity = 1.0f + 0.1f * float(i);
        w.dShadowStrength = 0.2f + 0.1f * float(i);
        w.rain = i == 2 || i == 3;
        w.thunder = i == 3;
        ws->weathers.push_back(w);
        Button* b = Child(std::string("btn_") + names[i], root)->AddComponent<Button>();
        b->gameObject()->AddComponent<Image>();
        Child("icon", b->gameObject())->AddComponent<Image>();
        Child("adBadge", b->gameObject())->AddComponent<Image>();
        ws->btns.push_back(b);
      }
    };
    if (withBus) {
      MakeScene([&] {
        MakeLevels({{StopSpec{{0, 0, 80}}, StopSpec{{0, 0, 200}}}});
        build();
      });
    } else {
      SceneManager::BeginBuild();
      build();
      SceneManager::EndBuild();
      WakeScene();
    }
    Step();
  }
  const Weather& W(int i) const { return ws->weathers[size_t(i)]; }
  bool Badge(int i) const { return ws->btns[size_t(i)]->transform()->GetChild(1)->gameObject()->activeSelf(); }
  // The weather in force is marked: the button's second image (its first child's).
  bool Marked(int i) const { return ws->btns[size_t(i)]->transform()->GetChild(0)->gameObject()->activeSelf(); }
  bool Applied(int i) const {
    return RenderSettings::skybox.get() == W(i).skyBox.get() && RenderSettings::ambientLight == W(i).aColor &&
           sun->color == W(i).dColor && sun->shadowStrength == W(i).dShadowStrength;
  }
};

TEST_F(CareerWeatherTest, TheMenusWeatherIsAppliedBehindTheLoadingPanel) {
  Start("False", 4);
  EXPECT_EQ(ws->currentIndex, 4);
  EXPECT_FALSE(loading->allowOff);  // held until the weather is in
  Seconds(1.9);
  EXPECT_FALSE(Applied(4));
  Seconds(0.2);
  EXPECT_TRUE(Applied(4));
  EXPECT_EQ(sun->intensity, W(4).dIntensity);
  EXPECT_TRUE(loading->allowOff);
  EXPECT_TRUE(loading->longPanel->activeSelf());  // then lifts by its own minimum
  Seconds(3);
  EXPECT_FALSE(loading->longPanel->activeSelf());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ws->btns[size_t(i)]->interactable, i != 4) << i;
    EXPECT_FALSE(Badge(i)) << i;  // no ads: no badges
    EXPECT_EQ(Marked(i), i == 4) << i;
  }
}

TEST_F(CareerWeatherTest, NoSavedWeatherMeansTheFirst) {
  Start("False", -1);
  Seconds(2.1);
  EXPECT_TRUE(Applied(0));
}

TEST_F(CareerWeatherTest, FreeChangeFreezesTheGameTwoRealSecondsBehindTheCurtain) {
  Start("False", 0);
  Seconds(6);
  ASSERT_FALSE(loading->longPanel->activeSelf());
  ws->UpdateWeather(0);  // the weather in force: nothing
  EXPECT_EQ(Time::timeScale(), 1);

  ws->UpdateWeather(2);
  EXPECT_EQ(ws->currentIndex, 2);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(loading->longPanel->activeSelf());
  EXPECT_FALSE(loading->RewardPanel->activeSelf());
  double frozenAt = Time::time();
  Seconds(1.9);
  EXPECT_EQ(Time::time(), frozenAt);
  EXPECT_FALSE(Applied(2));
  Seconds(0.2);
  EXPECT_TRUE(Applied(2));
  EXPECT_EQ(Time::timeScale(), 1);
  // Rain rides 10 m above the bus, with its sound; no top-down view in the rain.
  ASSERT_TRUE(ws->rain->activeSelf());
  Transform* bus = Bus()->transform();
  EXPECT_EQ(ws->rain->transform()->parent(), bus);
  EXPECT_LT(Vector3::Distance(ws->rain->transform()->position(), bus->position() + bus->up() * 10), 0.05f);
  EXPECT_TRUE(sound->isRaining);
  EXPECT_FALSE(gm->rccCam->useTopCameraMode);
  EXPECT_FALSE(ws->leaves->activeSelf());
  // The curtain keeps its own 5 s minimum.
  Seconds(2.5);
  EXPECT_TRUE(loading->longPanel->activeSelf());
  Seconds(0.6);
  EXPECT_FALSE(loading->longPanel->activeSelf());

  // Out of the rain again: effects off, top-down allowed.
  ws->UpdateWeather(1);
  Seconds(2.1);
  EXPECT_TRUE(Applied(1));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Marked(i), i == 1) << i;
  EXPECT_FALSE(ws->rain->activeSelf());
  EXPECT_FALSE(sound->isRaining);
  EXPECT_TRUE(gm->rccCam->useTopCameraMode);
}

TEST_F(CareerWeatherTest, PaidChangeAsksFirstAndADeclinedAdAppliesNothing) {
  Start("True", 1);
  Seconds(2.1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Badge(i), i != 1) << i;
  ws->UpdateWeather(3);
  EXPECT_EQ(ws->currentIndex, 3);  // recorded before the ad
  EXPECT_TRUE(loading->RewardPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(loading->RewardAgreeButton->onClick.listenerCount(), 1u);
  loading->RewardAgreeButton->Press();  // no ad network: no reward
  Seconds(3);
  EXPECT_TRUE(Applied(1));
  EXPECT_FALSE(ws->rain->activeSelf());
  // The reward itself applies the recorded choice.
  ws->ActualReward();
  Seconds(2.1);
  EXPECT_TRUE(Applied(3));
  EXPECT_FALSE(loading->RewardPanel->activeSelf());
}

TEST_F(CareerWeatherTest, StormFlashesTheSunUntilTheWeatherChanges) {
  Start("False", 3);
  Seconds(2.1);
  ASSERT_TRUE(Applied(3));
  EXPECT_TRUE(ws->leaves->activeSelf());
  EXPECT_EQ(ws->leaves->transform()->parent(), Bus()->transform());
  EXPECT_TRUE(ws->thunderCorot);
  std::vector<float> seen;
  for (int i = 0; i < 1000; ++i) {  // 20 s
    Step();
    seen.push_back(sun->intensity);
  }
  int flashes = 0;
  for (float v : seen) {
    ASSERT_GE(v, 0.5f);
    ASSERT_LE(v, 2.0f);
    flashes += v != 0.5f && v != W(3).dIntensity;
  }
  EXPECT_GT(flashes, 0);
  // The first storm comes 4 to 6 s in; between storms the sun rests at 0.5.
  EXPECT_EQ(seen[size_t(3.9 / kDt)], W(3).dIntensity);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0.5f) > 0, true);

  ws->UpdateWeather(4);
  Seconds(2.1);
  EXPECT_TRUE(Applied(4));
  EXPECT_FALSE(ws->leaves->activeSelf());
  Seconds(15);
  EXPECT_EQ(sun->intensity, W(4).dIntensity);
}

TEST_F(CareerWeatherTest, RainWithoutABusAppliesTheLookAndTheSoundOnly) {
  Start("False", 2, /*withBus=*/false);
  Seconds(2.1);
  EXPECT_TRUE(Applied(2));
  EXPECT_FALSE(ws->rain->activeSelf());
  EXPECT_TRUE(sound->isRaining);
}

}  // namespace
}  // namespace careertest
