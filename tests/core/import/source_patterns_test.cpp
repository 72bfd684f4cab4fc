// The importer's patterns are matched with the meanings their rules give
// them, where PCRE2's own would differ: white space, digits, word boundaries,
// line terminators, letter case and letters.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/text.hpp"
#include "core/import/source_patterns.hpp"

namespace tavrin::import {
namespace {

using Case = SourcePattern::Case;

struct PatternCase {
  const char* what;
  const char* pattern;
  Case letters;
  std::string subject;
  // The first group's capture, or nullopt when the pattern must not match.
  std::optional<std::string> capture;
};

TEST(SourcePattern, MatchesWithTheRulesMeanings) {
  const Case cs = Case::kSensitive;
  const Case ci = Case::kInsensitive;
  // Some subjects are split into adjacent literals because a hex escape takes in each hex digit
  // that follows it: \xA0 with 12 straight after it would be read as one escape, and so would \xA8
  // followed by b.
  const PatternCase cases[] = {
      {"a no-break space is white space", "^\\s*(\\d+)\\.\\s", cs,
       "\xC2\xA0"
       "12.\xC2\xA0x",
       "12"},
      {"an ideographic space is white space", "^(\\S+)\\s+x$", cs, "ab\xE3\x80\x80x", "ab"},
      {"a line separator is white space", "^a\\s(b)$", cs,
       "a\xE2\x80\xA8"
       "b",
       "b"},
      {"a zero-width space is not", "^a\\s(b)$", cs,
       "a\xE2\x80\x8B"
       "b",
       std::nullopt},
      {"a next-line control is not", "^a\\s(b)$", cs,
       "a\xC2\x85"
       "b",
       std::nullopt},
      {"white space inside a class", "^([\\s/]+)$", cs, " /\xC2\xA0", " /\xC2\xA0"},
      {"an Arabic-Indic digit is no digit", "^(\\d+)$", cs, "\xD9\xA1\xD9\xA2", std::nullopt},
      {"a full-width digit is no digit", "^(\\d)", cs, "\xEF\xBC\x91", std::nullopt},
      {"ASCII digits are", "^(\\d+)$", cs, "0123456789", "0123456789"},
      {"\u00E9 after a word ends it", "(Match)\\b", cs, "Match\xC3\xA9", "Match"},
      {"\u00E9 before a word starts it", "\\b(Questions)", cs, "\xC3\xA9Questions", "Questions"},
      {"no boundary between ASCII letters", "(Match)\\b", cs, "Matches", std::nullopt},
      {"a carriage return stays out of a capture", "^1\\. (.*)", cs, "1. Where?\r", "Where?"},
      {"so does a paragraph separator", "^(.*)", cs,
       "a\xE2\x80\xA9"
       "b",
       "a"},
      {"the end is the end of the text", "(\\d)$", cs, "7\n", std::nullopt},
      {"any letter, from any script", "^([\\p{L}]+)$", cs, "\xC3\xA9t\xC3\xA9\xD0\xB4", "\xC3\xA9t\xC3\xA9\xD0\xB4"},
      {"a letter class admits no digit", "^([\\p{L}]+)$", cs, "ab1", std::nullopt},
      {"ASCII letters in either case", "^(task)$", ci, "TaSk", "TaSk"},
      {"a Kelvin sign is no k", "^(task)$", ci, "TAS\xE2\x84\xAA", std::nullopt},
      {"a long s is no s", "^(task)$", ci, "TA\xC5\xBFK", std::nullopt},
      {"case matters unless asked", "^(task)$", cs, "TASK", std::nullopt},
      {"a malformed byte matches nothing", "^(.*)$", cs, "a\xFF", std::nullopt},
  };
  for (const PatternCase& c : cases) {
    SourcePattern pattern(c.pattern, c.letters);
    auto match = pattern.find(c.subject);
    if (!c.capture) {
      EXPECT_FALSE(match.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(match.has_value()) << c.what;
    // Index 0 is the pattern's first group, not the whole match as in PCRE2's own numbering. For
    // the first case the match takes in the spaces and the dot, while groups[0] is just "12".
    ASSERT_TRUE(match->groups.at(0).has_value()) << c.what;
    EXPECT_EQ(*match->groups[0], *c.capture) << c.what;
  }
}

std::string utf8(char32_t c) {
  std::string out;
  text::appendUtf8(out, c);
  return out;
}

// White space is one set for matching and trimming, and digits and line
// terminators are exactly the listed few, on every code point.
TEST(SourcePattern, ClassesAgreeWithTrimmingOnEveryCodePoint) {
  // The anchors make a match mean that the subject is exactly one code point of the class.
  SourcePattern space("^\\s$"), notSpace("^\\S$"), digit("^\\d$"), any("^.$");
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are no characters of their own and have no valid UTF-8 form, so they cannot be
    // subjects.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string s = utf8(c);
    // The expected answer comes from the function trimming uses, so a change to either set of
    // white space without the other fails here.
    bool blank = text::isSpace(c);
    bool terminator = c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
    // ASSERT stops at the first code point that differs instead of reporting up to a million. The
    // cast is needed because C++20 does not let a char32_t be streamed to a narrow stream.
    ASSERT_EQ(space.matches(s), blank) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(notSpace.matches(s), !blank) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(digit.matches(s), c >= '0' && c <= '9') << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(any.matches(s), !terminator) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(SourcePattern, UnsetGroupsAndSplitting) {
  SourcePattern range("^(\\d+)(?:-(\\d+))?$");
  auto single = range.find("12");
  ASSERT_TRUE(single.has_value());
  EXPECT_EQ(*single->groups[0], "12");
  // A group that took no part in the match stays in the list as nullopt, so later groups keep
  // their indexes.
  EXPECT_FALSE(single->groups[1].has_value());

  SourcePattern marker("PART\\s*[123]", Case::kInsensitive);
  // The marker takes "part 1" and "Part2" and leaves the text around them untrimmed. Two matches
  // give three pieces.
  EXPECT_EQ(marker.split("a part 1 b Part2c"), (std::vector<std::string_view>{"a ", " b ", "c"}));
  EXPECT_EQ(marker.split("none"), (std::vector<std::string_view>{"none"}));
  // A match at either edge leaves an empty piece there, so the count stays one more than the
  // matches.
  EXPECT_EQ(marker.split("PART 3"), (std::vector<std::string_view>{"", ""}));
  // The spaces on both sides of the cut stay, hence the two in a row.
  EXPECT_EQ(marker.withoutFirstMatch("x part 1 y part 2"), "x  y part 2");
}

TEST(SourcePattern, RewritesOnlyWhatDiffers) {
  // A dot inside a class is already literal and must not be expanded as the bare dot below is.
  EXPECT_EQ(pcre2Pattern("^[A-H][.)]\\b", Case::kSensitive), "^[A-H][.)]\\b");
  EXPECT_EQ(pcre2Pattern("a\\d.", Case::kSensitive), "a[0-9][^\\n\\r\\x{2028}\\x{2029}]");
  // Letter case is spelled out as ASCII pairs. Unicode caseless matching would also let the Kelvin
  // sign stand for k and the long s for s. The L of \p{L} is a property name and stays as it is.
  EXPECT_EQ(pcre2Pattern("and\\p{L}", Case::kInsensitive), "[Aa][Nn][Dd]\\p{L}");
  // A letter range has no simple pair form, so it is refused rather than matched in one case.
  EXPECT_THROW(pcre2Pattern("[a-z]", Case::kInsensitive), std::logic_error);
  // A pattern that does not compile throws when it is built, before any text is searched.
  EXPECT_THROW(SourcePattern("(unclosed"), std::logic_error);
}

}  // namespace
}  // namespace tavrin::import
