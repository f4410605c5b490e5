// Pointer event data and the handler interfaces UI components implement to receive
// pointer presses, clicks, drags and pinches from the EventSystem.
#pragma once

#include "runtime/core/Math.h"

namespace bw {

class GameObject;

// Screen positions are in pixels with the origin at the bottom-left, y up (the same
// space as the canvas layout and the GL viewport).
struct PointerEventData {
  int pointerId = 0;         // -1 mouse, 0.. touches, EventSystem::kAutomationPointer
  Vector2 position;          // now
  Vector2 delta;             // since this pointer's previous event (pixels)
  Vector2 pressPosition;     // where it went down
  GameObject* pointerPress = nullptr;  // the object that received the press (or null)
  GameObject* pointerDrag = nullptr;   // the object that receives the drag (or null)
  GameObject* hit = nullptr;           // the raycast target under the pointer now
  bool dragging = false;
  bool eligibleForClick = true;
};

// Two pointers down at once. `delta` is the change of `distance` since the previous
// pinch event (pixels; positive when the fingers move apart).
struct PinchEventData {
  int firstId = 0, secondId = 0;
  Vector2 first, second, center;
  float distance = 0;
  float delta = 0;
};

// Components may implement any of these; the EventSystem sends each event to the first
// object, from the hit object up through its parents, that has an active and enabled
// component implementing the interface (and to every such component on it).
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A press and release over the same handler, with no drag in between taken by another.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
// The object that receives a drag is the first IDragHandler above the press. A drag
// begins once the pointer has moved kDragThreshold pixels from the press (or at the
// first move when UsesDragThreshold() is false, as sliders want); the first OnDrag's
// delta is the whole move since the press, so the deltas add up to the full drag.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
  virtual bool UsesDragThreshold() const { return true; }
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Sent while two pointers are down, to the pinch handler above the first one's press.
class IPinchHandler {
 public:
  virtual ~IPinchHandler() = default;
  virtual void OnPinch(const PinchEventData& e) = 0;
};

}  // namespace bw
