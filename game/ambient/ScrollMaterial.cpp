// ScrollMaterial: offset.y grows by scrollSpeed a second of game time.
#include "game/ambient/ScrollMaterial.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"

using namespace bw;

BW_REGISTER_COMPONENT(ScrollMaterial);

void ScrollMaterial::Fields(FieldVisitor& v) {
  v.Field("scrollSpeed", scrollSpeed);
  v.Field("rend", rend);
  v.Field("offset", offset);
}

void ScrollMaterial::Start() {
  if (!rend) rend = gameObject()->GetComponent<MeshRenderer>();
  if (!rend) return;
  Material* shared = rend->sharedMaterial();
  own_ = shared->CreateCopy("ScrollingMaterial", transform());
  rend->material = own_.get();
  offset = own_->offset;
}

void ScrollMaterial::Update() {
  if (!rend || !own_) return;
  // Game time: the river stands still while the game is paused.
  offset.y += scrollSpeed * Time::deltaTime();
  own_->offset = offset;
}
