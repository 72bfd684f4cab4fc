// Bytes read as a DOCX source file (a ZIP archive of XML parts). Either the
// text is well-formed UTF-8, the review warning first and every reader
// message once, or the refusal is one of the reader's messages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/text.hpp"
#include "core/import/source_text.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<import::ExtractedText> extracted = import::extractSourceText("source.docx", bytes);
  if (!extracted.ok()) {
    std::string_view message = extracted.failure().message;
    FUZZ_CHECK(message.starts_with("The DOCX "));
    return 0;
  }
  const import::ExtractedText& text = extracted.value();
  FUZZ_CHECK(text::isValidUtf8(text.text));
  FUZZ_CHECK(!text.warnings.empty() && text.warnings[0] == "DOCX layout, tables and images need manual verification.");
  for (auto it = text.warnings.begin(); it != text.warnings.end(); ++it) {
    FUZZ_CHECK(std::find(text.warnings.begin(), it, *it) == it);
  }
  (void)import::toJson(text).dump();
  return 0;
}
