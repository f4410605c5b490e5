// Canvas: the root of a UI tree, drawn over the 3D view and scaled from a reference
// resolution to the screen.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace bw {

// Every enabled, active Canvas without a Canvas above it is a root: it fills the whole
// screen, whatever its RectTransform says. Roots draw (and take touches) by `sortOrder`,
// higher on top; equal orders keep the order in which they were enabled. A Canvas below
// another Canvas is drawn in place as a plain node (its sortOrder is not used).
class Canvas : public Component {
  BW_COMPONENT(Canvas)
 public:
  int sortOrder = 0;
  // Layout units of the canvas: at this screen size one unit is one pixel.
  Vector2 referenceResolution{1920, 1080};
  // 0 scales with the screen width, 1 with the height, between blends them
  // logarithmically (so 0.5 keeps the geometric mean).
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit for the current screen size.
  float scaleFactor() const;
  // The canvas's own rect in canvas units: (0, 0, screen / scaleFactor).
  Rect canvasRect() const;
  bool isRootCanvas() const;

  // The screen (or window drawable) size in pixels; the platform or render layer sets
  // it when the window opens or resizes. Headless it stays at 1920x1080.
  static void SetScreenSize(int width, int height);
  static Vector2 screenSize();

  // Enabled, active root canvases in draw order (bottom first).
  static std::vector<Canvas*> RootCanvases();

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t enableOrder_ = 0;
};

}  // namespace bw
