// Lights: the directional sun (colour, intensity, shadows) and small point lights
// (lamps, headlights; the four nearest the camera are used).
//
// Scene data: {"type": "Light", "lightType": 0, "color": "#FFF4E0", "intensity": 1.1,
//              "shadows": true, "shadowStrength": 0.6, "range": 10}
// The sun shines along its object's forward axis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace bw {

class Light : public Component {
  BW_COMPONENT(Light)
 public:
  enum class Type { Directional = 0, Point = 1 };

  Type lightType = Type::Directional;
  Color color{1.0f, 0.96f, 0.90f, 1};
  float intensity = 1.0f;
  bool shadows = true;          // directional only
  float shadowStrength = 0.6f;  // 0 no shadow .. 1 black shadow
  float range = 10.0f;          // point light reach, metres

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Light() override { OnDisable(); }
  size_t listIndex_ = SIZE_MAX;  // place in the enabled list

  // The sun: RenderSettings::sun when set, else the brightest enabled directional light.
  static Light* Sun();
  static std::vector<Light*> PointLights();
};

}  // namespace bw
