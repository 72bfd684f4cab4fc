#pragma once

#include "core/common/json.hpp"
#include "core/store/time_source.hpp"

namespace tavrin::import {

// A new, still empty test package with a fresh id, created now by `time`'s
// wall clock. It fails package validation until a section is added.
Json newTestPackage(store::TimeSource& time);

}  // namespace tavrin::import
