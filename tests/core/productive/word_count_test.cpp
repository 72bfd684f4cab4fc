#include "core/productive/word_count.hpp"

#include <gtest/gtest.h>

namespace tavrin::productive {
namespace {

TEST(CountWords, PiecesWithALetterOrNumberOfAnyScript) {
  struct Case {
    const char* text;
    int words;
  };
  const Case cases[] = {
      {"", 0},
      {" \t\n ", 0},
      {" — ... !! - ' ", 0},  // punctuation alone is no word
      {"Hello world", 2},
      {"don't stop", 2},
      {"e.g. the U.S.A. way", 4},
      {"3.5 million, 1,000 or -5", 5},
      {"well-known — fact", 2},
      {"café naïve Ångström", 3},
      {"Привет, мир!", 2},
      {"我喜欢学习 英语", 2},  // no blanks inside, so one piece each
      {"\xD9\xA3\xD9\xA4 apples", 2},  // Arabic-Indic digits ٣٤
      {"\xE0\xA5\xA7\xE0\xA5\xA8", 1},  // Devanagari digits १२
      {"مرحبا بالعالم", 2},
      {"a\xC2\xA0" "b", 2},  // no-break space separates
      {"東京\xE3\x80\x80大阪", 2},  // ideographic space separates
      {"line\nbreak\ttab\r\nend", 4},
      {"\xE2\x80\x94\xE2\x80\x94 x", 1},
      {"\xCC\x81", 0},  // a combining mark alone
  };
  for (const Case& c : cases) EXPECT_EQ(countWords(c.text), c.words) << c.text;
}

TEST(CountWords, MalformedBytesAreNoLetters) {
  EXPECT_EQ(countWords("\xFF\xFE ok"), 1);
}

}  // namespace
}  // namespace tavrin::productive
