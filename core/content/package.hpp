#pragma once

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::content {

// Validates a test package before it is stored, listed or started, and gives
// the validated package (listed fields only, defaults filled in). It fails
// with the first of these that applies, as one message:
//   - every schema finding, one "location: text" per line;
//   - "At least one section is required.";
//   - for Reading, then Listening: a paper of the other type, then the
//     question numbers the key does not answer, then the paper's lint errors
//     (one per line).
Result<Json> validatePackage(const Json& value);

}  // namespace tavrin::content
