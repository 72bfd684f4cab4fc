// Operations that parse documents, with a bomb among them: the exam beside
// keeps answering, the user reads one sentence, and the engine's own memory
// never holds what the bomb asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "tests/support/becomes.hpp"
#include "tests/support/book_pdfs.hpp"
#include "tests/support/child_processes.hpp"
#include "tests/support/exam_fixture.hpp"
#include "tests/support/pdf_builder.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kMegabyte = 1'048'576;

class DocumentReaderOperations : public ExamFixture {
 protected:
  DocumentReaderOperations() {
    // Long enough that the bomb is still being read while the exam answers.
    readerLimits_.time = 10s;
  }
  std::size_t reading() { return engine_->documentReaders().running(); }
};

// Both ways a document reaches a reader: the single-section source and a
// file added to a whole test.
TEST_F(DocumentReaderOperations, TheExamAnswersWhileABombIsReadAndTheBombEndsInOneSentence) {
  std::uint64_t memoryAtStart = restartPeakMemory();
  start();
  for (std::string operation : {"extractSourceText", "addSourceFile"}) {
    SCOPED_TRACE(operation);
    auto extraction = std::async(std::launch::async, [&] {
      return callRaw(operation, pdfDrawingBomb(), {{"name", "bomb.pdf"}, {"type", "application/pdf"}});
    });
    ASSERT_TRUE(becomes([&] { return reading() == 1; }));
    // Answers in the ordered calls, each while the bomb's reader works.
    for (int i = 0; i < 5; ++i) {
      Answer answered = call("exam.answer", {{"n", 2}, {"value", "answer " + std::to_string(i)}});
      ASSERT_TRUE(answered.ok()) << answered.error();
      EXPECT_EQ(reading(), 1u);
    }
    ASSERT_EQ(extraction.wait_for(120s), std::future_status::ready);
    Answer refused = extraction.get();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Error: The PDF took too long to read.");
    EXPECT_EQ(reading(), 0u);
  }
  EXPECT_LT(peakMemoryAbove(memoryAtStart), readerLimits_.memory);
}

TEST_F(DocumentReaderOperations, ABombOfAPageFailsItsRenderingAndTheBookStaysOpen) {
  std::uint64_t memoryAtStart = restartPeakMemory();
  readerLimits_.time = 3s;
  open();
  // Opening reads the page tree, not the page's drawing: the bomb opens.
  Answer opened = callRaw("openBookPdf", pdfDrawingBomb(), {{"name", "bomb.pdf"}});
  ASSERT_TRUE(opened.ok()) << opened.error();
  Json document = opened.value["document"];
  Answer drawn = call("renderPdfPage", {{"document", document}, {"page", 1}, {"width", 105}});
  ASSERT_FALSE(drawn.ok());
  EXPECT_EQ(drawn.error(), "Error: The PDF took too long to read.");
  // The next request opens the kept bytes in a new reader: the book is
  // still open, and its failure the same sentence rather than a closed book.
  Answer again = call("renderPdfPage", {{"document", document}, {"page", 1}, {"width", 105}});
  EXPECT_EQ(again.error(), "Error: The PDF took too long to read.");
  Answer good = callRaw("openBookPdf", boxedBook(2), {{"name", "Book 5.pdf"}});
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_TRUE(call("renderPdfPage", {{"document", good.value["document"]}, {"page", 2}, {"width", 105}}).ok());
  EXPECT_LT(peakMemoryAbove(memoryAtStart), readerLimits_.memory);
}

TEST_F(DocumentReaderOperations, StoppingTheEngineEndsABombAtOnce) {
  readerLimits_.time = 600s;
  open();
  auto extraction = std::async(std::launch::async, [&] {
    return callRaw("extractSourceText", pdfDrawingBomb(), {{"name", "bomb.pdf"}});
  });
  std::vector<pid_t> working;
  ASSERT_TRUE(becomes([&] { return (working = childrenRunning(::getpid(), "tavrin-reader")).size() == 1; }));
  engine_->stopDocumentReaders();
  ASSERT_EQ(extraction.wait_for(60s), std::future_status::ready);
  EXPECT_FALSE(extraction.get().ok());
  EXPECT_FALSE(processAlive(working[0]));
}

}  // namespace
}  // namespace tavrin::testing
