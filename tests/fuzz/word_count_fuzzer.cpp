// Essay text as the interface sends it, malformed UTF-8 included. A word is
// at least one byte and words are apart, so the count is never negative,
// never more than half the bytes rounded up, and white space added around the
// text or doubled inside it changes nothing. The running count of an essay
// typed in three steps (its first half, all of it, then without a slice of
// its middle) gives the whole count at each step.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/productive/word_count.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

// Each blank run doubled with a different kind of white space.
std::string spacedOut(std::string_view text) {
  std::string out = "\xC2\xA0 ";
  for (char c : text) {
    out.push_back(c);
    if (c == ' ') out += "\t\xE3\x80\x80";
  }
  return out + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int words = productive::countWords(text);
  FUZZ_CHECK(words >= 0);
  FUZZ_CHECK(static_cast<std::size_t>(words) <= (size + 1) / 2);
  FUZZ_CHECK(productive::countWords(spacedOut(text)) == words);

  productive::RunningWordCount running;
  std::string_view half = text.substr(0, size / 2);
  FUZZ_CHECK(running.count(half) == productive::countWords(half));
  FUZZ_CHECK(running.count(text) == words);
  std::string cut(text.substr(0, size / 3));
  cut += text.substr(size / 3 + size / 4);
  FUZZ_CHECK(running.count(cut) == productive::countWords(cut));
  return 0;
}
