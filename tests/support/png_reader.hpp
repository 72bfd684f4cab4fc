/*
 * Decodes PNG bytes in memory through libpng's simplified API into packed RGB rows that tests read
 * by coordinate, once `ok` is true.
 */
#pragma once

#include <png.h>

#include <array>
#include <string>
#include <vector>

namespace tavrin::testing {

// A PNG decoded to 8-bit RGB, for tests that check what a page image shows.
struct DecodedPng {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  // The point must lie inside the image: at width 4, (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
  std::array<int, 3> at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

inline DecodedPng decodePng(const std::string& bytes) {
  DecodedPng decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return decoded;
  // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format.
  image.format = PNG_FORMAT_RGB;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return decoded;
}

}  // namespace tavrin::testing
