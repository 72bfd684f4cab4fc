#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::import {

// Where each chosen recording goes, in the order chosen, given which of the
// four slots are already filled: to the part its name names ("Section 3",
// "part1", "Part-2"), if that slot is empty, else to the first empty slot.
// Once no slot is empty, that file and every one after it are left out
// (nullopt). Slots are numbered 1 to 4.
std::vector<std::optional<int>> placeAudioFiles(std::array<bool, 4> filled, const std::vector<std::string>& names);

// The part a file name names, if any.
std::optional<int> namedPart(const std::string& name);

}  // namespace tavrin::import
