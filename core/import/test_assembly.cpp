/*
 * Builds one package from the staged rows by passing them through an Assembly in a fixed order.
 * place() writes structured JSON straight into the sections but holds texts and answer keys back.
 * draftTexts() then fills sections that nothing structured gave, placeKeys() adds keys to sections
 * that exist by then, and attachMedia() writes references into the resulting papers and tasks.
 * Running a step earlier would make it miss sections that a later file or draft supplies. A
 * failure at any step ends the assembly, and no package is returned.
 */
#include "core/import/test_assembly.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/common/json_reader.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/package.hpp"
#include "core/content/paper_schema.hpp"
#include "core/import/new_package.hpp"
#include "core/import/package_text.hpp"
#include "core/import/section_draft.hpp"

namespace tavrin::import {

namespace {

// These sections hold a paper beside an answer key, so a separate key file may join only them.
bool isObjective(std::string_view section) { return section == "reading" || section == "listening"; }

std::string joined(const std::vector<std::string>& texts) {
  std::string all;
  for (std::size_t i = 0; i < texts.size(); ++i) all += (i == 0 ? "" : "\n\n") + texts[i];
  return all;
}

// Lets a paper stand as a section before its key is known; placeKeys replaces this when a key file
// was given.
Json emptyKey() { return Json{{"formatVersion", 1}, {"answers", Json::object()}}; }

// A non-object entry, or one whose part is absent or not a number, simply does not match.
bool hasPart(const Json& entry, std::int64_t part) {
  auto number = entry.is_object() ? entry.find("part") : entry.end();
  return entry.is_object() && number != entry.end() && number->is_number() && *number == part;
}

// The state of one assembly while the files are walked.
class Assembly {
 public:
  Assembly(Json package) : package_(std::move(package)) {}

  // Sorts one file by section and kind. Media pass through untouched, because the section they
  // belong to may not exist until the texts are drafted.
  Result<Unit> place(const StagedFile& file) {
    if (file.section == "ignore") return Unit{};
    if (file.section == "unknown") return Failure::error(file.name + ": choose a section or Ignore.");
    if (file.kind == StagedFile::Kind::Media) return Unit{};
    if (file.kind == StagedFile::Kind::Json) return placeJson(file);
    if (file.section == "shared") {
      warnings_.push_back(file.name + ": shared text is not assigned to a section. Edit structured JSON if needed.");
      return Unit{};
    }
    // Texts of one section are gathered to be drafted together: files a and b for reading and c
    // for writing become reading [a, b] and writing [c].
    auto held =
        std::find_if(texts_.begin(), texts_.end(), [&](const auto& entry) { return entry.first == file.section; });
    if (held == texts_.end()) held = texts_.insert(texts_.end(), {file.section, {}});
    held->second.push_back(file.text);
    return Unit{};
  }

  // Needs every file placed first, since a structured section found here makes the texts for it
  // only a warning. That section may come from a merged package as well as from a file of its own.
  Result<Unit> draftTexts() {
    for (const auto& [section, texts] : texts_) {
      if (sections().contains(section)) {
        warnings_.push_back(section + ": structured JSON takes precedence over extracted text. Check " +
                            std::to_string(texts.size()) + " source file(s).");
        continue;
      }
      Json draft = TAVRIN_TRY(draftSection(joined(texts), section));
      // The draft is keyed by section name, so its members are written into the sections one by
      // one.
      for (auto& [name, value] : draft.items()) sections()[name] = value;
      warnings_.push_back(section +
                          ": extracted text is a draft. Check all questions, answers, passages and task boundaries.");
    }
    return Unit{};
  }

  // Works after drafting, so a key can also complete a section made from extracted text. It
  // overwrites whatever key the section has, including one from a merged package.
  Result<Unit> placeKeys() {
    for (auto& [section, key] : keys_) {
      if (!isObjective(section)) return Failure::error(section + ": answer key must belong to Reading or Listening.");
      auto held = sections().find(section);
      if (held == sections().end() || !held->is_object())
        return Failure::error(section + ": answer key has no questions file.");
      (*held)["key"] = std::move(key);
    }
    return Unit{};
  }

  // In the order the files were added, whatever their section.
  Result<Unit> attachMedia(const std::vector<StagedFile>& files) {
    for (const StagedFile& file : files) {
      if (file.kind != StagedFile::Kind::Media || file.section == "ignore") continue;
      TAVRIN_TRY(attach(file));
      // Recorded only once attached; prepareTestImport later demands that each of these references
      // appears in the package.
      stagedMedia_.push_back(file.ref);
    }
    return Unit{};
  }

  // Moves the results out, so the assembly is spent afterwards and can only be finished as an
  // rvalue.
  AssembledTest finish() && { return {std::move(package_), std::move(stagedMedia_), std::move(warnings_)}; }

 private:
  Json& sections() { return sectionsOf(package_); }

  // Tries the shapes from the most complete to the least: whole package, paper with key, bare
  // paper, bare key, then any JSON for Writing or Speaking. Papers with keys and that last case
  // are stored unchecked here; prepareTestImport validates the whole package afterwards.
  Result<Unit> placeJson(const StagedFile& file) {
    Json json = TAVRIN_TRY(readJson(file.text));
    if (file.section == "shared") return mergePackage(json);
    const std::string& section = file.section;
    if (isObjective(section) && json.is_object() && json.contains("paper") && json.contains("key"))
      return placeStructured(section, std::move(json));
    if (content::ValidationResult paper = content::validatePaper(json); paper.ok) {
      // A listening paper assigned to Reading stops here instead of landing under the wrong
      // section.
      if (paper.value.at("type") != section)
        return Failure::error(file.name + ": paper type conflicts with assignment.");
      return placeStructured(section, Json{{"paper", std::move(paper.value)}, {"key", emptyKey()}});
    }
    if (content::ValidationResult key = content::validateKey(json); key.ok) {
      // The key waits in keys_ because its paper may come from a file further on.
      auto held = std::find_if(keys_.begin(), keys_.end(), [&](const auto& entry) { return entry.first == section; });
      if (held != keys_.end()) return Failure::error(section + ": multiple answer keys were selected.");
      keys_.emplace_back(section, std::move(key.value));
      return Unit{};
    }
    if (section == "writing" || section == "speaking") return placeStructured(section, std::move(json));
    return Failure::error(file.name + ": JSON is not a supported section or answer key.");
  }

  // Only the sections: the new package keeps its own id, details and date.
  Result<Unit> mergePackage(const Json& json) {
    if (mergedPackage_)
      return Failure::error("Multiple complete metadata files were selected. Keep one or Ignore the others.");
    mergedPackage_ = true;
    Json validated = TAVRIN_TRY(content::validatePackage(json));
    // These sections are not entered in structured_, so a paper file placed later replaces one of
    // them without counting as a duplicate.
    for (auto& [name, value] : validated.at("sections").items()) sections()[name] = value;
    return Unit{};
  }

  Result<Unit> placeStructured(const std::string& section, Json value) {
    // insert reports false for a section already given by another structured file, which is
    // refused rather than overwritten.
    if (!structured_.insert(section).second)
      return Failure::error(section + ": multiple structured papers were selected.");
    sections()[section] = std::move(value);
    return Unit{};
  }

  // Checks that the section exists and can hold this kind of medium, then hands over to the
  // function that knows where the reference goes.
  Result<Unit> attach(const StagedFile& file) {
    if (file.section == "shared")
      return Failure::error(file.name + ": shared media cannot be attached. Assign its section or Ignore.");
    auto held = sections().find(file.section);
    if (held == sections().end() || !held->is_object())
      return Failure::error(file.name + ": " + file.section + " section is missing.");
    std::string part = std::to_string(file.part);
    if (isAudioFile(file.name, file.type)) {
      if (file.section != "listening")
        return Failure::error(file.name + ": audio can only attach to Listening in the current test format.");
      // The set knows only this import's files. Audio the paper already names for the part is no
      // conflict: attachAudio replaces it.
      if (!audioParts_.insert(file.part).second)
        return Failure::error(file.name + ": Listening Part " + part + " has two staged audio files.");
      return attachAudio(*held, file);
    }
    if (file.section == "speaking")
      return Failure::error(file.name + ": Speaking media is not supported by the current test format.");
    if (file.section == "writing") {
      // The part read from a file name may be 3 or 4, which Writing does not have.
      if (file.part > 2) return Failure::error(file.name + ": Writing has only Tasks 1 and 2.");
      if (!imageParts_.insert({file.section, file.part}).second)
        return Failure::error(file.name + ": Writing Task " + part + " has two images.");
      return attachWritingImage(*held, file);
    }
    // Keyed by section and part, so Reading Part 1 and Listening Part 1 may each have an image.
    if (!imageParts_.insert({file.section, file.part}).second)
      return Failure::error(file.name + ": " + file.section + " Part " + part + " has two images.");
    return attachGroupImage(*held, file);
  }

  static Json* paperOf(Json& section) {
    auto paper = section.find("paper");
    return paper != section.end() && paper->is_object() ? &*paper : nullptr;
  }

  // Replaces the part's entry and keeps the list ordered by part. With parts 1 and 3 present, a
  // file for part 2 gives 1, 3, 2 and sorts to 1, 2, 3; a file for part 3 takes the place of the
  // old one.
  static Result<Unit> attachAudio(Json& section, const StagedFile& file) {
    Json* paper = paperOf(section);
    if (paper == nullptr) return Failure::error(file.name + ": listening section is missing.");
    // A missing "audio" is created here; anything that is not an array is dropped and a new list
    // written.
    Json& audio = (*paper)["audio"];
    std::vector<Json> kept;
    if (audio.is_array())
      for (Json& entry : audio)
        if (!hasPart(entry, file.part)) kept.push_back(std::move(entry));
    kept.push_back(Json{{"part", file.part}, {"url", file.ref}});
    auto partOf = [](const Json& entry) {
      auto number = entry.is_object() ? entry.find("part") : entry.end();
      // Entries without a numeric part sort last, and the stable sort keeps their order among
      // themselves.
      return entry.is_object() && number != entry.end() && number->is_number() ? number->get<double>() : 1e300;
    };
    std::stable_sort(kept.begin(), kept.end(), [&](const Json& a, const Json& b) { return partOf(a) < partOf(b); });
    audio = Json(std::move(kept));
    return Unit{};
  }

  // Tasks count from 1 and the array from 0: part 2 is index 1 and needs at least two tasks.
  static Result<Unit> attachWritingImage(Json& section, const StagedFile& file) {
    auto tasks = section.find("tasks");
    std::size_t task = static_cast<std::size_t>(file.part - 1);
    if (tasks == section.end() || !tasks->is_array() || tasks->size() <= task || !(*tasks)[task].is_object())
      return Failure::error(file.name + ": Writing Task " + std::to_string(file.part) + " is missing.");
    (*tasks)[task]["image"] = file.ref;
    return Unit{};
  }

  // The image goes to the first group of the matching part, with the file's name as its
  // alternative text. Any level absent or of the wrong type gives the same "missing" failure.
  static Result<Unit> attachGroupImage(Json& section, const StagedFile& file) {
    Failure missing =
        Failure::error(file.name + ": " + file.section + " Part " + std::to_string(file.part) + " is missing.");
    Json* paper = paperOf(section);
    auto parts = paper == nullptr ? Json::iterator() : paper->find("parts");
    if (paper == nullptr || parts == paper->end() || !parts->is_array()) return missing;
    auto part = std::find_if(parts->begin(), parts->end(), [&](const Json& p) { return hasPart(p, file.part); });
    if (part == parts->end()) return missing;
    auto groups = part->find("groups");
    if (groups == part->end() || !groups->is_array() || groups->empty() || !groups->front().is_object()) return missing;
    groups->front()["image"] = file.ref;
    groups->front()["imageAlt"] = file.name;
    return Unit{};
  }

  Json package_;
  bool mergedPackage_ = false;
  std::set<std::string> structured_;
  // Texts by section, in the order each section's first text came.
  std::vector<std::pair<std::string, std::vector<std::string>>> texts_;
  // Validated keys by section, at most one each, until placeKeys moves them out.
  std::vector<std::pair<std::string, Json>> keys_;
  std::set<std::int64_t> audioParts_;
  std::set<std::pair<std::string, std::int64_t>> imageParts_;
  std::vector<std::string> stagedMedia_;
  std::vector<std::string> warnings_;
};

}  // namespace

// The details are written before any file is placed and survive a merged package, because
// mergePackage copies only sections.
Result<AssembledTest> assembleTestPackage(const std::vector<StagedFile>& files, const TestDetails& details,
                                          store::TimeSource& time) {
  Json package = newTestPackage(time);
  writeDetails(package, details);
  Assembly assembly(std::move(package));
  // A complete package file sets the ground the other files then change.
  for (const StagedFile& file : files)
    if (file.section == "shared") TAVRIN_TRY(assembly.place(file));
  for (const StagedFile& file : files)
    if (file.section != "shared") TAVRIN_TRY(assembly.place(file));
  TAVRIN_TRY(assembly.draftTexts());
  TAVRIN_TRY(assembly.placeKeys());
  TAVRIN_TRY(assembly.attachMedia(files));
  return std::move(assembly).finish();
}

}  // namespace tavrin::import
