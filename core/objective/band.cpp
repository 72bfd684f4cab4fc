/*
 * Turns a raw score into a band. The score is first brought to the 40-question scale in integer
 * arithmetic, then looked up in the table of its section, with fixed bands below the last row.
 */
#include "core/objective/band.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tavrin::objective {

namespace {

struct BandRow {
  std::int64_t minimum;
  double band;
};

// Rows must stay in descending order of minimum, because bandForScore takes the first row the
// score reaches.
constexpr std::array<BandRow, 14> kListening{{
    {39, 9}, {37, 8.5}, {35, 8}, {32, 7.5}, {30, 7}, {26, 6.5}, {23, 6},
    {18, 5.5}, {16, 5}, {13, 4.5}, {10, 4}, {8, 3.5}, {6, 3}, {4, 2.5},
}};

constexpr std::array<BandRow, 14> kReading{{
    {39, 9}, {37, 8.5}, {35, 8}, {33, 7.5}, {30, 7}, {27, 6.5}, {23, 6},
    {19, 5.5}, {15, 5}, {13, 4.5}, {10, 4}, {8, 3.5}, {6, 3}, {4, 2.5},
}};

constexpr std::int64_t kFullLength = 40;

// Floor division that rounds towards minus infinity for negative numerators too.
__int128 floorDivide(__int128 numerator, __int128 denominator) {
  __int128 quotient = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0) --quotient;
  return quotient;
}

}  // namespace

std::int64_t scaledScore(std::int64_t raw, std::int64_t total) {
  if (total == kFullLength) return raw;
  // raw / total × 40 + ½, floored, in whole numbers: 5 of 16 is 12.5 exactly
  // and must become 13, which binary fractions cannot always promise.
  __int128 denominator = 2 * static_cast<__int128>(std::max<std::int64_t>(total, 1));
  // For 5 of 16 the denominator is 32 and the numerator 400 + 16 = 416, which gives 13. The
  // 128-bit type keeps the product from overflowing, and a total below 1 counts as 1.
  __int128 scaled = floorDivide(2 * kFullLength * static_cast<__int128>(raw) + denominator / 2, denominator);
  return static_cast<std::int64_t>(std::clamp<__int128>(scaled, INT64_MIN, INT64_MAX));
}

double bandForScore(std::int64_t raw, std::int64_t total, std::string_view section) {
  std::int64_t scaled = scaledScore(raw, total);
  const auto& table = section == "listening" ? kListening : kReading;
  // A scaled 26 gives 6.5 in Listening, but in Reading it misses 27 and falls to the 23 row, band
  // 6.
  auto row = std::find_if(table.begin(), table.end(), [&](const BandRow& r) { return r.minimum <= scaled; });
  if (row != table.end()) return row->band;
  // Below both tables, 3 gives 2, 1 and 2 give 1, and anything lower gives 0.
  if (scaled >= 3) return 2;
  if (scaled >= 1) return 1;
  return 0;
}

std::string formatBand(double band) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", band);
  return text;
}

bool isFullLength(std::int64_t total) { return total == kFullLength; }

}  // namespace tavrin::objective
