// The on-screen steering wheel: turned by dragging round its centre.
#include "runtime/vehicle/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"
#include "runtime/ui/RectTransform.h"

namespace bw {
BW_REGISTER_COMPONENT(SteeringWheelControl);

void SteeringWheelControl::Fields(FieldVisitor& v) {
  v.Field("maxAngle", maxAngle);
  v.Field("returnSpeed", returnSpeed);
}

void SteeringWheelControl::OnPointerDown(PointerEventData&) { held_ = true; }
void SteeringWheelControl::OnPointerUp(PointerEventData&) { held_ = false; }
void SteeringWheelControl::OnEndDrag(PointerEventData&) { held_ = false; }

void SteeringWheelControl::OnDrag(PointerEventData& e) {
  held_ = true;
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Vector2 c = rt->ScreenCenter();
  Vector2 before = e.position - e.delta - c, now = e.position - c;
  // Too near the centre the angle is meaningless.
  if (before.magnitude() < 4 || now.magnitude() < 4) return;
  // Screen y is up: a clockwise drag lowers the atan2 angle.
  float turn = (std::atan2(before.y, before.x) - std::atan2(now.y, now.x)) * kRad2Deg;
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
  angle_ = std::clamp(angle_ + turn, -maxAngle, maxAngle);
  Show();
}

void SteeringWheelControl::OnDisable() {
  held_ = false;
  angle_ = 0;
  Show();
}

void SteeringWheelControl::Update() {
  if (held_ || angle_ == 0) return;
  float step = returnSpeed * Time::unscaledDeltaTime();
  angle_ = angle_ > 0 ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
  Show();
}

void SteeringWheelControl::Show() {
  // The UI turns counter-clockwise for positive z: the wheel turns with the finger.
  transform()->SetLocalRotation(Quaternion::Euler(0, 0, -angle_));
}

}  // namespace bw
