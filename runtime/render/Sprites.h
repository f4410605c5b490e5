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
//   parts    "part:" + flag pieces (flag flag-hoist flag-fly flag-top flag-bottom
//            flag-top-half flag-cross flag-nordic flag-disc flag-disc-hoist
//            flag-disc-small flag-star flag-rhombus flag-wheel, in a 3:2 cell) and face
//            pieces (face-back shirt collar neck head eyes smile grin hair-short
//            hair-long hair-fringe hair-curly hair-bun cap cap-badge beard shades
//            headphones): the layers of the pictures below
//   badges   "badge:x1" .. "badge:x5": the cash offer's multiplier
// "rt:<path>" shows the RenderTexture at that object path (the minimap).
//
// Pictures are multi-colour: a stack of part sprites, each with its own colour, that a
// SpritePicture component lays over one rect. Names: "flag:" + ISO country code (jp ch vn
// bd so pw de se fr in br it), 3:2; "avatar:" + rookie pro star friendly champ gamer, 1:1.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Math.h"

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

// One layer of a picture: a sprite name and its colour, bottom layer first.
struct PictureLayer {
  std::string sprite;
  Color color;
};
struct PictureDef {
  float aspect = 1;  // width / height of the rect the picture is drawn in
  std::vector<PictureLayer> layers;
};

class Sprites {
 public:
  // Draws every sprite into `atlas`, replacing what an earlier call recorded.
  static bool Build(UiAtlas& atlas);
  // Null for unknown names. "" is the plain rect (the white texel).
  static const SpriteInfo* Find(const std::string& name);
  static const SpriteInfo& White();
  static const std::vector<std::string>& Names();
  // The multi-colour picture of that name, null for unknown names. Known without
  // Build, so headless runs lay pictures out the same way.
  static const PictureDef* Picture(const std::string& name);
  static std::vector<std::string> PictureNames();
};

}  // namespace bw
