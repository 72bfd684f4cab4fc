/*
 * Turns a finished book state into a test package and saves it to the library. saveBookPdfTest
 * drives the work: it checks readiness, duplicates and recordings, then has bookPdfPackage
 * assemble the JSON. While assembling, each page region needed is cropped and staged through the
 * imageFor callback, which gives back the reference to put in the package. The validated package
 * is then saved along with the references of its staged files, and a failure at any step discards
 * the staging.
 */
#include "core/import/book_pdf_save.hpp"

#include <cstdint>

#include "core/common/text.hpp"
#include "core/content/package.hpp"
#include "core/import/accepted_answers.hpp"
#include "core/import/book_pdf_readiness.hpp"
#include "core/store/random_id.hpp"

namespace tavrin::import {

namespace {

// Lines of nothing but white space are dropped, so empty lines between the typed questions do not
// become questions.
std::vector<std::string> trimmedLines(std::string_view text) {
  std::vector<std::string> kept;
  for (std::string_view line : text::lines(text))
    if (!text::trim(line).empty()) kept.emplace_back(text::trim(line));
  return kept;
}

Json answerKey(const std::map<std::string, std::string>& typed) {
  // The map sorts its keys as text, "1", "10", "2"; splitAcceptedAnswers puts them back in numeric
  // order.
  std::vector<std::pair<std::string, std::string>> answers(typed.begin(), typed.end());
  return Json{{"formatVersion", 1}, {"answers", splitAcceptedAnswers(answers)}};
}

// The fallback 0 is not reached from saveBookPdfTest, which first requires a whole number above 0.
std::string testText(const BookPdfState& state) {
  return std::to_string(static_cast<std::int64_t>(state.testNumber.value_or(0)));
}

Result<Json> paper(const BookPdfState& state, bool reading, const RegionImage& imageFor) {
  const char* section = reading ? "Reading" : "Listening";
  Json converted{{"formatVersion", 1},
                 {"type", reading ? "reading" : "listening"},
                 {"title", state.book + " Test " + testText(state) + " " + section},
                 {"durationSeconds", reading ? 3600 : 2040}};
  converted["parts"] = TAVRIN_TRY(paperParts(reading ? state.reading : state.listening, reading, imageFor));
  return converted;
}

}  // namespace

Result<Json> bookPdfPackage(const BookPdfState& state, const std::vector<std::string>& audioRefs,
                            const RegionImage& imageFor) {
  std::string book(text::trim(state.book));
  Json listening = TAVRIN_TRY(paper(state, false, imageFor));
  Json audio = Json::array();
  // The position decides the part: the first reference becomes part 1, so callers must pass the
  // recordings in slot order.
  for (std::size_t i = 0; i < audioRefs.size(); ++i) audio.push_back(Json{{"part", i + 1}, {"url", audioRefs[i]}});
  listening["audio"] = std::move(audio);
  Json reading = TAVRIN_TRY(paper(state, true, imageFor));

  Json task1{{"prompt", state.writing.task1}};
  if (state.writing.visual) task1["image"] = TAVRIN_TRY(imageFor(*state.writing.visual));
  task1["minWords"] = 150;
  Json sections = Json::object();
  sections["listening"] = Json{{"paper", std::move(listening)}, {"key", answerKey(state.listeningAnswers)}};
  sections["reading"] = Json{{"paper", std::move(reading)}, {"key", answerKey(state.readingAnswers)}};
  sections["writing"] = Json{{"title", "Writing"},
                             {"durationSeconds", 3600},
                             {"tasks", Json::array({task1, Json{{"prompt", state.writing.task2}, {"minWords", 250}}})}};
  sections["speaking"] = Json{{"title", "Speaking"},
                              {"part1", trimmedLines(state.speaking.part1)},
                              {"cueCard", state.speaking.cueCard},
                              {"part3", trimmedLines(state.speaking.part3)}};
  return Json{{"formatVersion", 2},
              {"id", state.packageId},
              {"book", book},
              {"test", static_cast<std::int64_t>(state.testNumber.value_or(0))},
              {"module", state.module},
              {"title", book + " \u2014 Test " + testText(state)},
              {"createdAt", state.createdAt},
              {"sections", std::move(sections)}};
}

// A test counts as present if its id matches, or if book, test number and module all do. Book
// names are compared trimmed and in lower case, so " Book A" equals "book a".
Result<Unit> checkNotInLibrary(const Json& library, const BookPdfState& state) {
  std::string book = text::toLower(text::trim(state.book));
  for (const Json& stored : library) {
    if (!stored.is_object()) continue;
    if (stored.value("id", std::string()) == state.packageId) return Failure::error(kBookPdfDuplicate);
    const Json& storedBook = stored.value("book", Json());
    const Json& storedTest = stored.value("test", Json());
    // Without a book name and a number on both sides there is nothing to compare, so such an entry
    // can match by id alone.
    if (!storedBook.is_string() || !storedTest.is_number() || !state.testNumber) continue;
    if (text::toLower(text::trim(storedBook.get<std::string>())) == book &&
        storedTest.get<double>() == *state.testNumber && stored.value("module", std::string()) == state.module)
      return Failure::error(kBookPdfDuplicate);
  }
  return Unit{};
}

Result<Json> saveBookPdfTest(content::Library& library, const BookPdfState& state,
                             const std::vector<std::string>& audioRefs, const RegionCrop& crop) {
  // Starts with the recordings and gains one reference per cropped region, so that the save below
  // names every file the package uses.
  std::vector<std::string> refs = audioRefs;
  // The early returns, those of TAVRIN_TRY included, leave only this lambda, so each failure
  // reaches the one discard below.
  auto attempt = [&]() -> Result<Json> {
    if (!canSaveBookPdfTest(state)) return Failure::error(kBookPdfNotReady);
    TAVRIN_TRY(checkNotInLibrary(TAVRIN_TRY(library.listLibrary()), state));
    if (audioRefs.size() != 4) return Failure::error("The four Listening recordings must be staged before the save.");
    // Checked before the package is built, so a missing recording is reported without cropping any
    // region.
    for (const std::string& ref : audioRefs)
      if (!library.staging().holds(ref)) return Failure::error("Missing staged file: " + ref);
    // Captures locals by reference, so it must not be kept beyond this attempt. Each call makes a
    // new reference, and a region asked for twice is staged twice.
    RegionImage imageFor = [&](const PageRegion& region) -> Result<std::string> {
      std::string png = TAVRIN_TRY(crop(region));
      std::string ref = "asset:" + store::randomUuid();
      TAVRIN_TRY(library.staging().stage(ref, store::MediaBlob{std::move(png), "image/png"}, "A page region"));
      refs.push_back(ref);
      return ref;
    };
    // Building the package is what fills `refs`, so this has to come before the save. What gets
    // saved is the package validatePackage returns, not the one passed to it.
    Json package = TAVRIN_TRY(content::validatePackage(TAVRIN_TRY(bookPdfPackage(state, audioRefs, imageFor))));
    TAVRIN_TRY(library.saveStagedToLibrary(package, refs));
    return Json{{"id", package["id"]}, {"title", package["title"]}};
  };
  Result<Json> saved = attempt();
  if (!saved.ok()) library.staging().discard();
  return saved;
}

}  // namespace tavrin::import
