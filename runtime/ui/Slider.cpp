// Slider value, visuals and pointer handling.
#include "runtime/ui/Slider.h"

#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/UILayout.h"

namespace bw {
// Turns numbers and pointer positions into a stored slider value and lays out the fill and handle
// to match. Set is the one route for scripts, pointers and Awake: it cleans the number, stores it,
// moves the visuals and then raises the event if asked. Presses and drags first become a fraction
// along the control's area, which SetNormalizedValue maps onto the range.
BW_REGISTER_COMPONENT(Slider);

float Slider::Clean(float v) const {
  // No position makes a NaN: a value computed from one keeps the slider where it was.
  if (std::isnan(v)) return value_;
  // The limits may be given in reverse: with minValue 10 and maxValue 0 the clamp still runs from
  // 0 to 10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clean(v);
  bool changed = v != value_;
  // Stored before the event, so a listener that reads value() sees the new number. The visuals are
  // refreshed even when the value is the same, since the limits may have moved.
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = (direction == Direction::BottomToTop || direction == Direction::TopToBottom) ? 1 : 0;
  auto setAxis = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin = {0, 0};
    f->anchorMax = {1, 1};
    // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
    setAxis(f->anchorMin, reverse ? 1 - n : 0);
    setAxis(f->anchorMax, reverse ? 1 : n);
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin = {0, 0};
    h->anchorMax = {1, 1};
    // Both anchors get the same place, so the handle is pinned to a point on this axis and spans
    // the other.
    setAxis(h->anchorMin, reverse ? 1 - n : n);
    setAxis(h->anchorMax, reverse ? 1 - n : n);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  GameObject* area = gameObject();
  if (RectTransform* h = handleRect.get(); h && h->transform()->parent())
    area = h->transform()->parent()->gameObject();
  else if (RectTransform* f = fillRect.get(); f && f->transform()->parent())
    area = f->transform()->parent()->gameObject();
  UINode n;
  if (!UILayout::Resolve(area, &n)) return;
  Vector2 p = n.ToLocal(screen);
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  // With rect.x = -100 and a width of 200, a local x of -50 gives 0.25, or 0.75 once reversed
  // below.
  float t = vertical ? (n.rect.height > 0 ? (p.y - n.rect.y) / n.rect.height : 0)
                     : (n.rect.width > 0 ? (p.x - n.rect.x) / n.rect.width : 0);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Awake() { Set(value_, false); }

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
  v.Field("direction", direction);
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("wholeNumbers", wholeNumbers);
  v.Field("value", value_);
  v.Event("onValueChanged", onValueChanged);
}

}  // namespace bw
