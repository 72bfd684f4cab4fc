/*
 * Keeps one lease of a tab and page under a mutex; time comes from the caller's `now`, so an
 * expired lease stays recorded until another acquire replaces it.
 */
#include "core/store/instance_lock_holder.hpp"

#include "core/store/instance_lock.hpp"

namespace tavrin::store {

Result<Unit> InstanceLockHolder::acquire(const std::string& owner, const std::string& page, int64_t now) {
  std::lock_guard lock(mutex_);
  // With a 5000 ms lease granted at 1000, another owner is refused at 5999 and granted at 6000.
  bool free = owner_.empty() || now >= expiresAt_;
  if (!free && owner != owner_) return Failure::error(kAlreadyOpenMessage);
  owner_ = owner;
  page_ = page;
  expiresAt_ = now + leaseMilliseconds_;
  return Unit{};
}

void InstanceLockHolder::release(const std::string& owner, const std::string& page) {
  std::lock_guard lock(mutex_);
  if (owner != owner_ || page != page_) return;
  owner_.clear();
  page_.clear();
  expiresAt_ = 0;
}

void InstanceLockHolder::releaseAll() {
  std::lock_guard lock(mutex_);
  owner_.clear();
  page_.clear();
  expiresAt_ = 0;
}

}  // namespace tavrin::store
