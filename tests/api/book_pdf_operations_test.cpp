// The Book PDF panel's operations through the dispatcher: the open book and
// its refusals, page images and crops as PNG bytes, page text with the
// role's findings, and that none of them waits in the ordered queue; the
// panel's rules; the save of the whole test with its crops and recordings.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "tests/support/book_pdf_states.hpp"
#include "tests/support/book_pdfs.hpp"
#include "tests/support/png_reader.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// Gives the tests an open book to work on: a PDF is sent through the dispatcher and the document
// number in the answer is kept, because the later calls to draw, crop or read a page have to name
// it.
class BookPdfOperations : public StoreFixture {
 protected:
  // The PDF's bytes travel as the raw body, with the file name beside them as an argument. A
  // refused opening is recorded with EXPECT, since a helper that returns a value cannot use
  // ASSERT, so the calling test carries on. An answer without a document member gives 0.
  std::int64_t openBook(const std::string& pdf) {
    Answer opened = callRaw("openBookPdf", pdf, {{"name", "Book 5.pdf"}});
    EXPECT_TRUE(opened.ok()) << opened.error();
    return opened.value.value("document", std::int64_t{0});
  }
};

// Checks how the operations are registered, not how they behave under load; the next test shows
// the effect. The PDF arrives as a request body, so openBookPdf has to accept one as large as
// other media.
TEST_F(BookPdfOperations, RunBesideTheOrderedCalls) {
  for (const char* name : {"openBookPdf", "closeBookPdf", "renderPdfPage", "cropPdfRegion", "extractPdfPageText"})
    EXPECT_FALSE(dispatcher_->isSerialised(name)) << name;
  EXPECT_EQ(dispatcher_->bodyLimit("openBookPdf"), api::kMediaBodyLimit);
}

// A call that waits in the ordered queue (here a flush behind a held write)
// holds up none of the book's operations.
TEST_F(BookPdfOperations, OpenDrawAndReadABookWhileAnOrderedCallWaits) {
  // The queue must be held before the flush starts. Otherwise the flush could finish at once and
  // the check for a timeout below would fail.
  std::promise<void> release = holdWriteQueue();
  // The call blocks until it is answered, so it needs its own thread. With std::launch::async the
  // future reports timeout while waiting; a deferred one would report deferred and not run until
  // get(). The checks before the release are EXPECTs for a reason: an early return would destroy
  // this future first, and its destructor would wait for a flush that is still held.
  std::future<Answer> flushed = std::async(std::launch::async, [this] { return call("flushWrites"); });
  std::int64_t document = openBook(boxedBook(2));
  EXPECT_TRUE(call("renderPdfPage", {{"document", document}, {"page", 2}, {"width", 950}}).ok());
  Json region = {{"page", 1}, {"x", 0}, {"y", 0}, {"width", 50}, {"height", 50}};
  EXPECT_TRUE(call("cropPdfRegion", {{"document", document}, {"region", region}}).ok());
  EXPECT_TRUE(call("extractPdfPageText", {{"document", document}, {"pages", {1, 2}}}).ok());
  // A wait of zero seconds just polls. It proves that the flush was still stuck after the book had
  // been opened, drawn, cropped and read; without it the test would also pass if nothing had been
  // held up.
  EXPECT_EQ(flushed.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  release.set_value();
  EXPECT_TRUE(flushed.get().ok());
}

TEST_F(BookPdfOperations, OpenABookAndRefuseDamagedProtectedAndEmptyOnesKeepingThePreviousOne) {
  Answer opened = callRaw("openBookPdf", boxedBook(3), {{"name", "Book 5.pdf"}});
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened.value["pageCount"], 3);
  EXPECT_EQ(opened.value["name"], "Book 5.pdf");
  // Kept from before the refusals. The draw at the end uses this same number, so it fails if a
  // refused opening closes or replaces the book.
  std::int64_t document = opened.value["document"];

  struct Case {
    std::string bytes;
    std::string message;  // a prefix
  };
  // Four bad files share three messages: a bare header and an empty body both count as damaged,
  // while a password and a document without pages are told apart from damage.
  const Case cases[] = {
      {"%PDF-1.4 nothing else", "The PDF could not be read: it is damaged or not a PDF"},
      {passwordProtected(boxedBook(1)), "The PDF is protected by a password."},
      {pdfDocument({}), "The PDF has no pages."},
      {"", "The PDF could not be read: it is damaged or not a PDF"},
  };
  for (const Case& c : cases) {
    Answer refused = callRaw("openBookPdf", c.bytes, {});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.kind, "Error");
    // The answer is cut to the length of the expected prefix, so whatever follows it may vary. A
    // message shorter than the prefix is left whole by substr and fails the comparison.
    EXPECT_EQ(refused.message.substr(0, c.message.size()), c.message) << refused.message;
  }
  // Page 3 is the last page of the first book, so this also shows that its full length is still
  // there.
  Answer page = call("renderPdfPage", {{"document", document}, {"page", 3}, {"width", 105}});
  EXPECT_TRUE(page.ok()) << page.error();
}

TEST_F(BookPdfOperations, AnswerPagesAndCropsAsPngBytes) {
  std::int64_t document = openBook(boxedBook(2));
  Answer preview = call("renderPdfPage", {{"document", document}, {"page", 1}, {"width", 950}});
  ASSERT_TRUE(preview.ok()) << preview.error();
  EXPECT_EQ(preview.contentType, "image/png");
  DecodedPng shown = decodePng(preview.body);
  // The request names just a width; the height follows from the page's proportions, here 1230 for
  // 950, about 1.29 times the width.
  EXPECT_EQ(shown.width, 950);
  EXPECT_EQ(shown.height, 1230);

  // The preview above left out purpose, so the argument is optional; here it is given with one of
  // its two accepted values.
  Answer thumbnail =
      call("renderPdfPage", {{"document", document}, {"page", 2}, {"width", 105}, {"purpose", "thumbnail"}});
  ASSERT_TRUE(thumbnail.ok()) << thumbnail.error();
  EXPECT_EQ(decodePng(thumbnail.body).width, 105);

  Answer crop = call("cropPdfRegion", {{"document", document},
                                       {"region", {{"page", 2}, {"x", 25}, {"y", 10}, {"width", 25}, {"height", 20}}}});
  ASSERT_TRUE(crop.ok()) << crop.error();
  EXPECT_EQ(crop.contentType, "image/png");
  // A crop takes no pixel width from the caller. The region is 25 percent of the page wide and
  // comes out at 600 pixels, which amounts to a page 2400 pixels across.
  EXPECT_EQ(decodePng(crop.body).width, 600);

  struct Case {
    std::string operation;
    Json arguments;
    std::string message;
  };
  // The region has all its members and lies on an existing page, so its size is what gets refused:
  // a width of 0.3 percent is above zero and still too small.
  Json region = {{"page", 1}, {"x", 10}, {"y", 10}, {"width", 0.3}, {"height", 20}};
  // Each request breaks one rule and keeps the others, so the message shows which check answered.
  // Page 3 is one past the end of this two-page book, and a width of 4000 lies above the limit of
  // 2400.
  const Case cases[] = {
      {"cropPdfRegion", {{"document", document}, {"region", region}}, "Invalid crop on PDF page 1."},
      {"cropPdfRegion",
       {{"document", document}, {"region", {{"page", 1}}}},
       "The argument region must be {page, x, y, width, height} with numbers."},
      {"cropPdfRegion", {{"document", document}}, "Missing argument: region"},
      {"renderPdfPage", {{"document", document}, {"page", 3}, {"width", 105}}, "The PDF has no page 3."},
      {"renderPdfPage",
       {{"document", document + 1}, {"page", 1}, {"width", 105}},
       "The book PDF is no longer open. Choose it again."},
      {"renderPdfPage",
       {{"document", document}, {"page", 1}, {"width", 4000}},
       "The argument width must be a whole number from 16 to 2400."},
      {"renderPdfPage",
       {{"document", document}, {"page", 1}, {"width", 105}, {"purpose", "poster"}},
       R"(The argument purpose must be "preview" or "thumbnail".)"},
  };
  for (const Case& c : cases) {
    Answer refused = call(c.operation, c.arguments);
    // Several cases share an operation name, so the arguments are printed to tell which one
    // failed.
    EXPECT_EQ(refused.status, 400) << c.arguments.dump();
    EXPECT_EQ(refused.message, c.message) << c.arguments.dump();
  }

  // Closing comes last because the cases above need the book open. A closed document then gets the
  // same message as a number that does not belong to the open book.
  ASSERT_TRUE(call("closeBookPdf", {{"document", document}}).ok());
  EXPECT_EQ(call("renderPdfPage", {{"document", document}, {"page", 1}, {"width", 105}}).message,
            "The book PDF is no longer open. Choose it again.");
}

// One small book is read under two roles. The page text is the same kind of text in both, but the
// findings that come with it differ.
TEST_F(BookPdfOperations, ExtractPageTextWithTheFindingsOfTheRole) {
  std::vector<PdfPage> pages = {pdfColumnPage({"1 Where is the library?", "2 When does it open?"}),
                                pdfColumnPage({"Answers", "7 library card", "8 Tuesday"})};
  std::int64_t document = openBook(pdfDocument(pages));

  Json answers = value("extractPdfPageText", {{"document", document}, {"pages", {2}}, {"role", "answers"}});
  // The joined text puts a "PDF page 2" line before the page, while the entry in pages carries the
  // number separately and its text has no such line.
  EXPECT_EQ(answers["text"], "PDF page 2\nAnswers\n7 library card\n8 Tuesday\n");
  EXPECT_EQ(answers["pages"], Json::array({{{"page", 2}, {"text", "Answers\n7 library card\n8 Tuesday\n"}}}));
  // The list has one entry for each of 40 questions, although the page answers just two. The size
  // is asserted because the lines below index into it.
  ASSERT_EQ(answers["answerSources"].size(), 40u);
  // Entries are in question order, so question 7 sits at index 6. The line "7 library card" is
  // split into its number and the suggestion, and "p2" names the PDF page it came from.
  EXPECT_EQ(answers["answerSources"][6],
            Json({{"n", 7}, {"source", "p2"}, {"suggestion", "library card"}, {"multiple", false}}));
  // Page 2 has no line for question 1, so the entry stays and is marked for review. The "1" on
  // page 1 does not count, as that page was not requested.
  EXPECT_EQ(answers["answerSources"][0]["source"], "Needs review");
  EXPECT_FALSE(answers.contains("numberCandidates"));

  Json listening = value("extractPdfPageText", {{"document", document}, {"pages", {1, 2}}, {"role", "listening"}});
  // Each page's text ends its last line; the pages are then joined by "\n\n".
  EXPECT_EQ(listening["text"], std::string("PDF page 1\n1 Where is the library?\n2 When does it open?\n\n\n"
                                           "PDF page 2\nAnswers\n7 library card\n8 Tuesday\n"));
  // A lower bound, because the lines starting with 7 and 8 on the second page may be taken for
  // question numbers as well.
  EXPECT_GE(listening["numberCandidates"].size(), 2u);
  EXPECT_TRUE(listening.contains("layoutHints"));
  EXPECT_FALSE(listening.contains("answerCandidates"));

  // The book has two pages, so 3 is just past the end. The text "1" in the next call is refused
  // and not converted to a number.
  EXPECT_EQ(call("extractPdfPageText", {{"document", document}, {"pages", {3}}}).message, "The PDF has no page 3.");
  EXPECT_EQ(call("extractPdfPageText", {{"document", document}, {"pages", {"1"}}}).message,
            "The argument pages must be a list of page numbers, each a whole number of 1 or more.");
  EXPECT_EQ(call("extractPdfPageText", {{"document", document}, {"pages", {1}}, {"role", "poster"}}).status, 400);
}

// No book is opened here: these operations work from their arguments alone.
TEST_F(BookPdfOperations, AnswerThePanelsRules) {
  Json shown = value("bookPdfReadiness", {{"state", readyBookState()}});
  EXPECT_TRUE(shown["canSave"]);
  EXPECT_EQ(shown["cards"][4],
            Json({{"title", "Answers"}, {"status", "Ready"}, {"detail", "Listening 40/40 \u00b7 Reading 40/40"}}));
  // One number deep in the state is replaced by text. The message gives the path to it, with
  // indices counted from zero, so listening[1] is the second part.
  Json broken = readyBookState();
  broken["listening"][1]["groups"][0]["pick"] = "two";
  EXPECT_EQ(call("bookPdfReadiness", {{"state", broken}}).message,
            "The state's listening[1].groups[0].pick must be a number.");
  EXPECT_EQ(call("bookPdfReadiness", Json::object()).message, "Missing argument: state");

  Json placed = value("placeAudioFiles", {{"filled", {false, false, false, false}},
                                          {"names", {"Section 3.mp3", "part1.m4a", "intro.mp3", "x.mp3", "y.mp3"}}});
  // Names with a number go first to their own slot: "Section 3" to 3 and "part1" to 1. The others
  // fill what is left in order, "intro" 2 and "x" 4, and "y" gets null because the four slots are
  // taken.
  EXPECT_EQ(placed["slots"], Json::array({3, 1, 2, 4, nullptr}));
  EXPECT_EQ(call("placeAudioFiles", {{"filled", {true}}, {"names", Json::array()}}).message,
            "The argument filled must be a list of four true or false values.");

  // The list holds questions 5 to 10, so index 2 is question 7. Its changed prompt shows below
  // that kept questions are carried over and not built afresh.
  Json questions = builderQuestions(5, 10);
  questions[2]["prompt"] = "Seven";
  // Moving the first edge from 5 to 7 drops questions 5 and 6 and leaves the remaining four as
  // they were.
  Json edited = value("editQuestionRange", {{"questions", questions}, {"edge", "first"}, {"value", 7}});
  EXPECT_EQ(edited["questions"], Json::array({{{"n", 7}, {"prompt", "Seven"}, {"options", ""}},
                                              {{"n", 8}, {"prompt", "Question 8"}, {"options", ""}},
                                              {{"n", 9}, {"prompt", "Question 9"}, {"options", ""}},
                                              {{"n", 10}, {"prompt", "Question 10"}, {"options", ""}}}));
  // An empty value, as from a cleared field, is no error: the six questions come back.
  Json ignored = value("editQuestionRange", {{"questions", questions}, {"edge", "last"}, {"value", ""}});
  EXPECT_EQ(ignored["questions"].size(), 6u);
  EXPECT_EQ(call("editQuestionRange", {{"questions", questions}, {"edge", "middle"}, {"value", 3}}).message,
            R"(The argument edge must be "first" or "last".)");
}

// Keeps a twelve-page book open for each test and stages four fresh recordings for each save, so a
// test can save several times without reusing a reference.
class BookPdfSave : public BookPdfOperations {
 protected:
  void SetUp() override {
    // The base has to be set up first, because openBook already calls through the dispatcher.
    BookPdfOperations::SetUp();
    document_ = openBook(boxedBook(12));
  }
  // The four recordings, staged as the page stages the chosen files.
  std::vector<std::string> stageRecordings() {
    std::vector<std::string> refs;
    for (int part = 1; part <= 4; ++part) {
      // The running number is not reset between calls, so the first save uses recording-1-1 to
      // recording-4-4 and the second recording-1-5 to recording-4-8.
      std::string ref = "asset:recording-" + std::to_string(part) + "-" + std::to_string(++staged_);
      // The bytes name the part, which lets a test tell from a stored recording which slot it was
      // meant for.
      Answer answer =
          callRaw("stageAsset", "ID3 recording " + std::to_string(part), {{"ref", ref}, {"type", "audio/mpeg"}});
      EXPECT_TRUE(answer.ok()) << answer.error();
      refs.push_back(ref);
    }
    return refs;
  }
  // Recordings are staged before the save is sent, even for a save that is expected to be refused,
  // and are passed in the order of parts 1 to 4.
  Answer save(const Json& state) {
    return call("saveBookPdfTest", {{"document", document_}, {"state", state}, {"audio", stageRecordings()}});
  }
  int storedImages(const Json& package) {
    int found = 0;
    const Json& reading = package["sections"]["reading"]["paper"]["parts"];
    for (const Json& part : reading)
      if (part["passage"].contains("image")) ++found;
    return found;
  }

  std::int64_t document_ = 0;
  int staged_ = 0;
};

TEST_F(BookPdfSave, StoresTheWholeTestWithItsCropsAndRecordingsOnce) {
  Json state = readyBookState();
  state["reading"][1]["passageVisual"] = bookRegion(4, 25, 10, 25, 20);
  // The bar separates accepted spellings. The stored key is expected as a list of two, without the
  // spaces around the bar.
  state["answers"]["listening"]["5"] = "colour | color";
  Answer saved = save(state);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value, Json({{"id", "book-5-test-1"}, {"title", "Book 5 \u2014 Test 1"}}));

  Json stored = value("libraryTest", {{"id", "book-5-test-1"}});
  // Takes the test either from a package member or as the answer itself; the assertion after it
  // prints the start of the answer if neither has sections.
  Json package = stored.contains("package") ? stored["package"] : stored;
  ASSERT_TRUE(package.contains("sections")) << stored.dump().substr(0, 400);
  const Json& sections = package["sections"];
  EXPECT_EQ(sections["listening"]["key"]["answers"]["5"], Json::array({"colour", "color"}));
  std::string chart = sections["writing"]["tasks"][0]["image"];
  std::string passage = sections["reading"]["paper"]["parts"][1]["passage"]["image"];
  // One reading part was given a visual, so the other passages must not gain an image.
  EXPECT_EQ(storedImages(package), 1);
  // The passage's crop is the red box, 600 pixels wide at the crop width.
  Answer image = call("getAssetBlob", {{"ref", passage}});
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image.contentType, "image/png");
  DecodedPng crop = decodePng(image.body);
  EXPECT_EQ(crop.width, 600);
  EXPECT_EQ(crop.height, 621);
  // The point lies near the middle of the 600 by 621 picture, well away from edges where scaling
  // could blend colours.
  EXPECT_EQ(crop.at(300, 300), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(decodePng(call("getAssetBlob", {{"ref", chart}}).body).width, 1200);
  // Index 2 is the third recording, so its bytes show that the order of the audio list was kept.
  Answer recording = call("getAssetBlob", {{"ref", sections["listening"]["paper"]["audio"][2]["url"]}});
  EXPECT_EQ(recording.body, "ID3 recording 3");

  // Saved once: the same test again is a duplicate, whatever its new id.
  Json again = readyBookState();
  again["packageId"] = "another-id";
  // The book differs from the stored one in case and by a trailing space, and still counts as the
  // same.
  again["book"] = "book 5 ";
  EXPECT_EQ(save(again).message, "This book, test number and module already exist in Library.");
  // The module is part of what identifies a test, so changing it alone turns the duplicate into a
  // new one.
  again["module"] = "General Training";
  EXPECT_TRUE(save(again).ok());
}

TEST_F(BookPdfSave, ARefusedSaveStoresNothingAndDropsWhatWasStaged) {
  struct Case {
    std::string name;
    std::function<void(Json&)> change;
    std::string message;  // a prefix
  };
  // The cases are stopped by different checks: cutting the crops, the panel's readiness and the
  // rules for the paper.
  const std::vector<Case> cases = {
      {"a region 0.3 % wide", [](Json& s) { s["reading"][2]["groups"][0]["visual"] = bookRegion(5, 10, 10, 0.3, 20); },
       "Invalid crop on PDF page 5."},
      {"not ready", [](Json& s) { s["speaking"]["confirmed"] = false; },
       "Every section, both answer keys and the rights must be confirmed before the test is saved."},
      // Ready by the panel's rules, refused by the paper's: a completion
      // question with neither a prompt nor a blank in the group's text.
      {"an image-only completion group",
       [](Json& s) {
         Json& group = s["listening"][0]["groups"][0];
         group["visual"] = bookRegion(1);
         for (Json& question : group["questions"]) question["prompt"] = "";
       },
       R"(Question 1 is a gap with no "prompt" and no {{1}} placeholder in the group body)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state for each case, so one change does not carry over into the next.
    Json state = readyBookState();
    c.change(state);
    Answer refused = save(state);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.message.substr(0, c.message.size()), c.message);
    EXPECT_FALSE(call("libraryTest", {{"id", "book-5-test-1"}}).ok());
    // Subtracting 3 gives the number of the first of the four recordings just staged: 4 - 3 = 1
    // after the first save, 8 - 3 = 5 after the second. Status 400 means the staging area no
    // longer has it.
    EXPECT_EQ(call("stagedAssetBlob", {{"ref", "asset:recording-1-" + std::to_string(staged_ - 3)}}).status, 400);
  }
  // State and document are in order here, but none of the four references was staged; the message
  // names the first.
  Answer unstaged = call(
      "saveBookPdfTest",
      {{"document", document_}, {"state", readyBookState()}, {"audio", {"asset:a", "asset:b", "asset:c", "asset:d"}}});
  EXPECT_EQ(unstaged.message, "Missing staged file: asset:a");
  EXPECT_EQ(
      call("saveBookPdfTest", {{"document", document_ + 5}, {"state", readyBookState()}, {"audio", stageRecordings()}})
          .message,
      "The book PDF is no longer open. Choose it again.");
  EXPECT_FALSE(call("libraryTest", {{"id", "book-5-test-1"}}).ok());
}

}  // namespace
}  // namespace tavrin::testing
