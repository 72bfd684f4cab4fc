/*
 * Reads an HTTP Range header against a body of known size and gives one inclusive byte range, or
 * reports that several were asked for or that none can be served.
 */
#include "serve/byte_range.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tavrin::serve {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number written in digits only, or nothing.
std::optional<std::size_t> number(std::string_view text) {
  std::size_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters, as in "12x"; a value too large for size_t comes
  // back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool asksForSeveralRanges(std::string_view header) { return header.find(',') != std::string_view::npos; }

RangeRequest readRange(std::string_view header, std::size_t size) {
  header = trimmed(header);
  if (!header.starts_with("bytes=")) return UnsatisfiableRange{};
  if (asksForSeveralRanges(header)) return SeveralRanges{};
  std::string_view asked = trimmed(header.substr(6));
  std::size_t dash = asked.find('-');
  if (dash == std::string_view::npos) return UnsatisfiableRange{};
  std::string_view firstText = trimmed(asked.substr(0, dash));
  std::string_view lastText = trimmed(asked.substr(dash + 1));
  if (firstText.empty()) {
    std::optional<std::size_t> suffix = number(lastText);
    if (!suffix || *suffix == 0 || size == 0) return UnsatisfiableRange{};
    // The last bytes of the body: "bytes=-500" of 2000 gives 1500 to 1999, and a suffix of 2000 or
    // more gives the whole body.
    return ByteRange{*suffix >= size ? 0 : size - *suffix, size - 1};
  }
  std::optional<std::size_t> first = number(firstText);
  // This also refuses every start when size is 0, so size - 1 below cannot wrap.
  if (!first || *first >= size) return UnsatisfiableRange{};
  if (lastText.empty()) return ByteRange{*first, size - 1};
  std::optional<std::size_t> last = number(lastText);
  if (!last || *last < *first) return UnsatisfiableRange{};
  // An end past the body is cut back: "bytes=500-9999" of 2000 gives 500 to 1999.
  return ByteRange{*first, std::min(*last, size - 1)};
}

}  // namespace tavrin::serve
