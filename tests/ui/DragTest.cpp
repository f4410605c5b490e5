// Drags and pinches: thresholds, deltas that add up, drags taken from a button by a
// scroll view, two-finger pinch data.
#include "tests/ui/UiTestUtil.h"

#include "runtime/ui/PointerEvents.h"
#include "runtime/ui/RectMask2D.h"
#include "runtime/ui/ScrollRect.h"

using namespace uitest;

namespace {
// Drives drags, scrolling and pinches through EventSystem with made-up pointers and checks what
// the components under them receive. The probe counts drag starts and ends and sums the deltas, so
// a test can compare the sum with the whole way the pointer went. Positions are offsets from the
// screen centre, and each press needs a matching release, because pointer state carries over from
// call to call.
class DragProbe : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  BW_COMPONENT(DragProbe)
 public:
  int begins = 0, ends = 0;
  Vector2 total;
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& e) override { total += e.delta; }
  void OnEndDrag(PointerEventData&) override { ++ends; }
};
}  // namespace

TEST_F(UiTest, DragBeginsPastTheThresholdAndItsDeltasAddUp) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* map = Box("map", canvas, {0, 0}, {600, 600});
  auto* probe = map->AddComponent<DragProbe>();
  GameObject* marker = Box("marker", map->GetComponent<RectTransform>(), {0, 0}, {20, 20});

  EventSystem::PointerDown(0, Centre());
  // Five pixels are still below the threshold, so no drag begins.
  EventSystem::PointerMove(0, Centre({5, 0}));
  EXPECT_EQ(probe->begins, 0);
  EventSystem::PointerMove(0, Centre({30, 0}));
  EventSystem::PointerMove(0, Centre({50, -20}));
  EventSystem::PointerUp(0, Centre({50, -20}));
  EXPECT_EQ(probe->begins, 1);
  EXPECT_EQ(probe->ends, 1);
  // The sum is the whole way from the press, including the first five pixels that did not yet
  // start a drag.
  EXPECT_EQ(probe->total, (Vector2{50, -20}));

  std::string why;
  probe->total = {};
  // The probe counts go up by one each, so this is one complete drag of its own.
  EXPECT_TRUE(EventSystem::Drag(map, {120, -40}, &why, 7)) << why;
  EXPECT_NEAR(probe->total.x, 120, 1e-3f);
  EXPECT_NEAR(probe->total.y, -40, 1e-3f);
  EXPECT_EQ(probe->begins, 2);
  EXPECT_EQ(probe->ends, 2);

  // Dragging the marker drags the map it sits on.
  EXPECT_TRUE(EventSystem::Drag(marker, {30, 0}, &why)) << why;
  EXPECT_EQ(probe->begins, 3);
  // A blocker over the map refuses the drag, and the map sees nothing.
  Blocker("popup", canvas);
  EXPECT_FALSE(EventSystem::Drag(map, {10, 0}, &why));
  EXPECT_EQ(why, "'Canvas/map' is covered by 'Canvas/popup'");
  EXPECT_EQ(probe->begins, 3);
}

TEST_F(UiTest, ScrollViewTakesTheDragFromAButtonAndStaysInBounds) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* view = Box("view", canvas, {0, 0}, {400, 400});
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = GameObject::Create("content", view->transform());
  auto* crt = content->AddComponent<RectTransform>();
  // The content hangs from the view's top edge and is 1000 high in a view of 400, so it can scroll
  // by 1000 - 400 = 600.
  crt->Place({0.5f, 1}, {0, 0}, {400, 1000});
  scroll->content = crt;
  int clicks = 0;
  Button* b = MakeButton("bus0", crt, {0, 0}, {200, 80}, &clicks);
  // Moves the button to 50 below the content's top. The view's top is at 540 + 200 = 740, so the
  // button reaches from 690 down to 610.
  b->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -50}, {200, 80});
  Vector2 onButton{960, 650};  // the button spans y 610..690

  Tap(onButton);
  EXPECT_EQ(clicks, 1);

  EventSystem::PointerDown(0, onButton);
  EXPECT_TRUE(b->isPressed());
  // Once the scroll view takes the drag, the button loses its press, and the release does not
  // click.
  EventSystem::PointerMove(0, onButton + Vector2{0, 300});
  EXPECT_FALSE(b->isPressed());  // the scroll view took the pointer
  EXPECT_TRUE(scroll->dragging());
  EventSystem::PointerUp(0, onButton + Vector2{0, 300});
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(crt->anchoredPosition.y, 300, 1e-3f);
  EXPECT_FALSE(scroll->dragging());

  scroll->Scroll({0, 5000});  // no further than the content's bottom edge
  EXPECT_NEAR(crt->anchoredPosition.y, 600, 1e-3f);
  scroll->Scroll({0, -5000});
  EXPECT_NEAR(crt->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(UiTest, TwoPointersPinch) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* map = Box("mapPanle", canvas, {0, 0}, {1000, 800});
  auto* ev = map->AddComponent<PointerEvents>();
  std::vector<float> deltas;
  ev->pinch.Subscribe([&](const PinchEventData& p) { deltas.push_back(p.delta); });
  int drags = 0;
  ev->drag.Subscribe([&](const PointerEventData&) { ++drags; });

  // One finger alone makes no pinch.
  EventSystem::PointerDown(0, Centre({-100, 0}));
  EXPECT_EQ(EventSystem::pinch(), nullptr);
  EventSystem::PointerDown(1, Centre({100, 0}));
  ASSERT_NE(EventSystem::pinch(), nullptr);
  EXPECT_NEAR(EventSystem::pinch()->distance, 200, 1e-3f);
  EventSystem::PointerMove(1, Centre({150, 0}));
  EventSystem::PointerMove(0, Centre({-150, 0}));
  EXPECT_NEAR(EventSystem::pinch()->distance, 300, 1e-3f);
  EXPECT_EQ(EventSystem::pinch()->center, Centre());
  EXPECT_EQ(EventSystem::pointerCount(), 2);
  // The 0 comes from the second finger's press, which starts the pinch at 200. The two moves then
  // widen it to 250 and 300.
  EXPECT_EQ(deltas, (std::vector<float>{0, 50, 50}));
  EXPECT_EQ(drags, 2);  // each finger also drags the map
  // Lifting either finger ends the pinch, though the other one is still down and counted until its
  // own release.
  EventSystem::PointerUp(1, Centre({150, 0}));
  EXPECT_EQ(EventSystem::pinch(), nullptr);
  EventSystem::PointerUp(0, Centre({-150, 0}));
  EXPECT_EQ(EventSystem::pointerCount(), 0);
}
