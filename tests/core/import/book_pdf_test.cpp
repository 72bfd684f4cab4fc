// The open book PDF: opening and its refusals, page images at the widths
// the panel asks for, crops at the crop width, and the render queue's order
// and drops. Every PDF is a real one, written here.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/import/book_pdf.hpp"
#include "core/import/pdf_page_image.hpp"
#include "core/import/render_queue.hpp"
#include "tests/support/book_pdfs.hpp"
#include "tests/support/png_reader.hpp"

namespace tavrin::import {
namespace {

using testing::DecodedPng;
using testing::decodePng;

const std::array<int, 3> kRed = {255, 0, 0};
const std::array<int, 3> kWhite = {255, 255, 255};

TEST(BookPdf, OpensAGoodBookAndRefusesDamagedProtectedAndEmptyOnesKeepingThePreviousOpen) {
  BookPdf book;
  Result<BookPdf::Opened> first = book.open(testing::boxedBook(3));
  ASSERT_TRUE(first.ok()) << first.failure().message;
  EXPECT_EQ(first.value().pageCount, 3);

  std::string locked = testing::passwordProtected(testing::boxedBook(1));
  ASSERT_FALSE(locked.empty()) << "qpdf could not protect the PDF";
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;  // a prefix
  };
  const Case cases[] = {
      {"not a PDF", "PK\x03\x04 a zip, perhaps", "The PDF could not be read: it is damaged or not a PDF"},
      {"cut short", testing::boxedBook(2).substr(0, 40), "The PDF could not be read: it is damaged or not a PDF"},
      {"password", locked, "The PDF is protected by a password. Remove the protection and import it again."},
      {"no pages", testing::pdfDocument({}), "The PDF has no pages."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<BookPdf::Opened> opened = book.open(c.bytes);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.failure().message.substr(0, c.message.size()), c.message) << opened.failure().message;
    // The book opened before is still the open one.
    Result<int> pages = book.withDocument(
        first.value().id, [](const PdfDocument& document) -> Result<int> { return document.pageCount(); });
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(pages.value(), 3);
  }

  Result<BookPdf::Opened> second = book.open(testing::boxedBook(1));
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.value().id, first.value().id);
  Result<int> replaced = book.withDocument(first.value().id, [](const PdfDocument&) -> Result<int> { return 0; });
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.failure().message, kBookPdfClosed);
  book.close(first.value().id);  // no longer open: nothing happens
  EXPECT_TRUE(book.withDocument(second.value().id, [](const PdfDocument&) -> Result<int> { return 0; }).ok());
  book.close(second.value().id);
  EXPECT_FALSE(book.withDocument(second.value().id, [](const PdfDocument&) -> Result<int> { return 0; }).ok());
}

TEST(BookPdf, DrawsAPageAtTheAskedWidthWithItsHeightRoundedUp) {
  std::string pdf = testing::boxedBook(2);
  PdfDocument document = PdfDocument::open(pdf).value();
  struct Case {
    int width;
    int height;  // 792 × width / 612, rounded up
  };
  for (Case c : {Case{105, 136}, Case{950, 1230}, Case{612, 792}, Case{16, 21}}) {
    SCOPED_TRACE(c.width);
    Result<std::string> png = renderPagePng(document, 2, c.width);
    ASSERT_TRUE(png.ok()) << png.failure().message;
    DecodedPng image = decodePng(png.value());
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // The box's middle is red; a corner is the white paper.
    EXPECT_EQ(image.at(c.width * 375 / 1000, c.height * 20 / 100), kRed);
    EXPECT_EQ(image.at(c.width - 2, c.height - 2), kWhite);
  }
  // A page of black text only is written in grays, one byte a pixel; the
  // colour test above is the RGB path.
  std::string textPdf = testing::pdfDocument({testing::pdfColumnPage({"Only text", "on this page"})});
  std::string grayPng = renderPagePng(PdfDocument::open(textPdf).value(), 1, 950).value();
  ASSERT_GT(grayPng.size(), 26u);
  EXPECT_EQ(grayPng[25], 0) << "colour type";
  DecodedPng gray = decodePng(grayPng);
  EXPECT_EQ(gray.width, 950);
  EXPECT_EQ(gray.at(900, 1200), kWhite);
  EXPECT_EQ(decodePng(renderPagePng(document, 1, 105).value()).rgb.size(), 105u * 136 * 3);
  EXPECT_EQ(decodePng(renderPagePng(document, 1, 105).value()).at(39, 27), kRed);
  EXPECT_EQ(renderPagePng(document, 1, 105).value()[25], 2) << "colour type";

  // A page turned a quarter by its own rotation is drawn as it is shown.
  testing::PdfPage turned = testing::boxedPage(1);
  turned.rotate = 90;
  std::string turnedPdf = testing::pdfDocument({turned});
  DecodedPng landscape = decodePng(renderPagePng(PdfDocument::open(turnedPdf).value(), 1, 950).value());
  EXPECT_EQ(landscape.width, 950);
  EXPECT_EQ(landscape.height, 735);  // 612 × 950 / 792, rounded up

  // A page far taller than any screen, even one whose drawn height is past
  // what an int holds, is refused rather than drawn.
  for (double height : {10000.0, 1e12, 1e20}) {
    SCOPED_TRACE(height);
    testing::PdfPage tall = testing::boxedPage(1);
    tall.height = height;
    Result<std::string> refused = renderPagePng(PdfDocument::open(testing::pdfDocument({tall})).value(), 1, 950);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().message, "Could not render PDF page.");
  }

  for (int page : {0, 3}) {
    Result<std::string> missing = renderPagePng(document, page, 105);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().message, "The PDF has no page " + std::to_string(page) + ".");
  }
}

TEST(BookPdf, CropsARegionAtTheCropWidthAndRefusesOnesTooSmallOrPastTheEdge) {
  std::string pdf = testing::boxedBook(2);
  PdfDocument document = PdfDocument::open(pdf).value();
  // At 2400 pixels the page is 3106 high; the box is 600–1200 by 311–932.
  Result<std::string> box = cropRegionPng(document, PageRegion{2, 25, 10, 25, 20, true});
  ASSERT_TRUE(box.ok()) << box.failure().message;
  DecodedPng image = decodePng(box.value());
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.width, 600);
  EXPECT_EQ(image.height, 621);
  EXPECT_EQ(image.at(3, 3), kRed);
  EXPECT_EQ(image.at(596, 617), kRed);

  // Wider than the box: white paper on both sides of it.
  DecodedPng wider = decodePng(cropRegionPng(document, PageRegion{1, 20, 5, 40, 30, false}).value());
  EXPECT_EQ(wider.width, 960);
  EXPECT_EQ(wider.at(5, 300), kWhite);
  EXPECT_EQ(wider.at(480, 300), kRed);

  struct Case {
    PageRegion region;
    std::string message;
  };
  const Case cases[] = {
      {{2, 10, 10, 0.3, 20, true}, "Invalid crop on PDF page 2."},  // 7 pixels wide
      {{1, 10, 10, 20, 0.3, true}, "Invalid crop on PDF page 1."},  // 9 pixels high
      {{1, 90, 10, 10.1, 20, true}, "Invalid crop on PDF page 1."},
      {{1, 10, 95, 20, 6, true}, "Invalid crop on PDF page 1."},
      {{1, -1, 10, 20, 20, true}, "Invalid crop on PDF page 1."},
      {{3, 10, 10, 20, 20, true}, "The PDF has no page 3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + " " + std::to_string(c.region.width));
    Result<std::string> crop = cropRegionPng(document, c.region);
    ASSERT_FALSE(crop.ok());
    EXPECT_EQ(crop.failure().message, c.message);
  }
  // 0.5 % is 12 pixels: kept.
  EXPECT_EQ(decodePng(cropRegionPng(document, PageRegion{1, 0, 0, 0.5, 0.5, true}).value()).width, 12);
}

// Holds the render thread in a job until released, so that the order in
// which the waiting ones run can be seen.
class HeldQueue {
 public:
  HeldQueue() {
    blocker_ = std::async(std::launch::async, [this] {
      return queue.run(RenderUrgency::Crop, [this]() -> Result<std::string> {
        started_.set_value();
        release_.get_future().wait();
        return std::string("held");
      });
    });
    started_.get_future().wait();
  }
  ~HeldQueue() { release(); }
  // Queues a job that records its name when it runs.
  std::future<Result<std::string>> add(RenderUrgency urgency, const std::string& name) {
    std::uint64_t before = queue.arrived();
    auto answer = std::async(std::launch::async, [this, urgency, name] {
      return queue.run(urgency, [this, name]() -> Result<std::string> {
        std::lock_guard lock(mutex_);
        order_.push_back(name);
        return name;
      });
    });
    // Waits until it is queued.
    while (queue.arrived() == before) std::this_thread::yield();
    return answer;
  }
  void release() {
    if (released_) return;
    released_ = true;
    release_.set_value();
    blocker_.wait();
  }
  std::vector<std::string> order() {
    std::lock_guard lock(mutex_);
    return order_;
  }

  RenderQueue queue;

 private:
  std::promise<void> started_;
  std::promise<void> release_;
  std::future<Result<std::string>> blocker_;
  bool released_ = false;
  std::mutex mutex_;
  std::vector<std::string> order_;
};

TEST(RenderQueue, RunsCropsThenTheNewestPreviewThenTheNewestThumbnailsAndDropsTheStale) {
  HeldQueue held;
  std::vector<std::future<Result<std::string>>> thumbnails;
  for (std::size_t n = 0; n < RenderQueue::kWaitingThumbnails; ++n)
    thumbnails.push_back(held.add(RenderUrgency::Thumbnail, "t" + std::to_string(n)));
  auto oldPreview = held.add(RenderUrgency::Preview, "old preview");
  auto preview = held.add(RenderUrgency::Preview, "preview");
  auto crop = held.add(RenderUrgency::Crop, "crop");
  // One thumbnail more than may wait: the oldest is dropped at once.
  auto lastThumbnail = held.add(RenderUrgency::Thumbnail, "t-last");

  Result<std::string> dropped = oldPreview.get();
  ASSERT_FALSE(dropped.ok());
  EXPECT_EQ(dropped.failure().message, kRenderingSkipped);
  Result<std::string> droppedThumbnail = thumbnails.front().get();
  ASSERT_FALSE(droppedThumbnail.ok());
  EXPECT_EQ(droppedThumbnail.failure().message, kRenderingSkipped);

  held.release();
  EXPECT_EQ(crop.get().value(), "crop");
  EXPECT_EQ(preview.get().value(), "preview");
  EXPECT_EQ(lastThumbnail.get().value(), "t-last");
  for (std::size_t n = 1; n < thumbnails.size(); ++n) EXPECT_TRUE(thumbnails[n].get().ok());
  std::vector<std::string> order = held.order();
  ASSERT_EQ(order.size(), 3 + RenderQueue::kWaitingThumbnails - 1);
  EXPECT_EQ(order[0], "crop");
  EXPECT_EQ(order[1], "preview");
  EXPECT_EQ(order[2], "t-last");
  EXPECT_EQ(order[3], "t" + std::to_string(RenderQueue::kWaitingThumbnails - 1));
  EXPECT_EQ(order.back(), "t1");
}

}  // namespace
}  // namespace tavrin::import
