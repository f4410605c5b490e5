// RectTransform: where a UI object sits inside its parent's rect (anchors, pivot,
// position and size), next to the object's Transform, which keeps the hierarchy.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace bw {

// Units are the canvas's layout units (pixels at the reference resolution), y up.
// Anchors are fractions of the parent's rect ((0, 0) bottom-left, (1, 1) top-right).
// With equal anchors the object has size `sizeDelta` and its pivot sits at the anchor
// point plus `anchoredPosition`; with anchors apart, the object stretches between them
// and `sizeDelta` is added to the stretched size.
//
// The Transform's localScale (x, y) scales the object and its children about the
// pivot, and its localRotation's z angle turns them about it (counter-clockwise
// degrees); the Transform's localPosition is not used by UI layout.
// A UI object without a RectTransform fills its parent's rect.
class RectTransform : public Component {
  BW_COMPONENT(RectTransform)
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // Stretches over the whole parent rect (anchors 0..1, no size delta or offset).
  void Stretch();
  // Fixed size at a point of the parent: anchors and pivot at `anchor`.
  void Place(Vector2 anchor, Vector2 position, Vector2 size);

  // The rect in the parent's layout units, computed from `parentRect`.
  Rect RectIn(const Rect& parentRect) const;

  // Screen-space bounds (pixels, y up) of this object as laid out now; empty when it is
  // not under a canvas.
  Rect ScreenRect() const;
  Vector2 ScreenCenter() const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
