#pragma once

#include <string_view>

#include "core/common/json.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::productive {

// The rules of the Writing and Speaking papers of a test package, as a work
// session holds them: every failing field is added to `faults` under `parent`.
void checkWritingPaper(const Json& paper, std::string_view parent, store::StoredFaults& faults);
void checkSpeakingPaper(const Json& paper, std::string_view parent, store::StoredFaults& faults);

// The length of a Writing test in seconds: the paper's own, 3600 when it has none.
double writingDurationSeconds(const Json& paper);

}  // namespace tavrin::productive
