// A library's message fitted into one sentence of ours.
#include <gtest/gtest.h>

#include <string>

#include "core/common/text.hpp"

namespace tavrin::text {
namespace {

TEST(OneLine, KeepsTheFirstLineTrimmedAndCutsItAtABlank) {
  struct Case {
    std::string name;
    std::string message;
    std::size_t maxBytes;
    std::string line;
  };
  const Case cases[] = {
      {"short", "Not a zip archive", 160, "Not a zip archive"},
      {"final full stops dropped", "  Premature end of data.. ", 160, "Premature end of data"},
      {"the first line only", "Error (12): bad xref\nError (40): more\r\n", 160, "Error (12): bad xref"},
      {"a carriage return ends the line too", "one\rtwo", 160, "one"},
      {"cut at the last blank", "alpha beta gamma delta", 12, "alpha beta\xE2\x80\xA6"},
      {"no blank in the second half: cut where it falls", "alpha betagammadelta", 12, "alpha betaga\xE2\x80\xA6"},
      {"never inside a character", "ab\xC3\xA9\xC3\xA9", 3, "ab\xE2\x80\xA6"},
      {"malformed bytes as U+FFFD", "bad \xFF byte", 160, "bad \xEF\xBF\xBD byte"},
      {"empty", "\n\nlater", 160, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(oneLine(c.message, c.maxBytes), c.line);
  }
}

}  // namespace
}  // namespace tavrin::text
