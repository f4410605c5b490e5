// Sliders, toggles and input fields: values, visuals, pointer handling, focus and
// the scene-bound bindings they raise.
#include "tests/ui/UiTestUtil.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "runtime/ui/ToggleGroup.h"

using namespace uitest;

namespace {
// Stands in for a screen controller whose operations the scene binds.
class UiProbe : public Component {
  BW_COMPONENT(UiProbe)
 public:
  // Static, so a test can read the log without looking up the component. It outlives each scene
  // for the same reason, which is why SetUp empties it.
  static inline std::vector<std::string> calls;
  void Mode(int i) { calls.push_back("Mode(" + std::to_string(i) + ")"); }
  // Logs the value times 100, cut to a whole number. The scene's slider runs up to 10, so a value
  // of 8 is logged as "Volume(800%)".
  void Volume(float v) { calls.push_back("Volume(" + std::to_string(static_cast<int>(v * 100)) + "%)"); }
  void Flag(bool b) { calls.push_back(std::string("Flag(") + (b ? "true" : "false") + ")"); }
  void Named(std::string s) { calls.push_back("Named(" + s + ")"); }
  void Submitted(std::string s) { calls.push_back("Submitted(" + s + ")"); }
  // The names given here are the "method" strings that the scene's bindings use, so a rename must
  // be made in both places.
  void Operations(OperationVisitor& o) override {
    o.Op("Mode", this, &UiProbe::Mode);
    o.Op("Volume", this, &UiProbe::Volume);
    o.Op("Flag", this, &UiProbe::Flag);
    o.Op("Named", this, &UiProbe::Named);
    o.Op("Submitted", this, &UiProbe::Submitted);
  }
};
BW_REGISTER_COMPONENT(UiProbe);

// Builds the JSON of one scene object. Each control gets a RectTransform and an Image, which gives
// it a place and something to touch, and the components in `comps` follow in their given order.
nlohmann::json Control(const char* name, Vector2 pos, Vector2 size, nlohmann::json comps,
                       nlohmann::json children = nlohmann::json::array()) {
  nlohmann::json all = nlohmann::json::array(
      {{{"type", "RectTransform"}, {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}},
       {{"type", "Image"}}});
  for (auto& c : comps) all.push_back(c);
  return {{"name", name}, {"components", all}, {"children", children}};
}

// A binding list with one entry and no "arg". The controls that use it pass their own new value,
// such as the slider's number or the field's text.
nlohmann::json Bind(const char* method) { return nlohmann::json::array({{{"target", "UiProbe"}, {"method", method}}}); }

// The scene for the binding test. Two buttons share the operation Mode with the arguments 0 and 2,
// so that the choice by argument and by order can both be checked; Mode0 comes first. The slider
// takes whole numbers up to 10 and starts at 5. Paths such as "./FillArea/Fill" and "./Hint" start
// at the control that holds them.
const nlohmann::json& MenuScene() {
  using nlohmann::json;
  // Built on the first call and shared by later ones, which is why it is handed out as const.
  static json doc = {
      {"objects",
       json::array(
           {{{"name", "Probe"}, {"components", json::array({{{"type", "UiProbe"}}})}},
            {{"name", "Canvas"},
             {"components", json::array({{{"type", "Canvas"}}})},
             {"children",
              json::array(
                  {Control("Mode0", {-300, 300}, {200, 80},
                           json::array({{{"type", "Button"},
                                         {"onClick", json::array({{{"target", "UiProbe"}, {"method", "Mode"}, {"arg", 0}}})}}})),
                   Control("Mode2", {0, 300}, {200, 80},
                           json::array({{{"type", "Button"},
                                         {"onClick", json::array({{{"target", "UiProbe"}, {"method", "Mode"}, {"arg", 2}}})}}})),
                   Control("Music", {0, 0}, {400, 40},
                           json::array({{{"type", "Slider"}, {"maxValue", 10}, {"wholeNumbers", true}, {"value", 5},
                                         {"fillRect", "./FillArea/Fill"}, {"onValueChanged", Bind("Volume")}}}),
                           json::array({{{"name", "FillArea"},
                                         {"components", json::array({{{"type", "RectTransform"}, {"anchorMin", {0, 0}},
                                                                      {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}})},
                                         {"children", json::array({{{"name", "Fill"},
                                                                    {"components", json::array({{{"type", "RectTransform"}},
                                                                                                {{"type", "Image"}}})}}})}}})),
                   Control("Belt", {0, -150}, {80, 80},
                           json::array({{{"type", "Toggle"}, {"onValueChanged", Bind("Flag")}}})),
                   Control("Name", {0, -300}, {500, 80},
                           json::array({{{"type", "InputField"},
                                         {"characterLimit", 12},
                                         {"placeholder", "./Hint"},
                                         {"onValueChanged", Bind("Named")},
                                         {"onEndEdit", Bind("Submitted")}}}),
                           json::array({{{"name", "Text"}, {"components", json::array({{{"type", "Text"}}})}},
                                        {{"name", "Hint"},
                                         {"components", json::array({{{"type", "Text"}, {"text", "YOUR NAME"}}})}}}))})}}})}};
  return doc;
}

struct ControlsTest : UiTest {
  // The log is emptied for every test, since entries from an earlier one would break the exact
  // comparisons.
  void SetUp() override {
    UiTest::SetUp();
    UiProbe::calls.clear();
  }
};
}  // namespace

TEST_F(ControlsTest, SceneBoundControlsCallTheirOperations) {
  Load(MenuScene());
  using Calls = std::vector<std::string>;
  std::string why;
  nlohmann::json two = 2, five = 5;

  // The argument 2 picks Mode2 although Mode0 stands first in the scene.
  EXPECT_TRUE(EventSystem::PressBound("UiProbe", "Mode", &two, &why)) << why;
  EXPECT_TRUE(EventSystem::PressBound("UiProbe", "Mode", nullptr, &why)) << why;  // the first bound button
  // No button carries 5, so nothing is called and `why` gets the reason. The log compared below
  // holds just the two presses before this one.
  EXPECT_FALSE(EventSystem::PressBound("UiProbe", "Mode", &five, &why));
  EXPECT_EQ(why, "no button is bound to UiProbe.Mode with argument 5");
  EXPECT_EQ(UiProbe::calls, (Calls{"Mode(2)", "Mode(0)"}));

  // The first bound button cannot be clicked: the next one that can is.
  GameObject::Find("Canvas/Mode0")->GetComponent<Button>()->interactable = false;
  // Without an argument the search goes on past Mode0 to Mode2, which adds another "Mode(2)" to
  // the log.
  EXPECT_TRUE(EventSystem::PressBound("UiProbe", "Mode", nullptr, &why)) << why;
  GameObject::Find("Canvas/Mode2")->SetActive(false);
  // Now neither button can be pressed. The reason given is that of the first bound one, Mode0, and
  // not that Mode2 is inactive.
  EXPECT_FALSE(EventSystem::PressBound("UiProbe", "Mode", nullptr, &why));
  EXPECT_EQ(why, "'Canvas/Mode0' is not interactable");

  // Drops the entries of the button presses so that the list below starts with the slider.
  UiProbe::calls.clear();
  auto* slider = GameObject::Find("Canvas/Music")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 5);
  EventSystem::PointerDown(0, Centre({100, 0}));  // three quarters along: 7.5 rounds to 8
  EventSystem::PointerUp(0, Centre({100, 0}));
  EXPECT_TRUE(EventSystem::SlideTo(slider, 42, &why)) << why;  // clamped to the maximum
  EXPECT_TRUE(EventSystem::SlideTo(slider, 10, &why));         // unchanged: no event
  EXPECT_TRUE(EventSystem::Click(GameObject::Find("Canvas/Belt"), &why)) << why;
  EXPECT_TRUE(EventSystem::TypeInto(GameObject::Find("Canvas/Name")->GetComponent<InputField>(), "Ada", &why)) << why;
  // One entry for each change. The press sets 8 and the slide to 42 stops at 10; the second slide
  // to 10 adds nothing. Typing raises the change event once per character with the text so far,
  // and the end of the edit then submits the whole text.
  EXPECT_EQ(UiProbe::calls, (Calls{"Volume(800%)", "Volume(1000%)", "Flag(true)", "Named(A)", "Named(Ad)",
                                   "Named(Ada)", "Submitted(Ada)"}));
  // The fill follows the value; the field shows its text and hides its hint.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
  EXPECT_EQ(GameObject::Find("Canvas/Name/Text")->GetComponent<Text>()->text, "Ada");
  EXPECT_FALSE(GameObject::Find("Canvas/Name/Hint")->GetComponent<Text>()->enabled());
  // TypeInto ends the edit itself, so no field is left holding the focus.
  EXPECT_EQ(EventSystem::focused(), nullptr);
}

TEST_F(ControlsTest, SliderFollowsThePointerInItsDirection) {
  Canvas* canvas = MakeCanvas("Canvas");
  // The slider is 400 wide and keeps its default range of 0 to 1. An offset of -100 from the
  // centre is 100 from the left edge, so 100 / 400 = 0.25; an offset of -98 gives 102 / 400 =
  // 0.255.
  auto* s = Box("slider", canvas, {0, 0}, {400, 40})->AddComponent<Slider>();
  GameObject* fill = Box("fill", s, {0, 0}, {0, 0});
  s->fillRect = fill->GetComponent<RectTransform>();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  EventSystem::PointerDown(0, Centre({-100, 0}));  // a quarter along
  EXPECT_NEAR(s->value(), 0.25f, 1e-5f);
  EventSystem::PointerMove(0, Centre({-98, 0}));  // sliders drag at once, no threshold
  EXPECT_NEAR(s->value(), 0.255f, 1e-5f);
  EventSystem::PointerMove(0, Centre({500, 0}));  // past the end: clamped
  EventSystem::PointerUp(0, Centre({500, 0}));
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  // The press and the two moves raise one event each. The release at the place of the last move
  // changes nothing and raises none.
  EXPECT_EQ(seen.size(), 3u);

  // From right to left the fill hangs on the right edge: a value of 0.25 puts its left anchor at 1
  // - 0.25 = 0.75 and keeps the right one at 1.
  s->direction = Slider::Direction::RightToLeft;
  s->SetValue(0.25f);
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMin.x, 0.75f);
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 1.0f);
  Tap(Centre({-100, 0}));  // a quarter from the left is three quarters along
  EXPECT_NEAR(s->value(), 0.75f, 1e-5f);

  // This tap would set 0.25 if the slider still took input, so the unchanged 0.75 shows that it
  // was ignored.
  s->interactable = false;
  Tap(Centre({100, 0}));
  EXPECT_NEAR(s->value(), 0.75f, 1e-5f);
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* group = GameObject::Create("group", canvas->transform())->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  std::vector<std::string> log;
  // The boxes are 100 wide and 200 apart, so a tap at an offset of 200 lands on the second toggle
  // alone.
  for (int i = 0; i < 3; ++i) {
    std::string name = "t";  // appended: GCC 12 warns falsely about "t" + text at -O2
    name += std::to_string(i);
    auto* tg = Box(name, canvas, {i * 200.0f, 0}, {100, 100})->AddComponent<Toggle>();
    tg->graphic = Box("check", tg, {0, 0}, {50, 50})->GetComponent<Image>();
    tg->group = group;
    // `i` is captured by value because the loop variable is gone when the event comes. The log
    // entry is the toggle's index with + for on and - for off.
    tg->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    t.push_back(tg);
  }
  t[0]->SetIsOn(true);
  // Turning the second toggle on makes the group turn the first one off. The log fixes the order:
  // the old one reports "0-" before the new one reports "1+".
  Tap(Centre({200, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+"}));
  EXPECT_FALSE(t[0]->isOn());
  // The check mark is shown and hidden through its enabled state.
  EXPECT_FALSE(t[0]->graphic->enabled());
  EXPECT_TRUE(t[1]->graphic->enabled());
  Tap(Centre({200, 0}));  // the one that is on stays on
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_EQ(group->activeToggle(), t[1]);
  // With this set, the same tap that did nothing before turns the last toggle off and leaves the
  // group with no active one.
  group->allowSwitchOff = true;
  Tap(Centre({200, 0}));
  EXPECT_EQ(group->activeToggle(), nullptr);
  EXPECT_EQ(log.back(), "1-");
}

TEST_F(ControlsTest, InputFieldFiltersEditsAndEndsOnFocusLoss) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* go = Box("age", canvas, {0, 0}, {300, 80});
  // This box draws nothing of its own (the last argument); its Text is the second item in the draw
  // list checked below.
  Box("Text", go->GetComponent<RectTransform>(), {0, 0}, {300, 80}, false)->AddComponent<Text>();
  auto* f = go->AddComponent<InputField>();
  std::vector<std::string> ended;
  f->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });

  // Both rules are set before the text comes in, since they are applied as characters arrive.
  f->contentType = InputField::ContentType::IntegerNumber;
  f->characterLimit = 4;
  Tap(Centre());
  ASSERT_TRUE(f->isFocused());
  // The "a" goes first, leaving "-12345", and the limit of 4 then cuts that to "-123". The sign
  // counts as a character.
  EventSystem::TextInput("-12a345");  // letters dropped, cut at 4 characters
  EXPECT_EQ(f->text(), "-123");
  // Home puts the caret at 0, where the 9 is refused. Right moves it to 1, behind the sign, and
  // Delete removes the 1 to leave "-23". The second minus is refused at position 1, so the caret
  // stays there.
  EventSystem::KeyPress(UIKey::Home);
  EventSystem::TextInput("9");  // nothing goes in front of the sign
  EventSystem::KeyPress(UIKey::Right);
  EventSystem::KeyPress(UIKey::Delete);
  EventSystem::TextInput("-");  // a minus only at the front
  EXPECT_EQ(f->text(), "-23");
  EXPECT_EQ(f->caretPosition(), 1);

  // Pressing anywhere else ends the edit once.
  EventSystem::PointerDown(0, Centre({600, 0}));
  EventSystem::PointerUp(0, Centre({600, 0}));
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"-23"}));

  // Back to plain text, as an integer field would not take letters. A limit of 0 does not cut the
  // text.
  f->contentType = InputField::ContentType::Standard;
  f->characterLimit = 0;
  f->SetText("Zoë");
  // Length counts characters, not bytes: the text is 3 characters but 4 bytes in UTF-8.
  EXPECT_EQ(f->length(), 3);
  // Backspace straight after this removes the last character, so taking the focus leaves the caret
  // at the end.
  EventSystem::SetFocus(f);
  EventSystem::KeyPress(UIKey::Backspace);  // removes the whole two-byte ë
  EXPECT_EQ(f->text(), "Zo");
  // The renderer finds the caret on the field's text.
  auto items = UILayout::DrawList();
  // The field's own Image comes first and its Text second. The caret belongs to the Text item,
  // which points back to the field.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].caretOf, f);
  // Deactivating a focused field ends its edit.
  go->SetActive(false);
  EXPECT_EQ(EventSystem::focused(), nullptr);
  // The end event carries the text as edited, not the one set before Backspace.
  EXPECT_EQ(ended.back(), "Zo");
}
