// The reader processes: what the user reads when a document runs out of time
// or memory, or its reader crashes or answers nonsense; how many parse at
// once; and that stopping ends them all at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/import/document_readers.hpp"
#include "tests/support/becomes.hpp"
#include "tests/support/child_processes.hpp"
#include "tests/support/docx_package.hpp"
#include "tests/support/pdf_builder.hpp"

namespace tavrin::import {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kMegabyte = 1'048'576;
using testing::becomes;

ReaderLimits limits(std::chrono::milliseconds time, std::uint64_t memory, std::string program = "") {
  ReaderLimits set;
  set.time = time;
  set.memory = memory;
  set.program = program;
  return set;
}

TEST(DocumentReaders, EachWayAReaderFailsGivesItsKindsSentence) {
  std::uint64_t memoryAtStart = testing::restartPeakMemory();
  std::string good = testing::pdfDocument({testing::pdfColumnPage({"Section 1"})});
  std::string docx = testing::docxFile(testing::docxParagraph(testing::docxRun("Questions 1-10")));
  struct Case {
    const char* what;
    ReaderLimits limits;
    DocumentKind kind;
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      // The bomb draws a word 10^12 times: no machine reads it within any limit.
      {"a drawing bomb past its time", limits(2s, 1024 * kMegabyte), DocumentKind::Pdf, testing::pdfDrawingBomb(),
       "The PDF took too long to read."},
      // Its words pile up in the text reader: past 200 MB long before its time.
      {"a drawing bomb past its memory", limits(600s, 200 * kMegabyte), DocumentKind::Pdf, testing::pdfDrawingBomb(),
       "The PDF needs more memory than Tavrin allows for a document."},
      {"a DOCX given no time", limits(0ms, 1024 * kMegabyte), DocumentKind::Docx, docx,
       "The DOCX document took too long to read."},
      // Programs that are no reader stand for one that crashed or lies.
      {"a reader that ends at once", limits(30s, 1024 * kMegabyte, "/bin/false"), DocumentKind::Pdf, good,
       "The PDF could not be read: it is damaged or not a PDF."},
      {"a reader that cannot start", limits(30s, 1024 * kMegabyte, "/nonexistent/tavrin-reader"), DocumentKind::Docx,
       docx, "The DOCX file could not be read: it is damaged or not a DOCX document."},
      {"a reader that answers the request itself", limits(30s, 1024 * kMegabyte, "/bin/cat"), DocumentKind::Pdf, good,
       "The PDF could not be read: it is damaged or not a PDF."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentReaders readers(c.limits);
    Result<ExtractedText> extracted = readers.extractText(c.kind, c.bytes);
    ASSERT_FALSE(extracted.ok());
    EXPECT_EQ(extracted.failure().message, c.message);
    EXPECT_EQ(readers.running(), 0u);
    EXPECT_TRUE(testing::childrenRunning(::getpid(), "tavrin-reader").empty());
  }
  // The memory a bomb took stayed in its process, under the limit there,
  // never in this one.
  EXPECT_LT(testing::peakMemoryAbove(memoryAtStart), 1024 * kMegabyte);
}

TEST(DocumentReaders, AGoodDocumentReadsWithinTheLimitsAndTheReaderGoes) {
  DocumentReaders readers;
  Result<ExtractedText> extracted =
      readers.extractText(DocumentKind::Pdf, testing::pdfDocument({testing::pdfColumnPage({"7 library card"})}));
  ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
  EXPECT_EQ(extracted.value().text, "7 library card\n");
  EXPECT_GT(readers.peakReaderMemory(), 0u);
  EXPECT_LT(readers.peakReaderMemory(), readers.limits().memory);
  EXPECT_EQ(readers.running(), 0u);
}

TEST(DocumentReaders, AtMostTheParallelLimitParseAtOnceAndStoppingEndsEveryOne) {
  ReaderLimits set = limits(600s, 1024 * kMegabyte);
  set.parallel = 2;
  DocumentReaders readers(set);
  std::string bomb = testing::pdfDrawingBomb();
  std::vector<std::future<Result<ExtractedText>>> reading;
  for (int i = 0; i < 4; ++i)
    reading.push_back(std::async(std::launch::async, [&] { return readers.extractText(DocumentKind::Pdf, bomb); }));
  // Counted from the fork, shown under the reader's name from the exec.
  std::vector<pid_t> working;
  ASSERT_TRUE(becomes([&] { return (working = testing::childrenRunning(::getpid(), "tavrin-reader")).size() == 2; }));
  EXPECT_EQ(readers.running(), 2u);
  // The other two wait their turn rather than start.
  EXPECT_FALSE(becomes([&] { return readers.running() > 2; }, 1s));

  readers.stop();
  for (auto& one : reading) {
    ASSERT_EQ(one.wait_for(60s), std::future_status::ready);
    Result<ExtractedText> read = one.get();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().message, kReadersStopped);
  }
  EXPECT_EQ(readers.running(), 0u);
  for (pid_t pid : working) EXPECT_FALSE(testing::processAlive(pid)) << pid;
  // Nothing starts after the stop.
  EXPECT_EQ(readers.extractText(DocumentKind::Pdf, bomb).failure().message, kReadersStopped);
}

}  // namespace
}  // namespace tavrin::import
