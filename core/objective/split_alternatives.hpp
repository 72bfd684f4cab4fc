#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::objective {

// The accepted answers of one key entry (its texts as written; none for a
// question without an entry). A slash separates two answers only when white
// space touches it on at least one side, so "and/or", "1/2" and "B/D" stay
// whole while "colour / color" accepts either spelling. Pieces keep their own
// spelling: they are neither trimmed nor normalised, and empty ones are dropped.
std::vector<std::string> splitAlternatives(const std::vector<std::string>& entry);

}  // namespace tavrin::objective
