#pragma once

#include <memory>
#include <string>

#include "core/common/byte_stream.hpp"
#include "core/common/result.hpp"
#include "core/store/asset_reader.hpp"

namespace tavrin::import {

// Where the bytes of a package's media come from when it is exported.
class MediaReader {
 public:
  virtual ~MediaReader() = default;
  // The medium's type and size, asked for every medium before anything is
  // written, so one that cannot be read stops the export before a file exists.
  virtual Result<store::MediaInfo> describe(const std::string& ref) = 0;
  // Its bytes, opened only while the archive takes them in.
  virtual Result<std::unique_ptr<ByteStream>> open(const std::string& ref) = 0;
};

}  // namespace tavrin::import
