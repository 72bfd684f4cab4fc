#pragma once

#include <string_view>

#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Reads the text of a paper or key file. Text that is not JSON gives one error
// "Not valid JSON — " followed by the parser's own description of the fault.
ValidationResult parseJsonText(std::string_view text);

}  // namespace tavrin::content
