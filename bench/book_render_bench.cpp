// The Book PDF panel's page images on a book-sized PDF (300 pages, generated
// here) through the engine's operations, against poppler's own `pdftoppm`
// writing PNG files of the same pages at the same widths, in the same run:
// opening the book and showing its first preview; a preview (950 pixels) and
// a thumbnail (105 pixels) per page; a crop at 2400 pixels. `pdftoppm` runs
// as a process over a run of pages, and its time per page is taken net of a
// run of one page, so its start and its reading of the book are not counted
// against it; its drawing alone (unencoded PPM files) is shown beside. The
// thumbnails' peak memory is read in a process of its own.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_book.hpp"
#include "bench/bench_support.hpp"
#include "core/common/json_reader.hpp"
#include "core/engine.hpp"

namespace {

using namespace tavrin::bench;

// Pages drawn per measurement, spread over the book.
constexpr int kSampledPages = 40;

std::vector<int> sampledPages() {
  std::vector<int> pages;
  for (int i = 0; i < kSampledPages; ++i) pages.push_back(1 + i * (kBookPages / kSampledPages));
  return pages;
}

// `pdftoppm` on pages first..last at `options`, in milliseconds.
double pdftoppm(const std::filesystem::path& book, const std::filesystem::path& out, int first, int last,
                const std::string& options) {
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  return timedCommand("pdftoppm " + options + " -f " + std::to_string(first) + " -l " + std::to_string(last) + " '" +
                          book.string() + "' '" + (out / "page").string() + "'",
                      nullptr);
}

// Milliseconds per page of a run of kSampledPages pages beyond a run of one.
double pdftoppmPerPage(const std::filesystem::path& book, const std::filesystem::path& out,
                       const std::string& options) {
  std::vector<double> perPage;
  for (int round = 0; round < 3; ++round) {
    double many = pdftoppm(book, out, 1, kSampledPages, options);
    double one = pdftoppm(book, out, 1, 1, options);
    perPage.push_back((many - one) / (kSampledPages - 1));
  }
  return median(perPage);
}

struct Opened {
  long document = 0;
  double ms = 0;
};

Opened openBook(tavrin::api::Dispatcher& dispatcher, const std::string& pdf, benchmark::State& state) {
  auto start = Clock::now();
  tavrin::api::Response response = dispatcher.handle(tavrin::api::Request{"openBookPdf", pdf, {}});
  Opened opened{0, millisecondsSince(start)};
  if (response.status != 200) {
    state.SkipWithError(response.body.c_str());
    return opened;
  }
  opened.document = tavrin::readJson(response.body).value()["value"]["document"];
  return opened;
}

tavrin::api::Request render(long document, int page, int width, const char* purpose = "preview") {
  return {"renderPdfPage",
          tavrin::Json{{"document", document}, {"page", page}, {"width", width}, {"purpose", purpose}}.dump(),
          {}};
}

void BookPdfPageImages(benchmark::State& state) {
  std::filesystem::path root = freshFolder("book-render");
  std::filesystem::path book = root / "book.pdf";
  std::filesystem::path out = root / "pdftoppm";
  std::string pdf = bookPdf();
  std::ofstream(book, std::ios::binary) << pdf;
  tavrin::Engine engine(root / "data");
  tavrin::api::Dispatcher dispatcher(engine);

  std::vector<double> openAndPreview, referenceFirst, preview, thumbnail, crop, referenceCrop;
  double referencePreview = 0;
  double referenceThumbnail = 0;
  double referenceDrawing = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      auto start = Clock::now();
      Opened opened = openBook(dispatcher, pdf, state);
      timedCall(dispatcher, render(opened.document, 1, 950), state);
      openAndPreview.push_back(millisecondsSince(start));
      referenceFirst.push_back(pdftoppm(book, out, 1, 1, "-png -scale-to-x 950 -scale-to-y -1"));
    }
    Opened opened = openBook(dispatcher, pdf, state);
    for (int page : sampledPages()) {
      preview.push_back(timedCall(dispatcher, render(opened.document, page, 950), state));
      thumbnail.push_back(timedCall(dispatcher, render(opened.document, page, 105, "thumbnail"), state));
    }
    // Half a page: the size of a chart or a passage kept as an image.
    tavrin::Json region{{"page", 1}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 50}};
    for (int round = 0; round < 10; ++round) {
      crop.push_back(
          timedCall(dispatcher,
                    tavrin::api::Request{
                        "cropPdfRegion", tavrin::Json{{"document", opened.document}, {"region", region}}.dump(), {}},
                    state));
      // The same pixels: the page at 2400 wide, its top half (1553 of 3106 rows).
      referenceCrop.push_back(
          pdftoppm(book, out, 1, 1, "-png -scale-to-x 2400 -scale-to-y -1 -x 0 -y 0 -W 2400 -H 1553"));
    }
    referencePreview = pdftoppmPerPage(book, out, "-png -scale-to-x 950 -scale-to-y -1");
    referenceThumbnail = pdftoppmPerPage(book, out, "-png -scale-to-x 105 -scale-to-y -1");
    // Its drawing alone, the pixels written out unencoded (PPM): what the
    // reader's rendering itself costs on this machine now.
    referenceDrawing = pdftoppmPerPage(book, out, "-scale-to-x 950 -scale-to-y -1");
  }

  // Every thumbnail of the book, in a process of its own for its peak memory.
  std::string probe;
  double probeMs = timedCommand(
      std::string(TAVRIN_BOOK_THUMBNAIL_PROBE) + " '" + book.string() + "' '" + (root / "probe-data").string() + "'",
      &probe);
  double allThumbnailsMs = 0;
  long peakKB = 0;
  int pages = 0;
  if (probeMs < 0 || std::sscanf(probe.c_str(), "%lf %ld %d", &allThumbnailsMs, &peakKB, &pages) != 3) {
    state.SkipWithError("the thumbnail probe failed");
    return;
  }

  state.counters["pdf_MB"] = static_cast<double>(pdf.size()) / 1'048'576;
  state.counters["open_first_preview_ms"] = median(openAndPreview);
  state.counters["pdftoppm_first_page_ms"] = median(referenceFirst);
  state.counters["preview_950_ms"] = median(preview);
  state.counters["pdftoppm_950_per_page_ms"] = referencePreview;
  state.counters["preview_ratio"] = median(preview) / referencePreview;
  state.counters["pdftoppm_950_ppm_per_page_ms"] = referenceDrawing;
  state.counters["thumbnail_105_ms"] = median(thumbnail);
  state.counters["pdftoppm_105_per_page_ms"] = referenceThumbnail;
  state.counters["crop_2400_ms"] = median(crop);
  state.counters["pdftoppm_2400_crop_ms"] = median(referenceCrop);
  state.counters["all_thumbnails_ms"] = allThumbnailsMs;
  state.counters["thumbnails_peak_MB"] = peakKB / 1024.0;
  state.counters["goals_met"] =
      median(preview) <= referencePreview && median(preview) < 15 && peakKB / 1024.0 < 150 ? 1 : 0;
  std::filesystem::remove_all(root);
}
BENCHMARK(BookPdfPageImages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
