#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::import {

struct PackagePreview {
  // The package as validation gives it, defaults filled in.
  Json package;
  // The warnings shown before, then the new ones, each message once.
  std::vector<std::string> warnings;
};

// Checks the package text before it may be saved: package validation, which
// refuses any error and any question without an answer, then the
// warning-level findings of the paper lint and of the key against its paper,
// for Reading and then Listening.
Result<PackagePreview> previewPackage(std::string_view packageText, const std::vector<std::string>& earlierWarnings);

}  // namespace tavrin::import
