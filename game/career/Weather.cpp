// Weather's scene fields.
#include "game/career/Weather.h"

#include "runtime/render/Material.h"

// Names the weather's values for the field visitor; WeatherSystem reads them when it applies the
// chosen entry.
void Weather::Fields(bw::FieldVisitor& v) {
  v.Field("skyBox", skyBox);
  v.Field("aColor", aColor);
  v.Field("dColor", dColor);
  v.Field("rain", rain);
  v.Field("thunder", thunder);
  v.Field("dIntensity", dIntensity);
  v.Field("dShadowStrength", dShadowStrength);
}
