#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace tavrin::media {

// The largest SVG document drawn. A chart or a diagram is a few hundred
// kilobytes at most; the bound keeps a hostile document's parse short.
inline constexpr std::size_t kSvgBytesLimit = 8 * 1'048'576;
// The longest side of the picture an SVG document becomes. A document is
// drawn at its own size, shrunk to fit when it is larger, so that a declared
// size of millions of pixels costs no more than this.
inline constexpr int kSvgSideLimit = 4096;

// Draws an SVG document on white, at its own size bounded by
// kSvgSideLimit, and answers the picture as PNG. The document is read from
// its bytes alone, with no base address, so nothing it refers to outside
// itself (a file, a web address, an XML include) is ever loaded; only data:
// addresses inside it are. Fails with the drawing library's own text (or
// ours for a document too large, of no size) when it cannot be drawn.
Result<std::string> svgAsPng(std::string_view document);

}  // namespace tavrin::media
