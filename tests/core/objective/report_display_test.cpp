#include <gtest/gtest.h>

#include "core/objective/report_display.hpp"

namespace tavrin::objective {
namespace {

struct DisplayCase {
  const char* report;
  const char* display;
};

// Whole bands are stored without a fraction (7), and reports kept before the
// display values existed carry only band and total: each reads the same.
constexpr DisplayCase kCases[] = {
    {R"({"raw": 30, "total": 40, "band": 7})", R"({"formattedBand": "7.0", "fullLength": true})"},
    {R"({"raw": 9, "total": 13, "band": 6.5})", R"({"formattedBand": "6.5", "fullLength": false})"},
    {R"({"raw": 0, "total": 12, "band": 0})", R"({"formattedBand": "0.0", "fullLength": false})"},
    {R"({"total": 41, "band": 9.0})", R"({"formattedBand": "9.0", "fullLength": false})"},
    // Nothing a screen could show: no report, or one without its numbers.
    {"null", "null"},
    {R"([7, 40])", "null"},
    {R"({"total": 40})", "null"},
    {R"({"band": "7.0", "total": 40})", "null"},
    {R"({"band": 7, "total": 40.5})", "null"},
    {R"({"band": 7, "total": "40"})", "null"},
};

TEST(ReportDisplay, FormattedBandAndFullLengthOfEachReport) {
  for (const DisplayCase& c : kCases) {
    EXPECT_EQ(reportDisplay(Json::parse(c.report)), Json::parse(c.display)) << c.report;
  }
}

}  // namespace
}  // namespace tavrin::objective
