/*
 * Turns one added file into an import row. addSourceFile sends a medium to the staging area,
 * keeping only its reference, and has other files extracted to text; text from a ".json" name is
 * parsed as well. Both ways end in classifySourceFile, whose guess fills the row's section.
 * needsReview later weighs that guess against the user's own assignment, and the toJson functions
 * write the row for the page.
 */
#include "core/import/staged_file.hpp"

#include <utility>

#include "core/common/json_reader.hpp"
#include "core/common/text.hpp"
#include "core/import/source_patterns.hpp"
#include "core/import/source_text.hpp"
#include "core/store/random_id.hpp"

namespace tavrin::import {

namespace {

// The bound itself passes: a guess of 0.8 is accepted, one of 0.79 waits for the user.
constexpr double kConfidentEnough = 0.8;

bool endsWithJson(std::string_view name) {
  static const SourcePattern json("\\.json$", SourcePattern::Case::kInsensitive);
  return json.matches(text::wellFormedUtf8(name));
}

// Looks for the word anywhere in the name and reads the digit after it, so "Listening part-3.mp3"
// gives '3' - '0' = 3. "Part 5" does not match, since only 1 to 4 are allowed, and falls back to
// 1.
std::int64_t partOfName(std::string_view baseName) {
  static const SourcePattern part("(?:part|task)[- _]?([1-4])", SourcePattern::Case::kInsensitive);
  std::string subject = text::wellFormedUtf8(baseName);
  std::optional<SourcePattern::Match> found = part.find(subject);
  if (!found || !found->groups.at(0)) return 1;
  return found->groups.at(0)->front() - '0';
}

// The classifier gets an empty Json because a medium's bytes are not read; its guess rests on name
// and type.
AddedFile addedMedium(std::string_view name, std::string_view type, std::string ref) {
  StagedFile file;
  file.name = std::string(name);
  file.classification = classifySourceFile(name, type, Json());
  file.section = file.classification.section;
  file.kind = StagedFile::Kind::Media;
  file.ref = std::move(ref);
  file.type = std::string(type);
  file.part = partOfName(sourceBaseName(name));
  return AddedFile{std::move(file), std::nullopt};
}

}  // namespace

// Either sign is enough: "scan.PNG" with no type counts, and so does "recording" typed
// "audio/mpeg".
bool isMediaFile(std::string_view name, std::string_view type) {
  static const SourcePattern media("\\.(mp3|m4a|wav|webm|ogg|png|jpe?g|webp|gif)$", SourcePattern::Case::kInsensitive);
  return media.matches(text::wellFormedUtf8(sourceBaseName(name))) || type.starts_with("audio/") ||
         type.starts_with("image/");
}

// The assembly attaches a medium as audio when this is true and as an image otherwise.
bool isAudioFile(std::string_view name, std::string_view type) {
  static const SourcePattern audio("\\.(mp3|m4a|wav|webm|ogg)$", SourcePattern::Case::kInsensitive);
  return type.starts_with("audio/") || audio.matches(text::wellFormedUtf8(name));
}

Result<AddedFile> stageSourceMedium(std::string_view name, std::string_view type, std::string bytes,
                                    content::AssetStaging& staging) {
  std::string ref = "asset:" + store::randomUuid();
  // A failed staging returns here, before a row exists that would name the reference.
  TAVRIN_TRY(staging.stage(ref, store::MediaBlob{std::move(bytes), std::string(type)}, name));
  return addedMedium(name, type, std::move(ref));
}

Result<AddedFile> readSourceDocument(std::string_view name, std::string_view type, const std::string& bytes,
                                     DocumentReaders& readers) {
  ExtractedText extracted = TAVRIN_TRY(extractSourceText(readers, name, bytes));
  AddedFile added;
  added.file.name = std::string(name);
  added.file.text = std::move(extracted.text);
  Json json;
  // The parsed value serves classification and details only; the row keeps the text, which the
  // assembly parses again.
  if (endsWithJson(name)) {
    json = TAVRIN_TRY(readJson(added.file.text));
    added.file.kind = StagedFile::Kind::Json;
  }
  added.file.classification = classifySourceFile(name, type, json);
  added.file.section = added.file.classification.section;
  if (added.file.section == "shared") added.details = detailsOfPackage(json);
  return added;
}

Result<AddedFile> addSourceFile(std::string_view name, std::string_view type, std::string bytes,
                                content::AssetStaging& staging, DocumentReaders& readers) {
  if (isMediaFile(name, type)) return stageSourceMedium(name, type, std::move(bytes), staging);
  return readSourceDocument(name, type, bytes, readers);
}

// "unknown" is tested first, so even a row marked as manually assigned waits while it has no
// section. A "reading" guess at 0.6 waits until the user assigns it.
bool needsReview(const StagedFile& file) {
  if (file.section == "unknown") return true;
  return !file.manuallyAssigned && file.section != "ignore" && file.classification.confidence < kConfidentEnough;
}

std::string_view toString(StagedFile::Kind kind) {
  switch (kind) {
    case StagedFile::Kind::Media:
      return "media";
    case StagedFile::Kind::Text:
      return "text";
    case StagedFile::Kind::Json:
      return "json";
  }
  return "";
}

Json toJson(const StagedFile& file) {
  Json written = Json{{"name", file.name},
                      {"section", file.section},
                      {"classification", toJson(file.classification)},
                      {"manuallyAssigned", file.manuallyAssigned},
                      {"kind", std::string(toString(file.kind))}};
  // The two shapes share no members beyond the common ones, so `kind` tells which to expect.
  if (file.kind == StagedFile::Kind::Media) {
    written["ref"] = file.ref;
    written["type"] = file.type;
    written["part"] = file.part;
  } else {
    written["text"] = file.text;
  }
  return written;
}

Json toJson(const AddedFile& added) {
  Json answer = Json{{"file", toJson(added.file)}};
  if (added.details) answer["details"] = toJson(*added.details);
  return answer;
}

}  // namespace tavrin::import
