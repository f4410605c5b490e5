// Field declarations: a component lists its fields once, in Fields(FieldVisitor&), and
// scene loading, validation, copying and the control protocol all walk that list.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/core/GameObject.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {

class UIEventBase;

// How a reference field turns an object found by path into its target: the object
// itself, or its first component of the field's type.
struct RefType {
  const char* name;
  Object* (*pick)(GameObject*);
  bool (*accepts)(Object*);

  template <class T>
  static RefType Of() {
    if constexpr (std::is_same_v<T, GameObject>) {
      return {"GameObject", [](GameObject* g) -> Object* { return g; },
              [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; }};
    } else {
      return {T::kTypeName, [](GameObject* g) -> Object* { return g ? g->GetComponent<T>() : nullptr; },
              [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
    }
  }
};

// A list seen through type-erased accessors.
struct ListAccess {
  std::function<size_t()> size;
  std::function<void(size_t)> resize;
  // Visits element i as an unnamed field.
  std::function<void(FieldVisitor&, size_t)> element;
};

template <class T>
concept HasFields = requires(T t, FieldVisitor& v) { t.Fields(v); };

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // An empty name means "the current value" (list elements).
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, double& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vector2& v) = 0;
  virtual void Field(const char* name, Vector3& v) = 0;
  virtual void Field(const char* name, Quaternion& v) = 0;  // Euler degrees [x, y, z] in data
  virtual void Field(const char* name, Color& v) = 0;       // [r, g, b, a] or "#rrggbb[aa]"
  virtual void Reference(const char* name, RefBase& r, const RefType& type) = 0;
  virtual void List(const char* name, const ListAccess& list) = 0;
  virtual void Struct(const char* name, const std::function<void(FieldVisitor&)>& fields) = 0;
  // Scene-wired bindings of a button-like event (onClick, onValueChanged ...).
  virtual void Event(const char* name, UIEventBase& ev) = 0;

  template <class T>
  void Field(const char* name, Ref<T>& r) {
    Reference(name, r, RefType::Of<T>());
  }
  template <class E>
    requires std::is_enum_v<E>
  void Field(const char* name, E& e) {
    int i = static_cast<int>(e);
    Field(name, i);
    e = static_cast<E>(i);
  }
  template <class T>
    requires HasFields<T>
  void Field(const char* name, T& s) {
    Struct(name, [&s](FieldVisitor& v) { s.Fields(v); });
  }
  template <class T>
  void Field(const char* name, std::vector<T>& vec) {
    static_assert(!std::is_same_v<T, bool>, "use std::vector<int> for flags");
    List(name, ListAccess{[&vec] { return vec.size(); }, [&vec](size_t n) { vec.resize(n); },
                          [&vec](FieldVisitor& v, size_t i) { v.Field("", vec[i]); }});
  }
};

}  // namespace bw
