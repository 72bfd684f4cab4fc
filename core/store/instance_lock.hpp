#pragma once

#include <filesystem>

#include "core/common/result.hpp"

namespace tavrin::store {

// The words every refused instance shows: the second window must be told
// plainly that the data is in use, never offered a half-working copy.
inline constexpr const char* kAlreadyOpenMessage = "Already open in another window";

// The data folder's owner for the life of the process: an exclusive flock on
// a file in the folder, taken without waiting. The kernel drops it when the
// process ends, however it ends, so a crash never leaves the folder locked.
// A second engine on the folder, in this process or another, is refused at
// once, before it has opened any of the folder's files.
class InstanceLock {
 public:
  static std::filesystem::path fileIn(const std::filesystem::path& dataFolder);
  // Fails with kAlreadyOpenMessage while another instance holds the folder.
  static Result<InstanceLock> acquire(const std::filesystem::path& dataFolder);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace tavrin::store
