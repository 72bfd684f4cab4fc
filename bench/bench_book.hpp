/*
 * Generates a text PDF in memory from a fixed word list and a fixed seed: bookPdf lays out each
 * page as two columns of kLinesPerColumn lines and hands the pages to the test PDF builder.
 */
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tests/support/pdf_builder.hpp"

namespace tavrin::bench {

// A practice book's worth of pages (300 pages of two columns of text, with
// question numbers), always the same, for the benchmarks of PDF reading.
inline constexpr int kBookPages = 300;
inline constexpr int kLinesPerColumn = 50;

inline const char* const kWords[] = {"the",      "museum",  "library", "river",   "students", "research",  "between",
                                     "survey",   "energy",  "climate", "ancient", "harbour",  "village",   "measured",
                                     "evidence", "council", "journey", "species", "century",  "transport", "which",
                                     "however",  "during",  "their",   "were",    "lecture",  "several",   "country"};

inline std::string bookPdf() {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
  std::vector<tavrin::testing::PdfPage> pages;
  int question = 1;
  for (int p = 0; p < kBookPages; ++p) {
    tavrin::testing::PdfPage page;
    for (int column = 0; column < 2; ++column) {
      for (int line = 0; line < kLinesPerColumn; ++line) {
        std::string text;
        // Five lines in each column, 0, 12, 24, 36 and 48, open with a number. The first printed
        // is 1 % 40 + 1 = 2, and 40 is followed by 1.
        if (line % 12 == 0) text = std::to_string(question++ % 40 + 1) + ". ";
        while (text.size() < 42) text += std::string(kWords[word(random)]) + " ";
        // The last line of a column, 49, lands at 750 - 14.2 * 49 = 54.2.
        page.texts.push_back({column == 0 ? 54.0 : 316.0, 750.0 - 14.2 * line, text});
      }
    }
    pages.push_back(std::move(page));
  }
  return tavrin::testing::pdfDocument(pages);
}

}  // namespace tavrin::bench
