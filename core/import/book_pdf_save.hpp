#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/content/library.hpp"
#include "core/import/book_pdf_state.hpp"
#include "core/import/builder_conversion.hpp"

namespace tavrin::import {

// The whole test the panel's state describes: the two papers with their
// keys, Writing with the Task 1 chart, and Speaking. `audioRefs` are the
// references of the four recordings, Part 1 to Part 4; `imageFor` keeps
// each region's image.
Result<Json> bookPdfPackage(const BookPdfState& state, const std::vector<std::string>& audioRefs,
                            const RegionImage& imageFor);

// Fails with "This book, test number and module already exist in Library."
// when `library` holds the panel's package id, or the same book (trimmed,
// compared without regard to case), test number and module.
Result<Unit> checkNotInLibrary(const Json& library, const BookPdfState& state);

// A region's page drawn at the crop width and cut to it, as PNG bytes.
using RegionCrop = std::function<Result<std::string>(const PageRegion&)>;

// Saves the test and all its media in one transaction, or nothing: the
// recordings were staged under `audioRefs` before; each region's crop is
// staged here under a new reference. Refuses a state the panel could not
// save, and whatever the outcome, everything staged is dropped (the page
// stages its recordings again for another try).
Result<Json> saveBookPdfTest(content::Library& library, const BookPdfState& state,
                             const std::vector<std::string>& audioRefs, const RegionCrop& crop);

inline constexpr const char* kBookPdfDuplicate = "This book, test number and module already exist in Library.";
inline constexpr const char* kBookPdfNotReady =
    "Every section, both answer keys and the rights must be confirmed before the test is saved.";

}  // namespace tavrin::import
