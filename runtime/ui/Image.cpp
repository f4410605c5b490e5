// Image fields.
#include "runtime/ui/Image.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"

namespace bw {
// Hands an image's settings to the field visitor after those shared by every graphic; fillAmount
// goes through as stored, and clampedFill limits it on reading.
BW_REGISTER_COMPONENT(Image);

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("sprite", sprite);
  v.Field("fillAmount", fillAmount);
  v.Field("fillMethod", fillMethod);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("preserveAspect", preserveAspect);
}

}  // namespace bw
