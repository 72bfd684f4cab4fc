#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/content/library.hpp"
#include "core/import/staged_file.hpp"
#include "core/import/test_details.hpp"
#include "core/store/local_store.hpp"
#include "core/store/time_source.hpp"

namespace tavrin::import {

inline constexpr std::string_view kExistingTestMessage =
    "This test ID already exists. Review the replacement option below.";

// How far each section of a whole-test import is: "Missing" with no file
// and no such section in the prepared package, "Needs review" while one of
// its files waits for the user, else "Ready"; for Reading, Listening,
// Writing and Speaking in that order.
struct SectionReview {
  std::string section;
  std::string status;
};
std::vector<SectionReview> reviewSections(const std::vector<StagedFile>& files, std::string_view packageText);

// What a whole-test import would store: the validated package, the package
// text the user edits, the media that go with it and the warnings.
struct PreparedImport {
  Json preview;
  std::string packageText;
  std::vector<std::string> stagedMedia;
  std::vector<std::string> warnings;
};

// Every file must be assigned with confidence or by the user; then the
// prepared package text (with its media and warnings as they stand) or, with
// none yet, a package assembled from the files is validated, and every
// staged medium must still be named by it.
Result<PreparedImport> prepareTestImport(const std::vector<StagedFile>& files, const TestDetails& details,
                                         std::string_view packageText, std::vector<std::string> stagedMedia,
                                         std::vector<std::string> warnings, store::TimeSource& time);

// Stores a prepared package with its staged media in one transaction. A test
// already in the library is replaced only when `replace` says so. The media
// stay staged through any failure, so the import can be tried again as it is.
Result<Unit> importTestPackage(content::Library& library, store::LocalStore& store, const Json& value,
                               const std::vector<std::string>& stagedMedia, bool replace);

}  // namespace tavrin::import
