#include <gtest/gtest.h>

#include "core/content/answer_key.hpp"
#include "core/content/key_schema.hpp"

namespace tavrin::content {
namespace {

// Marking reads answers through this accessor, so a padded name must stay
// invisible to it even though the coverage warnings count it.
TEST(AnswerLookup, LooksUpThePlainDecimalNumberOnly) {
  ValidationResult key = validateKey(Json::parse(R"({"formatVersion": 1, "answers": {"1": "A", "2": ["b", " c "], "07": "x"}})"));
  ASSERT_TRUE(key.ok);
  AnswerLookup lookup(key.value);
  EXPECT_EQ(lookup.answersFor(1), std::vector<std::string>{"A"});
  EXPECT_EQ(lookup.answersFor(2), (std::vector<std::string>{"b", " c "}));
  EXPECT_TRUE(lookup.answersFor(7).empty());
  EXPECT_TRUE(lookup.answersFor(3).empty());
}

}  // namespace
}  // namespace tavrin::content
