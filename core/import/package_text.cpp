/*
 * Converts packages between editor text and JSON, and gives the importer's other steps a sections
 * object they can write to.
 */
#include "core/import/package_text.hpp"

#include "core/common/json_reader.hpp"

namespace tavrin::import {

std::string packageText(const Json& package) { return package.dump(2, ' ', false, Json::error_handler_t::replace); }

Result<Json> readPackageText(std::string_view text) {
  Json package = TAVRIN_TRY(readJson(text));
  if (!package.is_object()) return Failure::error("(root): Invalid input");
  return package;
}

Json& sectionsOf(Json& package) {
  // An absent key is added as null, which the next line replaces. The reference points into
  // `package` and must not outlive it.
  Json& sections = package["sections"];
  if (!sections.is_object()) sections = Json::object();
  return sections;
}

}  // namespace tavrin::import
