#pragma once

#include <filesystem>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/bundle_media.hpp"

namespace tavrin::import {

// Writes a validated package and its media as one bundle at `destination`:
// the media as "<folder>/assets/media-<i>" in reference order, then
// "<folder>/metadata.json" (the package, pretty-printed, every media reference
// replaced by "bundle:media-<i>"), "<folder>/assets.json" (the manifest
// {ref, path, mime}, without indentation) and one "<folder>/<section>/section.json"
// per section. Media are read one after another; nothing reaches the
// destination unless all of it was written.
Result<Unit> writeBundle(const Json& package, MediaReader& media, const std::filesystem::path& destination);

}  // namespace tavrin::import
