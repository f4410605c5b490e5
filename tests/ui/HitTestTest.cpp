// Hit-testing in draw order, blockers, CanvasGroup and masks, and the automation
// clicks that refuse with a reason.
#include "tests/ui/UiTestUtil.h"

#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/RectMask2D.h"
#include "runtime/ui/Text.h"

using namespace uitest;

// Checks which object a point on the screen hits and whether a click gets through to a control.
// The tests lay boxes over each other on canvases, then ask EventSystem for the topmost object,
// tap at a point, or have it click a button and give its reason for refusing. Several also read
// UILayout's draw list, since hits follow the draw order from the top down and masks and groups
// act on both. State is changed step by step within a test, so each check builds on the ones
// before it.
TEST_F(UiTest, TopmostFollowsDrawOrder) {
  Canvas* low = MakeCanvas("Low", 0);
  Canvas* high = MakeCanvas("High", 5);
  // `back` reaches 200 from the centre each way and `front` 100. The child at (150, 150) and the
  // overlay at (-150, -150) therefore lie over `back` but clear of `front`.
  GameObject* back = Box("back", low, {0, 0}, {400, 400});
  GameObject* front = Box("front", low, {0, 0}, {200, 200});
  GameObject* child = Box("child", back->GetComponent<RectTransform>(), {150, 150}, {50, 50});
  GameObject* overlay = Box("overlay", high, {-150, -150}, {60, 60});

  EXPECT_EQ(EventSystem::TopmostAt(Centre()), front);                // later sibling on top
  EXPECT_EQ(EventSystem::TopmostAt(Centre({150, 150})), child);      // child over its parent
  EXPECT_EQ(EventSystem::TopmostAt(Centre({-150, -150})), overlay);  // higher sort order on top
  // Inside `back`, but above the overlay, which ends at -120, and left of `front`, which ends at
  // -100.
  EXPECT_EQ(EventSystem::TopmostAt(Centre({-180, 120})), back);
  EXPECT_EQ(EventSystem::TopmostAt(Centre({500, 0})), nullptr);
  // The list runs from the top down and leaves out `front`, which does not reach this point.
  EXPECT_EQ(EventSystem::RaycastAll(Centre({-150, -150})), (std::vector<GameObject*>{overlay, back}));

  front->SetActive(false);
  EXPECT_EQ(EventSystem::TopmostAt(Centre()), back);
  // An Image that is no raycast target is passed over like an inactive object, and nothing else
  // lies at the centre.
  back->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(EventSystem::TopmostAt(Centre()), nullptr);
  // Raising the low canvas above the other puts its objects on top.
  low->sortOrder = 9;
  // Made a target again so that it can win at the point where the overlay won before.
  back->GetComponent<Image>()->raycastTarget = true;
  EXPECT_EQ(EventSystem::TopmostAt(Centre({-150, -150})), back);
}

TEST_F(UiTest, FullScreenBlockerStopsPointerClicks) {
  Canvas* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  MakeButton("Play", canvas, {0, 0}, {200, 80}, &clicks);
  Tap(Centre());
  EXPECT_EQ(clicks, 1);

  GameObject* blocker = Blocker("uiBlocker", canvas);  // fully transparent, still blocks
  // The press reports that it hit UI although no button got it, so a caller can keep it from the
  // game.
  EXPECT_TRUE(EventSystem::PointerDown(0, Centre()));  // landed on UI
  EventSystem::PointerUp(0, Centre());
  EXPECT_EQ(clicks, 1);

  blocker->SetActive(false);
  Tap(Centre());
  EXPECT_EQ(clicks, 2);
  // Press on the button, release elsewhere: no click.
  EventSystem::PointerDown(0, Centre());
  // The button ends 100 from the centre, so a release at 300 is well outside.
  EventSystem::PointerUp(0, Centre({300, 0}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, CanvasGroupPassesTouchesAndDisablesControls) {
  Canvas* canvas = MakeCanvas("Canvas");
  int under = 0, inside = 0;
  MakeButton("under", canvas, {0, 0}, {300, 300}, &under);
  GameObject* panel = Box("panel", canvas, {0, 0}, {300, 300});
  auto* group = panel->AddComponent<CanvasGroup>();
  Button* b = MakeButton("inside", panel->GetComponent<RectTransform>(), {0, 0}, {100, 100}, &inside);

  // Both counters stay 0: the button inside takes the touch without clicking, and the button under
  // the panel does not get it.
  group->interactable = false;  // still catches the touch, but does not click
  Tap(Centre());
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(under, 0);
  EXPECT_FALSE(b->IsInteractable());

  // The button inside is let through along with its panel, so the tap reaches the one below.
  group->blocksRaycasts = false;  // the whole panel lets touches through
  Tap(Centre());
  EXPECT_EQ(under, 1);

  // A nested group that ignores its parents starts afresh.
  group->blocksRaycasts = true;
  // The outer group is still not interactable at this point. Only a group that ignores its parents
  // can make the button work again.
  auto* own = b->gameObject()->AddComponent<CanvasGroup>();
  own->ignoreParentGroups = true;
  own->alpha = 0.5f;
  group->alpha = 0.2f;
  EXPECT_TRUE(b->IsInteractable());
  Tap(Centre());
  EXPECT_EQ(inside, 1);
  auto items = UILayout::DrawList();
  // The items are the lower button, the panel and the inner button, in draw order. If the panel's
  // group still applied, the last alpha would be 0.5 * 0.2 = 0.1.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_NEAR(items[1].color.a, 0.2f, 1e-5f);  // the panel
  EXPECT_NEAR(items[2].color.a, 0.5f, 1e-5f);  // the button, ignoring the panel's group
}

// The answer is asked every frame of the same controls: it must follow every change
// of the groups above and of the parent chain at once, each time asked twice.
TEST_F(UiTest, InteractableFollowsGroupsAndParentsAsTheyChange) {
  Canvas* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  GameObject* left = Box("left", canvas, {-200, 0}, {300, 300});
  GameObject* right = Box("right", canvas, {200, 0}, {300, 300});
  GameObject* inner = Box("inner", left->GetComponent<RectTransform>(), {0, 0}, {200, 200});
  Button* b = MakeButton("b", inner->GetComponent<RectTransform>(), {0, 0}, {100, 100}, &clicks);
  // The second question would show an answer that was remembered wrongly after the first. `what`
  // names the step in a failure message.
  auto twice = [&](bool want, const char* what) {
    EXPECT_EQ(b->IsInteractable(), want) << what;
    EXPECT_EQ(b->IsInteractable(), want) << what << " (asked again)";
  };
  twice(true, "no groups");
  auto* leftGroup = left->AddComponent<CanvasGroup>();
  leftGroup->interactable = false;
  twice(false, "a group added above");
  // A disabled group counts as if it were not there.
  leftGroup->SetEnabled(false);
  twice(true, "that group disabled");
  leftGroup->SetEnabled(true);
  twice(false, "enabled again");
  // The nearer group is open and cuts off the closed one above it. Without ignoreParentGroups it
  // does not help, since every group up the chain must be open.
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->ignoreParentGroups = true;
  twice(true, "a nearer group that ignores its parents");
  innerGroup->ignoreParentGroups = false;
  twice(false, "no longer ignoring them");
  // The new chain has no group at all, so the closed one on the left no longer matters.
  b->transform()->SetParent(right->transform(), false);
  twice(true, "moved under the other panel");
  right->AddComponent<CanvasGroup>()->interactable = false;
  twice(false, "that panel gets a group");
  b->transform()->SetParent(inner->transform(), false);
  leftGroup->interactable = true;
  twice(true, "back under the inner panel, every group open");
  innerGroup->ignoreParentGroups = true;
  twice(true, "the inner group ignoring its parents again");
  // The destroyed group was the one shielding the button from the outer group. It must stop
  // counting at once, even before the frame that removes it has run; otherwise the answer would
  // still be true.
  Object::Destroy(innerGroup);
  leftGroup->interactable = false;
  twice(false, "the inner group going away this frame, the outer one closed");
  // Runs the frame in which the destroyed group is really removed; the answer must not change with
  // it.
  Engine::Get().Frame(1.0 / 60);
  twice(false, "the inner group gone");
  // The right panel moves with its own closed group, so the button now has two closed groups above
  // it.
  right->transform()->SetParent(left->transform(), false);
  b->transform()->SetParent(right->transform(), false);
  twice(false, "deeper, under two closed groups");
  b->interactable = false;
  twice(false, "its own flag off");
}

TEST_F(UiTest, RectMaskClipsTouchesOfItsChildren) {
  Canvas* canvas = MakeCanvas("Canvas");
  // The view has no Image, so it can be neither hit nor drawn; the draw list below holds `wide`
  // alone.
  GameObject* view = Box("view", canvas, {0, 0}, {200, 200}, false);
  view->AddComponent<RectMask2D>();
  GameObject* wide = Box("wide", view->GetComponent<RectTransform>(), {0, 0}, {800, 100});
  // `wide` reaches 400 from the centre and the mask 100. The point at 90 is inside both, while the
  // one at 300 is inside `wide` but cut off by the mask.
  EXPECT_EQ(EventSystem::TopmostAt(Centre({90, 0})), wide);
  EXPECT_EQ(EventSystem::TopmostAt(Centre({300, 0})), nullptr);
  auto items = UILayout::DrawList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].node.clipped);
  // The clip is the view's rectangle from its lower left corner: 960 - 100 = 860 and 540 - 100 =
  // 440.
  ExpectRect(items[0].node.clip, 860, 440, 200, 200);
}

TEST_F(UiTest, ClickButtonRefusesWithAReason) {
  Canvas* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* b = MakeButton("Play", canvas, {0, 0}, {200, 80}, &clicks);
  // The label on the button does not count as covering it.
  GameObject* label = Box("label", b, {0, 0}, {200, 80}, false);
  // Made a touch target on purpose, so that it lies over the button as a blocker would.
  label->AddComponent<Text>()->raycastTarget = true;
  std::string why;
  EXPECT_TRUE(EventSystem::ClickButton(b, &why)) << why;
  EXPECT_EQ(clicks, 1);

  // Each case breaks one condition with `make` and mends it with `undo`. The covered case also
  // flushes destroyed objects, so that the blocker is gone before the next click. The case without
  // a touch target has to hide the label too, because the label would still take the touch for the
  // button.
  struct Case {
    const char* name;
    std::function<void()> make, undo;
    std::string reason;
  } cases[] = {
      {"inactive", [&] { b->gameObject()->SetActive(false); }, [&] { b->gameObject()->SetActive(true); },
       "'Canvas/Play' is inactive"},
      {"parent inactive", [&] { canvas->gameObject()->SetActive(false); },
       [&] { canvas->gameObject()->SetActive(true); }, "'Canvas/Play' is inactive"},
      {"not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; },
       "'Canvas/Play' is not interactable"},
      {"disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }, "'Canvas/Play' is disabled"},
      {"covered", [&] { Blocker("uiBlocker", canvas); },
       [&] { Object::Destroy(GameObject::Find("Canvas/uiBlocker")); Engine::Get().FlushDestroyed(); },
       "'Canvas/Play' is covered by 'Canvas/uiBlocker'"},
      {"off screen", [&] { b->GetComponent<RectTransform>()->anchoredPosition = {2000, 0}; },
       [&] { b->GetComponent<RectTransform>()->anchoredPosition = {0, 0}; }, "'Canvas/Play' is off screen"},
      {"no touch target", [&] { b->GetComponent<Image>()->raycastTarget = false; label->SetActive(false); },
       [&] { b->GetComponent<Image>()->raycastTarget = true; label->SetActive(true); },
       "'Canvas/Play' has no touch target at its centre"},
  };
  // The cases share one button, so each must leave it clickable for the next; the click after
  // `undo` proves that.
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    k.make();
    // Emptied so that a reason from the previous case cannot pass for this one.
    why.clear();
    EXPECT_FALSE(EventSystem::ClickButton(b, &why));
    EXPECT_EQ(why, k.reason);
    EXPECT_EQ(clicks, 1);
    k.undo();
    EXPECT_TRUE(EventSystem::ClickButton(b, &why)) << why;
    EXPECT_EQ(clicks, 2);
    // Set back so that every case can expect the same counts.
    clicks = 1;
  }
  // A covering canvas with a higher sort order blocks too.
  Canvas* curtain = MakeCanvas("Loading", 100);
  // The reason gives the blocker's path from its own canvas, here "Loading".
  Blocker("longPanel", curtain);
  EXPECT_FALSE(EventSystem::ClickButton(b, &why));
  EXPECT_EQ(why, "'Canvas/Play' is covered by 'Loading/longPanel'");
}
