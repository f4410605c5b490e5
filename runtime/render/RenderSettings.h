// The scene-wide look: ambient light, fog and the sky. Code changes it at any time
// (weather); a scene sets it on load with a SceneRenderSettings component.
//
// Scene data: {"type": "SceneRenderSettings", "ambientLight": "#8A96AA", "fog": true,
//              "fogColor": "#C4D2E0", "fogMode": 3, "fogDensity": 0.004,
//              "fogStartDistance": 50, "fogEndDistance": 400, "skybox": "Materials/SunnySky",
//              "sun": "Sun"}
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {

class Material;
class Light;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
  static Color ambientLight;      // light reaching every surface (shadows included)
  static bool fog;
  static Color fogColor;
  static FogMode fogMode;
  static float fogDensity;        // per metre, exponential modes
  static float fogStartDistance;  // metres, linear mode
  static float fogEndDistance;
  static Ref<Material> skybox;    // a Sky material; cameras clearing to the sky use it
  static Ref<Light> sun;          // null: the brightest directional light
  // Back to the defaults (a neutral day without fog).
  static void Reset();
};

class SceneRenderSettings : public Component {
  BW_COMPONENT(SceneRenderSettings)
 public:
  Color ambientLight{0.55f, 0.58f, 0.65f, 1};
  bool fog = false;
  Color fogColor{0.75f, 0.80f, 0.86f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  Ref<Material> skybox;
  Ref<Light> sun;

  void Fields(FieldVisitor& v) override;
  void Awake() override { Apply(); }
  void Apply() const;
};

}  // namespace bw
