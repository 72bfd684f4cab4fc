#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::import {

// The `answers` object of an answer key from what the user typed per
// question number: alternatives are separated by "|" ("colour | color" gives
// ["colour", "color"]), one answer stays text, nothing gives "". Numbers are
// written in ascending order, any other key after them in the given order,
// as the page orders the members of an object.
Json splitAcceptedAnswers(const std::vector<std::pair<std::string, std::string>>& typed);

}  // namespace tavrin::import
