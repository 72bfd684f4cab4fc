#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"

struct zip;

namespace tavrin::import {

// One entry as the archive's central directory describes it.
struct ZipEntry {
  std::uint64_t index = 0;
  std::string name;
  // The uncompressed size the directory declares; nothing is trusted to
  // expand beyond it.
  std::uint64_t declaredSize = 0;
  std::uint64_t compressedSize = 0;
  std::int32_t method = 0;
  // Null when the archive reader can expand the entry; otherwise the
  // reader's own message (an unknown compression method, encryption).
  std::optional<std::string> unreadable;
};

// A ZIP archive held in memory, read through libzip. The archive's bytes
// must outlive it. Failures carry the archive reader's own messages.
class ZipInput {
 public:
  static Result<ZipInput> open(std::string_view bytes);
  ~ZipInput();
  ZipInput(ZipInput&& other) noexcept;
  ZipInput(const ZipInput&) = delete;
  ZipInput& operator=(const ZipInput&) = delete;
  ZipInput& operator=(ZipInput&&) = delete;

  // Every entry in archive order.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The first entry of that exact name, if any.
  const ZipEntry* find(std::string_view name) const;
  // The entry's bytes. Refused when they are more or fewer than declared,
  // so an archive cannot expand past what its directory admits to.
  Result<std::string> expand(const ZipEntry& entry);

 private:
  explicit ZipInput(zip* archive) : archive_(archive) {}
  Failure readerFailure();

  zip* archive_;
  std::vector<ZipEntry> entries_;
};

}  // namespace tavrin::import
