// The enabled components of one kind on active objects (renderers, cameras, lights,
// particle systems, map markers), kept up to date by their OnEnable/OnDisable so a
// frame never scans every component to find the few it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bw {

template <class T>
class EnabledList {
 public:
  static const std::vector<T*>& Items() { return List(); }
  // `index` lives in the component: its place in the list, SIZE_MAX when not listed.
  static void Add(T* t, size_t& index) {
    if (index != SIZE_MAX) return;
    index = List().size();
    List().push_back(t);
  }
  // Swap-remove; order is not kept (users sort what they need).
  static void Remove(size_t& index, size_t T::*member) {
    auto& list = List();
    if (index == SIZE_MAX) return;
    list[index] = list.back();
    list[index]->*member = index;
    list.pop_back();
    index = SIZE_MAX;
  }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> list;
    return list;
  }
};

}  // namespace bw
