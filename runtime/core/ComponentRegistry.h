// Component classes by name, so scene files can create them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.h"

namespace bw {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static bool Register(const char* name, Factory f);
  static Factory Find(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace bw

// In the component's .cpp, at namespace scope.
#define BW_REGISTER_COMPONENT(T)                                                       \
  static const bool bw_registered_##T = ::bw::ComponentRegistry::Register(             \
      T::kTypeName, []() -> std::unique_ptr<::bw::Component> { return std::make_unique<T>(); })
