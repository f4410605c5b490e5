// SteeringWheelControl: the on-screen steering wheel of the wheel scheme. Dragging
// round its centre turns it (up to `maxAngle` either way); let go, it turns back to the
// middle. Its turn, as steering -1 (left) .. 1 (right), is read by MobileControls.
// Give its RectTransform a centred pivot: it turns about it.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/ui/UIEvents.h"

namespace bw {

class SteeringWheelControl : public Component,
                             public IPointerDownHandler,
                             public IPointerUpHandler,
                             public IDragHandler,
                             public IEndDragHandler {
  BW_COMPONENT(SteeringWheelControl)
 public:
  float maxAngle = 270;      // degrees of wheel turn for full lock
  float returnSpeed = 540;   // degrees per second back to the middle once released

  // Degrees turned, clockwise (right) positive.
  float angle() const { return angle_; }
  float steer() const { return maxAngle > 0 ? angle_ / maxAngle : 0; }
  bool held() const { return held_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }

  void Fields(FieldVisitor& v) override;
  void OnDisable() override;
  void Update() override;

 private:
  void Show();
  float angle_ = 0;
  bool held_ = false;
};

}  // namespace bw
