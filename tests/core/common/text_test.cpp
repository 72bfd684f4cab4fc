// Another program's words quoted in a message: its first line, cut short.
#include <gtest/gtest.h>

#include <string>

#include "core/common/text.hpp"

namespace tavrin::text {
namespace {

TEST(FirstLine, QuotesTheFirstLineWithTextCutAtACharacterWithinTheLimit) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string line;
  };
  const Case cases[] = {
      {"Loop in Pages tree", 200, "Loop in Pages tree"},
      {"\n  \r\n  first line  \nsecond line", 200, "first line"},
      {"kept\r then lost", 200, "kept"},
      {"", 200, ""},
      {"exactly ten", 11, "exactly ten"},
      // Cut, a blank before the cut dropped, "…" (3 bytes) within the limit.
      {"one two three", 10, "one two\u2026"},
      {"abcdefghij", 6, "abc\u2026"},
      // "é" is two bytes: never half of it.
      {"\u00e9\u00e9\u00e9\u00e9", 6, "\u00e9\u2026"},
      {"bad \xFF byte", 200, "bad \uFFFD byte"},
      // Quoted inside a sentence of ours, which ends it.
      {"  Premature end of data.. ", 200, "Premature end of data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(firstLine(c.text, c.limit), c.line);
    EXPECT_LE(firstLine(c.text, c.limit).size(), c.limit);
  }
}

}  // namespace
}  // namespace tavrin::text
