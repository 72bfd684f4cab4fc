#pragma once

#include <cstdint>
#include <string>

#include "core/common/result.hpp"

namespace tavrin::media {

// Pixels as cairo's RGB24 surfaces leave them: a 32-bit word a
// pixel in the machine's byte order, 0xXXRRGGBB with the top byte unused,
// each row starting `stride` bytes after the one before.
struct RasterImage {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
  const char* pixels = nullptr;
};

// How hard the encoder squeezes. Both are written for speed over size: no
// row filters, which cost more time than they save on a page of text.
enum class PngCompression {
  // Stored as it is (about 1.1 MB for a page of text at 950 pixels): for a
  // rendering shown once and thrown away, which crosses no network, since
  // even the fastest deflate takes longer than drawing the page.
  None,
  // The lowest deflate level (about a tenth of the size, three times the
  // time): for images that are kept; a full-effort encoder spends ten times
  // longer.
  Fast,
};

// A PNG of the image: gray when every pixel is, RGB otherwise. Fails with
// "The image could not be encoded as PNG." when the encoder yields nothing;
// callers that draw for a purpose of their own answer their own text.
Result<std::string> encodePng(const RasterImage& image, PngCompression compression);

}  // namespace tavrin::media
