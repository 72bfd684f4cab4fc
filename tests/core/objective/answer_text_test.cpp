// The three steps marking is built from: normalising, splitting a key entry
// into accepted answers, and comparing one given answer with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objective/compare_answer.hpp"
#include "core/objective/normalise_answer.hpp"
#include "core/objective/split_alternatives.hpp"

namespace tavrin::objective {
namespace {

constexpr Normalization kDefault{};
constexpr Normalization kKeepCase{true, false};
constexpr Normalization kKeepSpace{false, true};
constexpr Normalization kExact{false, false};

struct NormaliseCase {
  const char* text;
  Normalization normalization;
  const char* expected;
};

TEST(NormaliseAnswer, CollapsesUnicodeSpaceAndLowerCasesWithoutLocale) {
  const NormaliseCase cases[] = {
      {"  New \t York\n", kDefault, "new york"},
      // No-break, ideographic, thin and line-separator spaces are white space too.
      {"\u00A0New\u3000\u2009York\u2028", kDefault, "new york"},
      {"\uFEFFMonday", kDefault, "monday"},
      // Full case mapping of the root locale: a dotted capital I keeps its dot
      // as a combining mark, whatever the user's language.
      {"\u0130STANBUL \u00C9COLE", kDefault, "i\u0307stanbul \u00E9cole"},
      {"  New  York ", kKeepCase, "New York"},
      {"  New  York ", kKeepSpace, "  new  york "},
      {"  New  York ", kExact, "  New  York "},
      {" \t ", kDefault, ""},
      // Malformed bytes survive untouched rather than turning into U+FFFD.
      {"A\xFF  B", kDefault, "A\xFF B"},
      // U+0085 is not white space in the documents' sense.
      {"a\u0085b", kKeepCase, "a\u0085b"},
  };
  for (const NormaliseCase& c : cases) {
    EXPECT_EQ(normaliseAnswer(c.text, c.normalization), c.expected) << c.text;
  }
}

TEST(NormaliseAnswer, EachStepRunsUnlessItsFlagIsExactlyFalse) {
  struct FlagCase {
    Json key;
    Normalization expected;
  };
  const FlagCase cases[] = {
      {{{"answers", Json::object()}}, kDefault},
      {{{"normalization", Json::object()}}, kDefault},
      {{{"normalization", {{"caseInsensitive", false}}}}, kKeepCase},
      {{{"normalization", {{"trimWhitespace", false}, {"caseInsensitive", true}}}}, kKeepSpace},
      {{{"normalization", {{"trimWhitespace", false}, {"caseInsensitive", false}}}}, kExact},
  };
  for (const FlagCase& c : cases) {
    Normalization read = Normalization::fromKey(c.key);
    EXPECT_EQ(read.trimWhitespace, c.expected.trimWhitespace) << c.key.dump();
    EXPECT_EQ(read.caseInsensitive, c.expected.caseInsensitive) << c.key.dump();
  }
}

struct SplitCase {
  std::vector<std::string> entry;
  std::vector<std::string> expected;
};

TEST(SplitAlternatives, SplitsOnlyAtSlashesTouchedByWhiteSpace) {
  const SplitCase cases[] = {
      {{}, {}},
      {{"colour / color"}, {"colour", "color"}},
      {{"colour /color"}, {"colour", "color"}},
      {{"colour/ color"}, {"colour", "color"}},
      {{"and/or"}, {"and/or"}},
      {{"1/2", "B/D"}, {"1/2", "B/D"}},
      {{"a\u00A0/\tb"}, {"a", "b"}},
      // The white space that reaches a slash is all separator; other white
      // space stays in the piece, untrimmed.
      {{"  New York  /  NY "}, {"  New York", "NY "}},
      {{"a / / b"}, {"a", "b"}},
      {{" / a /"}, {"a"}},
      {{"/a/ /b"}, {"/a", "/b"}},
      {{"x y/z / w"}, {"x y/z", "w"}},
      {{"A", "B / C"}, {"A", "B", "C"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(splitAlternatives(c.entry), c.expected) << ::testing::PrintToString(c.entry);
  }
}

struct CompareCase {
  const char* given;
  std::vector<std::string> accepted;
  Normalization normalization;
  bool hit;
  bool lenient;
};

TEST(CompareAnswer, ExactMatchBeforeNormalisedMatch) {
  const CompareCase cases[] = {
      {"Monday", {"Monday"}, kDefault, true, false},
      {"monday", {"Monday"}, kDefault, true, true},
      {"monday", {"Monday"}, kKeepCase, false, false},
      {"  New   York ", {"New York"}, kDefault, true, true},
      {"  New   York ", {"New York"}, kKeepSpace, false, false},
      {"NEW YORK", {"new  york"}, kDefault, true, true},
      // An exact match of any alternative is never lenient, even when an
      // earlier one matches only after normalisation.
      {"color", {"COLOR", "color"}, kDefault, true, false},
      {"", {""}, kExact, false, false},
      {" \u3000 ", {" \u3000 "}, kExact, false, false},
      {"Monday", {}, kDefault, false, false},
      {"Mon", {"Monday"}, kDefault, false, false},
  };
  for (const CompareCase& c : cases) {
    Comparison result = compareAnswer(c.given, c.accepted, c.normalization);
    EXPECT_EQ(result.hit, c.hit) << '"' << c.given << '"';
    EXPECT_EQ(result.lenient, c.lenient) << '"' << c.given << '"';
  }
}

}  // namespace
}  // namespace tavrin::objective
