#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::content {

// The accepted answers of question `n` in a validated key, as written. An
// entry is found only under the plain decimal number ("7", never "07"); a
// question without one has no answers.
std::vector<std::string> answersFor(const Json& key, std::int64_t n);

}  // namespace tavrin::content
