/*
 * Runs a load once and keeps its outcome, with the refusal under a separate lock so that a load
 * can call refuse while run holds the first.
 */
#include "core/store/session_hydration.hpp"

namespace tavrin::store {

Result<Unit> SessionHydration::run(const std::function<Result<Unit>()>& load) {
  std::lock_guard once(runMutex_);
  if (!outcome_) outcome_ = load();
  return *outcome_;
}

Failure SessionHydration::refuse(Failure refusal) {
  std::lock_guard lock(refusalMutex_);
  refusal_ = refusal;
  return refusal;
}

Result<Unit> SessionHydration::allowsNewSession() const {
  std::lock_guard lock(refusalMutex_);
  if (refusal_) return *refusal_;
  return Unit{};
}

}  // namespace tavrin::store
