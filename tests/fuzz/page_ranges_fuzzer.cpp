// A typed range text and a page count (the first two bytes) read as page
// ranges. The pages are ascending, distinct and within 1 to the count, or the
// refusal is one of the two messages and names the item as typed (trimmed).
// Given as the ranges of one role, the same text gives that role the same
// pages and every other role none.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/import/page_ranges.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::int64_t pageCount = data[0] | (data[1] << 8);
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  auto pages = import::parsePageRanges(text, pageCount);
  std::map<std::string, std::string, std::less<>> ranges = {{"transcript", text}};
  auto assigned = import::assignPageRanges(ranges, pageCount);
  if (!pages.ok()) {
    std::string_view message = pages.failure().message;
    std::string bounds = "Page range must be within 1\u2013" + std::to_string(pageCount) + ": ";
    FUZZ_CHECK(message.starts_with("Invalid page range: ") || message.starts_with(bounds));
    FUZZ_CHECK(!assigned.ok() && assigned.failure().message == message);
    return 0;
  }
  std::int64_t previous = 0;
  for (std::int64_t page : pages.value()) {
    FUZZ_CHECK(page > previous && page <= pageCount);
    previous = page;
  }
  FUZZ_CHECK(assigned.ok());
  for (const auto& [role, list] : assigned.value().items()) {
    FUZZ_CHECK(list == (role == "transcript" ? Json(pages.value()) : Json::array()));
  }
  return 0;
}
