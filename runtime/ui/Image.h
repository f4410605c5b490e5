// Image: a coloured rect or procedural sprite, with an optional partial fill.
#pragma once

#include <string>

#include "runtime/ui/Graphic.h"

namespace bw {

class Image : public Graphic {
  BW_COMPONENT(Image)
 public:
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
  // Where the fill starts. Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
  // Radial360: Bottom 0, Right 1, Top 2, Left 3.

  // A name the renderer knows how to draw: "" (plain rect), "rounded", "circle",
  // "arrow", "icon:coin", ... (see the renderer's sprite list). Tinted by `color`.
  std::string sprite;
  // The part drawn, 0..1, from `fillOrigin` along `fillMethod`. 1 draws everything.
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;  // radial fills
  // Keep the sprite's own aspect inside the rect (letterboxed, centred).
  bool preserveAspect = false;

  // fillAmount kept inside 0..1.
  float clampedFill() const { return Mathf::Clamp01(fillAmount); }

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
