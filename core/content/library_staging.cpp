/*
 * Holds media in memory between their upload and the save that names them. One mutex guards the
 * map, the byte total and the generation number, and heldBytes_ must equal the summed sizes of the
 * held blobs after each change. A save takes media out, and one that failed may restore them.
 */
#include "core/content/library_staging.hpp"

#include <atomic>
#include <utility>

#include "core/media/stored_media.hpp"

namespace tavrin::content {

namespace {

// Shared by every staging of the process, so that the staging an engine
// opens after a restore never repeats a number of the one it replaced.
std::atomic<std::uint64_t> lastGeneration{0};

}  // namespace

AssetStaging::AssetStaging(std::size_t limit) : limit_(limit) { beginGeneration(); }

// Callers hold the mutex, except the constructor, whose object nobody else can reach yet. Numbers
// start at 1.
void AssetStaging::beginGeneration() { generation_ = ++lastGeneration; }

std::uint64_t AssetStaging::generation() {
  std::lock_guard lock(mutex_);
  return generation_;
}

Result<Unit> AssetStaging::stage(const std::string& ref, store::MediaBlob medium, std::string_view name) {
  // Judged, and an SVG drawn, before the lock: a drawing takes a while and
  // no other staging need wait for it.
  store::MediaBlob blob = TAVRIN_TRY(media::storableMedia(std::move(medium), name));
  std::lock_guard lock(mutex_);
  auto held = staged_.find(ref);
  std::size_t replaced = held == staged_.end() ? 0 : held->second.bytes.size();
  // The replaced medium is part of heldBytes_, so the subtraction cannot wrap. With 100 bytes
  // held, 30 of them replaced by 50, the total is 120. A total equal to the limit is accepted.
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
  beginGeneration();
  return std::exchange(staged_, {});
}

std::map<std::string, store::MediaBlob> AssetStaging::take(const std::vector<std::string>& refs) {
  std::lock_guard lock(mutex_);
  std::map<std::string, store::MediaBlob> taken;
  for (const std::string& ref : refs) {
    auto held = staged_.find(ref);
    if (held == staged_.end()) continue;
    heldBytes_ -= held->second.bytes.size();
    // Moves the map node, so no media bytes are copied. A reference named twice is simply not
    // found the second time. The generation stays, as the rest remains staged.
    taken.insert(staged_.extract(held));
  }
  return taken;
}

void AssetStaging::restore(std::map<std::string, store::MediaBlob> taken) {
  std::lock_guard lock(mutex_);
  for (auto& [ref, blob] : taken) {
    auto held = staged_.find(ref);
    // What was staged under the same reference meanwhile is replaced, so its size leaves the total
    // first.
    if (held != staged_.end()) heldBytes_ -= held->second.bytes.size();
    heldBytes_ += blob.bytes.size();
    staged_.insert_or_assign(ref, std::move(blob));
  }
}

// Going through takeAll also begins a new generation, which discarding by name does not.
void AssetStaging::discard() { (void)takeAll(); }

void AssetStaging::discard(const std::vector<std::string>& refs) { (void)take(refs); }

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
