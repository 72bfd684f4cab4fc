/*
 * Turns typed page ranges into page numbers and shares the pages of a PDF out among roles.
 * `parsePageRanges` handles one text, marking pages in a table so that the result is ascending and
 * free of repeats. `assignPageRanges` runs it for each role and refuses a page that two roles
 * claim. The first fault ends either function with a message.
 */
#include "core/import/page_ranges.hpp"

#include <vector>

#include "core/common/text.hpp"
#include "core/import/source_patterns.hpp"

namespace tavrin::import {

namespace {

// A number of ASCII digits, held at kMaxPageCount + 1 when it is larger:
// it is then only ever compared with a page count.
std::int64_t pageNumber(std::string_view digits) {
  std::int64_t value = 0;
  for (char digit : digits) {
    value = value * 10 + (digit - '0');
    // Checking after each digit stops a long number before it can overflow.
    if (value > kMaxPageCount) return kMaxPageCount + 1;
  }
  return value;
}

}  // namespace

Result<std::vector<std::int64_t>> parsePageRanges(std::string_view rangeText, std::int64_t pageCount) {
  static const SourcePattern item("^(\\d+)\\s*(?:[-\u2013]\\s*(\\d+))?$");
  std::string source = text::wellFormedUtf8(rangeText);
  // Blank text means no pages, but an empty piece between or after commas, as in "1,,3" or "1,",
  // is an error.
  if (text::isBlank(source)) return std::vector<std::int64_t>{};
  // Indexed by page number, with slot 0 unused. "5, 2-3, 3" marks 2, 3 and 5, and they come out in
  // that order.
  std::vector<bool> chosen;
  std::string_view rest = source;
  while (true) {
    std::size_t comma = rest.find(',');
    std::string_view piece = text::trim(rest.substr(0, comma));
    auto match = item.find(piece);
    if (!match) return Failure::error("Invalid page range: " + std::string(piece));
    std::int64_t first = pageNumber(*match->groups[0]);
    std::int64_t last = match->groups[1] ? pageNumber(*match->groups[1]) : first;
    // This refuses page 0, backward ranges such as "7-3" and pages past the end. It must precede
    // the resize, which would otherwise grow to whatever number was typed. A capped number is
    // caught as long as `pageCount` is at most `kMaxPageCount`.
    if (first < 1 || last > pageCount || first > last) {
      return Failure::error("Page range must be within 1\u2013" + std::to_string(pageCount) + ": " +
                            std::string(piece));
    }
    if (chosen.size() <= static_cast<std::size_t>(last)) chosen.resize(last + 1);
    for (std::int64_t page = first; page <= last; ++page) chosen[page] = true;
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  std::vector<std::int64_t> pages;
  for (std::size_t page = 1; page < chosen.size(); ++page) {
    if (chosen[page]) pages.push_back(static_cast<std::int64_t>(page));
  }
  return pages;
}

Result<Json> assignPageRanges(const std::map<std::string, std::string, std::less<>>& ranges, std::int64_t pageCount) {
  // Indexed by page; an empty view marks a page no role has taken yet.
  std::vector<std::string_view> owner;
  Json assigned = Json::object();
  // Only the listed roles are looked up, so other names in `ranges` have no effect.
  for (std::string_view role : kPageRoles) {
    auto typed = ranges.find(role);
    std::string_view rangeText = typed == ranges.end() ? std::string_view() : std::string_view(typed->second);
    std::vector<std::int64_t> pages = TAVRIN_TRY(parsePageRanges(rangeText, pageCount));
    for (std::int64_t page : pages) {
      if (owner.size() <= static_cast<std::size_t>(page)) owner.resize(page + 1);
      // One role's pages hold no repeats, so a taken page always belongs to an earlier role, which
      // the message names first.
      if (!owner[page].empty()) {
        return Failure::error("PDF page " + std::to_string(page) + " is assigned to both " + std::string(owner[page]) +
                              " and " + std::string(role) + ".");
      }
      owner[page] = role;
    }
    // A role without typed pages still gets an entry, an empty list.
    assigned[std::string(role)] = pages;
  }
  return assigned;
}

}  // namespace tavrin::import
