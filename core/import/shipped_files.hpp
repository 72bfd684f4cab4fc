#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/store/asset_ref.hpp"

namespace tavrin::import {

// Reads a file the application ships (the demonstration's "/demo/part1.m4a")
// with its media type, by the address a package uses for it; empty when the
// application has no such file. The engine knows nothing of how the fronts
// keep their files: each front hands it this reader over its file table.
using ShippedFiles = std::function<std::optional<store::MediaBlob>(std::string_view address)>;

}  // namespace tavrin::import
