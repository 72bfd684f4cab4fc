#include "core/import/pdf_page_image.hpp"

#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <cmath>
#include <memory>

#include "core/import/png_encoding.hpp"

namespace tavrin::import {

namespace {

constexpr const char* kRenderFailure = "Could not render PDF page.";

// The page's size in points as it is shown: a page turned a quarter by its
// own rotation is as wide as it is high unturned.
struct ShownSize {
  double width = 0;
  double height = 0;
};

ShownSize shownSize(const poppler::page& page) {
  poppler::rectf box = page.page_rect(poppler::crop_box);
  ShownSize size{box.width(), box.height()};
  poppler::page::orientation_enum turn = page.orientation();
  if (turn == poppler::page::landscape || turn == poppler::page::seascape) std::swap(size.width, size.height);
  return size;
}

// Rounded up, as the scaled page is; the small allowance keeps an exact
// product (612 points at 950 pixels) from gaining a pixel by a rounding error.
int pixelsFor(double points, double scale) { return static_cast<int>(std::ceil(points * scale - 1e-6)); }

// Draws the pixels `slice` of the page scaled so its width is `width` pixels.
Result<std::string> renderSlice(const poppler::page& page, double scale, const PixelRect& slice) {
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_paper_color(0xffffffff);
  // Packed RGB: the reader's 32-bit format costs a conversion of every
  // pixel, as long as drawing a whole page of text.
  renderer.set_image_format(poppler::image::format_rgb24);
  double resolution = 72.0 * scale;
  poppler::image image =
      renderer.render_page(&page, resolution, resolution, slice.x, slice.y, slice.width, slice.height);
  if (!image.is_valid() || image.width() != slice.width || image.height() != slice.height) {
    return Failure::error(kRenderFailure);
  }
  return encodePng(RasterImage{image.width(), image.height(), image.bytes_per_row(), image.const_data()});
}

struct ScaledPage {
  std::unique_ptr<poppler::page> page;
  double scale = 0;
  int width = 0;
  int height = 0;
};

Result<ScaledPage> scaledPage(const PdfDocument& document, int number, int width) {
  ScaledPage scaled;
  scaled.page = TAVRIN_TRY(document.openPage(number));
  ShownSize size = shownSize(*scaled.page);
  if (!(size.width > 0) || !(size.height > 0)) return Failure::error(kRenderFailure);
  scaled.scale = width / size.width;
  scaled.width = width;
  scaled.height = pixelsFor(size.height, scaled.scale);
  // A page of absurd proportions would ask for an image no screen shows.
  if (scaled.height < 1 || scaled.height > 4 * width) return Failure::error(kRenderFailure);
  return scaled;
}

}  // namespace

Result<std::string> renderPagePng(const PdfDocument& document, int page, int width) {
  ScaledPage scaled = TAVRIN_TRY(scaledPage(document, page, width));
  return renderSlice(*scaled.page, scaled.scale, PixelRect{0, 0, scaled.width, scaled.height});
}

Result<std::string> cropRegionPng(const PdfDocument& document, const PageRegion& region) {
  if (region.page < 1 || region.page > document.pageCount())
    return Failure::error("The PDF has no page " + std::to_string(region.page) + ".");
  ScaledPage scaled = TAVRIN_TRY(scaledPage(document, static_cast<int>(region.page), kCropPageWidth));
  // Only the crop is drawn: the same pixels as cutting it from the whole
  // page, without holding a 2400-pixel page in memory.
  PixelRect crop = TAVRIN_TRY(cropRect(region, scaled.width, scaled.height));
  return renderSlice(*scaled.page, scaled.scale, crop);
}

}  // namespace tavrin::import
