// Invoking declared operations by name, and the component registry.
#include "runtime/core/Operations.h"

#include <map>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"

namespace bw {
namespace {
// Calls component operations by name, lets UI events trigger them, and holds the registry of
// component factories. A Finder is passed to a component's Operations method and keeps the first
// reported operation whose name matches. InvokeBindings finds the target component, asks
// HasOperation for the arity, then goes through InvokeOperation, which searches again.
class Finder : public OperationVisitor {
 public:
  explicit Finder(const std::string& n) : name(n) {}
  void Operation(const char* opName, int a, OperationFn f) override {
    if (!found && name == opName) {
      found = true;
      arity = a;
      fn = std::move(f);
    }
  }
  // A reference, not a copy, so the string given to the constructor must outlive the Finder.
  const std::string& name;
  bool found = false;
  int arity = 0;
  OperationFn fn;
};

// Built on first use, so Register works even during static initialisation. The transparent
// std::less<> lets Find look up a string_view without making a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> m;
  return m;
}
}  // namespace

bool InvokeOperation(Component* c, const std::string& method, const nlohmann::json& args, nlohmann::json* result,
                     std::string* error) {
  Finder f(method);
  c->Operations(f);
  if (!f.found) {
    if (error) *error = std::string(c->TypeName()) + " has no operation " + method;
    return false;
  }
  try {
    // Null arguments become an empty array because operations declared through Op reject anything
    // that is not an array. The catch below also turns exceptions thrown by the operation itself
    // into an error text.
    nlohmann::json r = f.fn(args.is_null() ? nlohmann::json::array() : args);
    if (result) *result = std::move(r);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = std::string(c->TypeName()) + "." + method + ": " + e.what();
    return false;
  }
}

bool HasOperation(Component* c, const std::string& method, int* arity) {
  Finder f(method);
  c->Operations(f);
  if (f.found && arity) *arity = f.arity;
  return f.found;
}

Component* FindComponentByType(const std::string& typeName, const std::string& path) {
  if (!path.empty()) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponentByTypeName(typeName) : nullptr;
  }
  // Used only when no active match turns up: the first active component returns at once, the first
  // inactive one is kept as a fallback.
  Component* inactive = nullptr;
  for (Component* c : Engine::Get().components()) {
    if (!c || c->destroyPending() || typeName != c->TypeName()) continue;
    if (c->gameObject()->activeInHierarchy()) return c;
    if (!inactive) inactive = c;
  }
  return inactive;
}

void UIEventBase::InvokeBindings(const nlohmann::json& value) {
  auto copy = bindings;  // a call may rewire the event
  for (const EventBinding& b : copy) {
    Component* c = FindComponentByType(b.target, b.path);
    if (!c) {
      Debug::LogWarning("event binding: no " + b.target + (b.path.empty() ? "" : " at " + b.path));
      continue;
    }
    int arity = 0;
    if (!HasOperation(c, b.method, &arity)) {
      Debug::LogWarning("event binding: " + b.target + " has no operation " + b.method);
      continue;
    }
    nlohmann::json args = nlohmann::json::array();
    // A fixed argument in the binding wins over the event's value, which is passed only to
    // one-parameter operations. An operation without parameters therefore still gets an empty
    // array and can be bound to an event that carries a value.
    if (b.hasArg)
      args.push_back(b.arg);
    else if (arity == 1 && !value.is_null())
      args.push_back(value);
    std::string err;
    if (!InvokeOperation(c, b.method, args, nullptr, &err)) Debug::LogWarning("event binding: " + err);
  }
}

bool ComponentRegistry::Register(const char* name, Factory f) {
  // Registering a name again replaces its earlier factory.
  Factories()[name] = f;
  return true;
}

ComponentRegistry::Factory ComponentRegistry::Find(std::string_view name) {
  auto it = Factories().find(name);
  return it == Factories().end() ? nullptr : it->second;
}

// Names come out in sorted order, as the map keeps its keys sorted.
std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [n, f] : Factories()) out.push_back(n);
  return out;
}

}  // namespace bw
