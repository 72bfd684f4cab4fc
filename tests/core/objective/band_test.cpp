#include <gtest/gtest.h>

#include <array>

#include "core/objective/band.hpp"

namespace tavrin::objective {
namespace {

// The band of every raw score of a 40-question section, 0 to 40, written out
// in full so that each boundary of both tables is checked from both sides.
constexpr std::array<double, 41> kListeningBands{
    0, 1, 1, 2, 2.5, 2.5, 3, 3, 3.5, 3.5,            // 0–9
    4, 4, 4, 4.5, 4.5, 4.5, 5, 5, 5.5, 5.5,          // 10–19
    5.5, 5.5, 5.5, 6, 6, 6, 6.5, 6.5, 6.5, 6.5,      // 20–29
    7, 7, 7.5, 7.5, 7.5, 8, 8, 8.5, 8.5, 9, 9,       // 30–40
};
constexpr std::array<double, 41> kReadingBands{
    0, 1, 1, 2, 2.5, 2.5, 3, 3, 3.5, 3.5,            // 0–9
    4, 4, 4, 4.5, 4.5, 5, 5, 5, 5, 5.5,              // 10–19
    5.5, 5.5, 5.5, 6, 6, 6, 6, 6.5, 6.5, 6.5,        // 20–29
    7, 7, 7, 7.5, 7.5, 8, 8, 8.5, 8.5, 9, 9,         // 30–40
};

TEST(BandForScore, EveryScoreOfAFullLengthSection) {
  for (int raw = 0; raw <= 40; ++raw) {
    EXPECT_EQ(bandForScore(raw, 40, "listening"), kListeningBands[raw]) << "listening " << raw;
    EXPECT_EQ(bandForScore(raw, 40, "reading"), kReadingBands[raw]) << "reading " << raw;
  }
}

TEST(BandForScore, ScalesOtherLengthsWithHalvesRoundedUp) {
  struct Case {
    std::int64_t raw, total, scaled;
    double listening, reading;
  };
  const Case cases[] = {
      {9, 12, 30, 7, 7},
      {5, 16, 13, 4.5, 4.5},    // 12.5 rounds up
      {3, 80, 2, 1, 1},         // 1.5 rounds up
      {7, 80, 4, 2.5, 2.5},     // 3.5 rounds up
      {1, 80, 1, 1, 1},         // 0.5 rounds up
      {1, 81, 0, 0, 0},         // just under a half
      {29, 35, 33, 7.5, 7.5},   // 33.14…
      {8, 10, 32, 7.5, 7},
      {0, 0, 0, 0, 0},          // no questions counts as one
      {1, 0, 40, 9, 9},
      {45, 40, 45, 9, 9},       // a full-length score is used as it stands
      {-1, 40, -1, 0, 0},
      {-1, 80, 0, 0, 0},        // −0.5 rounds up to 0
      {-3, 80, -1, 0, 0},       // −1.5 rounds up to −1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raw << " of " << c.total);
    EXPECT_EQ(scaledScore(c.raw, c.total), c.scaled);
    EXPECT_EQ(bandForScore(c.raw, c.total, "listening"), c.listening);
    EXPECT_EQ(bandForScore(c.raw, c.total, "reading"), c.reading);
  }
}

TEST(BandForScore, HugeScoresNeitherOverflowNorWrap) {
  constexpr std::int64_t kHuge = 9007199254740991;
  EXPECT_EQ(bandForScore(kHuge, 1, "reading"), 9);
  EXPECT_EQ(bandForScore(-kHuge, 1, "reading"), 0);
  EXPECT_EQ(bandForScore(kHuge, kHuge, "listening"), 9);
}

TEST(BandForScore, EverySectionButListeningReadsTheReadingTable) {
  EXPECT_EQ(bandForScore(15, 40, "listening"), 4.5);
  EXPECT_EQ(bandForScore(15, 40, "reading"), 5);
  EXPECT_EQ(bandForScore(15, 40, "Listening"), 5);
}

TEST(FormatBand, OneDecimalAlways) {
  EXPECT_EQ(formatBand(7), "7.0");
  EXPECT_EQ(formatBand(6.5), "6.5");
  EXPECT_EQ(formatBand(0), "0.0");
  EXPECT_EQ(formatBand(9), "9.0");
}

TEST(IsFullLength, OnlyForty) {
  EXPECT_TRUE(isFullLength(40));
  EXPECT_FALSE(isFullLength(12));
  EXPECT_FALSE(isFullLength(41));
  EXPECT_FALSE(isFullLength(0));
}

}  // namespace
}  // namespace tavrin::objective
