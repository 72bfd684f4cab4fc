// The importer's Book PDF panel: the one open book, its page images, crops
// and text, the panel's readiness and the save of the whole test. The rules
// live in core/import; these read the arguments and write the answers.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "core/import/audio_slots.hpp"
#include "core/import/book_page_text.hpp"
#include "core/import/book_pdf_reader.hpp"
#include "core/import/book_pdf_readiness.hpp"
#include "core/import/book_pdf_save.hpp"
#include "core/import/book_pdf_state.hpp"
#include "core/import/page_ranges.hpp"
#include "core/import/pdf_page_image.hpp"
#include "core/import/pdf_text.hpp"
#include "core/import/question_range.hpp"
#include "core/import/render_queue.hpp"

namespace tavrin::api {

namespace {

constexpr const char* kPngType = "image/png";

// The open book and the thread that draws its pages, alive as long as the
// operation table. The queue is destroyed first: its jobs use the book.
struct Workbench {
  // Keep book declared above renders: members are destroyed in reverse order, and that alone stops
  // the queue before the book goes.
  explicit Workbench(import::DocumentReaders& readers) : book(readers) {}
  import::BookPdfReader book;
  import::RenderQueue renders;
};

Result<std::int64_t> documentId(const Arguments& arguments) {
  // Checks the range only: 0 and negative ids are refused, but nothing here compares the id with
  // the open book.
  return arguments.wholeNumber("document", 1, kLargestExactInteger);
}

Result<import::RenderUrgency> renderUrgency(const Arguments& arguments) {
  // Leaving purpose out means a preview; a null that was sent is present, so it goes on to text()
  // and is refused.
  if (arguments.optional("purpose") == nullptr) return import::RenderUrgency::Preview;
  std::string purpose = TAVRIN_TRY(arguments.text("purpose"));
  if (purpose == "preview") return import::RenderUrgency::Preview;
  if (purpose == "thumbnail") return import::RenderUrgency::Thumbnail;
  return Failure::error(R"(The argument purpose must be "preview" or "thumbnail".)");
}

Result<std::vector<std::int64_t>> pageList(const Arguments& arguments) {
  const Json* value = arguments.optional("pages");
  if (value == nullptr) return Failure::error("Missing argument: pages");
  Failure refusal =
      Failure::error("The argument pages must be a list of page numbers, each a whole number of 1 or more.");
  // The length is capped because repeated pages are not filtered out: [3, 3] passes as it is, and
  // so does an empty list.
  if (!value->is_array() || value->size() > static_cast<std::size_t>(import::kMaxPageCount)) return refusal;
  std::vector<std::int64_t> pages;
  for (const Json& element : *value) {
    // 3.0 counts as page 3, while 2.5 and "3" give nothing and refuse the whole list. There is no
    // upper limit on a page number here.
    std::optional<std::int64_t> page = wholeNumber(element);
    if (!page || *page < 1) return refusal;
    pages.push_back(*page);
  }
  return pages;
}

Result<std::string> roleChoice(const Arguments& arguments) {
  // No role is answered as an empty text, which extractPdfPageText hands on to addRoleFindings.
  if (arguments.optional("role") == nullptr) return std::string();
  std::string role = TAVRIN_TRY(arguments.text("role"));
  for (std::string_view known : import::kPageRoles)
    if (role == known) return role;
  // The roles are spelled out by hand here but accepted from kPageRoles above, so a change to one
  // needs the same change in the other.
  return Failure::error(
      R"(The argument role must be "listening", "reading", "writing", "speaking", "transcript", "answers" or "ignore".)");
}

Result<Json> openBookPdf(Workbench& bench, const Arguments& arguments) {
  std::string name;
  // Read straight from the query because the name may be absent: the answer then carries an empty
  // name, where text() would fail the call.
  if (const auto it = arguments.request().query.find("name"); it != arguments.request().query.end()) name = it->second;
  import::BookPdf::Opened opened = TAVRIN_TRY(bench.book.open(std::move(arguments.request().body)));
  Json answer = Json::object();
  // The id that later calls on this book send back as "document".
  answer["document"] = opened.id;
  answer["pageCount"] = opened.pageCount;
  answer["name"] = std::move(name);
  return answer;
}

Result<Bytes> renderPdfPage(Workbench& bench, const Arguments& arguments) {
  std::int64_t id = TAVRIN_TRY(documentId(arguments));
  // The limit is the general one, not the page count of this book, which is not known here.
  std::int64_t page = TAVRIN_TRY(arguments.wholeNumber("page", 1, import::kMaxPageCount));
  std::int64_t width =
      TAVRIN_TRY(arguments.wholeNumber("width", import::kSmallestRenderWidth, import::kLargestRenderWidth));
  import::RenderUrgency urgency = TAVRIN_TRY(renderUrgency(arguments));
  // The job borrows this call's locals by reference, so it must finish before the call returns;
  // run() answers with the finished image. All arguments are checked before this point, so a bad
  // call never takes a place in the queue.
  std::string png = TAVRIN_TRY(bench.renders.run(
      urgency, [&] { return bench.book.renderPage(id, static_cast<int>(page), static_cast<int>(width)); }));
  return Bytes{std::move(png), kPngType};
}

// A region of book `id` cropped on the render thread, before any preview.
Result<std::string> cropOnRenderThread(Workbench& bench, std::int64_t id, const import::PageRegion& region) {
  // Shared by cropPdfRegion and by the crop callback of the save, so both cut a region the same
  // way and wait in the same queue.
  return bench.renders.run(import::RenderUrgency::Crop, [&] { return bench.book.cropRegion(id, region); });
}

Result<Bytes> cropPdfRegion(Workbench& bench, const Arguments& arguments) {
  std::int64_t id = TAVRIN_TRY(documentId(arguments));
  std::optional<import::PageRegion> region = TAVRIN_TRY(import::regionFromJson(
      arguments.optional("region"), "The argument region must be {page, x, y, width, height} with numbers."));
  // A malformed region is refused with the text passed to regionFromJson above; an empty optional
  // is a separate outcome and is answered as a missing argument.
  if (!region) return Failure::error("Missing argument: region");
  return Bytes{TAVRIN_TRY(cropOnRenderThread(bench, id, *region)), kPngType};
}

Result<Json> extractPdfPageText(Workbench& bench, const Arguments& arguments) {
  std::int64_t id = TAVRIN_TRY(documentId(arguments));
  std::vector<std::int64_t> pages = TAVRIN_TRY(pageList(arguments));
  // Checked before the pages are read, so a wrong role is refused without the slow part.
  std::string role = TAVRIN_TRY(roleChoice(arguments));
  import::BookPageTexts read = TAVRIN_TRY(bench.book.pageTexts(id, pages));
  // Filled key by key, since addRoleFindings is handed this same object at the end.
  Json answer = Json::object();
  Json list = Json::array();
  for (const import::PageText& page : read.pages) list.push_back(Json{{"page", page.page}, {"text", page.text}});
  answer["pages"] = std::move(list);
  answer["text"] = import::sourceText(read);
  // As text extraction warns of them: one warning naming every page not read.
  answer["warnings"] =
      read.unreadPages.empty() ? Json::array() : Json::array({import::unreadPagesWarning(read.unreadPages)});
  import::addRoleFindings(answer, role, read.pages);
  return answer;
}

Result<import::BookPdfState> panelState(const Arguments& arguments) {
  // The readiness check and the save both read the state here, so what one accepts as a state the
  // other does too.
  return import::bookPdfStateFromJson(TAVRIN_TRY(arguments.object("state")));
}

Result<Json> placeAudioFiles(const Arguments& arguments) {
  const Json* filled = arguments.optional("filled");
  std::array<bool, 4> slots{};
  const char* refusal = "The argument filled must be a list of four true or false values.";
  // The order matters: the pointer is tested before it is followed, and the size of four before
  // the loop indexes 0 to 3. An absent list gets this message too, not "Missing argument".
  if (filled == nullptr || !filled->is_array() || filled->size() != 4) return Failure::error(refusal);
  for (std::size_t i = 0; i < 4; ++i) {
    if (!(*filled)[i].is_boolean()) return Failure::error(refusal);
    slots[i] = (*filled)[i].get<bool>();
  }
  Json placed = Json::array();
  // The flags are checked before the names are read, so a bad filled is reported first. An empty
  // optional is sent as null: results of 0 and none are answered as {"slots": [0, null]}.
  for (const std::optional<int>& slot : import::placeAudioFiles(slots, TAVRIN_TRY(arguments.textList("names"))))
    placed.push_back(slot ? Json(*slot) : Json(nullptr));
  return Json{{"slots", std::move(placed)}};
}

Result<Json> editQuestionRange(const Arguments& arguments) {
  std::vector<import::BuilderQuestion> questions =
      TAVRIN_TRY(import::builderQuestionsFromJson(TAVRIN_TRY(arguments.required("questions"))));
  std::string edge = TAVRIN_TRY(arguments.text("edge"));
  // With this check passed, anything that is not "first" below can only be "last".
  if (edge != "first" && edge != "last") return Failure::error(R"(The argument edge must be "first" or "last".)");
  // The value may be left out; it is then passed on as null, the same as a null that was sent.
  const Json* value = arguments.optional("value");
  return Json{{"questions", import::toJson(import::editQuestionRange(
                                questions, edge == "first" ? import::RangeEdge::First : import::RangeEdge::Last,
                                value == nullptr ? Json(nullptr) : *value))}};
}

Result<Json> saveBookPdfTest(Workbench& bench, Engine& engine, const Arguments& arguments) {
  // These three steps avoid TAVRIN_TRY, which would return before the staging is dropped. Each
  // hands an earlier failure on instead: with document 0, state takes the failure of id and audio
  // takes it from state, so testing audio covers all three and reports the first one.
  Result<std::int64_t> id = documentId(arguments);
  Result<import::BookPdfState> state = id.ok() ? panelState(arguments) : id.failure();
  Result<std::vector<std::string>> audio = state.ok() ? arguments.textList("audio") : state.failure();
  // A save that cannot even start still drops what was staged for it, as
  // every save does: the page stages its recordings again before it retries.
  if (!audio.ok()) {
    engine.library().staging().discard();
    return audio.failure();
  }
  // id.value() can be used here because audio could not be ok unless id was. The callback lets the
  // save ask for crops without knowing of the render thread.
  auto crop = [&](const import::PageRegion& region) { return cropOnRenderThread(bench, id.value(), region); };
  return import::saveBookPdfTest(engine.library(), state.value(), audio.value(), crop);
}

}  // namespace

void registerBookPdfOperations(Dispatcher& dispatcher, Engine& engine) {
  // Shared, since several operations hold the same bench and the dispatcher copies entries to run
  // them. Registering again after a restore replaces those entries and makes a new bench, so a
  // book opened before must be opened again; the old bench goes with its last holder.
  auto bench = std::make_shared<Workbench>(engine.documentReaders());
  // Opening, drawing and reading a book take a while and touch nothing
  // stored: they run beside the ordered calls, each guarded by the book's lock.
  OperationOptions beside{.serialised = false};
  // The body is the file's bytes, not JSON; rawBody also gives it the media size limit, as no
  // limit is set here.
  dispatcher.add(
      "openBookPdf", [bench](const Arguments& arguments) { return openBookPdf(*bench, arguments); },
      OperationOptions{.rawBody = true, .serialised = false});
  dispatcher.add(
      "closeBookPdf",
      [bench](const Arguments& arguments) -> Result<Json> {
        bench->book.close(TAVRIN_TRY(documentId(arguments)));
        return Json(nullptr);
      },
      beside);
  dispatcher.addBytes(
      "renderPdfPage", [bench](const Arguments& arguments) { return renderPdfPage(*bench, arguments); }, beside);
  dispatcher.addBytes(
      "cropPdfRegion", [bench](const Arguments& arguments) { return cropPdfRegion(*bench, arguments); }, beside);
  dispatcher.add(
      "extractPdfPageText", [bench](const Arguments& arguments) { return extractPdfPageText(*bench, arguments); },
      beside);
  dispatcher.add("placeAudioFiles", placeAudioFiles);
  dispatcher.add("editQuestionRange", editQuestionRange);
  // Judges only the state sent with the call, so it captures no bench and needs no open book.
  dispatcher.add("bookPdfReadiness", [](const Arguments& arguments) -> Result<Json> {
    return import::bookPdfReadiness(TAVRIN_TRY(panelState(arguments)));
  });
  // Registered without the options used above, because unlike drawing and reading pages it writes
  // to the library.
  dispatcher.add("saveBookPdfTest",
                 [bench, &engine](const Arguments& arguments) { return saveBookPdfTest(*bench, engine, arguments); });
}

}  // namespace tavrin::api
