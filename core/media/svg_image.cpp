#include "core/media/svg_image.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/media/png_encoding.hpp"

namespace tavrin::media {

namespace {

// A document that gives no size of its own in absolute units and no viewBox
// is drawn on a square of this side, as a browser gives such an image a
// default box.
constexpr double kSideWithoutSize = 1024;

template <typename T>
struct GObjectRelease {
  void operator()(T* object) const { g_object_unref(object); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectRelease<RsvgHandle>>;
using Stream = std::unique_ptr<GInputStream, GObjectRelease<GInputStream>>;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

Failure drawingFailure(GError* error) {
  std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return Failure::error("The SVG image could not be drawn: " + message);
}

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The document's own size in pixels (at 96 per inch), else its viewBox's,
// else the default square; then shrunk, keeping its shape, until neither
// side passes the limit.
Result<PictureSize> pictureSize(RsvgHandle* handle) {
  double width = 0;
  double height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength ownWidth{};
    RsvgLength ownHeight{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &ownWidth, &hasHeight, &ownHeight, &hasViewBox, &viewBox);
    width = hasViewBox ? viewBox.width : kSideWithoutSize;
    height = hasViewBox ? viewBox.height : kSideWithoutSize;
  }
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
    return Failure::error("The SVG image could not be drawn: it has no area.");
  double scale = std::min({1.0, kSvgSideLimit / width, kSvgSideLimit / height});
  auto side = [scale](double length) {
    return static_cast<int>(std::clamp(std::ceil(length * scale - 1e-6), 1.0, double{kSvgSideLimit}));
  };
  return PictureSize{side(width), side(height)};
}

}  // namespace

Result<std::string> svgAsPng(std::string_view document) {
  if (document.size() > kSvgBytesLimit)
    return Failure::error("The SVG image could not be drawn: it is larger than " +
                          std::to_string(kSvgBytesLimit / 1'048'576) + " MB.");
  Stream stream(g_memory_input_stream_new_from_data(document.data(), static_cast<gssize>(document.size()), nullptr));
  GError* error = nullptr;
  // No base file: librsvg then refuses every reference but a data: address.
  // No RSVG_HANDLE_FLAG_UNLIMITED: the XML parser's limits on depth, entity
  // expansion and sizes stay, and so do librsvg's own on the number of
  // elements loaded and referenced.
  Handle handle(rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
  if (!handle) return drawingFailure(error);
  rsvg_handle_set_dpi(handle.get(), 96);
  PictureSize size = TAVRIN_TRY(pictureSize(handle.get()));

  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return Failure::error("The SVG image could not be drawn: no memory for its picture.");
  Context context(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgb(context.get(), 1, 1, 1);
  cairo_paint(context.get());
  RsvgRectangle viewport{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
  if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) return drawingFailure(error);
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
    return Failure::error("The SVG image could not be drawn: " +
                          std::string(cairo_status_to_string(cairo_status(context.get()))));
  cairo_surface_flush(surface.get());
  return encodePng(RasterImage{size.width, size.height, cairo_image_surface_get_stride(surface.get()),
                               reinterpret_cast<const char*>(cairo_image_surface_get_data(surface.get()))},
                   PngCompression::Fast);
}

}  // namespace tavrin::media
