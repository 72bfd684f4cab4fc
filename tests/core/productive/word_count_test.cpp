#include "core/productive/word_count.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "tests/support/test_seed.hpp"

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
      {"我喜欢学习 英语", 2},           // no blanks inside, so one piece each
      {"\xD9\xA3\xD9\xA4 apples", 2},   // Arabic-Indic digits ٣٤
      {"\xE0\xA5\xA7\xE0\xA5\xA8", 1},  // Devanagari digits १२
      {"مرحبا بالعالم", 2},
      {"a\xC2\xA0"
       "b",
       2},                          // no-break space separates
      {"東京\xE3\x80\x80大阪", 2},  // ideographic space separates
      {"line\nbreak\ttab\r\nend", 4},
      {"\xE2\x80\x94\xE2\x80\x94 x", 1},
      {"\xCC\x81", 0},  // a combining mark alone
  };
  for (const Case& c : cases) EXPECT_EQ(countWords(c.text), c.words) << c.text;
}

TEST(CountWords, MalformedBytesAreNoLetters) { EXPECT_EQ(countWords("\xFF\xFE ok"), 1); }

// Each edit turns the first text into the second; the running count, primed
// with the first, must give countWords of the second.
TEST(RunningWordCount, AnEditIsCountedAsAWholeCountWouldCountIt) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    int words;
  };
  const Case cases[] = {
      {"a letter inside a word", "hello world", "helxlo world", 2},
      {"a blank splits a word", "helloworld", "hello world", 2},
      {"a removed blank joins two", "hello world", "helloworld", 1},
      {"a line break splits", "one two", "one\\ntwo three", 3},
      {"punctuation alone is no word", "a b", "a - b", 2},
      {"a word loses its letter", "a x b", "a - b", 2},
      {"punctuation gains a letter", "a - b", "a -x b", 3},
      {"the first word changes", "alpha beta", "xalpha beta", 2},
      {"the last word goes", "alpha beta", "alpha ", 1},
      {"typed after a trailing blank", "alpha ", "alpha b", 2},
      {"from nothing", "", "three new words", 3},
      {"to nothing", "three old words", "", 0},
      {"all replaced", "a b c d", "— —", 0},
      {"Cyrillic, a comma", "Привет мир", "Привет, мир", 2},
      {"ideographs joined", "東京 大阪", "東京大阪", 1},
      {"an ideographic space splits", "東京大阪", "東京\u3000大阪", 2},
      // Texts that differ inside one code point, at its start or its end.
      {"same first byte", "caf\u00e9 x", "caf\u00e8 x", 2},
      {"a no-break space becomes a sign", "a\u00a0b", "a\u00a9b", 1},
      {"a sign becomes a no-break space", "a\u00a9b", "a\u00a0b", 2},
      {"same last bytes", "x\u00a0y", "x\u20a0y", 1},
      {"a combining mark alone", "e \u0301", "e \u0301\u0301", 1},
      {"a combining mark joins a letter", "e \u0301", "e e\u0301", 2},
      {"a byte-order mark separates", "ab", "a\ufeffb", 2},
      {"digits of another script", "x \u0663", "x \u0663\u0664 y", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = Json::parse("\"" + c.before + "\"").get<std::string>();
    std::string after = Json::parse("\"" + c.after + "\"").get<std::string>();
    RunningWordCount running;
    ASSERT_EQ(running.count(before), countWords(before));
    EXPECT_EQ(running.count(after), c.words);
    EXPECT_EQ(countWords(after), c.words);
    // And back again.
    EXPECT_EQ(running.count(before), countWords(before));
  }
}

TEST(RunningWordCount, MalformedTextIsCountedAsAWholeCountWouldCountIt) {
  RunningWordCount running;
  const std::vector<std::string> texts = {"ab \xC3",
                                          "ab \xC3\xA9",
                                          "ab \xA0 cd",
                                          "ab \xE2\x80 cd",
                                          "ab \xE2\x80\xA8"
                                          "cd",
                                          "ab cd",
                                          "\xFF\xFE ok"};
  for (const std::string& text : texts) EXPECT_EQ(running.count(text), countWords(text)) << text.size();
}

// Random edits of a text of many scripts and kinds of white space: after
// each, the running count equals a whole count. Most edits keep the text
// valid UTF-8; some cut a code point in two.
TEST(RunningWordCount, ARandomSequenceOfEditsKeepsTheWholeCount) {
  const std::vector<std::string> pieces = {
      "a", "word", "\xC3\xA9", "\xD1\x8F", "\xE6\x9D\xB1", " ",           "\n", "\t", "\xC2\xA0", "\xE3\x80\x80",
      "-", ",",    "7",        "\xCC\x81", "\xE2\x80\x94", "\xEF\xBB\xBF"};
  std::mt19937 random = tavrin::testing::seededRandom();
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  // A position at a code point's start, or now and then any byte.
  auto position = [&](const std::string& text) {
    std::size_t at = below(text.size() + 1);
    if (below(10) == 0) return at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  std::string text;
  RunningWordCount running;
  for (int edit = 0; edit < 5000; ++edit) {
    std::size_t kind = below(text.size() > 4000 ? 2 : 3);
    if (kind == 0 && !text.empty()) {
      std::size_t from = position(text);
      std::size_t to = std::min(text.size(), from + below(12));
      text.erase(from, to - from);
    } else {
      std::string inserted;
      for (std::size_t n = 1 + below(4); n > 0; --n) inserted += pieces[below(pieces.size())];
      text.insert(position(text), inserted);
    }
    ASSERT_EQ(running.count(text), countWords(text)) << "after edit " << edit;
  }
}

}  // namespace
}  // namespace tavrin::productive
