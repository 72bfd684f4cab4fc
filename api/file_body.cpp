/*
 * Holds an answer file open after dropping its name, serves its bytes by offset, and closes the
 * descriptor when the object is destroyed.
 */
#include "api/file_body.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrin::api {

namespace {

Failure fileFailure(const std::string& what) {
  return Failure::error("The download could not be prepared: " + what + ": " + std::strerror(errno));
}

}  // namespace

Result<std::shared_ptr<FileBody>> FileBody::adopt(const std::filesystem::path& file) {
  int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return fileFailure(file.string());
  ::unlink(file.c_str());
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Built before the close, which could overwrite the errno that the message reads.
    Failure failure = fileFailure(file.string());
    ::close(descriptor);
    return failure;
  }
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<FileBody>(new FileBody(descriptor, static_cast<std::uint64_t>(status.st_size)));
}

FileBody::~FileBody() { ::close(descriptor_); }

Result<std::size_t> FileBody::readAt(std::uint64_t offset, char* into, std::size_t length) const {
  std::size_t filled = 0;
  while (filled < length) {
    // pread takes its own offset and leaves the descriptor's position alone, so concurrent readers
    // do not disturb each other.
    ssize_t got = ::pread(descriptor_, into + filled, length - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fileFailure("reading");
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

}  // namespace tavrin::api
