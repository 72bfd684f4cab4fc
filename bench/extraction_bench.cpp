// Text extraction of a book-sized PDF (300 pages of two columns, generated
// here) through the engine, against `pdftotext -raw` on the same file in the
// same run. Both run as processes of their own, one after the other in
// alternating rounds, so they meet the same disk and the same load; the
// engine's process also reports its peak resident memory, and that of the
// reader process it parses the PDF in.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_book.hpp"
#include "bench/bench_support.hpp"
#include "tests/support/pdf_builder.hpp"

namespace {

using namespace tavrin::bench;

// One run of the probe: its own figures (milliseconds inside, peak kB) and
// the whole process's milliseconds; a negative time when it failed.
struct ProbeRun {
  double ms = -1;
  double insideMs = 0;
  long peakKB = 0;
  long readerPeakKB = 0;
};

ProbeRun runProbe(const std::filesystem::path& file) {
  std::string out;
  ProbeRun run;
  run.ms = timedCommand(std::string(TAVRIN_EXTRACTION_PROBE) + " " + file.string(), &out);
  std::size_t answerBytes = 0;
  if (std::sscanf(out.c_str(), "%lf %ld %zu %ld", &run.insideMs, &run.peakKB, &answerBytes, &run.readerPeakKB) != 4)
    run.ms = -1;
  return run;
}

double runPdftotext(const std::filesystem::path& file, const std::filesystem::path& out) {
  return timedCommand("pdftotext -raw -enc UTF-8 " + file.string() + " " + out.string(), nullptr);
}

void BookPdfExtraction(benchmark::State& state) {
  std::filesystem::path root = freshFolder("extraction");
  std::filesystem::path book = root / "book.pdf";
  std::filesystem::path page = root / "page.pdf";
  std::filesystem::path tiny = root / "tiny.txt";
  std::string pdf = bookPdf();
  std::ofstream(book, std::ios::binary) << pdf;
  std::ofstream(page, std::ios::binary) << tavrin::testing::pdfDocument({tavrin::testing::pdfColumnPage({"One"})});
  std::ofstream(tiny) << "x";
  // Each side's own start-up, to tell the extraction from the cost of
  // starting a process that links the whole engine.
  std::vector<double> engine, reference, inside, engineStart, referenceStart;
  double peakMB = 0;
  double readerPeakMB = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      ProbeRun run = runProbe(book);
      ProbeRun start = runProbe(tiny);
      double referenceMs = runPdftotext(book, root / "out.txt");
      double referenceStartMs = runPdftotext(page, root / "page.txt");
      if (run.ms < 0 || start.ms < 0 || referenceMs < 0 || referenceStartMs < 0) {
        state.SkipWithError("the probe or pdftotext failed");
        return;
      }
      engine.push_back(run.ms);
      inside.push_back(run.insideMs);
      peakMB = std::max(peakMB, run.peakKB / 1024.0);
      readerPeakMB = std::max(readerPeakMB, run.readerPeakKB / 1024.0);
      engineStart.push_back(start.ms);
      reference.push_back(referenceMs);
      referenceStart.push_back(referenceStartMs);
    }
  }
  state.counters["pdf_MB"] = static_cast<double>(pdf.size()) / 1'048'576;
  state.counters["engine_ms"] = median(engine);
  state.counters["engine_inside_ms"] = median(inside);
  state.counters["pdftotext_raw_ms"] = median(reference);
  state.counters["ratio"] = median(engine) / median(reference);
  state.counters["ratio_net_of_start"] =
      (median(engine) - median(engineStart)) / (median(reference) - median(referenceStart));
  state.counters["peak_MB"] = peakMB;
  state.counters["reader_peak_MB"] = readerPeakMB;
  // What a running engine pays for the file, its reader's start included,
  // against the whole of pdftotext: the probe's own start (a process that
  // links the whole engine) is no cost of a candidate's import.
  double inEngine = median(inside) / median(reference);
  state.counters["ratio_in_engine"] = inEngine;
  state.counters["goals_met"] = inEngine <= 1.1 && peakMB < 60 ? 1 : 0;
  std::filesystem::remove_all(root);
}
BENCHMARK(BookPdfExtraction)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
