// PointerEvents: exposes an object's pointer presses, clicks, drags and pinches as
// signals, so code can react to touches on a surface without its own component (the
// full-screen map, the garage's drag surface).
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/ui/UIEvents.h"

namespace bw {

// Needs a raycast target (an Image, clear if need be) on the object or below it.
class PointerEvents : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IPinchHandler {
  BW_COMPONENT(PointerEvents)
 public:
  Signal<const PointerEventData&> pointerDown, pointerUp, pointerClick;
  Signal<const PointerEventData&> beginDrag, drag, endDrag;
  Signal<const PinchEventData&> pinch;
  // Scene-wired click, like a button's.
  UIEvent<> onClick;

  void OnPointerDown(PointerEventData& e) override { pointerDown.Raise(e); }
  void OnPointerUp(PointerEventData& e) override { pointerUp.Raise(e); }
  void OnPointerClick(PointerEventData& e) override {
    pointerClick.Raise(e);
    onClick.Invoke();
  }
  void OnBeginDrag(PointerEventData& e) override { beginDrag.Raise(e); }
  void OnDrag(PointerEventData& e) override { drag.Raise(e); }
  void OnEndDrag(PointerEventData& e) override { endDrag.Raise(e); }
  void OnPinch(const PinchEventData& e) override { pinch.Raise(e); }
  // Drops every code subscriber (scene bindings of onClick stay).
  void RemoveAllListeners();

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
