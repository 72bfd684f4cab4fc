#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/pdf_builder.hpp"

namespace tavrin::testing {

// A book page with its number as text and a red box filling the area from
// 25 % to 50 % of the width and 10 % to 30 % of the height (from the top),
// where a crop is expected to find it.
inline PdfPage boxedPage(int number) {
  PdfPage page = pdfColumnPage({"Page " + std::to_string(number)});
  // 612 × 792 points: x 153–306, top 79.2–237.6 (so y from 554.4 up).
  page.drawing = "q 1 0 0 rg 153 554.4 153 158.4 re f Q\n";
  return page;
}

inline std::string boxedBook(int pages) {
  std::vector<PdfPage> all;
  for (int n = 1; n <= pages; ++n) all.push_back(boxedPage(n));
  return pdfDocument(all);
}

// The same book protected by a password, by qpdf (an installed package).
inline std::string passwordProtected(const std::string& pdf) {
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  std::string stem = "tavrin-locked-" + std::to_string(::getpid());
  std::filesystem::path plain = dir / (stem + ".pdf");
  std::filesystem::path locked = dir / (stem + "-locked.pdf");
  std::ofstream(plain, std::ios::binary) << pdf;
  std::string command =
      "qpdf --encrypt secret owner 256 -- '" + plain.string() + "' '" + locked.string() + "' 2>/dev/null";
  int status = std::system(command.c_str());
  std::ifstream in(locked, std::ios::binary);
  std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(plain);
  std::filesystem::remove(locked);
  return status == 0 ? out : std::string();
}

}  // namespace tavrin::testing
