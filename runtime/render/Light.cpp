// Light fields and the choice of the sun.
#include "runtime/render/Light.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/EnabledList.h"
#include "runtime/render/RenderSettings.h"

namespace bw {

// Enabled lights keep themselves in a shared list, and the sun and the point lights are picked
// from it afresh on each call.
BW_REGISTER_COMPONENT(Light);

void Light::Fields(FieldVisitor& v) {
  v.Field("lightType", lightType);
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("shadows", shadows);
  v.Field("shadowStrength", shadowStrength);
  v.Field("range", range);
}

void Light::OnEnable() { EnabledList<Light>::Add(this, listIndex_); }
// The destructor calls this too, so Remove can be handed the index of a light that was never
// enabled, which starts as SIZE_MAX.
void Light::OnDisable() { EnabledList<Light>::Remove(listIndex_, &Light::listIndex_); }

Light* Light::Sun() {
  // The configured sun wins whatever its type or intensity; when it is inactive or disabled, the
  // search below decides.
  if (Light* s = RenderSettings::sun.get(); s && s->isActiveAndEnabled()) return s;
  Light* best = nullptr;
  for (Light* l : EnabledList<Light>::Items()) {
    if (l->lightType != Type::Directional) continue;
    // Strictly greater, so a tie keeps the earlier light: intensities 1.0, 1.2, 1.2 give the
    // second. A lone directional light is taken even at intensity 0.
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

std::vector<Light*> Light::PointLights() {
  std::vector<Light*> out;
  // Results keep the list's order, not sorted by distance or cut to a number.
  for (Light* l : EnabledList<Light>::Items())
    if (l->lightType == Type::Point && l->intensity > 0) out.push_back(l);
  return out;
}

}  // namespace bw
