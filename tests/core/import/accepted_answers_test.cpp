// Typed answers with alternatives become the answers of a key, and a new
// package starts empty with its own id and the engine's time.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/import/accepted_answers.hpp"
#include "core/import/new_package.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::import {
namespace {

TEST(SplitAcceptedAnswers, SplitsAlternativesAtBars) {
  // One alternative left after dropping blanks is saved as plain text, several as a list, none as
  // an empty text: "a||b|" gives ["a","b"] and " | " gives "". Case 5 has a no-break and an
  // ideographic space around x, both trimmed; the stray byte in case 8 becomes U+FFFD.
  const std::vector<std::pair<std::string, std::string>> typed = {
      {"1", "colour | color"},        {"2", "colour"}, {"3", " | "}, {"4", "a||b|"},
      {"5", "\xC2\xA0x\xE3\x80\x80"}, {"6", ""},       {"7", "| y"}, {"8", "\xFF|z"},
  };
  EXPECT_EQ(splitAcceptedAnswers(typed).dump(),
            R"({"1":["colour","color"],"2":"colour","3":"","4":["a","b"],"5":"x","6":"","7":"y","8":[")"
            "\xEF\xBF\xBD"
            R"(","z"]})");
}

TEST(SplitAcceptedAnswers, PutsNumbersInAscendingOrderFirst) {
  // Only plain decimals up to 4294967294 sort as numbers. "02" and 4294967295 count as names,
  // which follow the numbers in the order typed.
  const std::vector<std::pair<std::string, std::string>> typed = {
      {"10", "a"}, {"x", "b"}, {"2", "c"}, {"02", "d"}, {"4294967295", "e"}, {"4294967294", "f"}};
  EXPECT_EQ(splitAcceptedAnswers(typed).dump(),
            R"({"2":"c","10":"a","4294967294":"f","x":"b","02":"d","4294967295":"e"})");
}

TEST(NewTestPackage, StartsEmptyWithAFreshIdAndTheEnginesTime) {
  testing::ManualTime time;
  time.wall = 1'765'000'000'123;
  Json first = newTestPackage(time);
  Json second = newTestPackage(time);
  std::string id = first["id"].get<std::string>();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  EXPECT_NE(id, second["id"].get<std::string>());
  // The id is random, so it is overwritten once checked; the rest can then be compared as one
  // exact text, key order included.
  first["id"] = "ID";
  EXPECT_EQ(first.dump(), R"({"formatVersion":2,"id":"ID","book":"My local papers","test":1,"module":"Academic",)"
                          R"("title":"Imported test","createdAt":1765000000123,"sections":{}})");
}

}  // namespace
}  // namespace tavrin::import
