// The object slot table behind generation-checked references.
#include "runtime/core/Object.h"

#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"

namespace bw {
namespace {
// Never destroyed: objects may still go (and references be read) while static
// destructors run at exit.
std::vector<uint32_t>& FreeSlots() {
  static auto* f = new std::vector<uint32_t>;
  return *f;
}
}  // namespace

// Slot 0 is never used, so a zero reference is null.
std::vector<Object::Slot>& Object::SlotTable() {
  static auto* s = new std::vector<Slot>(1);
  return *s;
}

Object::Object() {
  auto& slots = SlotTable();
  auto& free = FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.push_back({});
    slots_ = slots.data();
    slotCount_ = static_cast<uint32_t>(slots.size());
  }
  slots[slot_].obj = this;
  gen_ = slots[slot_].gen;
}

Object::~Object() {
  auto& slots = SlotTable();
  slots[slot_].obj = nullptr;
  ++slots[slot_].gen;
  FreeSlots().push_back(slot_);
}

void Object::Destroy(Object* obj, float delaySeconds) {
  if (obj) Engine::Get().QueueDestroy(obj, delaySeconds);
}

void Object::DontDestroyOnLoad(GameObject* obj) {
  if (obj) SceneManager::MoveToPersistent(obj);
}

}  // namespace bw
