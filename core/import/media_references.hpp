#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::import {

// The package's distinct media references in bundle order, numbered by first
// occurrence: for Reading and then Listening, each audio entry's `url`, then
// per part the passage image and each group's image; then each Writing task's
// image. Speaking carries no media.
std::vector<std::string> mediaReferences(const Json& package);

// A copy of the package in which every media reference found in
// `replacement` is replaced by its counterpart; the original is unchanged.
Json replaceMediaReferences(const Json& package, const std::map<std::string, std::string>& replacement);

}  // namespace tavrin::import
