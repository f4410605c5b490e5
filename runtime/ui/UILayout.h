// UI layout: resolves every UI object's rect on screen from its canvas, and lists what
// the renderer draws, in draw order. Headless code (hit-testing, the control protocol)
// uses the same results.
#pragma once

#include <vector>

#include "runtime/core/Math.h"
#include "runtime/ui/UIMatrix.h"

namespace bw {

class Canvas;
class GameObject;
class Graphic;
class Image;
class Text;
class InputField;

// One UI object as laid out now.
struct UINode {
  GameObject* go = nullptr;
  Canvas* canvas = nullptr;  // the root canvas above (or the object itself)
  UIMatrix toScreen;         // the object's local layout units -> screen pixels
  Rect rect;                 // the object's rect, in its local units
  float alpha = 1;           // product of the CanvasGroup alphas above and on it
  bool interactable = true;  // no CanvasGroup above forbids interaction
  bool blocksRaycasts = true;
  bool clipped = false;      // inside a RectMask2D
  Rect clip;                 // screen pixels, when clipped
  bool childClipped = false; // what this node's children inherit
  Rect childClip;

  // Screen corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  Vector2 Corner(int i) const;
  Rect screenBounds() const;
  Vector2 screenCenter() const;
  Vector2 ToLocal(Vector2 screen) const { return toScreen.Inverse().Apply(screen); }
  // Inside the rect and inside the clip.
  bool Contains(Vector2 screen) const;
  // Screen pixels per layout unit (x, y), for font sizes and outlines.
  Vector2 pixelScale() const { return toScreen.axisScale(); }
  // Counter-clockwise degrees of the object on screen.
  float rotation() const { return toScreen.rotationDegrees(); }
};

// One graphic to draw. Images and texts of one object come in component order; an
// object draws before its children, and later siblings draw on top.
struct UIDrawItem {
  Graphic* graphic = nullptr;
  const Image* image = nullptr;  // exactly one of image/text is set
  const Text* text = nullptr;
  UINode node;
  // The colour to draw with: the graphic's colour x the tint of the control it shows
  // (pressed, disabled) with alpha x the CanvasGroup alpha.
  Color color;
  // Set on the text of the input field that has keyboard focus, to draw its caret.
  const InputField* caretOf = nullptr;
};

class UILayout {
 public:
  // The node of a root canvas: its rect fills the screen.
  static UINode Root(Canvas* canvas);
  // The node of `child` inside `parent`'s node.
  static UINode Child(const UINode& parent, GameObject* child);
  // Lays out `go` (active or not) through its parents. False when it is not under an
  // enabled root canvas.
  static bool Resolve(GameObject* go, UINode* out);
  // Everything to draw now: root canvases by sort order, each depth-first over its
  // active objects and enabled graphics.
  static std::vector<UIDrawItem> DrawList();
};

}  // namespace bw
