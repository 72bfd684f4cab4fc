/*
 * Keeps one holder and its lease, all guarded by one mutex. No timer runs here: a lease's end
 * shows only when a caller passes a later `now`, and it sends no signal by itself.
 */
#include "core/store/instance_lock_holder.hpp"

#include "core/store/instance_lock.hpp"

namespace tavrin::store {

Result<Unit> InstanceLockHolder::acquire(const std::string& owner, const std::string& page, int64_t now) {
  std::lock_guard lock(mutex_);
  bool free = owner_.empty() || now >= expiresAt_;
  if (!free && owner != owner_) return Failure::error(kAlreadyOpenMessage);
  // A plain renewal stays silent, but the same page returning after its lease lapsed does signal,
  // since `holds` had turned false.
  bool changed = owner != owner_ || page != page_ || free;
  if (owner != owner_ || page != page_) ++pagesGranted_;
  owner_ = owner;
  page_ = page;
  // With a lease of 5000, a grant at 1000 holds through 5999 and is free at 6000.
  expiresAt_ = now + leaseMilliseconds_;
  if (changed) signal_.notify();
  return Unit{};
}

bool InstanceLockHolder::holds(const std::string& owner, const std::string& page, int64_t now) {
  std::lock_guard lock(mutex_);
  return !owner_.empty() && owner == owner_ && page == page_ && now < expiresAt_;
}

std::uint64_t InstanceLockHolder::pagesGranted() {
  std::lock_guard lock(mutex_);
  return pagesGranted_;
}

void InstanceLockHolder::release(const std::string& owner, const std::string& page) {
  std::lock_guard lock(mutex_);
  if (owner != owner_ || page != page_) return;
  owner_.clear();
  page_.clear();
  expiresAt_ = 0;
  signal_.notify();
}

void InstanceLockHolder::releaseAll() {
  std::lock_guard lock(mutex_);
  owner_.clear();
  page_.clear();
  expiresAt_ = 0;
  signal_.notify();
}

}  // namespace tavrin::store
