#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

namespace tavrin::serve {

// The one byte range a `Range` header asks for, against a file of `size`
// bytes: first and last byte, both included.
struct ByteRange {
  std::size_t first = 0;
  std::size_t last = 0;
};
// More than one range was asked for: each would be answered as a copy of
// its part of the file, so a small request could ask for gigabytes.
struct SeveralRanges {};
// The header cannot be read, or asks for nothing inside the file.
struct UnsatisfiableRange {};

using RangeRequest = std::variant<ByteRange, SeveralRanges, UnsatisfiableRange>;

// Reads "bytes=FIRST-LAST", "bytes=FIRST-" or "bytes=-SUFFIX"; a LAST past
// the end is cut to the file's last byte.
RangeRequest readRange(std::string_view header, std::size_t size);

// Several ranges, judged from the header alone (before the file is known).
bool asksForSeveralRanges(std::string_view header);

}  // namespace tavrin::serve
