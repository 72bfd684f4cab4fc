/*
 * Reads UTF-8 one code point at a time, so that white space beyond ASCII is recognised. A sequence
 * the decoder refuses yields U+FFFD and a step of one byte, and that short step is what the
 * validity check and the repair look for. Trimming and collapsing decode only to classify, then
 * view or copy the original bytes. Lower-casing alone goes through ICU.
 */
#include "core/common/text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tavrin::text {

bool isSpace(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

char32_t decodeUtf8(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || pos + length > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // Keeps the lead's payload bits: for three bytes the mask is 0xFF >> 4 = 0x0F, so E2 82 AC gives
  // 0x2, then 0x82, then 0x20AC.
  char32_t c = lead & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      // Steps over the lead only, because the byte that broke the sequence may itself begin a
      // character.
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Two-byte forms need no test here: a lead of 0xC0 or 0xC1 already got length 0 above.
  bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  bool outOfRange = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
  if (overlong || outOfRange) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return c;
}

bool isValidUtf8(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = pos;
    char32_t c = decodeUtf8(s, pos);
    // A genuine U+FFFD is three bytes long; a one-byte step means a fault.
    if (c == 0xFFFD && pos - start == 1) return false;
  }
  return true;
}

std::string wellFormedUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = pos;
    char32_t c = decodeUtf8(s, pos);
    if (c == 0xFFFD && pos - start == 1) {
      out += "\xEF\xBF\xBD";
      continue;
    }
    out.append(s.substr(start, pos - start));
  }
  return out;
}

std::string firstLine(std::string_view s, std::size_t limit) {
  std::string_view line;
  for (std::string_view each : lines(s)) {
    // A line ends at a carriage return too, as a terminal shows it.
    each = trim(each.substr(0, each.find('\r')));
    while (!each.empty() && each.back() == '.') each = trim(each.substr(0, each.size() - 1));
    // A line of nothing but blanks and full stops is empty by now, so the search moves on to the
    // next.
    if (!each.empty()) {
      line = each;
      break;
    }
  }
  std::string out = wellFormedUtf8(line);
  constexpr std::string_view kEllipsis = "\u2026";
  if (out.size() <= limit) return out;
  // The ellipsis takes three bytes: a limit of 10 leaves at most 7 for the text. `out` is longer
  // than `limit` here, so out[cut] is within it.
  std::size_t cut = limit > kEllipsis.size() ? limit - kEllipsis.size() : 0;
  // Back to the first byte of a character, then past any blank before it.
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  return out + std::string(kEllipsis);
}

std::size_t multibyteLength(std::string_view s, std::size_t pos) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[pos + k]); };
  // The k-th byte after the lead exists and lies in [low, high].
  auto follows = [&](std::size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return pos + k < s.size() && byte(k) >= low && byte(k) <= high;
  };
  unsigned char lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  // The second byte has a narrower range after some leads: 0xE0 and 0xF0 raise its floor to shut
  // out overlong forms, 0xED stops it short of the surrogates and 0xF4 short of values past
  // U+10FFFF. The 0xED test must come before the range 0xE1 to 0xEF, which would accept
  // surrogates.
  if (lead == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  if (lead == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return follows(1) && follows(2) ? 3 : 0;
  if (lead == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  if (lead == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

std::string_view trim(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t next = begin;
    if (!isSpace(decodeUtf8(s, next))) break;
    begin = next;
  }
  // `end` moves only past characters that are not white space, so inner blanks stay and trailing
  // ones fall outside the view. A blank text leaves it at `begin`, which gives an empty view.
  size_t end = begin;
  size_t pos = begin;
  while (pos < s.size()) {
    char32_t c = decodeUtf8(s, pos);
    if (!isSpace(c)) end = pos;
  }
  return s.substr(begin, end - begin);
}

bool isBlank(std::string_view s) { return trim(s).empty(); }

std::vector<std::string_view> lines(std::string_view s) {
  std::vector<std::string_view> split;
  for (;;) {
    std::size_t end = s.find('\n');
    split.push_back(s.substr(0, end));
    // Must come before remove_prefix: npos + 1 wraps to 0, and the loop would never end.
    if (end == std::string_view::npos) return split;
    s.remove_prefix(end + 1);
  }
}

std::string collapseSpace(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool pendingSpace = false;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = pos;
    if (isSpace(decodeUtf8(s, pos))) {
      // A blank is only noted here and written before the next other character, so leading and
      // trailing runs vanish: " a\t b " becomes "a b".
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    out.append(s.substr(start, pos - start));
  }
  return out;
}

std::string toLower(std::string_view s) {
  // ICU would put U+FFFD in place of the faulty bytes, so text that fails the check skips the
  // conversion.
  if (!isValidUtf8(s)) return std::string(s);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace tavrin::text
