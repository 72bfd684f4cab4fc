#pragma once

#include <string>
#include <string_view>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::import {

// A package as the importer's editor holds it: JSON indented by two blanks
// per level. Text that is not valid UTF-8 is written with replacement
// characters rather than refused, as everywhere the engine writes JSON.
std::string packageText(const Json& package);

// The editor's text read back. Text that is not JSON fails with the JSON
// reader's own message; a value other than an object fails as a schema
// fault of the whole document, "(root): Invalid input".
Result<Json> readPackageText(std::string_view text);

// The package's `sections`, made an object when it is absent or is none:
// a hand-edited package may have dropped it, and adding a section should
// still work.
Json& sectionsOf(Json& package);

}  // namespace tavrin::import
