#pragma once

#include <cstdint>
#include <optional>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::import {

// A rectangle of one PDF page kept as an image; edges and size in percent
// of the page's width and height.
struct PageRegion {
  std::int64_t page = 0;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool confirmed = false;
};

// The width, in pixels, at which a region's page is drawn to crop it: wide
// enough that a kept chart or passage stays legible.
inline constexpr int kCropPageWidth = 2400;

// The region lies within its page, whether or not it was checked.
bool isCheckable(const PageRegion& region);
// Checked against the preview, and within its page.
bool isValid(const PageRegion& region);

// The region in pixels of its page drawn `pageWidth` by `pageHeight`.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
// Fails with "Invalid crop on PDF page n." for a crop narrower or lower
// than 10 pixels or reaching past the page's right or bottom edge.
Result<PixelRect> cropRect(const PageRegion& region, int pageWidth, int pageHeight);

// {page, x, y, width, height, confirmed}; null or absent is no region. A
// null number (a field being typed) is kept as no number, which lies within
// no page. Any other shape is refused with the message the caller names it by.
Result<std::optional<PageRegion>> regionFromJson(const Json* value, const char* refusal);

}  // namespace tavrin::import
