#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::objective {

// Bands are defined for a 40-question section. A paper of another length is
// scaled to 40 first (halves rounded up), and the screens then call the band
// indicative. "listening" reads the Listening table; every other section
// reads the Reading table.
double bandForScore(std::int64_t raw, std::int64_t total, std::string_view section);

// The score on the 40-question scale that the band tables are read with.
std::int64_t scaledScore(std::int64_t raw, std::int64_t total);

// A band with exactly one decimal: 7 → "7.0", 6.5 → "6.5".
std::string formatBand(double band);

// Whether a section has the length the band tables are defined for.
bool isFullLength(std::int64_t total);

}  // namespace tavrin::objective
