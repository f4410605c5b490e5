// VirtualJoystick: the on-screen stick of the on-foot touch controls. A press on its
// rect and a drag from there push the stick towards the finger: its value is the
// finger's offset from the rect's centre over half the rect's width, at most 1 long,
// with a dead zone in the middle. Let go, it is centred again. The handle (optional)
// shows where the stick is pushed.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"
#include "runtime/ui/UIEvents.h"

namespace bw {

class RectTransform;

class VirtualJoystick : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IDragHandler,
                        public IEndDragHandler {
  BW_COMPONENT(VirtualJoystick)
 public:
  float deadZone = 0.1f;       // of the full push, read as centred
  Ref<RectTransform> handle;   // moved to show the push
  float handleTravel = 60;     // canvas units the handle moves at full push

  // x right, y up (forward), each -1..1, length <= 1.
  Vector2 value() const { return value_; }
  bool held() const { return held_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void OnDisable() override;

 private:
  void PushTo(Vector2 screen);
  void Release();
  Vector2 value_;
  bool held_ = false;
};

}  // namespace bw
