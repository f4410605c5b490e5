// Scene-wide render settings and the component that sets them on load.
#include "runtime/render/RenderSettings.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/core/GlobalReset.h"

namespace bw {

// Keeps the scene's look in static values that are replaced as a set. A SceneRenderSettings
// component receives its values through Fields and copies them over the statics when it awakes, so
// the last one to awake wins until code changes them. Reset takes the same path with a default
// component.
BW_REGISTER_COMPONENT(SceneRenderSettings);

// These start values repeat the component's defaults in the header; change both together, or the
// look after Reset differs from the one at start-up.
Color RenderSettings::ambientLight{0.55f, 0.58f, 0.65f, 1};
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.75f, 0.80f, 0.86f, 1};
FogMode RenderSettings::fogMode = FogMode::ExponentialSquared;
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0;
float RenderSettings::fogEndDistance = 300;
Ref<Material> RenderSettings::skybox;
Ref<Light> RenderSettings::sun;

void RenderSettings::Reset() {
  SceneRenderSettings defaults;
  defaults.Apply();
}
BW_RESET_GLOBAL("RenderSettings", Values, [] { RenderSettings::Reset(); });

void SceneRenderSettings::Fields(FieldVisitor& v) {
  v.Field("ambientLight", ambientLight);
  v.Field("fog", fog);
  v.Field("fogColor", fogColor);
  v.Field("fogMode", fogMode);
  v.Field("fogDensity", fogDensity);
  v.Field("fogStartDistance", fogStartDistance);
  v.Field("fogEndDistance", fogEndDistance);
  v.Field("skybox", skybox);
  v.Field("sun", sun);
}

void SceneRenderSettings::Apply() const {
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogDensity = fogDensity;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  // A null skybox or sun is copied too, clearing what was set before.
  RenderSettings::skybox = skybox.get();
  RenderSettings::sun = sun.get();
}

}  // namespace bw
