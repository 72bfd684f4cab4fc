#pragma once

#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace tavrin::import {

inline constexpr std::string_view kKeyBeforePaperMessage = "Load questions first, then the answer key.";
inline constexpr std::string_view kUnknownJsonMessage =
    "JSON does not match metadata, questions, or answer-key format.";

// What a JSON source file turned out to be.
enum class JsonSourceKind { Package, Paper, Key };

struct JsonSourceOutcome {
  JsonSourceKind kind;
  // The package text after the file, pretty-printed.
  std::string packageText;
  // The section drafts and images go to from now on: a question paper's
  // type, else the section as it was.
  std::string section;
};

// Applies one JSON file of a batch of source files to the package text:
//   - a JSON object whose formatVersion is 2 is a whole package: validated,
//     it replaces the text (the text before it is not read at all);
//   - a question paper becomes the section of its type, keeping that
//     section's key or starting an empty one, and that section is chosen;
//   - an answer key replaces the key of the chosen section, only a Reading or
//     Listening one that already exists ("Load questions first, then the
//     answer key." when it does not);
//   - anything else fails with "JSON does not match metadata, questions, or
//     answer-key format.".
// Text that is not JSON, in the file or in the package text, fails with the
// JSON reader's message.
Result<JsonSourceOutcome> applyJsonSource(std::string_view packageText, std::string_view fileText,
                                          std::string_view section);

std::string_view toString(JsonSourceKind kind);

}  // namespace tavrin::import
