#pragma once

#include <cstdint>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <string>

#include "core/common/result.hpp"

namespace tavrin {

// A routine that runs at most once at a time: a caller that arrives while a
// run is under way waits for it and receives its outcome, failure included;
// once a run has ended, the next caller starts a new one.
template <typename T>
class SharedRun {
 public:
  // `stopped` begins the failure told when the routine throws.
  explicit SharedRun(std::string stopped) : stopped_(std::move(stopped)) {}

  template <typename Routine>
  Result<T> run(Routine routine) {
    std::unique_lock lock(mutex_);
    ++calls_;
    if (current_) {
      std::shared_future<Result<T>> current = *current_;
      lock.unlock();
      return current.get();
    }
    std::promise<Result<T>> outcome;
    current_ = outcome.get_future().share();
    ++runs_;
    lock.unlock();

    Result<T> result = Failure::error(stopped_ + ".");
    try {
      result = routine();
    } catch (const std::exception& e) {
      result = Failure::error(stopped_ + ": " + e.what());
    }
    // The run is over before its outcome is told: a caller that arrives from
    // here on starts a run of its own.
    lock.lock();
    current_.reset();
    lock.unlock();
    outcome.set_value(result);
    return result;
  }

  // Runs started and calls made, shared ones included; for tests and diagnostics.
  std::uint64_t runsStarted() const {
    std::lock_guard lock(mutex_);
    return runs_;
  }
  std::uint64_t calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::string stopped_;
  mutable std::mutex mutex_;
  std::optional<std::shared_future<Result<T>>> current_;
  std::uint64_t runs_ = 0;
  std::uint64_t calls_ = 0;
};

}  // namespace tavrin
