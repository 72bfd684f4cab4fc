#include "core/productive/word_count.hpp"

#include <unicode/uchar.h>

#include "core/common/text.hpp"

namespace tavrin::productive {

namespace {

bool isLetterOrNumber(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

int countWords(std::string_view text) {
  std::string_view rest = text::trim(text);
  int words = 0;
  bool inPiece = false;
  bool pieceCounts = false;
  for (size_t pos = 0; pos < rest.size();) {
    char32_t c = text::decodeUtf8(rest, pos);
    if (text::isSpace(c)) {
      if (inPiece && pieceCounts) ++words;
      inPiece = pieceCounts = false;
      continue;
    }
    inPiece = true;
    pieceCounts = pieceCounts || isLetterOrNumber(c);
  }
  if (inPiece && pieceCounts) ++words;
  return words;
}

}  // namespace tavrin::productive
