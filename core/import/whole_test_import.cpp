/*
 * Takes a whole-test import from reviewed rows to a stored test. prepareTestImport assembles a
 * package, or rereads the text the user has edited, and returns it validated with its staged media
 * references. importTestPackage takes that package and those references and saves them together.
 * reviewSections stands beside this path and only reports how far each section is.
 */
#include "core/import/whole_test_import.hpp"

#include <array>
#include <utility>

#include "core/common/json_reader.hpp"
#include "core/content/package.hpp"
#include "core/import/imported_package_save.hpp"
#include "core/import/package_text.hpp"
#include "core/import/test_assembly.hpp"

namespace tavrin::import {

namespace {

// Sets the order of the reviews; files under "shared", "ignore" or "unknown" count toward none of
// them.
constexpr std::array<const char*, 4> kSections = {"reading", "listening", "writing", "speaking"};

// The sections of the prepared package text; none while it is not a JSON
// object, as while the user edits it.
Json preparedSections(std::string_view packageText) {
  Result<Json> package = readJson(packageText);
  if (!package.ok() || !package.value().is_object()) return Json::object();
  auto sections = package.value().find("sections");
  return sections != package.value().end() && sections->is_object() ? *sections : Json::object();
}

Result<Unit> checkReviewed(const std::vector<StagedFile>& files) {
  for (const StagedFile& file : files)
    if (needsReview(file))
      return Failure::error(file.name + ": classification needs review. Assign a section or Ignore.");
  return Unit{};
}

}  // namespace

std::vector<SectionReview> reviewSections(const std::vector<StagedFile>& files, std::string_view packageText) {
  Json prepared = preparedSections(packageText);
  std::vector<SectionReview> reviews;
  for (const char* section : kSections) {
    bool anyFile = false;
    bool waiting = false;
    for (const StagedFile& file : files) {
      if (file.section != section) continue;
      anyFile = true;
      // One waiting file holds back its whole section, however many others are settled.
      waiting = waiting || needsReview(file);
    }
    const char* status = waiting ? "Needs review" : "Ready";
    // A section with no file but present in the prepared text stays "Ready".
    if (!anyFile && !prepared.contains(section)) status = "Missing";
    reviews.push_back({section, status});
  }
  return reviews;
}

Result<PreparedImport> prepareTestImport(const std::vector<StagedFile>& files, const TestDetails& details,
                                         std::string_view packageText, std::vector<std::string> stagedMedia,
                                         std::vector<std::string> warnings, store::TimeSource& time) {
  // Applies to an edited package too: a row still waiting blocks the import even when the text is
  // complete.
  TAVRIN_TRY(checkReviewed(files));
  Json package;
  // Once text exists it is the source, and neither files nor details are merged into it again.
  // Only a new assembly replaces the media and warnings passed in.
  if (packageText.empty()) {
    AssembledTest assembled = TAVRIN_TRY(assembleTestPackage(files, details, time));
    package = std::move(assembled.package);
    stagedMedia = std::move(assembled.stagedMedia);
    warnings = std::move(assembled.warnings);
  } else {
    package = TAVRIN_TRY(readPackageText(packageText));
  }
  Json validated = TAVRIN_TRY(content::validatePackage(package));
  std::string compact = jsonText(validated);
  // Searches the validated package, the one that would be stored, for each reference as plain
  // text. If the user deletes an image's "asset:" reference while editing, the import stops here.
  for (const std::string& ref : stagedMedia)
    if (compact.find(ref) == std::string::npos)
      return Failure::error(ref + ": staged media is not attached in the edited JSON.");
  // Edited text goes back exactly as typed, keeping the user's layout; only a new package is
  // formatted.
  std::string text = packageText.empty() ? import::packageText(validated) : std::string(packageText);
  return PreparedImport{std::move(validated), std::move(text), std::move(stagedMedia), std::move(warnings)};
}

Result<Unit> importTestPackage(content::Library& library, store::LocalStore& store, const Json& value,
                               const std::vector<std::string>& stagedMedia, bool replace) {
  Json package = TAVRIN_TRY(content::validatePackage(value));
  // The library is asked only when replacing is not allowed, and before the media are checked or
  // anything is saved.
  if (!replace && TAVRIN_TRY(library.holdsTest(package.at("id").get<std::string>())))
    return Failure::error(std::string(kExistingTestMessage));
  TAVRIN_TRY(checkPackageMedia(library, store, package, stagedMedia));
  return library.saveKeepingStaging(package, stagedMedia);
}

}  // namespace tavrin::import
