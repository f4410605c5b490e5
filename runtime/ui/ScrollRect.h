// ScrollRect: drags its content inside a viewport, kept within the content's bounds.
#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/UIEvents.h"

namespace bw {

// A drag moves `content` (a child of the viewport) by the pointer's movement; when the
// content is larger than the viewport it cannot be pulled past its edges, when smaller
// it stays at the viewport's top-left. No inertia. Buttons inside lose their click once
// a drag begins. Put a RectMask2D on the viewport to clip the content.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  BW_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object
  bool horizontal = true;
  bool vertical = true;
  // Raised with the content's anchoredPosition after it moved.
  UIEvent<> onValueChanged;

  // Moves the content by `delta` canvas units, then keeps it in bounds.
  void Scroll(Vector2 delta);
  bool dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void Fields(FieldVisitor& v) override;

 private:
  bool dragging_ = false;
};

}  // namespace bw
