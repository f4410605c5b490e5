// The cash picture turning toward the camera each physics step.
#include "game/offroad/CashLookAt.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Time.h"
#include "runtime/render/Camera.h"

using namespace bw;

// Turns the object toward the main camera by a fraction of the remaining angle each physics step,
// so the motion eases out.
BW_REGISTER_COMPONENT(CashLookAt);

void CashLookAt::Fields(FieldVisitor& v) { v.Field("rotationSpeed", rotationSpeed); }

void CashLookAt::FixedUpdate() {
  Camera* cam = Camera::main();
  if (!cam) return;
  Vector3 to = cam->transform()->position() - transform()->position();
  // At almost zero distance there is no usable direction to look along.
  if (to.magnitude() < 0.0001f) return;
  Quaternion look = Quaternion::LookRotation(to.normalized());
  // With speed 5 and a 0.02 s step, a tenth of the remaining turn is made.
  transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), look, rotationSpeed * static_cast<float>(Time::fixedDeltaTime())));
}
