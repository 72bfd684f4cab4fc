// The engine's JSON text must be the library's own, byte for byte, for every
// value: stored records written by either must read the same, and nothing
// downstream may tell them apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "core/common/json.hpp"
#include "tests/support/test_seed.hpp"

namespace tavrin {
namespace {

std::string libraryText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

TEST(JsonText, EveryKindOfValueIsWrittenAsTheLibraryWritesIt) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  const Json values[] = {
      nullptr,
      true,
      false,
      0,
      -0.0,
      -7,
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::uint64_t>::max(),
      0.1,
      1e300,
      3.0,
      "",
      "plain words and more plain words, long enough for blocks",
      controls,
      "quote \" backslash \\ slash / delete \x7F",
      "caf\xC3\xA9 \xD0\xBC\xD0\xB8\xD1\x80 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD",
      // Malformed: a lone continuation, a cut sequence, an overlong form, a
      // surrogate, beyond U+10FFFF, a lead byte that never leads.
      "a\x80z",
      "ab\xE6\x9D",
      "\xC0\x80 and \xE0\x80\x80",
      "\xED\xA0\x80 surrogate",
      "\xF4\x90\x80\x80 too far",
      "\xFF\xFE",
      Json::array(),
      Json::object(),
      Json::array({1, "two", Json::array({3.5, nullptr}), Json::object()}),
      Json{{"b", 1}, {"a", {{"nested \"key\"", "x"}}}, {"k\xFFy", "bad key"}, {"\n", Json::array()}},
  };
  for (const Json& value : values) EXPECT_EQ(jsonText(value), libraryText(value)) << libraryText(value);
}

// Random bytes, mostly the ones that matter: escapes, ASCII, the bytes that
// begin and continue multibyte sequences, at every alignment.
TEST(JsonText, RandomTextsAreWrittenAsTheLibraryWritesThem) {
  // The closing NUL of the first run is one of the bytes: a control character too.
  constexpr char kAscii[] = "\"\\\n\t\x01\x1F\x7F az ";
  const std::string bytes =
      std::string(kAscii, sizeof kAscii) + "\xC2\xA0\xC3\xE0\xA0\xED\x9F\xA0\xF0\x90\xF4\x8F\xBF\x80\xFF";
  std::mt19937 random = testing::seededRandom();
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t n = std::uniform_int_distribution<std::size_t>(0, 40)(random); n > 0; --n)
      text += bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
    Json value = {{text, Json::array({text, 1})}};
    ASSERT_EQ(jsonText(value), libraryText(value)) << "round " << round;
  }
}

TEST(JsonText, AppendingKeepsWhatWasThere) {
  std::string out = "prefix:";
  appendJsonText(out, Json{{"a", "b"}});
  EXPECT_EQ(out, "prefix:{\"a\":\"b\"}");
}

}  // namespace
}  // namespace tavrin
