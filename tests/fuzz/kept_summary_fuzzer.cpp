// Summaries kept beside the library's packages, as the listing reads them
// back from the database, where a restored backup or a damaged file can put
// anything. A text is a summary of the one form or none at all (the listing
// then makes it again from its package), and a summary read writes itself
// out as a text that reads back the same. The fingerprint that ties it to
// its package is the same for the same bytes and names their length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/text_fingerprint.hpp"
#include "core/content/package_summary.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string copy(text);
  std::string print = text::fingerprint(text);
  FUZZ_CHECK(print == text::fingerprint(copy));
  FUZZ_CHECK(print.starts_with(std::to_string(size) + ":"));
  if (size > 0) {
    copy[size / 2] = static_cast<char>(copy[size / 2] ^ 1);
    FUZZ_CHECK(text::fingerprint(copy) != print);
  }

  std::optional<content::KeptSummary> kept = content::readKeptSummary(text);
  if (!kept) return 0;
  FUZZ_CHECK(kept->summary.is_object());
  std::optional<content::KeptSummary> again = content::readKeptSummary(content::keptSummaryText(*kept));
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->package == kept->package && again->asStored == kept->asStored && again->summary == kept->summary);
  return 0;
}
