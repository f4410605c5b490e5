// The self-typing text: one whole character per step of real time, from the start
// whenever it is shown, cancelled by a new text.
#include "game/menu/TypeWriter.h"
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

TEST_F(MenuTest, TypeWriterTypesWholeCharactersInRealTime) {
  GameObject* go = Child("Tip", nullptr, false);
  auto* tw = go->AddComponent<TypeWriter>();
  Text* text = Child("Text", go)->AddComponent<Text>();
  tw->objectiveText = text;
  tw->typingSpeed = 0.1f;
  tw->message = "Grüß 🚌!";
  text->text = "old";
  go->SetActive(true);
  EXPECT_EQ(text->text, "G");
  Time::SetTimeScale(0);  // a paused game still types
  Seconds(0.1);
  EXPECT_EQ(text->text, "Gr");
  Seconds(0.3);
  EXPECT_EQ(text->text, "Grüß ");
  Seconds(0.2);
  EXPECT_EQ(text->text, "Grüß 🚌!");
  Time::SetTimeScale(1);

  tw->StartTyping("Hi");
  EXPECT_EQ(text->text, "H");
  Seconds(0.5);
  EXPECT_EQ(text->text, "Hi");
  go->SetActive(false);
  go->SetActive(true);  // shown again: the message from the start
  EXPECT_EQ(text->text, "G");
}
