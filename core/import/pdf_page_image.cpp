#include "core/import/pdf_page_image.hpp"

#include <cairo.h>
#include <poppler.h>

#include <cmath>
#include <memory>

#include "core/media/png_encoding.hpp"

namespace tavrin::import {

namespace {

constexpr const char* kRenderFailure = "Could not render PDF page.";

// Rounded up, as the scaled page is; the small allowance keeps an exact
// product (612 points at 950 pixels) from gaining a pixel by a rounding error.
double pixelsFor(double points, double scale) { return std::ceil(points * scale - 1e-6); }

// Draws the pixels `slice` of the page scaled by `scale`, on white paper.
Result<std::string> renderSlice(_PopplerPage* page, double scale, const PixelRect& slice,
                                media::PngCompression compression) {
  using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, slice.width, slice.height), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return Failure::error(kRenderFailure);
  cairo_t* context = cairo_create(surface.get());
  cairo_set_source_rgb(context, 1, 1, 1);
  cairo_paint(context);
  cairo_translate(context, -slice.x, -slice.y);
  cairo_scale(context, scale, scale);
  poppler_page_render(page, context);
  bool drawn = cairo_status(context) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(context);
  if (!drawn) return Failure::error(kRenderFailure);
  cairo_surface_flush(surface.get());
  Result<std::string> png =
      media::encodePng(media::RasterImage{slice.width, slice.height, cairo_image_surface_get_stride(surface.get()),
                                          reinterpret_cast<const char*>(cairo_image_surface_get_data(surface.get()))},
                       compression);
  if (!png.ok()) return Failure::error(kRenderFailure);
  return png;
}

struct ScaledPage {
  DrawingPage page{nullptr, nullptr};
  double scale = 0;
  int width = 0;
  int height = 0;
};

Result<ScaledPage> scaledPage(const PdfDocument& document, int number, int width) {
  ScaledPage scaled;
  scaled.page = TAVRIN_TRY(document.openDrawingPage(number));
  // The size as shown: a page turned a quarter by its own rotation is as
  // wide as it is high unturned, and drawn turned.
  double shownWidth = 0;
  double shownHeight = 0;
  poppler_page_get_size(scaled.page.get(), &shownWidth, &shownHeight);
  if (!(shownWidth > 0) || !(shownHeight > 0)) return Failure::error(kRenderFailure);
  scaled.scale = width / shownWidth;
  scaled.width = width;
  // A page of absurd proportions would ask for an image no screen shows; it
  // is refused before the height becomes an int, which it may not fit.
  double height = pixelsFor(shownHeight, scaled.scale);
  if (!(height >= 1) || height > 4.0 * width) return Failure::error(kRenderFailure);
  scaled.height = static_cast<int>(height);
  return scaled;
}

}  // namespace

Result<std::string> renderPagePng(const PdfDocument& document, int page, int width) {
  ScaledPage scaled = TAVRIN_TRY(scaledPage(document, page, width));
  // Shown, never kept: stored unsqueezed (see PngCompression).
  return renderSlice(scaled.page.get(), scaled.scale, PixelRect{0, 0, scaled.width, scaled.height},
                     media::PngCompression::None);
}

Result<std::string> cropRegionPng(const PdfDocument& document, const PageRegion& region) {
  if (region.page < 1 || region.page > document.pageCount())
    return Failure::error("The PDF has no page " + std::to_string(region.page) + ".");
  ScaledPage scaled = TAVRIN_TRY(scaledPage(document, static_cast<int>(region.page), kCropPageWidth));
  // Only the crop is drawn: the same pixels as cutting it from the whole
  // page, without holding a 2400-pixel page in memory.
  PixelRect crop = TAVRIN_TRY(cropRect(region, scaled.width, scaled.height));
  return renderSlice(scaled.page.get(), scaled.scale, crop, media::PngCompression::Fast);
}

}  // namespace tavrin::import
