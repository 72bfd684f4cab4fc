#pragma once

#include <string>
#include <string_view>

#include "core/common/json.hpp"

namespace tavrin::import {

// Which section a source file probably belongs to, how sure the guess is
// (1, 0.95, 0.65, 0.2 or 0) and why, in words the user sees beside it.
struct SectionClassification {
  std::string section;
  double confidence = 0;
  std::string reason;
};

// The file's name without any folder ("/" or "\\" before it).
std::string_view sourceBaseName(std::string_view name);

// `name` may carry a folder; `type` is the file's media type; `json` is the
// parsed content of a JSON file, null for any other file.
SectionClassification classifySourceFile(std::string_view name, std::string_view type, const Json& json);

Json toJson(const SectionClassification& classification);

}  // namespace tavrin::import
