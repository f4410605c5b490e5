// The Ferris wheel's turn and its cabins' levelling.
#include "game/openworld/FerrisWheel.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"

using namespace bw;

BW_REGISTER_COMPONENT(FerrisWheel);

void FerrisWheel::Fields(FieldVisitor& v) {
  v.Field("wheel", wheel);
  v.Field("cabins", cabins);
  v.Field("speed", speed);
  v.Field("i", i);
}

void FerrisWheel::Validate(std::vector<std::string>& problems) {
  if (!wheel) problems.push_back("FerrisWheel " + name() + ": wheel is not set");
}

void FerrisWheel::Update() {
  if (!wheel) return;
  Transform* w = wheel->transform();
  w->Rotate({0, 0, speed * Time::deltaTime()});
  if (cabins.empty()) return;
  // The index is an exposed field and the list can change length, so it is brought back into range
  // before use.
  if (i < 0 || i >= static_cast<int>(cabins.size())) i = 0;
  if (GameObject* cabin = cabins[static_cast<size_t>(i)].get())
    cabin->transform()->SetRotation(Quaternion::Euler({0, 0, -w->rotation().z}));
  // With 8 cabins each one is levelled every eighth frame, and 7 is followed by 0. An unset cabin
  // still uses up its turn.
  i = (i + 1) % static_cast<int>(cabins.size());
}
