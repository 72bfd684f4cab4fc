#include "core/productive/word_count.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

#include "core/common/text.hpp"

namespace tavrin::productive {

namespace {

bool isLetterOrNumber(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isContinuation(std::string_view s, std::size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// Compared a block at a time: the texts are tens of kilobytes and differ in
// a few bytes.
constexpr std::size_t kBlock = 64;

std::size_t commonPrefix(std::string_view a, std::string_view b) {
  std::size_t limit = std::min(a.size(), b.size()), i = 0;
  while (i + kBlock <= limit && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0) i += kBlock;
  while (i < limit && a[i] == b[i]) ++i;
  return i;
}

std::size_t commonSuffix(std::string_view a, std::string_view b, std::size_t limit) {
  std::size_t i = 0;
  while (i + kBlock <= limit && std::memcmp(a.end() - i - kBlock, b.end() - i - kBlock, kBlock) == 0) i += kBlock;
  while (i < limit && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
  return i;
}

// The start of the piece `pos` lies in: just after the white space before it,
// or the start of the text. `pos` is at a code point's start.
std::size_t pieceStart(std::string_view s, std::size_t pos) {
  while (pos > 0) {
    std::size_t previous = pos - 1;
    while (previous > 0 && isContinuation(s, previous)) --previous;
    std::size_t at = previous;
    if (text::isSpace(text::decodeUtf8(s, at))) break;
    pos = previous;
  }
  return pos;
}

// The end of the piece `pos` lies in: the white space after it, or the end
// of the text.
std::size_t pieceEnd(std::string_view s, std::size_t pos) {
  while (pos < s.size()) {
    std::size_t next = pos;
    if (text::isSpace(text::decodeUtf8(s, next))) break;
    pos = next;
  }
  return pos;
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

int RunningWordCount::count(std::string_view text) {
  std::string_view before = text_;
  if (before == text) return words_;
  if (!validText_) {
    text_ = text;
    words_ = countWords(text);
    validText_ = text::isValidUtf8(text);
    return words_;
  }
  // The texts differ only between a common start, taken back to a code
  // point's start, and a common end. The scan for white space after the
  // change finds the next white space from any byte: a byte inside a code
  // point decodes as no white space, and the next code point is decoded whole.
  std::size_t start = commonPrefix(before, text);
  std::size_t end = commonSuffix(before, text, std::min(before.size(), text.size()) - start);
  while (start > 0 && (isContinuation(before, start) || isContinuation(text, start))) --start;
  // Widened to white space on both sides, every piece outside the window is
  // the same piece in both texts, and every piece inside lies wholly in it.
  start = pieceStart(before, start);
  end = before.size() - pieceEnd(before, before.size() - end);
  std::string_view was = before.substr(start, before.size() - end - start);
  std::string_view is = text.substr(start, text.size() - end - start);
  // The rest of the text is the earlier one's, which was valid; so is the
  // whole when the window is.
  bool valid = text::isValidUtf8(is);
  int words = valid ? words_ - countWords(was) + countWords(is) : countWords(text);
  text_ = text;
  words_ = words;
  validText_ = valid;
  return words_;
}

}  // namespace tavrin::productive
