// Text extraction of a book-sized PDF (300 pages of two columns, generated
// here) through the engine, against `pdftotext -raw` on the same file in the
// same run. Both run as processes of their own, one after the other in
// alternating rounds, so they meet the same disk and the same load; the
// engine's process also reports its peak resident memory.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "tests/support/pdf_builder.hpp"

namespace {

using namespace tavrin::bench;

constexpr int kPages = 300;
constexpr int kLinesPerColumn = 50;

const char* const kWords[] = {"the",      "museum",  "library", "river",   "students", "research",  "between",
                              "survey",   "energy",  "climate", "ancient", "harbour",  "village",   "measured",
                              "evidence", "council", "journey", "species", "century",  "transport", "which",
                              "however",  "during",  "their",   "were",    "lecture",  "several",   "country"};

std::string bookPdf() {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
  std::vector<tavrin::testing::PdfPage> pages;
  int question = 1;
  for (int p = 0; p < kPages; ++p) {
    tavrin::testing::PdfPage page;
    for (int column = 0; column < 2; ++column) {
      for (int line = 0; line < kLinesPerColumn; ++line) {
        std::string text;
        if (line % 12 == 0) text = std::to_string(question++ % 40 + 1) + ". ";
        while (text.size() < 42) text += std::string(kWords[word(random)]) + " ";
        page.texts.push_back({column == 0 ? 54.0 : 316.0, 750.0 - 14.2 * line, text});
      }
    }
    pages.push_back(std::move(page));
  }
  return tavrin::testing::pdfDocument(pages);
}

double timedCommand(const std::string& command, std::string* output) {
  auto start = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  int status = pipe != nullptr ? ::pclose(pipe) : -1;
  double ms = millisecondsSince(start);
  if (output != nullptr) *output = out;
  return status == 0 ? ms : -1;
}

void BookPdfExtraction(benchmark::State& state) {
  std::filesystem::path root = freshFolder("extraction");
  std::filesystem::path book = root / "book.pdf";
  std::string pdf = bookPdf();
  std::ofstream(book, std::ios::binary) << pdf;
  std::vector<double> engine, reference, inside;
  double peakMB = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      std::string out;
      double ms = timedCommand(std::string(TAVRIN_EXTRACTION_PROBE) + " " + book.string(), &out);
      double insideMs = 0;
      long peakKB = 0;
      std::size_t answerBytes = 0;
      if (ms < 0 || std::sscanf(out.c_str(), "%lf %ld %zu", &insideMs, &peakKB, &answerBytes) != 3) {
        state.SkipWithError("the probe failed");
        return;
      }
      engine.push_back(ms);
      inside.push_back(insideMs);
      peakMB = std::max(peakMB, peakKB / 1024.0);
      double referenceMs =
          timedCommand("pdftotext -raw -enc UTF-8 " + book.string() + " " + (root / "out.txt").string(), nullptr);
      if (referenceMs < 0) {
        state.SkipWithError("pdftotext failed");
        return;
      }
      reference.push_back(referenceMs);
    }
  }
  state.counters["pdf_MB"] = static_cast<double>(pdf.size()) / 1'048'576;
  state.counters["engine_ms"] = median(engine);
  state.counters["engine_inside_ms"] = median(inside);
  state.counters["pdftotext_raw_ms"] = median(reference);
  state.counters["ratio"] = median(engine) / median(reference);
  state.counters["peak_MB"] = peakMB;
  state.counters["goals_met"] = median(engine) <= 1.15 * median(reference) && peakMB < 60 ? 1 : 0;
  std::filesystem::remove_all(root);
}
BENCHMARK(BookPdfExtraction)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
