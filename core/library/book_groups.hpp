#pragma once

#include <string>
#include <string_view>

#include "core/common/json.hpp"

namespace tavrin::library {

// Where a test sits on the library's shelf. The numbered books of the series
// get a group each; everything else shares one group that comes last.
struct BookGroup {
  std::string key;    // "book-" + number, or "other"
  std::string label;  // "Quellmoor Borvan " + number, or "Other tests"
  int number = 0;     // the book's number; 0 for "other"
};

inline constexpr const char* kOtherGroupKey = "other";

// The group of a package's `book`: the whole text is "Quellmoor Borvan "
// and a decimal number from 4 to 21, letters compared without regard to case.
BookGroup bookGroupOf(std::string_view book);

// Validated packages as the shelf shows them: [{key, label, tests}], groups
// by book number with "Other tests" last, tests by `test` and then by `id`
// in the collation readers expect.
Json groupLibrary(const Json& packages);

}  // namespace tavrin::library
