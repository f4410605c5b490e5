// Operation declarations: the button-facing methods of a component, callable by name
// with JSON arguments (scene bindings, the control protocol's invoke and press).
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/core/GameObject.h"

namespace bw {

using OperationFn = std::function<nlohmann::json(const nlohmann::json& args)>;

// An argument that does not fit the parameter's type.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detail {
// By value: a `const std::string&` parameter binds to the returned temporary for the
// duration of the call.
template <class T>
std::decay_t<T> ArgFrom(const nlohmann::json& j) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    if (!j.is_boolean()) throw BadArgument("expected a boolean");
    return j.get<bool>();
  } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
    // Whole numbers that fit the parameter; anything else would arrive wrapped.
    using N = std::conditional_t<std::is_enum_v<D>, int, D>;
    if (!j.is_number()) throw BadArgument("expected an integer");
    long double v = j.is_number_unsigned()  ? static_cast<long double>(j.get<unsigned long long>())
                    : j.is_number_integer() ? static_cast<long double>(j.get<long long>())
                                            : static_cast<long double>(j.get<double>());
    if (v != std::floor(v)) throw BadArgument("expected an integer, got " + j.dump());
    if (v < static_cast<long double>(std::numeric_limits<N>::min()) ||
        v > static_cast<long double>(std::numeric_limits<N>::max()))
      throw BadArgument("expected an integer from " + std::to_string(std::numeric_limits<N>::min()) + " to " +
                        std::to_string(std::numeric_limits<N>::max()) + ", got " + j.dump());
    return static_cast<D>(static_cast<N>(v));
  } else if constexpr (std::is_floating_point_v<D>) {
    if (!j.is_number()) throw BadArgument("expected a number");
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<D>::max()))
      throw BadArgument("expected a finite number that fits a " + std::string(sizeof(D) == 4 ? "float" : "double") +
                        ", got " + j.dump());
    return static_cast<D>(v);
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (!j.is_string()) throw BadArgument("expected a text");
    return j.get<std::string>();
  } else if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_cv_t<std::remove_pointer_t<D>>;
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw BadArgument("expected an object path or null");
    GameObject* go = GameObject::Find(j.get<std::string>());
    if (!go) throw BadArgument("no object at '" + j.get<std::string>() + "'");
    if constexpr (std::is_same_v<P, GameObject>) {
      return go;
    } else {
      P* c = go->GetComponent<P>();
      if (!c) throw BadArgument("'" + j.get<std::string>() + "' has no " + P::kTypeName);
      return c;
    }
  } else {
    static_assert(sizeof(D) == 0, "unsupported operation parameter type");
  }
}

template <class R>
nlohmann::json ResultOf(R&& r) {
  using D = std::decay_t<R>;
  if constexpr (std::is_pointer_v<D>) {
    if (!r) return nullptr;
    if constexpr (std::is_base_of_v<GameObject, std::remove_pointer_t<D>>) return r->path();
    else return r->gameObject()->path();
  } else if constexpr (std::is_enum_v<D>) {
    return static_cast<int>(r);
  } else {
    return nlohmann::json(std::forward<R>(r));
  }
}
}  // namespace detail

class OperationVisitor {
 public:
  virtual ~OperationVisitor() = default;
  virtual void Operation(const char* name, int arity, OperationFn fn) = 0;

  // Declares a member function as an operation; parameters are converted from JSON.
  template <class C, class R, class... A>
  void Op(const char* name, C* self, R (C::*m)(A...)) {
    Operation(name, static_cast<int>(sizeof...(A)), [self, m](const nlohmann::json& args) -> nlohmann::json {
      if (!args.is_array() || args.size() != sizeof...(A))
        throw BadArgument("expected " + std::to_string(sizeof...(A)) + " argument(s)");
      return Call(self, m, args, std::index_sequence_for<A...>{});
    });
  }
  // Const members too (read-only queries such as a list of names).
  template <class C, class R, class... A>
  void Op(const char* name, C* self, R (C::*m)(A...) const) {
    Operation(name, static_cast<int>(sizeof...(A)), [self, m](const nlohmann::json& args) -> nlohmann::json {
      if (!args.is_array() || args.size() != sizeof...(A))
        throw BadArgument("expected " + std::to_string(sizeof...(A)) + " argument(s)");
      return CallConst(self, m, args, std::index_sequence_for<A...>{});
    });
  }

 private:
  template <class C, class R, class... A, size_t... I>
  static nlohmann::json Call(C* self, R (C::*m)(A...), const nlohmann::json& args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (self->*m)(detail::ArgFrom<A>(args[I])...);
      return nullptr;
    } else {
      return detail::ResultOf((self->*m)(detail::ArgFrom<A>(args[I])...));
    }
  }
  template <class C, class R, class... A, size_t... I>
  static nlohmann::json CallConst(C* self, R (C::*m)(A...) const, const nlohmann::json& args,
                                  std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (self->*m)(detail::ArgFrom<A>(args[I])...);
      return nullptr;
    } else {
      return detail::ResultOf((self->*m)(detail::ArgFrom<A>(args[I])...));
    }
  }
};

// Calls operation `method` of `c` with the JSON array `args`. Returns false with a
// reason when there is no such operation or an argument does not fit.
bool InvokeOperation(Component* c, const std::string& method, const nlohmann::json& args, nlohmann::json* result,
                     std::string* error);
// True when `c` declares `method`; `arity` receives its parameter count.
bool HasOperation(Component* c, const std::string& method, int* arity = nullptr);

// The component a binding or request names: of class `typeName`, at `path` when given,
// else the first live one (the class's global instance). Null when none.
Component* FindComponentByType(const std::string& typeName, const std::string& path = "");

}  // namespace bw
