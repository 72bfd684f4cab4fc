#pragma once

#include <cstddef>

namespace tavrin::files {

// One packed file: a Brotli stream inside the embedded blob. Entries are
// sorted by path so that a lookup is a binary search.
struct FileTableEntry {
  const char* path;
  size_t offset;
  size_t size;
  size_t originalSize;
};

extern const unsigned char* const kFileBlob;
extern const FileTableEntry kFileTable[];
extern const size_t kFileTableCount;
extern const char kContentSecurityPolicy[];

}  // namespace tavrin::files
