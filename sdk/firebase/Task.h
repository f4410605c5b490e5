// Asynchronous results of the Firebase stand-ins. A task finishes once (completed,
// faulted or cancelled), possibly on a worker thread; continuations registered with
// ContinueWithOnMainThread run on the main thread through bw::MainThread::Post, never
// inside the call that finished the task.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/core/MainThread.h"

namespace sdk::firebase {

template <class T = std::monostate>
class Task {
 public:
  enum class Status { Running, RanToCompletion, Faulted, Canceled };

  // A new running task.
  Task() : s_(std::make_shared<State>()) {}
  static Task FromResult(T value) {
    Task t;
    t.SetResult(std::move(value));
    return t;
  }
  static Task FromError(const std::string& error) {
    Task t;
    t.SetError(error);
    return t;
  }

  // Finished in any way (as the usual task types mean it).
  bool IsCompleted() const { return status() != Status::Running; }
  bool IsCompletedSuccessfully() const { return status() == Status::RanToCompletion; }
  bool IsFaulted() const { return status() == Status::Faulted; }
  bool IsCanceled() const { return status() == Status::Canceled; }
  Status status() const {
    std::lock_guard lk(s_->mu);
    return s_->status;
  }
  // The result; a default value unless the task ran to completion.
  T Result() const {
    std::lock_guard lk(s_->mu);
    return s_->value;
  }
  std::string Error() const {
    std::lock_guard lk(s_->mu);
    return s_->error;
  }

  // The first of these wins; later calls do nothing. Any thread.
  void SetResult(T value) { Finish(Status::RanToCompletion, std::move(value), {}); }
  void SetError(const std::string& error) { Finish(Status::Faulted, T{}, error); }
  void SetCanceled() { Finish(Status::Canceled, T{}, "cancelled"); }

  void ContinueWithOnMainThread(std::function<void(Task)> fn) {
    {
      std::lock_guard lk(s_->mu);
      if (s_->status == Status::Running) {
        s_->continuations.push_back(std::move(fn));
        return;
      }
    }
    Task self = *this;
    bw::MainThread::Post([self, fn = std::move(fn)] { fn(self); });
  }

 private:
  struct State {
    mutable std::mutex mu;
    Status status = Status::Running;
    T value{};
    std::string error;
    std::vector<std::function<void(Task)>> continuations;
  };
  void Finish(Status st, T value, const std::string& error) {
    std::vector<std::function<void(Task)>> run;
    {
      std::lock_guard lk(s_->mu);
      if (s_->status != Status::Running) return;
      s_->status = st;
      s_->value = std::move(value);
      s_->error = error;
      run.swap(s_->continuations);
    }
    Task self = *this;
    for (auto& fn : run) bw::MainThread::Post([self, fn = std::move(fn)] { fn(self); });
  }
  std::shared_ptr<State> s_;
};

}  // namespace sdk::firebase
