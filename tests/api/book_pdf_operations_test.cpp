// The Book PDF panel's operations through the dispatcher: the open book and
// its refusals, page images and crops as PNG bytes, page text with the
// role's findings, and that none of them waits in the ordered queue.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/book_pdfs.hpp"
#include "tests/support/png_reader.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

class BookPdfOperations : public StoreFixture {
 protected:
  std::int64_t openBook(const std::string& pdf) {
    Answer opened = callRaw("openBookPdf", pdf, {{"name", "Book 5.pdf"}});
    EXPECT_TRUE(opened.ok()) << opened.error();
    return opened.value.value("document", std::int64_t{0});
  }
};

TEST_F(BookPdfOperations, RunBesideTheOrderedCalls) {
  for (const char* name : {"openBookPdf", "closeBookPdf", "renderPdfPage", "cropPdfRegion", "extractPdfPageText"})
    EXPECT_FALSE(dispatcher_->isSerialised(name)) << name;
  EXPECT_EQ(dispatcher_->bodyLimit("openBookPdf"), api::kMediaBodyLimit);
}

TEST_F(BookPdfOperations, OpenABookAndRefuseDamagedProtectedAndEmptyOnesKeepingThePreviousOne) {
  Answer opened = callRaw("openBookPdf", boxedBook(3), {{"name", "Book 5.pdf"}});
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened.value["pageCount"], 3);
  EXPECT_EQ(opened.value["name"], "Book 5.pdf");
  std::int64_t document = opened.value["document"];

  struct Case {
    std::string bytes;
    std::string message;  // a prefix
  };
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
    EXPECT_EQ(refused.message.substr(0, c.message.size()), c.message) << refused.message;
  }
  Answer page = call("renderPdfPage", {{"document", document}, {"page", 3}, {"width", 105}});
  EXPECT_TRUE(page.ok()) << page.error();
}

TEST_F(BookPdfOperations, AnswerPagesAndCropsAsPngBytes) {
  std::int64_t document = openBook(boxedBook(2));
  Answer preview = call("renderPdfPage", {{"document", document}, {"page", 1}, {"width", 950}});
  ASSERT_TRUE(preview.ok()) << preview.error();
  EXPECT_EQ(preview.contentType, "image/png");
  DecodedPng shown = decodePng(preview.body);
  EXPECT_EQ(shown.width, 950);
  EXPECT_EQ(shown.height, 1230);

  Answer thumbnail =
      call("renderPdfPage", {{"document", document}, {"page", 2}, {"width", 105}, {"purpose", "thumbnail"}});
  ASSERT_TRUE(thumbnail.ok()) << thumbnail.error();
  EXPECT_EQ(decodePng(thumbnail.body).width, 105);

  Answer crop = call("cropPdfRegion", {{"document", document},
                                       {"region", {{"page", 2}, {"x", 25}, {"y", 10}, {"width", 25}, {"height", 20}}}});
  ASSERT_TRUE(crop.ok()) << crop.error();
  EXPECT_EQ(crop.contentType, "image/png");
  EXPECT_EQ(decodePng(crop.body).width, 600);

  struct Case {
    std::string operation;
    Json arguments;
    std::string message;
  };
  Json region = {{"page", 1}, {"x", 10}, {"y", 10}, {"width", 0.3}, {"height", 20}};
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
    EXPECT_EQ(refused.status, 400) << c.arguments.dump();
    EXPECT_EQ(refused.message, c.message) << c.arguments.dump();
  }

  ASSERT_TRUE(call("closeBookPdf", {{"document", document}}).ok());
  EXPECT_EQ(call("renderPdfPage", {{"document", document}, {"page", 1}, {"width", 105}}).message,
            "The book PDF is no longer open. Choose it again.");
}

TEST_F(BookPdfOperations, ExtractPageTextWithTheFindingsOfTheRole) {
  std::vector<PdfPage> pages = {pdfColumnPage({"1 Where is the library?", "2 When does it open?"}),
                                pdfColumnPage({"Answers", "7 library card", "8 Tuesday"})};
  std::int64_t document = openBook(pdfDocument(pages));

  Json answers = value("extractPdfPageText", {{"document", document}, {"pages", {2}}, {"role", "answers"}});
  EXPECT_EQ(answers["text"], "PDF page 2\nAnswers\n7 library card\n8 Tuesday\n");
  EXPECT_EQ(answers["pages"], Json::array({{{"page", 2}, {"text", "Answers\n7 library card\n8 Tuesday\n"}}}));
  ASSERT_EQ(answers["answerSources"].size(), 40u);
  EXPECT_EQ(answers["answerSources"][6],
            Json({{"n", 7}, {"source", "p2"}, {"suggestion", "library card"}, {"multiple", false}}));
  EXPECT_EQ(answers["answerSources"][0]["source"], "Needs review");
  EXPECT_FALSE(answers.contains("numberCandidates"));

  Json listening = value("extractPdfPageText", {{"document", document}, {"pages", {1, 2}}, {"role", "listening"}});
  // Each page's text ends its last line; the pages are then joined by "\n\n".
  EXPECT_EQ(listening["text"], std::string("PDF page 1\n1 Where is the library?\n2 When does it open?\n\n\n"
                                           "PDF page 2\nAnswers\n7 library card\n8 Tuesday\n"));
  EXPECT_GE(listening["numberCandidates"].size(), 2u);
  EXPECT_TRUE(listening.contains("layoutHints"));
  EXPECT_FALSE(listening.contains("answerCandidates"));

  EXPECT_EQ(call("extractPdfPageText", {{"document", document}, {"pages", {3}}}).message, "The PDF has no page 3.");
  EXPECT_EQ(call("extractPdfPageText", {{"document", document}, {"pages", {"1"}}}).message,
            "The argument pages must be a list of page numbers, each a whole number of 1 or more.");
  EXPECT_EQ(call("extractPdfPageText", {{"document", document}, {"pages", {1}}, {"role", "poster"}}).status, 400);
}

}  // namespace
}  // namespace tavrin::testing
