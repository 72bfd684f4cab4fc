// The importer's text tools: drafts, classification, page ranges, findings
// on book pages and typed answers. Every rule lives in core/import; these
// read the arguments and write the answers.
#include <map>
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "core/common/numbers.hpp"
#include "core/import/accepted_answers.hpp"
#include "core/import/document_readers.hpp"
#include "core/import/new_package.hpp"
#include "core/import/page_findings.hpp"
#include "core/import/page_ranges.hpp"
#include "core/import/section_draft.hpp"
#include "core/import/source_classification.hpp"
#include "core/import/source_text.hpp"

namespace tavrin::api {

namespace {

Result<std::int64_t> pageCount(const Arguments& arguments) {
  return arguments.wholeNumber("pageCount", 0, import::kMaxPageCount);
}

// `pages`: [{page, text}], a page a whole number of 1 or more.
Result<std::vector<import::PageText>> pageTexts(const Arguments& arguments) {
  const Json* value = arguments.optional("pages");
  if (value == nullptr) return Failure::error("Missing argument: pages");
  Failure refusal = Failure::error(
      "The argument pages must be a list of {page, text}, each page a whole number of 1 or more and its text.");
  if (!value->is_array()) return refusal;
  std::vector<import::PageText> pages;
  pages.reserve(value->size());
  for (const Json& element : *value) {
    if (!element.is_object()) return refusal;
    auto page = element.find("page");
    auto text = element.find("text");
    if (page == element.end() || text == element.end() || !text->is_string()) return refusal;
    std::optional<std::int64_t> number = wholeNumber(*page);
    if (!number || *number < 1) return refusal;
    pages.push_back({*number, text->get<std::string>()});
  }
  return pages;
}

Result<Json> classifySourceFile(const Arguments& arguments) {
  std::string name = TAVRIN_TRY(arguments.text("name"));
  std::string type = TAVRIN_TRY(arguments.text("type"));
  const Json* json = arguments.optional("json");
  return import::toJson(import::classifySourceFile(name, type, json == nullptr ? Json() : *json));
}

// The file's bytes are the body, its name and media type in the query. The
// type is not consulted: the name alone decides the kind.
Result<Json> extractSourceText(import::DocumentReaders& readers, const Arguments& arguments) {
  std::string name = TAVRIN_TRY(arguments.text("name"));
  return import::toJson(TAVRIN_TRY(import::extractSourceText(readers, name, arguments.request().body)));
}

Result<Json> parsePageRanges(const Arguments& arguments) {
  std::string text = TAVRIN_TRY(arguments.text("text"));
  return Json(TAVRIN_TRY(import::parsePageRanges(text, TAVRIN_TRY(pageCount(arguments)))));
}

Result<Json> assignPageRanges(const Arguments& arguments) {
  std::map<std::string, std::string, std::less<>> ranges;
  for (auto& [role, text] : TAVRIN_TRY(arguments.textMap("ranges"))) ranges[role] = std::move(text);
  return import::assignPageRanges(ranges, TAVRIN_TRY(pageCount(arguments)));
}

}  // namespace

void registerImportTextOperations(Dispatcher& dispatcher, store::TimeSource& time, import::DocumentReaders& readers) {
  dispatcher.add("draftSection", [](const Arguments& arguments) -> Result<Json> {
    std::string text = TAVRIN_TRY(arguments.text("text"));
    return import::draftSection(text, TAVRIN_TRY(arguments.text("section")));
  });
  dispatcher.add("newTestPackage", [&time](const Arguments&) -> Result<Json> { return import::newTestPackage(time); });
  dispatcher.add("classifySourceFile", classifySourceFile);
  // Reading a book-sized PDF takes a while (a hostile one as long as its
  // reader process is let live) and touches nothing stored, so it runs
  // beside the other calls rather than holding them up.
  dispatcher.add(
      "extractSourceText", [&readers](const Arguments& arguments) { return extractSourceText(readers, arguments); },
      OperationOptions{.rawBody = true, .serialised = false});
  dispatcher.add("parsePageRanges", parsePageRanges);
  dispatcher.add("assignPageRanges", assignPageRanges);
  dispatcher.add("findAnswerCandidates", [](const Arguments& arguments) -> Result<Json> {
    return import::toJson(import::findAnswerCandidates(TAVRIN_TRY(pageTexts(arguments))));
  });
  dispatcher.add("findNumberCandidates", [](const Arguments& arguments) -> Result<Json> {
    return import::toJson(import::findNumberCandidates(TAVRIN_TRY(pageTexts(arguments))));
  });
  dispatcher.add("findLayoutHints", [](const Arguments& arguments) -> Result<Json> {
    return import::toJson(import::findLayoutHints(TAVRIN_TRY(pageTexts(arguments))));
  });
  dispatcher.add("splitAcceptedAnswers", [](const Arguments& arguments) -> Result<Json> {
    return import::splitAcceptedAnswers(TAVRIN_TRY(arguments.textMap("answers")));
  });
}

}  // namespace tavrin::api
