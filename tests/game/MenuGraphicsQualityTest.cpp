// The graphics choice of the main menu's settings sets the renderer's level as well as
// the pref, and the menu starts at the stored choice.
#include "runtime/render/QualitySettings.h"
#include "tests/game/MenuTestSupport.h"

namespace menutest {
namespace {

struct MenuGraphicsQualityTest : MenuTest {
  void TearDown() override {
    QualitySettings::SetQualityLevel(QualitySettings::kHigh);
    MenuTest::TearDown();
  }
};

TEST_F(MenuGraphicsQualityTest, TheStoredChoiceAppliesAtStartAndEachChoiceSetsItsLevel) {
  SharedPref::Set(SharedPref::graphics, 2);
  QualitySettings::SetQualityLevel(QualitySettings::kLow);
  BuildMenu();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kHigh);
  for (int i : {1, 0, 2}) {
    rig.menu->GraphicsSelect(i);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), i);
    EXPECT_EQ(SharedPref::Get(SharedPref::graphics, -1), i);
  }
}

}  // namespace
}  // namespace menutest
