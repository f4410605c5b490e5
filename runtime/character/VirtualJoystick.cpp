// The on-screen stick: press and drag push it, letting go centres it.
#include "runtime/character/VirtualJoystick.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/RectTransform.h"

namespace bw {
BW_REGISTER_COMPONENT(VirtualJoystick);

void VirtualJoystick::Fields(FieldVisitor& v) {
  v.Field("deadZone", deadZone);
  v.Field("handle", handle);
  v.Field("handleTravel", handleTravel);
}

void VirtualJoystick::Validate(std::vector<std::string>& problems) {
  if (!GetComponent<RectTransform>())
    problems.push_back("VirtualJoystick on \"" + gameObject()->name + "\": no RectTransform");
  // Written as a negated range test so that a NaN dead zone is reported too. A value of 1 is
  // refused because PushTo divides by 1 - deadZone.
  if (!(deadZone >= 0 && deadZone < 1))
    problems.push_back("VirtualJoystick on \"" + gameObject()->name + "\": deadZone must be 0 or more and below 1");
}

void VirtualJoystick::PushTo(Vector2 screen) {
  // Set before the rect check, so without a RectTransform held() turns true while value() keeps
  // its last value.
  held_ = true;
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->ScreenRect();
  // The floor of 1 avoids dividing by zero on an empty rect. With a width of 200, a finger 50 to
  // the right gives off.x = 0.5.
  float half = std::max(1.0f, r.width * 0.5f);
  Vector2 off = (screen - rt->ScreenCenter()) * (1.0f / half);
  float m = off.magnitude();
  // m has to follow off down to 1, as the scaling below uses both. With deadZone 0.1, a push of
  // 0.55 comes out as 0.45 / 0.9 = 0.5.
  if (m > 1) off = off * (1.0f / m), m = 1;
  // Past the dead zone the push grows from 0 again, so a small push is a slow walk.
  value_ = m <= deadZone ? Vector2{} : off * ((m - deadZone) / (1 - deadZone) / m);
  // Uses off rather than value_, so the handle follows the finger even inside the dead zone.
  if (RectTransform* h = handle.get()) h->anchoredPosition = off * handleTravel;
}

void VirtualJoystick::Release() {
  held_ = false;
  value_ = {};
  if (RectTransform* h = handle.get()) h->anchoredPosition = {};
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) { PushTo(e.position); }
void VirtualJoystick::OnDrag(PointerEventData& e) { PushTo(e.position); }
void VirtualJoystick::OnPointerUp(PointerEventData&) { Release(); }
void VirtualJoystick::OnEndDrag(PointerEventData&) { Release(); }
// Disabling in mid-drag must centre the stick, or the last push would stay in value_.
void VirtualJoystick::OnDisable() { Release(); }

}  // namespace bw
