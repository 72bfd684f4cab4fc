#include "core/import/png_encoding.hpp"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace tavrin::import {

namespace {

constexpr const char* kEncodingFailure = "Could not render PDF page.";

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// A page of black text on white paper has only grays: written as one byte a
// pixel instead of three, it takes a third of the time to compress.
bool isGray(const RasterImage& image) {
  for (int row = 0; row < image.height; ++row) {
    const auto* pixel =
        reinterpret_cast<const unsigned char*>(image.pixels + static_cast<std::ptrdiff_t>(row) * image.stride);
    for (int x = 0; x < image.width; ++x, pixel += 3)
      if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return false;
  }
  return true;
}

// libpng reports a failure by jumping out of the encoder; every object the
// jump skips is plain data owned by the caller (the row buffer is the
// caller's too), so nothing leaks.
bool writePng(const RasterImage& image, std::vector<png_byte>& grayRow, std::string& out) {
  bool gray = !grayRow.empty();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_compression_level(png, 1);
  // Row filters cost more time than the bytes they save on a page of text.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int row = 0; row < image.height; ++row) {
    const char* pixels = image.pixels + static_cast<std::ptrdiff_t>(row) * image.stride;
    if (gray) {
      for (int x = 0; x < image.width; ++x) grayRow[x] = static_cast<png_byte>(pixels[3 * x]);
      png_write_row(png, grayRow.data());
    } else {
      png_write_row(png, reinterpret_cast<png_const_bytep>(pixels));
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::string> encodePng(const RasterImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) return Failure::error(kEncodingFailure);
  std::string out;
  out.reserve(static_cast<std::size_t>(image.width) * image.height / 4);
  std::vector<png_byte> grayRow(isGray(image) ? static_cast<std::size_t>(image.width) : 0);
  if (!writePng(image, grayRow, out) || out.empty()) return Failure::error(kEncodingFailure);
  return out;
}

}  // namespace tavrin::import
