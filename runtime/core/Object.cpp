// The object slot table behind generation-checked references.
#include "runtime/core/Object.h"

#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"

namespace bw {
namespace {
struct Slot {
  Object* obj = nullptr;
  uint32_t gen = 1;
};
// Slot 0 is never used, so a zero reference is null.
std::vector<Slot>& Slots() {
  static std::vector<Slot> s(1);
  return s;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> f;
  return f;
}
}  // namespace

Object::Object() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[slot_].obj = this;
  gen_ = slots[slot_].gen;
}

Object::~Object() {
  auto& slots = Slots();
  slots[slot_].obj = nullptr;
  ++slots[slot_].gen;
  FreeSlots().push_back(slot_);
}

Object* Object::Lookup(uint32_t slot, uint32_t gen) {
  auto& slots = Slots();
  if (slot == 0 || slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.gen == gen ? s.obj : nullptr;
}

void Object::Destroy(Object* obj, float delaySeconds) {
  if (obj) Engine::Get().QueueDestroy(obj, delaySeconds);
}

void Object::DontDestroyOnLoad(GameObject* obj) {
  if (obj) SceneManager::MoveToPersistent(obj);
}

}  // namespace bw
