#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::import {

// The roles a page of a book PDF can be given, in the order in which their
// ranges are checked (an earlier role keeps a page that a later one repeats).
inline constexpr std::array<std::string_view, 7> kPageRoles = {"listening",  "reading", "writing", "speaking",
                                                               "transcript", "answers", "ignore"};

// The most pages a document may have here. Far beyond any book; it bounds
// the lists a range such as "1-100000" can ask for.
inline constexpr std::int64_t kMaxPageCount = 100000;

// The pages a typed range text names ("12-15, 18", with a hyphen or an en
// dash), ascending and without repeats; blank text names none. A malformed
// item or one outside 1…pageCount (or backwards) fails with its message.
// `pageCount` is from 0 to kMaxPageCount (the operation refuses others).
Result<std::vector<std::int64_t>> parsePageRanges(std::string_view text, std::int64_t pageCount);

// Every role's pages, in role order, from one range text per role (a role
// not in `ranges` has none). The first page that a role shares with an
// earlier one fails the whole check, as does the first malformed range.
Result<Json> assignPageRanges(const std::map<std::string, std::string, std::less<>>& ranges, std::int64_t pageCount);

}  // namespace tavrin::import
