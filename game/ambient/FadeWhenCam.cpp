// FadeWhenCam: swaps the wall's material for a see-through copy while something is inside.
#include "game/ambient/FadeWhenCam.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"

using namespace bw;

// Trigger entry gives the renderer a translucent copy of the wall's material, made once and then
// reused, and exit puts the original back. Start fills in the renderer and original material if
// unset; without them the triggers do nothing.
BW_REGISTER_COMPONENT(FadeWhenCam);

void FadeWhenCam::Fields(FieldVisitor& v) {
  v.Field("render", render);
  v.Field("originalMaterial", originalMaterial);
  v.Field("newMaterial", newMaterial);
}

void FadeWhenCam::Start() {
  if (!render) render = gameObject()->GetComponent<MeshRenderer>();
  if (render && !originalMaterial) originalMaterial = render->sharedMaterial();
}

bool FadeWhenCam::faded() const { return render && newMaterial && render->material.get() == newMaterial.get(); }

void FadeWhenCam::OnTriggerEnter(Collider*) {
  if (!render || !originalMaterial) return;
  if (!newMaterial) {
    // Colouring a copy leaves other objects that use the original material unchanged.
    newMaterial = originalMaterial->CreateCopy("SeeThroughMaterial", transform());
    newMaterial->color = kSeeThrough;
    newMaterial->SetSeeThrough(kSeeThrough.a);
  }
  render->material = newMaterial.get();
}

void FadeWhenCam::OnTriggerExit(Collider*) {
  if (render && originalMaterial) render->material = originalMaterial.get();
}
