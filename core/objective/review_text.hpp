#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::objective {

std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator);

// A key entry as review shows it: its answers as written, joined with " / ",
// or "—" for a question the key has no entry for.
std::string expectedText(const std::vector<std::string>& entry);

}  // namespace tavrin::objective
