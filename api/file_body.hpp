#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/common/result.hpp"

namespace tavrin::api {

// An answer's body kept in a file instead of memory (a bundle of hundreds of
// MB). The file's name is removed as soon as it is opened: its bytes live
// exactly as long as the last holder of this object, and nothing is left on
// disk once the answer has gone out, however it ends.
class FileBody {
 public:
  static Result<std::shared_ptr<FileBody>> adopt(const std::filesystem::path& file);
  ~FileBody();
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

  std::uint64_t size() const { return size_; }
  // Up to `length` bytes from `offset`; fewer only at the end. Safe from
  // several threads at once.
  Result<std::size_t> readAt(std::uint64_t offset, char* into, std::size_t length) const;
  // The open file, for a front that streams it with its own machinery.
  int descriptor() const { return descriptor_; }

 private:
  FileBody(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}

  int descriptor_;
  std::uint64_t size_;
};

}  // namespace tavrin::api
