#pragma once

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::library {

// Whether a test package can be sat as a full mock, and its validated copy
// when it can. The checks run in this order on the package as given, before
// anything else, so that their messages come first: the three sections
// present; then for Listening and then Reading, each message beginning with
// the section's name, sequential part numbers, questions 1–40 exactly once,
// four or three parts, and an answer that is not empty for every question.
// A package that passes them and still breaks the package rules fails with
// validatePackage's message.
Result<Json> checkMockRun(const Json& test);

}  // namespace tavrin::library
