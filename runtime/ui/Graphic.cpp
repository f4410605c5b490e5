// Fields shared by every graphic.
#include "runtime/ui/Graphic.h"

#include "runtime/core/Fields.h"

namespace bw {

void Graphic::Fields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace bw
