// Bytes read as a PDF source file. Either the text is well-formed UTF-8
// without a U+0000, with one of the two review warnings, the scanned one
// exactly when no text was found, and perhaps one naming the pages not read;
// or the refusal is the reader's, one line; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/text.hpp"
#include "core/import/source_text.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<import::ExtractedText> extracted = import::readSourceText("pdf", bytes);
  if (!extracted.ok()) {
    std::string_view message = extracted.failure().message;
    FUZZ_CHECK(message.starts_with("The PDF "));
    FUZZ_CHECK(message.find('\n') == std::string_view::npos && message.size() <= 300);
    return 0;
  }
  const import::ExtractedText& text = extracted.value();
  FUZZ_CHECK(text::isValidUtf8(text.text));
  FUZZ_CHECK(text.text.find('\0') == std::string::npos);
  FUZZ_CHECK(text.warnings.size() == 1 || text.warnings.size() == 2);
  FUZZ_CHECK(text.warnings[0].starts_with("No selectable text found.") == text::isBlank(text.text));
  if (text.warnings.size() == 2) FUZZ_CHECK(text.warnings[1].ends_with(" could not be read."));
  (void)import::toJson(text).dump();
  return 0;
}
