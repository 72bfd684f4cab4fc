#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/book_pdf_state.hpp"

namespace tavrin::import {

// The reference under which a region's image is kept ("asset:<uuid>"),
// cropping and staging it as it goes; fails with the crop's message.
using RegionImage = std::function<Result<std::string>(const PageRegion&)>;

// The question paper's parts for a section's builder, in order and numbered
// from 1: a Reading passage with its text (or "See original page image.")
// and image, and each group in the paper's shape for its type, a group's
// region as its image.
Result<Json> paperParts(const std::vector<BuilderPart>& parts, bool reading, const RegionImage& imageFor);

}  // namespace tavrin::import
