// The Single section mode of the importer: a package edited as JSON text,
// with source files, drafts and media applied to it, checked and saved. The
// rules live in core/import; these read the arguments and write the answers.
// Every operation that changes the package answers its new text, written by
// the engine, so the page never formats a package itself.
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "api/stored_media_answer.hpp"
#include "core/engine.hpp"
#include "core/import/draft_merge.hpp"
#include "core/import/imported_package_save.hpp"
#include "core/import/json_source.hpp"
#include "core/import/media_attachment.hpp"
#include "core/import/package_preview.hpp"
#include "core/import/package_text.hpp"

namespace tavrin::api {

namespace {

const char* const kSectionRefusal = R"(The argument section must be "reading", "listening", "writing" or "speaking".)";
// One text for every malformed entry, so a caller learns the whole expected shape whichever check
// failed.
const char* const kMediaRefusal =
    R"(The argument media must be a list of {name, ref, kind, part}, kind "audio" or "image" and part a whole )"
    R"(number from 1 to 4.)";

// The names are matched exactly, so "Reading" or an empty text is refused here, before any import
// rule sees it.
Result<std::string> sectionChoice(const Arguments& arguments) {
  std::string section = TAVRIN_TRY(arguments.text("section"));
  if (section != "reading" && section != "listening" && section != "writing" && section != "speaking")
    return Failure::error(kSectionRefusal);
  return section;
}

// Reads one entry of the media list. Keys other than the four are ignored, and a part written as
// 2.0 is refused because it parses as a floating-point number.
Result<import::LocalMedia> localMedium(const Json& element) {
  if (!element.is_object()) return Failure::error(kMediaRefusal);
  auto name = element.find("name");
  auto ref = element.find("ref");
  auto kind = element.find("kind");
  auto part = element.find("part");
  // The end() tests must stay ahead of the type tests: the || stops at the first true one, so a
  // missing key's iterator is never dereferenced.
  if (name == element.end() || ref == element.end() || kind == element.end() || part == element.end() ||
      !name->is_string() || !ref->is_string() || !kind->is_string() || !part->is_number_integer())
    return Failure::error(kMediaRefusal);
  std::string kindText = kind->get<std::string>();
  std::int64_t number = part->get<std::int64_t>();
  // With kind limited to two texts here, the choice below can treat everything that is not "audio"
  // as an image.
  if ((kindText != "audio" && kindText != "image") || number < 1 || number > 4) return Failure::error(kMediaRefusal);
  return import::LocalMedia{name->get<std::string>(), ref->get<std::string>(),
                            kindText == "audio" ? import::LocalMedia::Kind::Audio : import::LocalMedia::Kind::Image,
                            number};
}

// An absent list and a malformed one get different messages, while an empty list is accepted and
// gives an empty vector. The first bad entry refuses the whole list, so the import rules never
// receive part of one.
Result<std::vector<import::LocalMedia>> localMedia(const Arguments& arguments) {
  const Json* value = arguments.optional("media");
  if (value == nullptr) return Failure::error("Missing argument: media");
  if (!value->is_array()) return Failure::error(kMediaRefusal);
  std::vector<import::LocalMedia> media;
  for (const Json& element : *value) media.push_back(TAVRIN_TRY(localMedium(element)));
  return media;
}

// The package goes out as one JSON string holding its text, not as a nested object, so the layout
// the engine wrote reaches the page unchanged.
Json packageAnswer(std::string text) {
  Json answer = Json::object();
  answer["package"] = std::move(text);
  return answer;
}

// Package and text are read before the section is checked, so with several bad arguments the
// earliest of these is the one reported.
Result<Json> applySourceJson(const Arguments& arguments) {
  std::string package = TAVRIN_TRY(arguments.text("package"));
  std::string text = TAVRIN_TRY(arguments.text("text"));
  import::JsonSourceOutcome outcome =
      TAVRIN_TRY(import::applyJsonSource(package, text, TAVRIN_TRY(sectionChoice(arguments))));
  Json answer = Json::object();
  answer["kind"] = std::string(import::toString(outcome.kind));
  answer["package"] = std::move(outcome.packageText);
  // Taken from the outcome rather than from the argument, so the page should follow this value and
  // not the section it sent.
  answer["section"] = std::move(outcome.section);
  return answer;
}

Result<Json> draftIntoPackage(const Arguments& arguments) {
  std::string package = TAVRIN_TRY(arguments.text("package"));
  std::string text = TAVRIN_TRY(arguments.text("text"));
  Json answer =
      packageAnswer(TAVRIN_TRY(import::mergeSectionDraft(package, text, TAVRIN_TRY(sectionChoice(arguments)))));
  // Added to every successful merge, whatever the draft held; a merge that fails returns before
  // this and carries no warning.
  answer["warning"] = std::string(import::kLowConfidenceWarning);
  return answer;
}

// The section is settled before the media list is looked at, so a call with both wrong is refused
// for its section.
Result<Json> attachLocalMedia(const Arguments& arguments) {
  std::string package = TAVRIN_TRY(arguments.text("package"));
  std::string section = TAVRIN_TRY(sectionChoice(arguments));
  return packageAnswer(TAVRIN_TRY(import::attachLocalMedia(package, section, TAVRIN_TRY(localMedia(arguments)))));
}

Result<Json> previewPackage(const Arguments& arguments) {
  std::string package = TAVRIN_TRY(arguments.text("package"));
  std::vector<std::string> warnings;
  // Left empty when the argument is absent; when it is present it must pass as a list of texts or
  // the preview is refused.
  if (arguments.optional("warnings") != nullptr) warnings = TAVRIN_TRY(arguments.textList("warnings"));
  import::PackagePreview preview = TAVRIN_TRY(import::previewPackage(package, warnings));
  Json answer = Json::object();
  answer["preview"] = std::move(preview.package);
  // These are the warnings previewPackage gives back, not the list that was sent in.
  answer["warnings"] = std::move(preview.warnings);
  return answer;
}

}  // namespace

// The engine is captured by reference in the handlers that need it, so it must outlive the
// dispatcher's use of them. The others work on their arguments alone and store nothing here.
void registerSingleSectionOperations(Dispatcher& dispatcher, Engine& engine) {
  dispatcher.add("packageText", [](const Arguments& arguments) -> Result<Json> {
    return Json(import::packageText(TAVRIN_TRY(arguments.object("value"))));
  });
  dispatcher.add("applySourceJson", applySourceJson);
  dispatcher.add("draftIntoPackage", draftIntoPackage);
  dispatcher.add("attachLocalMedia", attachLocalMedia);
  dispatcher.add("previewPackage", previewPackage);
  // `bundleMedia`: the references a bundle read staged, absent or empty
  // when the package comes with none.
  dispatcher.add("saveImportedPackage", [&engine](const Arguments& arguments) -> Result<Json> {
    Json value = TAVRIN_TRY(arguments.required("value"));
    std::vector<std::string> bundleMedia;
    // Read before the save begins, so a malformed list is refused with nothing saved.
    if (arguments.optional("bundleMedia") != nullptr) bundleMedia = TAVRIN_TRY(arguments.textList("bundleMedia"));
    TAVRIN_TRY(import::saveImportedPackage(engine.library(), engine.store(), value, bundleMedia));
    return Json(nullptr);
  });
  // A bundle's medium before it is stored, for the preview's images.
  dispatcher.addBytes("stagedAssetBlob", [&engine](const Arguments& arguments) -> Result<Bytes> {
    std::string ref = TAVRIN_TRY(arguments.text("ref"));
    std::optional<store::MediaBlob> blob = engine.library().staging().copyOf(ref);
    // A reference with nothing staged under it is an ordinary failure that names it; the blob may
    // be dereferenced only after this test.
    if (!blob) return Failure::error("Missing staged file: " + ref);
    // Staged media were judged when staged (media::storableMedia).
    return storedMediaAnswer(std::move(*blob));
  });
}

}  // namespace tavrin::api
