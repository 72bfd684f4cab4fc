#include "core/import/png_encoding.hpp"

#include <png.h>

#include <csetjmp>

namespace tavrin::import {

namespace {

constexpr const char* kEncodingFailure = "Could not render PDF page.";

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng reports a failure by jumping out of the encoder; every object the
// jump skips is plain data owned by the caller, so nothing leaks.
bool writePng(const RasterImage& image, std::string& out) {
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
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  // The renderer's words are B, G, R, X in memory: libpng reorders them
  // and drops the fourth byte itself, with no copy of the image.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int row = 0; row < image.height; ++row) {
    png_write_row(png,
                  reinterpret_cast<png_const_bytep>(image.pixels + static_cast<std::ptrdiff_t>(row) * image.stride));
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
  if (!writePng(image, out) || out.empty()) return Failure::error(kEncodingFailure);
  return out;
}

}  // namespace tavrin::import
