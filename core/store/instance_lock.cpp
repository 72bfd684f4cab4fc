#include "core/store/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tavrin::store {

std::filesystem::path InstanceLock::fileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "instance.lock";
}

Result<InstanceLock> InstanceLock::acquire(const std::filesystem::path& dataFolder) {
  std::filesystem::path file = fileIn(dataFolder);
  // Close-on-exec: a child process (a save dialog's helper) must not keep
  // the folder locked after this process has gone.
  int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return Failure::error("Cannot open " + file.string() + ": " + std::strerror(errno));
  int locked = 0;
  do {
    locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return InstanceLock(descriptor);
  int error = errno;
  ::close(descriptor);
  if (error == EWOULDBLOCK) return Failure::error(kAlreadyOpenMessage);
  return Failure::error("Cannot lock " + file.string() + ": " + std::strerror(error));
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

// Closing the only descriptor of the open file releases the lock. The file
// itself stays: removing it would race with an instance that has just opened
// it, which would then lock a file no longer in the folder while a third
// instance locks a new one.
InstanceLock::~InstanceLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace tavrin::store
