/*
 * Reads the package text, drafts one section and writes the whole package back; either step's
 * failure ends the merge.
 */
#include "core/import/draft_merge.hpp"

#include "core/import/package_text.hpp"
#include "core/import/section_draft.hpp"

namespace tavrin::import {

Result<std::string> mergeSectionDraft(std::string_view packageText, std::string_view text, std::string_view section) {
  Json package = TAVRIN_TRY(readPackageText(packageText));
  Json draft = TAVRIN_TRY(draftSection(text, section));
  Json& sections = sectionsOf(package);
  for (auto& [name, value] : draft.items()) sections[name] = std::move(value);
  // The parameter `packageText` hides the function of that name, hence the qualified call.
  return import::packageText(package);
}

}  // namespace tavrin::import
