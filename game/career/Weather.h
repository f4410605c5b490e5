// Weather: one weather of the driving scenes (the order is the menu's weather numbering).
#pragma once

#include "runtime/core/Fields.h"
#include "runtime/core/Math.h"

namespace bw {
class Material;
}

struct Weather {
  bw::Ref<bw::Material> skyBox;
  bw::Color aColor{0.55f, 0.58f, 0.65f, 1};  // ambient light
  bw::Color dColor{1, 0.96f, 0.9f, 1};       // sun colour
  bool rain = false;
  bool thunder = false;
  float dIntensity = 1;
  float dShadowStrength = 0.6f;

  void Fields(bw::FieldVisitor& v);
};
