#pragma once

#include <string>
#include <string_view>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::productive {

// A file for the user to save: its suggested name, media type and text.
struct ExportedFile {
  std::string name;
  std::string type;
  std::string text;
};

// The two essays of a Writing session as plain text ("txt") or Markdown ("md"),
// each under its task heading with its word count. The name is the paper's
// title made safe for any file system.
Result<ExportedFile> exportEssays(const Json& session, std::string_view format);

}  // namespace tavrin::productive
