// The counting coin text and the reward pop-up's handlers.
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
struct TextCountTest : MenuTest {
  Text* text = nullptr;
  TextCount* count = nullptr;
  void Make() {
    GameObject* g = GameObject::Create("coinText");
    text = g->AddComponent<Text>();
    count = g->AddComponent<TextCount>();
  }
  // Every value shown, one per frame, until the count ends.
  std::vector<int> Run() {
    std::vector<int> seen{std::stoi(text->text)};
    for (int i = 0; i < 300 && count->isRunning; ++i) {
      Step();
      seen.push_back(std::stoi(text->text));
    }
    return seen;
  }
};
}  // namespace

// The step is the difference over 100: 500 / 100 = 5. CountIt takes the first step itself, hence
// 4995 before any frame.
TEST_F(TextCountTest, CountsDownInStepsOfAHundredthAndEndsOnTheValue) {
  Make();
  count->CountIt(5000, 4500);
  EXPECT_TRUE(count->isRunning);
  std::vector<int> seen = Run();
  EXPECT_FALSE(count->isRunning);
  EXPECT_EQ(seen.front(), 4995);
  EXPECT_EQ(seen.back(), 4500);
  // The last two entries are left out, since the final snap to the target may be a different size.
  for (size_t i = 1; i + 2 < seen.size(); ++i) EXPECT_EQ(seen[i] - seen[i - 1], -5) << i;
  EXPECT_LE(seen.size(), 101u);  // about 100 frames, a little less for the snap
}

TEST_F(TextCountTest, SmallChangesShowAtOnceAndLargeStepsNeverOvershoot) {
  Make();
  // A hundredth of 50 is less than one, so there is no whole step to count by and the target
  // appears immediately.
  count->CountIt(1000, 1050);
  EXPECT_EQ(text->text, "1050");
  EXPECT_FALSE(count->isRunning);

  // 100 steps of 1009 make 100900 and one more would give 101909, so the last step has to be cut
  // to land on 100999.
  count->CountIt(0, 100999);  // step 1009: a plain step would pass the end
  std::vector<int> seen = Run();
  EXPECT_EQ(seen.back(), 100999);
  for (int v : seen) EXPECT_LE(v, 100999);
}

TEST_F(TextCountTest, ANewCountStartsFromItsOwnFromValue) {
  Make();
  count->CountIt(0, 1000);
  Step(30);
  EXPECT_GT(std::stoi(text->text), 200);
  // Interrupts the first count at around 300. The new one must begin at 5000 plus its own step of
  // 10, with nothing carried over.
  count->CountIt(5000, 6000);
  EXPECT_EQ(text->text, "5010");
  EXPECT_EQ(Run().back(), 6000);
}

TEST_F(TextCountTest, PopupRunsItsActionThenClosesAndASecondShowKeepsBothActions) {
  rig.Build();
  int first = 0, second = 0;
  rig.popup->ShowYourSelf("A", "body a", [&] { ++first; }, "GO");
  EXPECT_TRUE(rig.popupPanel->activeSelf());
  EXPECT_EQ(rig.popupLabel->text, "GO");
  // Shown again before the first was claimed: the texts are replaced but the button listeners add
  // up, so one Claim runs both actions. Closing then removes them, which keeps the third pop-up
  // from running them again.
  rig.popup->ShowYourSelf("B", "body b", [&] { ++second; }, "OK");
  EXPECT_EQ(rig.popupTitle->text, "B");
  Claim();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(rig.popupPanel->activeSelf());
  EXPECT_EQ(rig.popupBody->text, "");
  EXPECT_EQ(rig.popupButton->onClick.listenerCount(), 0u);

  rig.popup->ShowYourSelf("C", "no action", "OK");
  Claim();
  EXPECT_FALSE(rig.popupPanel->activeSelf());
  EXPECT_EQ(first + second, 2);
}
