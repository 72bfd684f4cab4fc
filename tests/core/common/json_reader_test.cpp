// Reading JSON must give what the library's own parser gives, value for
// value and type for type, and refuse what it refuses with its words, while
// long texts are read in runs rather than character by character.
#include "core/common/json_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "tests/support/test_seed.hpp"

namespace tavrin {
namespace {

// Equal values of equal types all the way down: 1 and 1.0, or an unsigned
// and a signed 1, or 0.0 and -0.0, are not the same reading.
bool same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_number_float()) {
    double x = a.get<double>(), y = b.get<double>();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !same(i.value(), j.value())) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

// What the library makes of a text: its value, or its message without the
// identifier it puts in front.
struct Reading {
  bool ok;
  Json value;
  std::string message;
};

Reading library(const std::string& text) {
  try {
    return {true, Json::parse(text), ""};
  } catch (const Json::exception& e) {
    std::string message = e.what();
    return {false, nullptr, message.substr(message.find("] ") + 2)};
  }
}

void expectAsLibrary(const std::string& text) {
  Reading expected = library(text);
  // What the quick way reads at all, it reads as the library does.
  if (std::optional<Json> quick = readJsonQuickly(text)) {
    ASSERT_TRUE(expected.ok) << text;
    EXPECT_TRUE(same(*quick, expected.value)) << text << " read quickly as " << quick->dump();
  }
  Result<Json> read = readJson(text);
  ASSERT_EQ(read.ok(), expected.ok) << text;
  if (expected.ok) {
    EXPECT_TRUE(same(read.value(), expected.value)) << text << " read as " << read.value().dump();
  } else {
    EXPECT_EQ(read.failure().message, expected.message) << text;
  }
}

TEST(ReadJson, ReadsEveryFormAsTheLibraryDoes) {
  const std::string texts[] = {
      "null", "true", "false", " \t\r\n[ ] ", "{}", "[1, -1, 0, -0, 1.0, -0.0, 1e2, 1E-2, 2.5e+3]",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
      "123456789012345678901234567890", "1e308", "4.9e-324", "1e-400", "0.1", "3.141592653589793238462643",
      R"("plain")", R"("esc \" \\ \/ \b \f \n \r \t")", R"("\u0041\u00e9\u4e2d\uD83D\uDE00\u0000")",
      R"({"a": 1, "b": {"c": [true, null]}, "a": 2})", R"({"z": 1, "y": 2, "x": 3})",
      "\"caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\"", "\xEF\xBB\xBF{\"bom\": 1}",
      // Faults, each in the library's words.
      "", " ", "[1,]", "{\"a\" 1}", "{\"a\":1,}", "[01]", "[1.]", "[-]", "[.5]", "[1e]", "[+1]", "tru", "nul", "[1] x",
      "{\"a\":1}}", R"("\x")", R"("\u12")", R"("\uD800")", R"("\uDC00")", R"("\uD800\u0041")", "\"raw\ttab\"",
      "\"a\x80z\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"cut", "[\"a\"", "[1e400]", "[-1e400]", "\xEF\xBB",
      "{\"a\":1", "[1,2", std::string("[1]\0", 4), "[true false]"};
  for (const std::string& text : texts) expectAsLibrary(text);
}

// Every well-formed document of ordinary numbers is read the quick way: the
// library is left only what only it can settle.
TEST(ReadJson, OrdinaryDocumentsAreReadTheQuickWay) {
  std::string essay;
  for (int i = 0; i < 2000; ++i) essay += i % 97 == 0 ? "\\n\\u00e9\\\"\\uD83D\\uDE00 " : "word ";
  const std::string texts[] = {"null",
                               " true ",
                               "[]",
                               "{}",
                               "[[], {}, [{}]]",
                               "[1, -1, 0, -0, 1.5, -0.0, 1e2, 1E-2, 2.5e+3, 0.1]",
                               "18446744073709551615",
                               "-9223372036854775808",
                               R"("esc \" \\ \/ \b \f \n \r \t \u0000")",
                               R"({"a": 1, "b": {"c": [true, null, false]}, "a": 2})",
                               "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"",
                               "{\"patch\": {\"essays\": [\"" + essay + "\", \"\"]}}"};
  for (const std::string& text : texts) {
    std::optional<Json> quick = readJsonQuickly(text);
    ASSERT_TRUE(quick.has_value()) << text.substr(0, 80);
    EXPECT_TRUE(same(*quick, Json::parse(text))) << text.substr(0, 80);
  }
}

TEST(ReadJson, LongTextsAndDeepDocuments) {
  std::string essay;
  for (int i = 0; i < 20000; ++i) essay += i % 97 == 0 ? "\\n\\u00e9\\\"" : "word ";
  expectAsLibrary("{\"essays\": [\"" + essay + "\", \"\"]}");
  // The depth limit is the reader's own, whichever way the text is read.
  std::string deep = std::string(300, '[') + std::string(300, ']');
  Result<Json> read = readJson(deep);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().message, "nesting deeper than 256 levels");
  std::string allowed = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(readJson(allowed).ok());
}

// Texts made of the pieces JSON is made of, in random order: mostly faulty,
// often valid, every one read as the library reads it.
TEST(ReadJson, RandomTextsAreReadAsTheLibraryReadsThem) {
  const std::string pieces[] = {
      "{",    "}",     "[",       "]",       ",",       ":",       "\"k\"",      "\"",
      "1",    "-",     "0",       ".5",      "e3",      "E-2",     "true",       "null",
      " ",    "\n",    "\\",      "\\u00e9", "\\uD83D", "\\uDE00", "\xC3\xA9",   "\xC3",
      "\x01", "\"v\"", "{\"a\":", "[1,",     "2]",      "}",       "\"x\\\"y\"", "18446744073709551616"};
  std::mt19937 random = testing::seededRandom();
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t n = std::uniform_int_distribution<std::size_t>(1, 12)(random); n > 0; --n)
      text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    SCOPED_TRACE("round " + std::to_string(round));
    expectAsLibrary(text);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace tavrin
