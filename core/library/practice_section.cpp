/*
 * Builds the start data for practising one section of a library test. The section is looked up in
 * the package, the paper is cut down to one part if asked, and the options are added. Every
 * problem comes back as a failure, and the package itself is only read.
 */
#include "core/library/practice_section.hpp"

#include <string>

namespace tavrin::library {

namespace {

const Json* sectionOf(const Json& package, std::string_view name) {
  auto sections = package.find("sections");
  if (sections == package.end() || !sections->is_object()) return nullptr;
  auto it = sections->find(std::string(name));
  return it == sections->end() || !it->is_object() ? nullptr : &*it;
}

// An entry whose part is missing or not an integer matches no part, so it is dropped when one part
// is chosen.
bool inPart(const Json& entry, std::int64_t part) {
  auto it = entry.find("part");
  return it != entry.end() && it->is_number_integer() && it->get<std::int64_t>() == part;
}

// Only the chosen part and the recordings that belong to it; nothing else
// of the paper changes, its time included.
Result<Json> onePart(Json paper, std::int64_t part) {
  Json parts = Json::array();
  for (const Json& entry : paper["parts"]) {
    if (inPart(entry, part)) parts.push_back(entry);
  }
  // Also reached when the paper has no parts at all. Recordings get no such check, so their list
  // may end up empty.
  if (parts.empty()) return Failure::error("This part does not exist. Choose all parts.");
  paper["parts"] = std::move(parts);
  if (auto audio = paper.find("audio"); audio != paper.end() && audio->is_array()) {
    Json kept = Json::array();
    for (const Json& entry : *audio) {
      if (inPart(entry, part)) kept.push_back(entry);
    }
    *audio = std::move(kept);
  }
  return paper;
}

Json startOptions(const Json& package, bool untimed) {
  Json options = Json::object();
  // Absent fields are left out, not set to null, because readStartOptions accepts a missing
  // libraryId or book but refuses a null one.
  for (const auto& [from, to] : {std::pair{"id", "libraryId"}, {"book", "book"}, {"test", "testNumber"}}) {
    if (auto it = package.find(from); it != package.end()) options[to] = *it;
  }
  options["mode"] = "practice";
  options["untimed"] = untimed;
  return options;
}

}  // namespace

Result<Json> practiceSection(const Json& package, std::string_view section, std::int64_t part, bool untimed) {
  if (part < 0 || part > 4) return Failure::error("The argument part must be 0 for all parts or a part from 1 to 4.");
  const Json* found = sectionOf(package, section);
  if (section == "listening" || section == "reading") {
    if (found == nullptr || !found->contains("paper") || !found->contains("key")) {
      return Failure::error("Section unavailable.");
    }
    // A copy, since onePart removes entries from it.
    Json paper = (*found)["paper"];
    if (part != 0) paper = TAVRIN_TRY(onePart(std::move(paper), part));
    return Json{{"paper", std::move(paper)}, {"key", (*found)["key"]}, {"options", startOptions(package, untimed)}};
  }
  if (section == "writing" || section == "speaking") {
    // Writing and Speaking are returned whole, so a part from 1 to 4 passes the range check but
    // selects nothing here.
    if (found == nullptr) return Failure::error(section == "writing" ? "Writing is missing." : "Speaking is missing.");
    return Json{{"paper", *found}, {"options", startOptions(package, untimed)}};
  }
  return Failure::error("The argument section must be listening, reading, writing or speaking.");
}

}  // namespace tavrin::library
