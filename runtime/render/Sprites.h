// The UI's procedural sprites, drawn into the UI atlas at start-up as distance fields
// (crisp at any size) and tinted by the Image colour. Names an Image can use:
//   panels   "rounded" "rounded-small" "rounded-large" "pill" "outline" "panel" (rounded
//            with a soft drop shadow) "shadow"
//   shapes   "circle" "ring" "ring-thin" "triangle" "arrow" "arrow-left" "arrow-up"
//            "arrow-down" "chevron" "chevron-left" "gradient" (opaque top to clear
//            bottom) "gradient-h" (opaque left to clear right) "glow"
//   icons    "icon:" + coin star lock check close plus minus play pause settings home
//            fuel horn sound mute music pin camera gift steering pedal brake door user
//            video bus info cart trophy wifi power seatbelt fan wiper radio gamepad
//            graphics map wheel heart back next   ("pin" is icon:pin, for map markers)
// "rt:<path>" shows the RenderTexture at that object path (the minimap).
#pragma once

#include <string>
#include <vector>

namespace bw {

class UiAtlas;

struct SpriteInfo {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // the whole cell, padding included
  bool sdf = true;       // distance field (else plain coverage)
  float pad = 0;         // padding on each side as a fraction of the cell
  // Nine-sliced panels: the corners keep their shape whatever the rect's size.
  bool sliced = false;
  float border = 0;      // slice border as a fraction of the cell
  float radius = 0;      // corner radius as a fraction of the cell
  float cornerUnits = 0; // corner radius drawn, canvas units (< 0: half the short side)
  bool shadowed = false; // draw "shadow" under it first
};

class Sprites {
 public:
  // Draws every sprite into `atlas`, replacing what an earlier call recorded.
  static bool Build(UiAtlas& atlas);
  // Null for unknown names. "" is the plain rect (the white texel).
  static const SpriteInfo* Find(const std::string& name);
  static const SpriteInfo& White();
  static const std::vector<std::string>& Names();
};

}  // namespace bw
