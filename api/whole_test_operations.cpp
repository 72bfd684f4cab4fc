// The importer's Separate files mode: a whole test from files added one by
// one. Media are staged in the engine as they are added and only their rows
// come back; the page keeps the rows and sends them with each assembly. The
// rules live in core/import; these read the arguments and write the answers.
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "core/import/package_text.hpp"
#include "core/import/staged_file.hpp"
#include "core/import/test_assembly.hpp"
#include "core/import/whole_test_import.hpp"

namespace tavrin::api {

namespace {

// Extracted texts of a whole test's files travel with every assembly: a
// book-sized PDF gives about 1 MB of text, so this admits dozens of them.
constexpr std::size_t kStagedFilesBodyLimit = 64 * 1'048'576;

const char* const kFilesRefusal =
    "The argument files must be a list of {name, section, classification, manuallyAssigned, kind}, with text for a "
    "text or JSON file and ref, type and part (1 to 4) for media.";
const char* const kDetailsRefusal =
    R"(The argument details must be {book, test, title, module}, test a number and module "Academic" or )"
    R"("General Training".)";

// The match is exact and case-sensitive, so "reading" passes and "Reading" does not. Only a file's
// own section goes through this check; the section inside its classification does not.
bool isAssignment(const std::string& section) {
  for (const char* known : {"reading", "listening", "writing", "speaking", "shared", "ignore", "unknown"})
    if (section == known) return true;
  return false;
}

// Copies the string out, so the result does not depend on the JSON's lifetime. An absent member
// and one of another type both give nullopt, while an empty string passes. Callers check is_object
// first.
std::optional<std::string> textMember(const Json& object, const char* name) {
  auto member = object.find(name);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

std::optional<import::StagedFile::Kind> kindOf(const std::string& kind) {
  if (kind == "media") return import::StagedFile::Kind::Media;
  if (kind == "text") return import::StagedFile::Kind::Text;
  if (kind == "json") return import::StagedFile::Kind::Json;
  return std::nullopt;
}

// Section and reason may be any text and the confidence any number, with no range check: 1 and
// 0.85 both become doubles. A missing or mistyped member makes stagedFileOf refuse the whole file.
std::optional<import::SectionClassification> classificationOf(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto section = textMember(value, "section");
  auto reason = textMember(value, "reason");
  auto confidence = value.find("confidence");
  if (!section || !reason || confidence == value.end() || !confidence->is_number()) return std::nullopt;
  return import::SectionClassification{*section, confidence->get<double>(), *reason};
}

// Reads one element in two stages: the members that every kind shares, then those of its kind.
// Nullopt at any point refuses the element, so a file is never returned half read. Unexpected
// members are ignored, such as a ref on a text file.
std::optional<import::StagedFile> stagedFileOf(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  auto name = textMember(element, "name");
  auto section = textMember(element, "section");
  auto kindText = textMember(element, "kind");
  auto classification = element.find("classification");
  auto manual = element.find("manuallyAssigned");
  if (!name || !section || !isAssignment(*section) || !kindText || classification == element.end() ||
      manual == element.end() || !manual->is_boolean())
    return std::nullopt;
  auto kind = kindOf(*kindText);
  auto guessed = classificationOf(*classification);
  if (!kind || !guessed) return std::nullopt;
  import::StagedFile file{*name, *section, *guessed, manual->get<bool>(), *kind};
  if (*kind != import::StagedFile::Kind::Media) {
    // A review needs no text: the page leaves it out there.
    auto text = element.find("text");
    // An absent text leaves the member as StagedFile sets it, while a text that is present must be
    // a string: null is refused, not read as absent.
    if (text != element.end() && !text->is_string()) return std::nullopt;
    if (text != element.end()) file.text = text->get<std::string>();
    return file;
  }
  auto ref = textMember(element, "ref");
  auto type = textMember(element, "type");
  auto part = element.find("part");
  // is_number_integer judges how the number was written, so part 2 passes and 2.0, which the JSON
  // library keeps as a float, is refused.
  if (!ref || !type || part == element.end() || !part->is_number_integer()) return std::nullopt;
  file.ref = *ref;
  file.type = *type;
  file.part = part->get<std::int64_t>();
  if (file.part < 1 || file.part > 4) return std::nullopt;
  return file;
}

// Builds the list in the order of the request, which reviewStagedFiles relies on when it answers
// by position. The first bad element ends the reading and drops the files read so far; an empty
// list is accepted here.
Result<std::vector<import::StagedFile>> stagedFiles(const Arguments& arguments) {
  const Json* value = arguments.optional("files");
  if (value == nullptr) return Failure::error("Missing argument: files");
  if (!value->is_array()) return Failure::error(kFilesRefusal);
  std::vector<import::StagedFile> files;
  files.reserve(value->size());
  for (const Json& element : *value) {
    std::optional<import::StagedFile> file = stagedFileOf(element);
    if (!file) return Failure::error(kFilesRefusal);
    files.push_back(std::move(*file));
  }
  return files;
}

// The test number is taken as a double, so 2 and 2.5 both pass here, and no text is checked for
// being empty. The module must match one of its two spellings exactly.
Result<import::TestDetails> testDetails(const Arguments& arguments) {
  Json value = TAVRIN_TRY(arguments.required("details"));
  if (!value.is_object()) return Failure::error(kDetailsRefusal);
  auto book = textMember(value, "book");
  auto title = textMember(value, "title");
  auto module = textMember(value, "module");
  auto test = value.find("test");
  if (!book || !title || !module || (*module != "Academic" && *module != "General Training") || test == value.end() ||
      !test->is_number())
    return Failure::error(kDetailsRefusal);
  return import::TestDetails{*book, test->get<double>(), *title, *module};
}

// An omitted argument counts as an empty list, so a caller without media or warnings may leave it
// out; a present one is judged by textList.
Result<std::vector<std::string>> optionalTexts(const Arguments& arguments, const char* name) {
  if (arguments.optional(name) == nullptr) return std::vector<std::string>();
  return arguments.textList(name);
}

// Replacing must be asked for: an omitted argument means false, and anything present but not a
// boolean, such as the text "true", is refused rather than converted.
Result<bool> replaceChoice(const Arguments& arguments) {
  const Json* value = arguments.optional("replace");
  if (value == nullptr) return false;
  if (!value->is_boolean()) return Failure::error("The argument replace must be true or false.");
  return value->get<bool>();
}

Result<Json> reviewStagedFiles(const Arguments& arguments) {
  std::vector<import::StagedFile> files = TAVRIN_TRY(stagedFiles(arguments));
  std::string package = TAVRIN_TRY(arguments.text("package"));
  Json sections = Json::array();
  for (const import::SectionReview& review : import::reviewSections(files, package))
    sections.push_back({{"section", review.section}, {"status", review.status}});
  // One entry per file, in the order of the request and without a name, so the caller must match
  // entries to files by position: the third entry belongs to the third file sent.
  Json needsReview = Json::array();
  for (const import::StagedFile& file : files) needsReview.push_back(import::needsReview(file));
  return Json{{"sections", std::move(sections)}, {"needsReview", std::move(needsReview)}};
}

}  // namespace

// Operations that need the engine keep a reference to it and fetch its library, store or time
// source at each call, so the engine must outlive the dispatcher's use of them.
void registerWholeTestOperations(Dispatcher& dispatcher, Engine& engine) {
  // The file's bytes are the body, its name (with its folder, for a folder
  // pick) and media type in the query. A document is read beside the serial
  // order, since its reader may take up to its time limit; a medium is staged
  // in a turn of the order, as every change to the staging is.
  dispatcher.add(
      "addSourceFile", OrderedStepsOperation([&engine](const Arguments& arguments, SerialOrder& order) -> Result<Json> {
        std::string name = TAVRIN_TRY(arguments.text("name"));
        std::string type = TAVRIN_TRY(arguments.text("type"));
        // A reference, not a copy: the body may be large, and the medium branch moves it on to the
        // staging. After that move nothing here reads it again.
        std::string& bytes = arguments.request().body;
        if (import::isMediaFile(name, type)) {
          return import::toJson(TAVRIN_TRY(order.run(
              [&] { return import::stageSourceMedium(name, type, std::move(bytes), engine.library().staging()); })));
        }
        return import::toJson(TAVRIN_TRY(import::readSourceDocument(name, type, bytes, engine.documentReaders())));
      }),
      OperationOptions{.rawBody = true, .serialised = false});
  dispatcher.add("reviewStagedFiles", reviewStagedFiles);
  dispatcher.add("withTestDetails", [](const Arguments& arguments) -> Result<Json> {
    std::string package = TAVRIN_TRY(arguments.text("package"));
    return Json(import::withDetails(package, TAVRIN_TRY(testDetails(arguments))));
  });
  dispatcher.add(
      "assembleTestPackage",
      [&engine](const Arguments& arguments) -> Result<Json> {
        std::vector<import::StagedFile> files = TAVRIN_TRY(stagedFiles(arguments));
        import::AssembledTest assembled =
            TAVRIN_TRY(import::assembleTestPackage(files, TAVRIN_TRY(testDetails(arguments)), engine.time()));
        // The package leaves as text, the form in which reviewStagedFiles, withTestDetails and
        // prepareTestImport take one.
        return Json{{"package", import::packageText(assembled.package)},
                    {"stagedMedia", std::move(assembled.stagedMedia)},
                    {"warnings", std::move(assembled.warnings)}};
      },
      OperationOptions{.bodyLimit = kStagedFilesBodyLimit});
  dispatcher.add(
      "prepareTestImport",
      [&engine](const Arguments& arguments) -> Result<Json> {
        std::vector<import::StagedFile> files = TAVRIN_TRY(stagedFiles(arguments));
        import::TestDetails details = TAVRIN_TRY(testDetails(arguments));
        // The package and the two lists below have the same names as the members
        // assembleTestPackage answers, so its answer can be sent on with the files and details.
        std::string package = TAVRIN_TRY(arguments.text("package"));
        import::PreparedImport prepared = TAVRIN_TRY(
            import::prepareTestImport(files, details, package, TAVRIN_TRY(optionalTexts(arguments, "stagedMedia")),
                                      TAVRIN_TRY(optionalTexts(arguments, "warnings")), engine.time()));
        return Json{{"preview", std::move(prepared.preview)},
                    {"package", std::move(prepared.packageText)},
                    {"stagedMedia", std::move(prepared.stagedMedia)},
                    {"warnings", std::move(prepared.warnings)}};
      },
      OperationOptions{.bodyLimit = kStagedFilesBodyLimit});
  dispatcher.add("importTestPackage", [&engine](const Arguments& arguments) -> Result<Json> {
    Json value = TAVRIN_TRY(arguments.required("value"));
    std::vector<std::string> media = TAVRIN_TRY(optionalTexts(arguments, "stagedMedia"));
    // replaceChoice is evaluated as an argument of this call, so a malformed replace returns its
    // refusal before importTestPackage starts.
    TAVRIN_TRY(import::importTestPackage(engine.library(), engine.store(), value, media,
                                         TAVRIN_TRY(replaceChoice(arguments))));
    return Json(nullptr);
  });
}

}  // namespace tavrin::api
