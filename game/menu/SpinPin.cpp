// The spin pin: ticks on contact, springs back upright.
#include "game/menu/SpinPin.h"

#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"

using namespace bw;

BW_REGISTER_COMPONENT(SpinPin);

void SpinPin::Awake() { pinPos = transform()->position(); }

void SpinPin::Fields(FieldVisitor& v) {
  v.Field("pinPos", pinPos);
  v.Field("colliding", colliding);
  v.Field("contactTilt", contactTilt);
}

void SpinPin::OnContactBegin() {
  colliding = true;
  // The wheel turns with growing angle, so a peg pushes the pin's tip that way.
  transform()->SetLocalRotation(Quaternion::Euler(0, 0, contactTilt));
  if (SoundManager* s = Services::Sound()) s->SpinTick();
}

void SpinPin::OnContactEnd() { colliding = false; }

void SpinPin::Update() {
  transform()->SetPosition(pinPos);
  if (!colliding)
    transform()->SetLocalRotation(Quaternion::Slerp(transform()->localRotation(), Quaternion::identity(), 2 * Time::deltaTime()));
}
