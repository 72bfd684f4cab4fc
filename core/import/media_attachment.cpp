/*
 * Attaches stored media to a package by editing its parsed JSON. `attachLocalMedia` parses once,
 * sends each medium through `attach` to the helper for its kind and section, and writes the text
 * at the end. The helpers check each level before they descend, because hand-edited text may lack
 * any of them. They fill in places inside existing papers, tasks and groups but never create
 * those.
 */
#include "core/import/media_attachment.hpp"

#include <algorithm>

#include "core/import/package_text.hpp"

namespace tavrin::import {

namespace {

// The paper of a Reading or Listening section, if the section holds one.
Json* paperOf(Json& sections, std::string_view section) {
  auto held = sections.find(std::string(section));
  if (held == sections.end() || !held->is_object()) return nullptr;
  auto paper = held->find("paper");
  return paper != held->end() && paper->is_object() ? &*paper : nullptr;
}

bool hasPart(const Json& entry, std::int64_t part) {
  // On a value that is not an object `find` gives the end iterator, so asking before the
  // `is_object` test does no harm.
  auto number = entry.find("part");
  return entry.is_object() && number != entry.end() && number->is_number() && *number == part;
}

Result<Unit> attachAudio(Json& sections, const LocalMedia& medium) {
  Json* paper = paperOf(sections, "listening");
  if (paper == nullptr) return Failure::error(std::string(kAudioWithoutListeningMessage));
  Json& audio = (*paper)["audio"];
  // `operator[]` adds a null when the paper has no audio, and this turns that, or any other value
  // that is not a list, into an empty one.
  if (!audio.is_array()) audio = Json::array();
  std::vector<Json> kept;
  // Every entry of the same part is dropped, not just the first. With parts 1, 2, 3 held and a new
  // 2, `kept` becomes 1, 3, 2 and the sort below gives 1, 2, 3.
  for (Json& entry : audio)
    if (!hasPart(entry, medium.part)) kept.push_back(std::move(entry));
  kept.push_back(Json{{"part", medium.part}, {"url", medium.ref}});
  // Entries a hand edit left without a numeric part keep their place at the end.
  auto partOf = [](const Json& entry) {
    auto number = entry.is_object() ? entry.find("part") : entry.end();
    // The huge value sorts after any real part number, and the stable sort leaves such entries in
    // their order among themselves.
    return number != entry.end() && number->is_number() ? number->get<double>() : 1e300;
  };
  std::stable_sort(kept.begin(), kept.end(), [&](const Json& a, const Json& b) { return partOf(a) < partOf(b); });
  audio = Json(std::move(kept));
  return Unit{};
}

Result<Unit> attachWritingImage(Json& sections, const LocalMedia& medium) {
  // Writing has no "paper" level: its tasks lie directly in the section.
  auto writing = sections.find("writing");
  if (writing == sections.end() || !writing->is_object())
    return Failure::error(std::string(kImageWithoutWritingMessage));
  // The index counts from 0, so part 2 gives 1, and parts 1, 3 and 4 give 0.
  std::size_t task = medium.part == 2 ? 1 : 0;
  auto tasks = writing->find("tasks");
  if (tasks == writing->end() || !tasks->is_array() || tasks->size() <= task || !(*tasks)[task].is_object())
    return Failure::error(std::string(kImageWithoutWritingMessage));
  (*tasks)[task]["image"] = medium.ref;
  return Unit{};
}

Result<Unit> attachGroupImage(Json& sections, std::string_view section, const LocalMedia& medium) {
  Json* paper = paperOf(sections, section);
  auto parts = paper == nullptr ? Json::iterator() : paper->find("parts");
  // Without a paper `parts` is a default iterator that must not be compared, so the null test has
  // to come first.
  if (paper == nullptr || parts == paper->end() || !parts->is_array())
    return Failure::error(missingPartMessage(medium.part));
  auto part = std::find_if(parts->begin(), parts->end(), [&](const Json& p) { return hasPart(p, medium.part); });
  if (part == parts->end()) return Failure::error(missingPartMessage(medium.part));
  auto groups = part->find("groups");
  if (groups == part->end() || !groups->is_array() || groups->empty() || !groups->front().is_object())
    return Failure::error(missingPartMessage(medium.part));
  groups->front()["image"] = medium.ref;
  groups->front()["imageAlt"] = medium.name;
  return Unit{};
}

Result<Unit> attach(Json& sections, std::string_view section, const LocalMedia& medium) {
  // Audio goes to Listening whichever section is chosen, so this test precedes those on `section`.
  if (medium.kind == LocalMedia::Kind::Audio) return attachAudio(sections, medium);
  if (section == "writing") return attachWritingImage(sections, medium);
  if (section == "reading" || section == "listening") return attachGroupImage(sections, section, medium);
  return Failure::error(std::string(kImageInSpeakingMessage));
}

}  // namespace

std::string missingPartMessage(std::int64_t part) {
  return "Part " + std::to_string(part) + " is missing. Edit the JSON part numbers first.";
}

Result<std::string> attachLocalMedia(std::string_view packageText, std::string_view section,
                                     const std::vector<LocalMedia>& media) {
  Json package = TAVRIN_TRY(readPackageText(packageText));
  Json& sections = sectionsOf(package);
  // The edits touch only the parsed copy, so a failure midway loses them all and leaves the
  // caller's text as it was.
  for (const LocalMedia& medium : media) TAVRIN_TRY(attach(sections, section, medium));
  return import::packageText(package);
}

}  // namespace tavrin::import
