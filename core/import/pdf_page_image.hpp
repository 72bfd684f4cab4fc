#pragma once

#include <string>

#include "core/common/result.hpp"
#include "core/import/page_region.hpp"
#include "core/import/pdf_text.hpp"

namespace tavrin::import {

// The widest rendering a caller may ask for: the crop's width.
inline constexpr int kLargestRenderWidth = kCropPageWidth;
inline constexpr int kSmallestRenderWidth = 16;

// Page `page` as a PNG `width` pixels wide: the page scaled so that its
// width (as shown, after its own rotation) is `width`, on white paper, the
// image the scaled width and height rounded up.
Result<std::string> renderPagePng(const PdfDocument& document, int page, int width);

// The region of its page drawn kCropPageWidth pixels wide, as a PNG of
// exactly the crop's size; fails with cropRect's message.
Result<std::string> cropRegionPng(const PdfDocument& document, const PageRegion& region);

}  // namespace tavrin::import
