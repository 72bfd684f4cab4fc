#pragma once

#include "core/common/json.hpp"

namespace tavrin::objective {

// What a screen shows of a stored `ExamReport` that a rule decides:
// {"formattedBand": "6.5", "fullLength": false}. Worked out each time the
// report leaves the engine rather than stored with it, so a report kept
// before these values existed shows the same as a new one. Null when the
// value is not a report with a numeric band and a whole-number total:
// nothing could be shown from it.
Json reportDisplay(const Json& report);

}  // namespace tavrin::objective
