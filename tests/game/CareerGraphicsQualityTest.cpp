// The graphics buttons of the career pause panel set the renderer's level as well as the
// pref, and a level starts at the stored choice.
#include "runtime/render/QualitySettings.h"
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

struct CareerGraphicsQualityTest : CareerTest {
  void TearDown() override {
    QualitySettings::SetQualityLevel(QualitySettings::kHigh);
    CareerTest::TearDown();
  }
  void Start() {
    MakeScene([&] { MakeLevels({{StopSpec{{0, 0, 80}, 0, 1, 0}, StopSpec{{0, 0, 200}, 0, 0, -1}}}); });
    Step(2);
  }
};

struct StoredChoice {
  int stored;  // -1: never chosen
  int level;
};
struct CareerStoredGraphicsTest : CareerGraphicsQualityTest, ::testing::WithParamInterface<StoredChoice> {};

TEST_P(CareerStoredGraphicsTest, ALevelStartsAtTheStoredChoice) {
  const StoredChoice c = GetParam();
  // Whatever was drawn before (the menu may have set another level).
  QualitySettings::SetQualityLevel(c.level == QualitySettings::kHigh ? QualitySettings::kLow : QualitySettings::kHigh);
  if (c.stored >= 0) SharedPref::Set(SharedPref::graphics, c.stored);
  Start();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
}
INSTANTIATE_TEST_SUITE_P(Choices, CareerStoredGraphicsTest,
                         ::testing::Values(StoredChoice{-1, QualitySettings::kLow},
                                           StoredChoice{1, QualitySettings::kMedium},
                                           StoredChoice{2, QualitySettings::kHigh}));

TEST_F(CareerGraphicsQualityTest, PressingMediumInThePausePanelSetsTheLevelAndThePref) {
  Start();
  ASSERT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kLow);
  // Bound as the HUD's scene data binds it.
  Button* medium = Child("Graphics1", nullptr)->AddComponent<Button>();
  medium->onClick.bindings.push_back({"GameplayManager", "GraphicsSelect", "", 1, true});
  medium->Press();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kMedium);
  EXPECT_EQ(SharedPref::Get(SharedPref::graphics, -1), 1);
  gm->GraphicsSelect(2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kHigh);
  EXPECT_EQ(SharedPref::Get(SharedPref::graphics, -1), 2);
}

}  // namespace
}  // namespace careertest
