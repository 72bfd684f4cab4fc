#pragma once

#include <cstdint>
#include <string_view>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::library {

// What a practice start of one section of a library test needs: {paper, key,
// options} for Listening and Reading (the key only for those), {paper,
// options} for Writing and Speaking. `part` 0 takes every part; another
// number keeps only that part of an objective paper and its recordings,
// with the section's time left as it is. The options tie the session to the
// test: {libraryId, book, testNumber, mode "practice", untimed}.
Result<Json> practiceSection(const Json& package, std::string_view section, std::int64_t part, bool untimed);

}  // namespace tavrin::library
