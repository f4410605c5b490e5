// Canvas scaling and anchored layout: rects on screen for anchors, pivots, stretch,
// nesting, scale and rotation.
#include "tests/ui/UiTestUtil.h"

#include <cmath>

using namespace uitest;

// Builds small canvases with the UiTest helpers and compares what the layout code reports with
// screen pixels worked out by hand. Positions run from the bottom-left corner with y going up, so
// a larger y is higher on the screen. Screen size is global state shared by all canvases, which
// the fixture's reset before and after a test keeps from leaking into the next one. The later
// tests also cover hit testing and draw order, which must agree with the same resolved rects.
TEST_F(UiTest, CanvasScalesFromReferenceResolution) {
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1920, 1080, 0.5f, 1.0f},        {3840, 2160, 0.5f, 2.0f},      {1280, 720, 0.5f, 2.0f / 3},
      {2400, 1080, 0.0f, 1.25f},       {2400, 1080, 1.0f, 1.0f},      {2400, 1080, 0.5f, std::sqrt(1.25f)},
      {1080, 1920, 0.5f, 1.0f},  // portrait: geometric mean of 0.5625 and 1.777
  };
  // The expected scale is (w/1920)^(1-match) * (h/1080)^match. For 2400x1080 the ratios are 1.25
  // and 1, so match 0 gives 1.25, match 1 gives 1, and 0.5 gives sqrt(1.25), about 1.118.
  Canvas* c = MakeCanvas("Canvas");
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
    // One canvas serves all the cases, so the scale has to follow a screen size changed after the
    // canvas was made.
    Canvas::SetScreenSize(k.w, k.h);
    c->matchWidthOrHeight = k.match;
    EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f);
    Rect r = c->canvasRect();
    // The canvas rect is in canvas units and must cover the screen exactly once scaled: 2400x1080
    // at scale 1.25 is 1920x864 units.
    EXPECT_NEAR(r.width * k.scale, static_cast<float>(k.w), 1e-2f);
    EXPECT_NEAR(r.height * k.scale, static_cast<float>(k.h), 1e-2f);
  }
}

TEST_F(UiTest, AnchoredRectsFollowTheScaledCanvas) {
  Canvas::SetScreenSize(1280, 720);  // scale 2/3: the canvas stays 1920x1080 units
  Canvas* canvas = MakeCanvas("Canvas");
  const float s = 2.0f / 3;
  struct Case {
    const char* name;
    Vector2 aMin, aMax, pivot, pos, size;
    Rect units;  // expected, in canvas units
  } cases[] = {
      {"topRightBadge", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, {1700, 960, 200, 100}},
      {"inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1880, 1040}},
      {"bottomStrip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 150}, {0, 10, 1920, 150}},
      {"leftHalf", {0, 0}, {0.5f, 1}, {0, 0.5f}, {30, 0}, {0, 0}, {30, 0, 960, 1080}},
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {300, 80}, {910, 450, 300, 80}},
  };
  // Size is the anchor span plus sizeDelta, and the pivot point lands on the anchor point plus
  // pos. For "inset" the width is 1920 - 40 = 1880, centred on 960, so x = 960 - 940 = 20. For
  // "centred", x = 960 + 100 - 150 = 910 and y = 540 - 50 - 40 = 450.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GameObject* go = GameObject::Create(k.name, canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = k.aMin;
    rt->anchorMax = k.aMax;
    rt->pivot = k.pivot;
    rt->anchoredPosition = k.pos;
    rt->sizeDelta = k.size;
    ExpectRect(rt->ScreenRect(), k.units.x * s, k.units.y * s, k.units.width * s, k.units.height * s);
  }
}

TEST_F(UiTest, NestedRectsResolveInsideTheirParent) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* badge = GameObject::Create("badge", canvas->transform());
  auto* brt = badge->AddComponent<RectTransform>();
  brt->Place({1, 1}, {-20, -20}, {200, 100});
  brt->pivot = {1, 1};
  GameObject* inner = GameObject::Create("inner", badge->transform());
  auto* irt = inner->AddComponent<RectTransform>();
  irt->Stretch();
  // A negative sizeDelta on a stretched rect shrinks it about its middle: 5 units off all four
  // sides of the 200x100 badge at (1700, 960).
  irt->sizeDelta = {-10, -10};
  GameObject* plain = GameObject::Create("plain", badge->transform());  // no RectTransform: fills the parent

  ExpectRect(irt->ScreenRect(), 1705, 965, 190, 90);
  UINode n;
  ASSERT_TRUE(UILayout::Resolve(plain, &n));
  ExpectRect(n.screenBounds(), 1700, 960, 200, 100);

  // Not under a canvas: no rect, not resolvable.
  GameObject* loose = GameObject::Create("loose");
  auto* lrt = loose->AddComponent<RectTransform>();
  EXPECT_FALSE(UILayout::Resolve(loose, &n));
  ExpectRect(lrt->ScreenRect(), 0, 0, 0, 0);
}

TEST_F(UiTest, ScaleAndRotationTurnAboutThePivot) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* panel = Box("panel", canvas, {0, 0}, {400, 200});
  GameObject* dot = Box("dot", panel->GetComponent<RectTransform>(), {100, 0}, {10, 10});
  // Scale also applies to the children's offsets: the dot's 100 units become 200 pixels, so its
  // centre moves to 960 + 200 = 1160.
  panel->transform()->SetLocalScale({2, 2, 1});
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), 560, 340, 800, 400);
  Vector2 c = dot->GetComponent<RectTransform>()->ScreenCenter();
  EXPECT_NEAR(c.x, 1160, 1e-3f);
  EXPECT_NEAR(c.y, 540, 1e-3f);

  // The scale goes back to 1 first, so the quarter turn carries the dot's offset from (100, 0) to
  // (0, 100) and not to (0, 200).
  panel->transform()->SetLocalScale({1, 1, 1});
  panel->transform()->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise
  c = dot->GetComponent<RectTransform>()->ScreenCenter();
  EXPECT_NEAR(c.x, 960, 1e-2f);
  EXPECT_NEAR(c.y, 640, 1e-2f);
  // The turned panel is hit where it now lies (tall), not where it was (wide).
  EXPECT_EQ(EventSystem::TopmostAt(Centre({0, 180})), panel);
  // The turned panel spans x 860 to 1060, and this point is at x = 1140. Unturned it would span
  // 760 to 1160 and be hit.
  EXPECT_EQ(EventSystem::TopmostAt(Centre({180, 0})), nullptr);
}

TEST_F(UiTest, DrawListOrdersCanvasesAndSiblingsAndAppliesTintAndAlpha) {
  // The canvas that must draw last is created first, so creation order alone would give the wrong
  // list.
  Canvas* top = MakeCanvas("Top", 10);
  Canvas* bottom = MakeCanvas("Bottom", 0);
  GameObject* a = Box("a", bottom, {0, 0}, {100, 100});
  GameObject* b = Box("b", bottom, {0, 0}, {100, 100});
  GameObject* bChild = Box("bChild", b->GetComponent<RectTransform>(), {0, 0}, {50, 50});
  GameObject* hidden = Box("hidden", bottom, {0, 0}, {100, 100});
  hidden->SetActive(false);
  GameObject* t = Box("t", top, {0, 0}, {100, 100});
  auto* btn = t->AddComponent<Button>();
  btn->interactable = false;
  t->GetComponent<Image>()->color = {1, 0, 0, 1};

  auto items = UILayout::DrawList();
  std::vector<GameObject*> order;
  for (auto& it : items) order.push_back(it.node.go);
  // Within a canvas a parent comes before its children and siblings keep their creation order. The
  // inactive box is left out.
  EXPECT_EQ(order, (std::vector<GameObject*>{a, b, bChild, t}));
  // The disabled button's image is drawn with the disabled tint.
  EXPECT_NEAR(items.back().color.r, 0.78f, 1e-4f);
  // The tint multiplies the image's own colour: red 1 becomes 0.78, while green 0 stays 0 whatever
  // the tint.
  EXPECT_NEAR(items.back().color.g, 0.0f, 1e-4f);
  EXPECT_NEAR(items.back().color.a, 0.5f, 1e-4f);
}
