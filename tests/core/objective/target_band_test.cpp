/*
 * Checks which numbers may serve as a target band, and what text is shown for a band measured
 * against a target.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/objective/target_band.hpp"

namespace tavrin::objective {
namespace {

// NaN fails both band < 4 and band > 9, so a range check built on rejecting those two would let it
// through.
TEST(TargetBand, OnlyHalfBandsFromFourToNine) {
  const struct {
    double band;
    bool target;
  } cases[] = {
      {4, true},
      {4.5, true},
      {6.5, true},
      {9, true},
      {3.5, false},
      {9.5, false},
      {6.25, false},
      {0, false},
      {-4, false},
      {std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isTargetBand(c.band), c.target) << c.band;
}

// The gap is target minus band with one decimal, so 3 against 7.5 gives "4.5 to go"; a band equal
// to or above the target gives "Reached".
TEST(TargetBand, TheResultSaysHowFarTheBandIsFromTheTarget) {
  const struct {
    double band;
    double target;
    const char* remaining;
  } cases[] = {
      {6.5, 7, "0.5 to go"}, {3, 7.5, "4.5 to go"}, {0, 9, "9.0 to go"},
      {7, 7, "Reached"},     {9, 4, "Reached"},     {7.5, 7, "Reached"},
  };
  for (const auto& c : cases) {
    Json display = targetDisplay(c.band, c.target);
    EXPECT_EQ(display["remaining"], c.remaining) << c.band << " against " << c.target;
  }
  // formattedBand is the target's text, not that of the band reached.
  EXPECT_EQ(targetDisplay(6.5, 7)["formattedBand"], "7.0");
}

}  // namespace
}  // namespace tavrin::objective
