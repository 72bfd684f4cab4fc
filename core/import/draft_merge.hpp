#pragma once

#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace tavrin::import {

inline constexpr std::string_view kLowConfidenceWarning =
    "LOW CONFIDENCE: numbered lines and A\u2013H options only. Check passage boundaries, question types, part "
    "numbers, answer key and word limits manually.";

// The package text with the draft of `section` made from `text` in place of
// that section, answer key included; the other sections stay as they were.
// The package text is read first, so text that is not JSON fails with the
// reader's message before any draft is tried; then the draft's own failures.
Result<std::string> mergeSectionDraft(std::string_view packageText, std::string_view text, std::string_view section);

}  // namespace tavrin::import
