#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/common/byte_stream.hpp"
#include "core/common/result.hpp"

struct zip;

namespace tavrin::import {

// A ZIP archive written to `destination`. Nothing reaches the destination
// before close() succeeds: the archive is written to a temporary file beside
// it, which is renamed when complete and removed on any failure. Every entry
// is compressed with deflate at level 1 (most media are compressed already,
// so a higher level costs time for nothing) and named in UTF-8; there are no
// directory entries.
class ZipOutput {
 public:
  using Opener = std::function<Result<std::unique_ptr<ByteStream>>()>;

  static Result<std::unique_ptr<ZipOutput>> create(const std::filesystem::path& destination);
  // Discards the archive unless it was closed.
  ~ZipOutput();
  ZipOutput(const ZipOutput&) = delete;
  ZipOutput& operator=(const ZipOutput&) = delete;

  Result<Unit> addText(const std::string& name, std::string text);
  // An entry whose bytes are opened only when the archive is written, one
  // entry after another, so only one is ever being read. `size` is what the
  // stream will hand over.
  Result<Unit> addStream(const std::string& name, std::uint64_t size, Opener open);
  // Writes every entry in the order added and renames the result into place.
  Result<Unit> close();

  struct LazyEntry;

 private:
  explicit ZipOutput(zip* archive);
  Result<Unit> compressAtLevelOne(std::int64_t index);
  Failure archiveFailure();

  zip* archive_;
  // Kept until the archive is written: libzip reads them only then.
  std::deque<std::string> texts_;
  std::deque<std::unique_ptr<LazyEntry>> lazyEntries_;
};

}  // namespace tavrin::import
