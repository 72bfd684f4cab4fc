#pragma once

#include <string>

namespace tavrin::media {

// Bytes of a medium together with their media type.
struct MediaBlob {
  std::string bytes;
  std::string type;
};

}  // namespace tavrin::media
