// Anchored rect arithmetic; screen rects come from the UI layout.
#include "runtime/ui/RectTransform.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/ui/UILayout.h"

namespace bw {
// Turns anchors, pivot, offset and size into a rect. RectIn is plain arithmetic on the parent rect
// it is given, while ScreenRect and ScreenCenter ask UILayout to resolve the object on each call
// and fall back to a default value when that fails.
BW_REGISTER_COMPONENT(RectTransform);

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

// With parent {0, 0, 200, 100}, anchors and pivot at 0.5, position (10, 0) and sizeDelta (100,
// 40), the pivot lands at (110, 50) and the result is {60, 30, 100, 40}.
Rect RectTransform::RectIn(const Rect& p) const {
  float minX = p.x + p.width * anchorMin.x, maxX = p.x + p.width * anchorMax.x;
  float minY = p.y + p.height * anchorMin.y, maxY = p.y + p.height * anchorMax.y;
  float w = (maxX - minX) + sizeDelta.x, h = (maxY - minY) + sizeDelta.y;
  float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
  float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::ScreenRect() const {
  UINode n;
  return UILayout::Resolve(gameObject(), &n) ? n.screenBounds() : Rect{};
}

Vector2 RectTransform::ScreenCenter() const {
  UINode n;
  return UILayout::Resolve(gameObject(), &n) ? n.screenCenter() : Vector2{};
}

void RectTransform::Fields(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

}  // namespace bw
