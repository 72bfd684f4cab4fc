#pragma once

#include <string_view>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::import {

inline constexpr std::string_view kBlankSourceMessage = "Add or extract source text first.";
inline constexpr std::string_view kNoNumberedQuestionsMessage =
    "No numbered questions found. Add question lines such as \u201C1. Question text\u201D, or edit/import structured "
    "JSON. No questions were invented.";

// The first draft of one section made from pasted or extracted text: an
// object with exactly one member, named after `section` ("reading",
// "listening", "writing" or "speaking"), ready to replace that section of a
// package. The heuristics are line-based and never invent content: blank text
// and a Reading or Listening text without a numbered question fail with the
// messages above, and a required field they cannot fill holds a visible
// request to the user instead. A draft need not pass package validation.
Result<Json> draftSection(std::string_view text, std::string_view section);

}  // namespace tavrin::import
