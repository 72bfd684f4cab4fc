#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "core/common/result.hpp"

namespace tavrin::store {

// Loading a session store's stored state, once per engine: the first call
// runs the load, and every later call, from any caller, answers that same
// outcome, a failure included. A stored session that breaks its rules is a
// refusal: loading fails with it, and for the life of the engine the store
// must not start a new session over the record that was kept.
class SessionHydration {
 public:
  // `load` may call `refuse`; it runs under this object's own lock, so two
  // callers never load twice.
  Result<Unit> run(const std::function<Result<Unit>()>& load);

  // Records the refusal and gives it back, for `return hydration.refuse(f);`.
  Failure refuse(Failure refusal);
  // Fails with the standing refusal, if any. Safe to call while the store
  // holds its own lock: it takes only the refusal's.
  Result<Unit> allowsNewSession() const;

 private:
  std::mutex runMutex_;
  std::optional<Result<Unit>> outcome_;
  mutable std::mutex refusalMutex_;
  std::optional<Failure> refusal_;
};

}  // namespace tavrin::store
