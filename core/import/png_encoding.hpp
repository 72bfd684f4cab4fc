#pragma once

#include <cstdint>
#include <string>

#include "core/common/result.hpp"

namespace tavrin::import {

// Pixels as the page renderer leaves them: rows of R, G, B bytes, each row
// starting `stride` bytes after the one before.
struct RasterImage {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
  const char* pixels = nullptr;
};

// An RGB PNG of the image. Written for speed over size: the lowest
// compression level and the one cheap row filter, since a page is encoded
// each time it is shown and a full-effort encoder spends ten times longer.
// Fails with "Could not render PDF page." when the encoder yields nothing.
Result<std::string> encodePng(const RasterImage& image);

}  // namespace tavrin::import
