#pragma once

#include <cstddef>
#include <string>

#include "core/common/result.hpp"

namespace tavrin {

// Bytes handed over a piece at a time, so that a medium of hundreds of MB is
// never held whole by whoever passes it on.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Copies up to `most` bytes into `into`; 0 at the end.
  virtual Result<std::size_t> read(char* into, std::size_t most) = 0;
};

// A stream over bytes already in memory (a small file of the application's own).
class StringStream final : public ByteStream {
 public:
  explicit StringStream(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<std::size_t> read(char* into, std::size_t most) override {
    std::size_t count = std::min(most, bytes_.size() - position_);
    bytes_.copy(into, count, position_);
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace tavrin
