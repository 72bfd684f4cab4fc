#include "core/content/library_staging.hpp"

#include <utility>

namespace tavrin::content {

Result<Unit> AssetStaging::stage(const std::string& ref, store::MediaBlob blob) {
  std::lock_guard lock(mutex_);
  auto held = staged_.find(ref);
  std::size_t replaced = held == staged_.end() ? 0 : held->second.bytes.size();
  std::size_t total = heldBytes_ - replaced + blob.bytes.size();
  if (total > limit_)
    return Failure::error("Staged media exceed " + std::to_string(limit_ / 1'048'576) +
                          " MB. Save the package with fewer or smaller files.");
  heldBytes_ = total;
  staged_.insert_or_assign(ref, std::move(blob));
  return Unit{};
}

std::map<std::string, store::MediaBlob> AssetStaging::takeAll() {
  std::lock_guard lock(mutex_);
  heldBytes_ = 0;
  return std::exchange(staged_, {});
}

void AssetStaging::discard() { (void)takeAll(); }

std::optional<store::MediaBlob> AssetStaging::copyOf(const std::string& ref) {
  std::lock_guard lock(mutex_);
  auto held = staged_.find(ref);
  if (held == staged_.end()) return std::nullopt;
  return held->second;
}

bool AssetStaging::holds(const std::string& ref) {
  std::lock_guard lock(mutex_);
  return staged_.contains(ref);
}

}  // namespace tavrin::content
