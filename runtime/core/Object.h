// Base of everything in the object tree, and generation-checked references to it.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace bw {

class GameObject;
class Component;

// Every live object owns a slot in one table. A destroyed object's slot gets a new
// generation, so an old reference to it reads as null instead of dangling.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }
  // True from Destroy() until the end of the frame, when the object goes away.
  bool destroyPending() const { return destroyPending_; }

  // Destroys a game object (with its children) or a component at the end of the
  // frame, or after `delaySeconds` of game time.
  static void Destroy(Object* obj, float delaySeconds = 0);
  // Keeps a root game object (and its children) alive across scene loads.
  static void DontDestroyOnLoad(GameObject* obj);

  // The live object in `slot` if it still has generation `gen`: two loads, as every
  // Ref dereference goes through here (tens of thousands a frame).
  static Object* Lookup(uint32_t slot, uint32_t gen) {
    if (slot >= slotCount_) return nullptr;
    const Slot& s = slots_[slot];
    return s.gen == gen ? s.obj : nullptr;
  }

 private:
  struct Slot {
    Object* obj = nullptr;
    uint32_t gen = 1;
  };
  // The slot table (storage owned by Object.cpp). Constant-initialised, so objects
  // made during static initialisation find it ready; slot 0 is never used.
  static inline constinit Slot* slots_ = nullptr;
  static inline constinit uint32_t slotCount_ = 0;
  static std::vector<Slot>& SlotTable();

  friend class Engine;
  friend class GameObject;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
  bool destroyPending_ = false;
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) { Set(o); }
  Object* raw() const { return slot_ ? Object::Lookup(slot_, gen_) : nullptr; }
  void Set(Object* o) {
    slot_ = o ? o->slot() : 0;
    gen_ = o ? o->generation() : 0;
  }

 protected:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// A reference that reads as null once its object is destroyed.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(p) {}
  T* get() const { return static_cast<T*>(raw()); }
  T* operator->() const {
    T* p = get();
    assert(p && "null or destroyed reference");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  Ref& operator=(T* p) {
    Set(p);
    return *this;
  }
};

}  // namespace bw
