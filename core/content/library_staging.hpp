#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"
#include "core/store/asset_ref.hpp"

namespace tavrin::content {

// The most media bytes held for one save: as much as an imported bundle may
// expand to (750 MB), so a package that can be imported can also be staged,
// while a page that stages and never saves cannot fill the machine's memory.
inline constexpr std::size_t kStagedMediaLimit = 786'432'000;

// Media waiting in engine memory to be stored together with a package. The
// interface sends each file as its own raw body before the save that names
// them, so no bytes travel inside JSON; nothing here reaches the database
// until that save commits.
class AssetStaging {
 public:
  explicit AssetStaging(std::size_t limit = kStagedMediaLimit);

  // Holds the medium under `ref`, replacing what was held under it before,
  // as the store would keep it (media::storableMedia: an SVG drawn into a
  // PNG, an unknown type made plain bytes), so what a preview shows is what
  // is stored. Refused, keeping what is held, when the medium may not be
  // stored (the refusal names the file `name`) or when the total would pass
  // the limit.
  Result<Unit> stage(const std::string& ref, store::MediaBlob blob, std::string_view name);
  // Hands over everything held and forgets it: a save uses what it names
  // and the rest is dropped with it, whatever the save's outcome.
  std::map<std::string, store::MediaBlob> takeAll();
  // Hands over what is held under those of `refs` that are held, leaving
  // the rest staged.
  std::map<std::string, store::MediaBlob> take(const std::vector<std::string>& refs);
  // Holds again what `take` handed over and a save could not store. Never
  // refused: the bytes were counted when first staged.
  void restore(std::map<std::string, store::MediaBlob> taken);
  void discard();
  void discard(const std::vector<std::string>& refs);
  // A copy of what is held under `ref`, for showing a file before it is
  // stored; nothing when nothing is.
  std::optional<store::MediaBlob> copyOf(const std::string& ref);
  bool holds(const std::string& ref);
  // Which span of holding this is: a new one begins each time everything
  // held is handed over or dropped (a save, a discard, a bundle read), and no
  // two share a number, in this staging or in one opened after a restore.
  // Work that dropped the staging and stages again later (a bundle read
  // beside the serial order) learns from it whether what it would stage
  // would already have been dropped by a call since.
  std::uint64_t generation();

 private:
  void beginGeneration();

  const std::size_t limit_;
  std::mutex mutex_;
  std::map<std::string, store::MediaBlob> staged_;
  std::size_t heldBytes_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace tavrin::content
