/*
 * Assigns recordings to four slots one name at a time, marking each slot taken in its own copy of
 * `filled` so that later names see it.
 */
#include "core/import/audio_slots.hpp"

#include "core/import/source_patterns.hpp"

namespace tavrin::import {

std::optional<int> namedPart(const std::string& name) {
  static const SourcePattern part("(?:part|section)[- _]?([1-4])", SourcePattern::Case::kInsensitive);
  std::optional<SourcePattern::Match> match = part.find(name);
  // The group captures one digit from 1 to 4, so the result is a valid slot number.
  if (!match || !match->groups.at(0)) return std::nullopt;
  return (*match->groups[0])[0] - '0';
}

std::vector<std::optional<int>> placeAudioFiles(std::array<bool, 4> filled, const std::vector<std::string>& names) {
  std::vector<std::optional<int>> slots;
  bool full = false;
  for (const std::string& name : names) {
    std::optional<int> slot;
    if (!full) {
      std::optional<int> part = namedPart(name);
      // With slot 1 filled, "part1" falls through to slot 2, and a following "part2" then gets 3.
      if (part && !filled[*part - 1]) slot = part;
      for (int n = 1; !slot && n <= 4; ++n)
        if (!filled[n - 1]) slot = n;
    }
    if (slot) {
      filled[*slot - 1] = true;
    } else {
      full = true;
    }
    slots.push_back(slot);
  }
  return slots;
}

}  // namespace tavrin::import
