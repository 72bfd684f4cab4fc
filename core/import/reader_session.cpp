/*
 * Answers the requests sent to the document reader by picking the operation from the member found
 * in the request's head. Reading a document needs no earlier request, while rendering, cropping
 * and page texts work on the book that an earlier open left in the session. Refusals and running
 * out of memory become ordinary answers, so the session can go on to the next request.
 */
#include "core/import/reader_session.hpp"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/common/numbers.hpp"
#include "core/import/book_page_text.hpp"
#include "core/import/page_ranges.hpp"
#include "core/import/pdf_page_image.hpp"
#include "core/import/source_text.hpp"

namespace tavrin::import {

namespace {

// The value is the head's only member, which the engine's check insists on; larger content goes in
// the body.
ReaderMessage valueAnswer(Json value, std::string body = {}) {
  ReaderMessage answer;
  answer.head["value"] = std::move(value);
  answer.body = std::move(body);
  return answer;
}

ReaderMessage failureAnswer(const Failure& failure) {
  ReaderMessage answer;
  answer.head["failure"] = failure.message;
  return answer;
}

// The value is an empty object because the engine needs a value to tell success from refusal, even
// when the image in the body is the whole answer.
ReaderMessage pngAnswer(Result<std::string> png) {
  if (!png.ok()) return failureAnswer(png.failure());
  return valueAnswer(Json::object(), std::move(png).value());
}

// Missing, not a whole number and out of range all give nullopt, so callers refuse them alike.
// Both bounds must fit in an int for the cast at the end to keep the number.
std::optional<int> wholeMember(const Json& object, const char* name, std::int64_t low, std::int64_t high) {
  auto found = object.find(name);
  if (found == object.end()) return std::nullopt;
  std::optional<std::int64_t> number = wholeNumber(*found);
  if (!number || *number < low || *number > high) return std::nullopt;
  return static_cast<int>(*number);
}

Failure malformedRequest() { return Failure::error("The document reader was sent a request it cannot read."); }

}  // namespace

// An allocation that fails anywhere in the request ends here, and the half-built answer is
// dropped. The engine turns outOfMemory into its message about a document that is too large.
ReaderMessage ReaderSession::answer(ReaderMessage request) {
  try {
    return answerRequest(request);
  } catch (const std::bad_alloc&) {
    ReaderMessage answer;
    answer.head["outOfMemory"] = true;
    return answer;
  }
}

ReaderMessage ReaderSession::answerRequest(ReaderMessage& request) {
  const Json& head = request.head;
  if (auto read = head.find("read"); read != head.end()) {
    if (!read->is_string() || (*read != "pdf" && *read != "docx")) return failureAnswer(malformedRequest());
    Result<ExtractedText> extracted = readSourceText(read->get<std::string>(), request.body);
    if (!extracted.ok()) return failureAnswer(extracted.failure());
    return valueAnswer(Json{{"warnings", extracted.value().warnings}}, std::move(extracted.value().text));
  }
  if (auto open = head.find("open"); open != head.end()) {
    if (*open != "book") return failureAnswer(malformedRequest());
    Result<BookPdf::Opened> opened = book_.open(std::move(request.body));
    if (!opened.ok()) return failureAnswer(opened.failure());
    // Set only after a successful open, so a failed one leaves the earlier id as it was.
    bookId_ = opened.value().id;
    return valueAnswer(Json{{"pageCount", opened.value().pageCount}});
  }
  // Stands after read and open, which work without a book, and before the operations below, which
  // dereference the id.
  if (!bookId_) return failureAnswer(Failure::error(kBookPdfClosed));
  if (auto render = head.find("render"); render != head.end() && render->is_object()) {
    std::optional<int> page = wholeMember(*render, "page", 1, kMaxPageCount);
    std::optional<int> width = wholeMember(*render, "width", kSmallestRenderWidth, kLargestRenderWidth);
    if (!page || !width) return failureAnswer(malformedRequest());
    return pngAnswer(book_.withDocument(
        *bookId_, [&](const PdfDocument& document) { return renderPagePng(document, *page, *width); }));
  }
  if (auto crop = head.find("crop"); crop != head.end()) {
    Result<std::optional<PageRegion>> region = regionFromJson(&*crop, "The crop asked for is no region.");
    if (!region.ok()) return failureAnswer(region.failure());
    // A region can be absent without being a failure; it is refused here because the drawing below
    // dereferences it.
    if (!region.value()) return failureAnswer(malformedRequest());
    return pngAnswer(book_.withDocument(
        *bookId_, [&](const PdfDocument& document) { return cropRegionPng(document, *region.value()); }));
  }
  if (auto asked = head.find("pageTexts"); asked != head.end() && asked->is_array()) {
    std::vector<std::int64_t> pages;
    for (const Json& element : *asked) {
      std::optional<std::int64_t> page = wholeNumber(element);
      // One bad page number refuses the whole request, before the document is touched.
      if (!page || *page < 1) return failureAnswer(malformedRequest());
      pages.push_back(*page);
    }
    Result<BookPageTexts> read =
        book_.withDocument(*bookId_, [&](const PdfDocument& document) { return bookPageTexts(document, pages); });
    if (!read.ok()) return failureAnswer(read.failure());
    Json list = Json::array();
    // The engine accepts this list only with one entry for each page asked, in the order asked,
    // holding these two members and no others.
    for (const PageText& page : read.value().pages) list.push_back(Json{{"page", page.page}, {"text", page.text}});
    return valueAnswer(Json{{"pages", std::move(list)}, {"unread", read.value().unreadPages}});
  }
  return failureAnswer(malformedRequest());
}

}  // namespace tavrin::import
