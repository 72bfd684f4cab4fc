/*
 * Turns the messages a reader process sends back into values the engine can use, or into a failure
 * the user can read. The four answer functions first hand the message to answeredValue, which
 * tells a value from a refusal, and then check that value against the shape their own request
 * calls for. A document's text and an image come from the message's body; warnings, page counts
 * and page texts come from its head. Nothing is kept between calls.
 */
#include "core/import/reader_answers.hpp"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/common/numbers.hpp"
#include "core/common/text.hpp"

namespace tavrin::import {

namespace {

// A refusal or warning of the readers is one sentence naming a fault; one
// longer than this is no message of theirs.
constexpr std::size_t kMessageLength = 1000;
constexpr std::size_t kMaxWarnings = 64;

constexpr ReaderFaultMessages kPdfMessages{
    "The PDF could not be read: it is damaged or not a PDF.",
    "The PDF took too long to read.",
    "The PDF needs more memory than Tavrin allows for a document.",
};
constexpr ReaderFaultMessages kDocxMessages{
    "The DOCX file could not be read: it is damaged or not a DOCX document.",
    "The DOCX document took too long to read.",
    "The DOCX document needs more memory than Tavrin allows for a document.",
};

// A reader's message is one line: a line break in one is no message of theirs.
std::optional<std::string> shortText(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  // The length is counted in bytes as received, before the text is made well-formed: 1000 bytes
  // pass, 1001 do not.
  if (text.size() > kMessageLength || text.find_first_of("\n\r") != std::string::npos) return std::nullopt;
  return text::wellFormedUtf8(text);
}

// The answer's value when it has one; its refusal, or the damaged-file
// message for anything else, otherwise.
Result<const Json*> answeredValue(const ReaderMessage& answer, DocumentKind kind) {
  // The pointer returned on success points into this head, so the message must outlive its use.
  const Json& head = answer.head;
  // The head must hold one member and no other: a head with both a value and a failure matches
  // none of the branches and ends as damaged.
  if (auto value = head.find("value"); value != head.end() && head.size() == 1) return &*value;
  if (auto failure = head.find("failure"); failure != head.end() && head.size() == 1) {
    // An empty, overlong or multi-line refusal falls through to the damaged-file message, so the
    // user is not shown a blank error.
    if (std::optional<std::string> message = shortText(*failure); message && !message->empty())
      return Failure::error(std::move(*message));
  }
  if (auto memory = head.find("outOfMemory"); memory != head.end() && *memory == true && head.size() == 1)
    return Failure::error(faultMessages(kind).tooLarge);
  return Failure::error(faultMessages(kind).damaged);
}

Failure damaged(DocumentKind kind) { return Failure::error(faultMessages(kind).damaged); }

}  // namespace

// Any kind but Pdf gets the DOCX messages, so a new kind needs its own case here. The reference is
// to a constant that lives as long as the program.
const ReaderFaultMessages& faultMessages(DocumentKind kind) {
  return kind == DocumentKind::Pdf ? kPdfMessages : kDocxMessages;
}

Result<ExtractedText> extractedTextAnswer(ReaderMessage answer, DocumentKind kind) {
  const Json* value = TAVRIN_TRY(answeredValue(answer, kind));
  auto warnings = value->find("warnings");
  // A list of 64 warnings passes and one of 65 is refused, before any of them is copied.
  if (!value->is_object() || warnings == value->end() || !warnings->is_array() || warnings->size() > kMaxWarnings)
    return damaged(kind);
  ExtractedText extracted;
  for (const Json& warning : *warnings) {
    std::optional<std::string> text = shortText(warning);
    if (!text) return damaged(kind);
    extracted.warnings.push_back(std::move(*text));
  }
  // Every extraction warns of something the user must check.
  if (extracted.warnings.empty()) return damaged(kind);
  extracted.text = text::wellFormedUtf8(answer.body);
  return extracted;
}

Result<int> pageCountAnswer(const ReaderMessage& answer) {
  const Json* value = TAVRIN_TRY(answeredValue(answer, DocumentKind::Pdf));
  // A value that is no object gets its own end as the iterator, so the next line treats it like a
  // missing pageCount.
  auto count = value->is_object() ? value->find("pageCount") : value->end();
  std::optional<std::int64_t> pages = count == value->end() ? std::nullopt : wholeNumber(*count);
  // The range is checked on the 64-bit number, because the cast below would change a count above
  // INT_MAX instead of refusing it.
  if (!pages || *pages < 1 || *pages > INT_MAX) return damaged(DocumentKind::Pdf);
  return static_cast<int>(*pages);
}

Result<std::string> pngAnswer(ReaderMessage answer) {
  // Only a refusal matters here: the value itself is not looked at, since the image is in the
  // body.
  TAVRIN_TRY(answeredValue(answer, DocumentKind::Pdf));
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (!answer.body.starts_with(kSignature)) return damaged(DocumentKind::Pdf);
  return std::move(answer.body);
}

Result<BookPageTexts> pageTextsAnswer(const ReaderMessage& answer, const std::vector<std::int64_t>& asked) {
  const Json* value = TAVRIN_TRY(answeredValue(answer, DocumentKind::Pdf));
  if (!value->is_object()) return damaged(DocumentKind::Pdf);
  auto pages = value->find("pages");
  auto unread = value->find("unread");
  // Equal sizes are required before the loop, which indexes pages by positions in asked.
  if (pages == value->end() || unread == value->end() || !pages->is_array() || !unread->is_array() ||
      pages->size() != asked.size() || unread->size() > asked.size())
    return damaged(DocumentKind::Pdf);
  BookPageTexts read;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const Json& page = (*pages)[i];
    // With exactly two members, one of them text, the other has to be page, and its number must
    // equal the one asked at this position. For asked {4, 6}, answers for 6 and then 4 are
    // refused. The contains test comes first because reading a missing key of a const object is
    // not allowed.
    if (!page.is_object() || page.size() != 2 || !page.contains("text") || !page["text"].is_string() ||
        wholeNumber(page.value("page", Json())) != asked[i])
      return damaged(DocumentKind::Pdf);
    read.pages.push_back({asked[i], text::wellFormedUtf8(page["text"].get_ref<const std::string&>())});
  }
  for (const Json& page : *unread) {
    std::optional<std::int64_t> number = wholeNumber(page);
    // An unread page must be one that was asked for: with asked {4, 6}, 6 is accepted and 5 makes
    // the whole answer damaged.
    if (!number || std::find(asked.begin(), asked.end(), *number) == asked.end()) return damaged(DocumentKind::Pdf);
    read.unreadPages.push_back(*number);
  }
  return read;
}

}  // namespace tavrin::import
