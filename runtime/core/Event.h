// Notifications: code-level multicast signals, and scene-wired UI events whose
// bindings name an operation of a component ({"target", "method", "arg"}).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bw {

// Multicast notification with explicit subscribe/unsubscribe. Safe to change while
// being raised: a handler removed during a raise is not called afterwards.
template <class... A>
class Signal {
 public:
  using Handler = std::function<void(A...)>;
  int Subscribe(Handler h) {
    int id = next_++;
    handlers_.push_back({id, std::move(h)});
    return id;
  }
  void Unsubscribe(int id) {
    for (auto& e : handlers_)
      if (e.id == id) e.id = 0;
    if (raising_ == 0) Compact();
  }
  void Clear() {
    for (auto& e : handlers_) e.id = 0;
    if (raising_ == 0) Compact();
  }
  void Raise(A... args) {
    ++raising_;
    size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
      if (handlers_[i].id == 0) continue;
      Handler h = handlers_[i].fn;  // copy: the handler may unsubscribe itself
      h(args...);
    }
    if (--raising_ == 0) Compact();
  }
  size_t count() const {
    size_t n = 0;
    for (auto& e : handlers_) n += e.id != 0;
    return n;
  }

 private:
  struct Entry {
    int id;
    Handler fn;
  };
  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
  }
  std::vector<Entry> handlers_;
  int next_ = 1;
  int raising_ = 0;
};

// A binding written in scene data: call `method` of the component of class `target`
// (at `path` when given, else that class's first live instance), with `arg` when set,
// else with the event's own value.
struct EventBinding {
  std::string target;
  std::string method;
  std::string path;
  nlohmann::json arg;  // null: none
  bool hasArg = false;
};

class UIEventBase {
 public:
  virtual ~UIEventBase() = default;
  std::vector<EventBinding> bindings;
  // Code listeners added at run time. RemoveAllListeners clears only these; scene
  // bindings stay, as a studio's scene wiring should.
  virtual size_t listenerCount() const = 0;
  virtual void RemoveAllListeners() = 0;

 protected:
  // Runs each scene binding; `value` is the event's value as JSON (null for none).
  void InvokeBindings(const nlohmann::json& value);
};

template <class... A>
class UIEvent : public UIEventBase {
 public:
  void AddListener(std::function<void(A...)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() override { listeners_.clear(); }
  size_t listenerCount() const override { return listeners_.size(); }
  void Invoke(A... args) {
    nlohmann::json value = nullptr;
    if constexpr (sizeof...(A) == 1) value = nlohmann::json(args...);
    InvokeBindings(value);
    auto copy = listeners_;  // a listener may replace the list
    for (auto& fn : copy) fn(args...);
  }

 private:
  std::vector<std::function<void(A...)>> listeners_;
};

}  // namespace bw
