// The type test behind GetComponent and friends: dynamic_cast, remembered per concrete
// component type, because the same few questions ("is this a CanvasGroup?") are asked
// of the same few types thousands of times a frame and dynamic_cast compares type names
// (a headless career level, as BM_CareerLevelWithTestDriver drives it, takes 1.5% more
// instructions with a plain dynamic_cast).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "runtime/core/Component.h"

namespace bw {
namespace detail {

// Per target type T: a small direct-mapped table from a component's concrete type to
// "not a T" or the byte offset from its Component part to its T part. The offset is a
// property of the concrete type's layout, so it holds for every object of that type.
// One entry is one atomic word (type_info address << 16 | offset code): a reader never
// sees half an entry, and two threads that race only redo a dynamic_cast.
template <class T>
struct CastCache {
  static constexpr int kBits = 6;
  static constexpr uint64_t kNotA = 0xffff;  // offset code for "not a T"
  static inline std::atomic<uint64_t> entries[1 << kBits];
};

// The concrete type's type_info. Kept out of the template: g++ 12 evaluates a
// non-dependent typeid(*c) inside a template statically (as Component), not at run time.
inline uintptr_t DynamicTypeKey(const Component* c) { return reinterpret_cast<uintptr_t>(&typeid(*c)); }

inline size_t CastSlot(uintptr_t key, int bits) {
  return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace detail

// dynamic_cast<T*>(c), answered from the cache after the first question per concrete type.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    using Cache = detail::CastCache<T>;
    const uintptr_t key = detail::DynamicTypeKey(c);
    std::atomic<uint64_t>& slot = Cache::entries[detail::CastSlot(key, Cache::kBits)];
    const uint64_t e = slot.load(std::memory_order_relaxed);
    if (e >> 16 == key) {
      const uint64_t code = e & 0xffff;
      if (code == Cache::kNotA) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (static_cast<ptrdiff_t>(code) - 0x8000));
    }
    T* t = dynamic_cast<T*>(c);
    const ptrdiff_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
    // Addresses above 48 bits or huge offsets are simply not remembered.
    if (key >> 48 == 0 && offset > -0x8000 && offset < 0x7fff)
      slot.store(static_cast<uint64_t>(key) << 16 | (t ? static_cast<uint64_t>(offset + 0x8000) : Cache::kNotA),
                 std::memory_order_relaxed);
    return t;
  }
}

}  // namespace bw
