// Map overlay components: fields and the enabled lists the renderer draws from.
#include "runtime/render/SpriteRenderer.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/EnabledList.h"

namespace bw {

// Registers the two overlay components and keeps an enabled list for each type: enabling adds the
// object, disabling takes it out by the place noted in its listIndex_, and Enabled() hands out
// that list.
BW_REGISTER_COMPONENT(SpriteRenderer);
BW_REGISTER_COMPONENT(LineRenderer);

void SpriteRenderer::Fields(FieldVisitor& v) {
  v.Field("sprite", sprite);
  v.Field("size", size);
  v.Field("color", color);
  v.Field("sortingOrder", sortingOrder);
}
void SpriteRenderer::OnEnable() { EnabledList<SpriteRenderer>::Add(this, listIndex_); }
// The destructor calls this too, so it also runs for an object that was never enabled, with
// listIndex_ still at SIZE_MAX.
void SpriteRenderer::OnDisable() { EnabledList<SpriteRenderer>::Remove(listIndex_, &SpriteRenderer::listIndex_); }
const std::vector<SpriteRenderer*>& SpriteRenderer::Enabled() { return EnabledList<SpriteRenderer>::Items(); }

void LineRenderer::Fields(FieldVisitor& v) {
  v.Field("points", points);
  v.Field("width", width);
  v.Field("color", color);
  v.Field("sortingOrder", sortingOrder);
}
void LineRenderer::OnEnable() { EnabledList<LineRenderer>::Add(this, listIndex_); }
void LineRenderer::OnDisable() { EnabledList<LineRenderer>::Remove(listIndex_, &LineRenderer::listIndex_); }
const std::vector<LineRenderer*>& LineRenderer::Enabled() { return EnabledList<LineRenderer>::Items(); }

}  // namespace bw
