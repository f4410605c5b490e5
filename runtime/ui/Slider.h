// Slider: a value between min and max, set by dragging along the control.
#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"

namespace bw {

// The slider lays out its own visuals: `fillRect` is stretched from the start to the
// value and `handleRect` is anchored at the value, both inside their parents (the fill
// and handle areas). A press or drag sets the value from the pointer's place along the
// handle area (else the fill area, else the slider's own rect).
class Slider : public Selectable, public IDragHandler {
  BW_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamps (and rounds with wholeNumbers); raises onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }
  // Moves the fill and handle to the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }
  void Awake() override;
  void Start() override { UpdateVisuals(); }
  void Fields(FieldVisitor& v) override;

 private:
  float Clean(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 screen);
  float value_ = 0;
};

}  // namespace bw
