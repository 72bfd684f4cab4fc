#include "core/objective/split_alternatives.hpp"

#include "core/common/text.hpp"

namespace tavrin::objective {

namespace {

// The end of the white space run that starts at `pos` (`pos` itself when none).
size_t skipSpace(std::string_view s, size_t pos) {
  while (pos < s.size()) {
    size_t next = pos;
    if (!text::isSpace(text::decodeUtf8(s, next))) break;
    pos = next;
  }
  return pos;
}

void appendPiece(std::vector<std::string>& pieces, std::string_view piece) {
  if (!piece.empty()) pieces.emplace_back(piece);
}

// Splits at every separator, searched from the left the way a regular
// expression split does: white space then a slash then any white space, or a
// slash with white space right after it. A run of white space that reaches a
// slash belongs to the separator as a whole, so the piece before it ends where
// the run begins.
void splitOne(std::string_view s, std::vector<std::string>& pieces) {
  size_t pieceStart = 0;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t runEnd = skipSpace(s, pos);
    bool spaceBefore = runEnd > pos;
    if (runEnd < s.size() && s[runEnd] == '/') {
      size_t afterSlash = skipSpace(s, runEnd + 1);
      if (spaceBefore || afterSlash > runEnd + 1) {
        appendPiece(pieces, s.substr(pieceStart, pos - pieceStart));
        pieceStart = pos = afterSlash;
        continue;
      }
    }
    if (spaceBefore) {
      pos = runEnd;
      continue;
    }
    text::decodeUtf8(s, pos);
  }
  appendPiece(pieces, s.substr(pieceStart));
}

}  // namespace

std::vector<std::string> splitAlternatives(const std::vector<std::string>& entry) {
  std::vector<std::string> pieces;
  for (const std::string& answer : entry) splitOne(answer, pieces);
  return pieces;
}

}  // namespace tavrin::objective
