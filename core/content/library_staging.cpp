#include "core/content/library_staging.hpp"

#include <utility>

namespace tavrin::content {

void AssetStaging::stage(const std::string& ref, store::MediaBlob blob) {
  std::lock_guard lock(mutex_);
  staged_.insert_or_assign(ref, std::move(blob));
}

std::map<std::string, store::MediaBlob> AssetStaging::takeAll() {
  std::lock_guard lock(mutex_);
  return std::exchange(staged_, {});
}

void AssetStaging::discard() { (void)takeAll(); }

}  // namespace tavrin::content
