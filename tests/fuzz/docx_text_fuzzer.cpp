// Bytes read as a DOCX source file (a ZIP archive of XML parts). Either the
// text is well-formed UTF-8, the review warning first and every reader
// message once, or the refusal is one of the reader's messages. Every
// message is one short line of well-formed UTF-8, whatever the file names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/text.hpp"
#include "core/import/source_text.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

bool oneShortLine(std::string_view message) {
  return message.size() <= 300 && message.find_first_of("\r\n") == std::string_view::npos && text::isValidUtf8(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<import::ExtractedText> extracted = import::readSourceText("docx", bytes);
  if (!extracted.ok()) {
    std::string_view message = extracted.failure().message;
    FUZZ_CHECK(message.starts_with("The DOCX "));
    FUZZ_CHECK(oneShortLine(message));
    return 0;
  }
  const import::ExtractedText& text = extracted.value();
  FUZZ_CHECK(text::isValidUtf8(text.text));
  FUZZ_CHECK(!text.warnings.empty() && text.warnings[0] == "DOCX layout, tables and images need manual verification.");
  for (auto it = text.warnings.begin(); it != text.warnings.end(); ++it) {
    FUZZ_CHECK(std::find(text.warnings.begin(), it, *it) == it);
    FUZZ_CHECK(oneShortLine(*it));
  }
  (void)import::toJson(text).dump();
  return 0;
}
