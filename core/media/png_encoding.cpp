#include "core/media/png_encoding.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavrin::media {

namespace {

constexpr const char* kEncodingFailure = "The image could not be encoded as PNG.";

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

std::uint32_t pixelAt(const RasterImage& image, int row, int x) {
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, image.pixels + static_cast<std::ptrdiff_t>(row) * image.stride + 4 * x, sizeof pixel);
  return pixel;
}

// A page of black text on white paper has only grays: written as one byte a
// pixel instead of three, it takes a third of the time to store or compress.
// Its gray samples are taken in the same pass that finds it gray; the first
// colour found stops it, and an empty answer means RGB.
std::vector<png_byte> graySamples(const RasterImage& image) {
  std::vector<png_byte> gray(static_cast<std::size_t>(image.width) * image.height);
  png_byte* out = gray.data();
  for (int row = 0; row < image.height; ++row) {
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t pixel = pixelAt(image, row, x);
      std::uint32_t blue = pixel & 0xff;
      if (((pixel >> 8) & 0xff) != blue || ((pixel >> 16) & 0xff) != blue) return {};
      *out++ = static_cast<png_byte>(blue);
    }
  }
  return gray;
}

// Row `row` as R, G, B samples.
void rgbRow(const RasterImage& image, int row, std::vector<png_byte>& out) {
  for (int x = 0; x < image.width; ++x) {
    std::uint32_t pixel = pixelAt(image, row, x);
    out[3 * x] = static_cast<png_byte>(pixel >> 16);
    out[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
    out[3 * x + 2] = static_cast<png_byte>(pixel);
  }
}

// libpng reports a failure by jumping out of the encoder; every object the
// jump skips is plain data owned by the caller (the row buffer is the
// caller's too), so nothing leaks.
bool writePng(const RasterImage& image, const std::vector<png_byte>& gray, std::vector<png_byte>& row,
              PngCompression compression, std::string& out) {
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
  png_set_compression_level(png, compression == PngCompression::None ? 0 : 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               !gray.empty() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    if (!gray.empty()) {
      png_write_row(png, gray.data() + static_cast<std::size_t>(y) * image.width);
    } else {
      rgbRow(image, y, row);
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::string> encodePng(const RasterImage& image, PngCompression compression) {
  if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) return Failure::error(kEncodingFailure);
  std::string out;
  std::vector<png_byte> gray = graySamples(image);
  std::vector<png_byte> row(gray.empty() ? static_cast<std::size_t>(image.width) * 3 : 0);
  out.reserve(compression == PngCompression::None ? gray.size() + row.size() * image.height + 4096
                                                  : static_cast<std::size_t>(image.width) * image.height / 4);
  if (!writePng(image, gray, row, compression, out) || out.empty()) return Failure::error(kEncodingFailure);
  return out;
}

}  // namespace tavrin::media
