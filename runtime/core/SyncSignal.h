// A multicast notification that may be subscribed to and unsubscribed from on any
// thread (services' static notifications). Raising copies the handler list under the
// lock and calls the handlers outside it, so a handler may subscribe or unsubscribe;
// a handler removed during a raise is not called afterwards.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace bw {

template <class... A>
class SyncSignal {
 public:
  using Handler = std::function<void(A...)>;

  int Subscribe(Handler h) {
    std::lock_guard lk(mu_);
    int id = next_++;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(h), true}));
    return id;
  }
  void Unsubscribe(int id) {
    std::lock_guard lk(mu_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->live = false;
        entries_.erase(it);
        return;
      }
    }
  }
  void Clear() {
    std::lock_guard lk(mu_);
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }
  void Raise(A... args) {
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
      std::lock_guard lk(mu_);
      snapshot = entries_;
    }
    for (auto& e : snapshot) {
      {
        std::lock_guard lk(mu_);
        if (!e->live) continue;
      }
      e->fn(args...);
    }
  }
  size_t count() const {
    std::lock_guard lk(mu_);
    return entries_.size();
  }

 private:
  struct Entry {
    int id;
    Handler fn;
    bool live;  // guarded by mu_
  };
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<Entry>> entries_;
  int next_ = 1;
};

}  // namespace bw
