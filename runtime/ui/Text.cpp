// Text fields.
#include "runtime/ui/Text.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"

namespace bw {
// Registers the label component and lists its own fields after those of Graphic, under the names
// given here.
BW_REGISTER_COMPONENT(Text);

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("bold", bold);
  v.Field("wrap", wrap);
}

}  // namespace bw
