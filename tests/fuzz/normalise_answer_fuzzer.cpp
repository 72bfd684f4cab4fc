// Given answers and key answers as they reach marking, under every setting of
// the key's two normalisation flags. Marking compares a normalised answer
// with normalised key answers and reports the normalised form, so a
// normalised text must stay as it is when normalised again; with trimming on
// it holds no white space at either end and no two blanks in a row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/text.hpp"
#include "core/objective/normalise_answer.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;
using objective::Normalization;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool trim : {true, false}) {
    for (bool fold : {true, false}) {
      Normalization normalization{trim, fold};
      std::string once = objective::normaliseAnswer(text, normalization);
      FUZZ_CHECK(objective::normaliseAnswer(once, normalization) == once);
      if (!trim && !fold) FUZZ_CHECK(once == text);
      if (trim) {
        FUZZ_CHECK(text::trim(once).size() == once.size());
        FUZZ_CHECK(once.find("  ") == std::string::npos);
      }
      if (text::isValidUtf8(text)) FUZZ_CHECK(text::isValidUtf8(once));
    }
  }
  return 0;
}
