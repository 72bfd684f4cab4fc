/*
 * Translates ECMAScript-style patterns into PCRE2 syntax, compiles them and runs them over UTF-8
 * text. The constructor passes the pattern through pcre2Pattern, which spells out each construct
 * whose meaning would differ, and keeps the compiled code until destruction. split and
 * withoutFirstMatch are both built on find. Matches on one thread share a block of match data, so
 * find copies the offsets out before it returns; the captures it hands back are views into the
 * caller's subject, which must outlive them.
 */
#include "core/import/source_patterns.hpp"

// Must come before the include: it makes the header map generic names such as pcre2_compile to
// their 8-bit versions, the ones that fit std::string bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace tavrin::import {

namespace {

// The members of text::isSpace as a PCRE2 class body.
constexpr std::string_view kSpaceMembers =
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";
// PCRE2's own dot would by its usual default exclude just the line feed, letting a carriage return
// into captures.
constexpr std::string_view kNotLineTerminator = "[^\\n\\r\\x{2028}\\x{2029}]";

// Enough room for every capture group the rules use.
constexpr std::size_t kMaxGroups = 7;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// One block of match data per thread, shared by every pattern: matches never
// nest, and a block per call would be an allocation per line of a book.
pcre2_match_data* threadMatchData() {
  // One pair of offsets more than there are groups, because pair 0 holds the whole match: 7 groups
  // need 8 pairs. The block is freed when its thread ends.
  thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create(kMaxGroups + 1, nullptr));
  return data.get();
}

}  // namespace

// Copies the pattern character by character, replacing what PCRE2 would read differently:
// "\d+[.)]" becomes "[0-9]+[.)]", and a caseless "TASK" becomes "[Tt][Aa][Ss][Kk]". Throws
// std::logic_error for what it cannot translate.
std::string pcre2Pattern(std::string_view pattern, SourcePattern::Case letters) {
  bool caseless = letters == SourcePattern::Case::kInsensitive;
  std::string out;
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\') {
      if (i + 1 == pattern.size()) throw std::logic_error("pattern ends in a backslash");
      char escaped = pattern[++i];
      switch (escaped) {
        case 's':
          // Inside a class only the bare members are added, since brackets cannot nest there:
          // "[\s,]" has to stay one class.
          out += inClass ? std::string(kSpaceMembers) : "[" + std::string(kSpaceMembers) + "]";
          break;
        case 'S':
          // A complement cannot be written as extra members of a surrounding class, so it is
          // refused instead of being translated wrongly.
          if (inClass) throw std::logic_error("\\S inside a class");
          out += "[^" + std::string(kSpaceMembers) + "]";
          break;
        case 'd':
          out += inClass ? "0-9" : "[0-9]";
          break;
        case 'D':
          if (inClass) throw std::logic_error("\\D inside a class");
          out += "[^0-9]";
          break;
        case 'p':
        case 'P': {
          // A property name is copied as it stands, never case-folded.
          std::size_t close = pattern.find('}', i);
          if (close == std::string_view::npos) throw std::logic_error("unterminated property");
          out += '\\';
          out += pattern.substr(i, close - i + 1);
          i = close;
          break;
        }
        default:
          // Other escapes keep their backslash and are never case-folded, so the letter in "\b" is
          // not mistaken for a literal b. An escaped "]" also passes here and does not close a
          // class.
          out += '\\';
          out += escaped;
      }
      continue;
    }
    if (inClass) {
      if (c == ']') inClass = false;
      // Folding a letter here would mean adding its other case to the class, which is not
      // supported; throwing prevents a caseless pattern from silently matching one case.
      if (caseless && isAsciiLetter(c)) throw std::logic_error("letters in a class of a caseless pattern");
      out += c;
      continue;
    }
    if (c == '[') {
      inClass = true;
      out += c;
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
      continue;
    }
    if (c == '.') {
      // Reached only outside a class; the dot in "[.)]" was copied above as a literal.
      out += kNotLineTerminator;
      continue;
    }
    if (caseless && isAsciiLetter(c)) {
      // ASCII cases differ in bit 0x20 alone: "k" is 0x6B, clearing the bit gives 0x4B, "K", and
      // the output is "[Kk]".
      char upper = static_cast<char>(c & ~0x20);
      out += '[';
      out += upper;
      out += static_cast<char>(upper | 0x20);
      out += ']';
      continue;
    }
    out += c;
  }
  if (inClass) throw std::logic_error("unterminated class");
  return out;
}

SourcePattern::SourcePattern(std::string_view ecmaScript, Case letters) {
  std::string pattern = pcre2Pattern(ecmaScript, letters);
  int error = 0;
  PCRE2_SIZE offset = 0;
  // No PCRE2_UCP and no PCRE2_CASELESS: both would widen `\b` and letter
  // case beyond ASCII. PCRE2_MATCH_INVALID_UTF keeps a malformed subject
  // from being undefined behaviour.
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                        PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
  if (code_ == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::logic_error("pattern " + pattern + ": " + reinterpret_cast<const char*>(message));
  }
  uint32_t groups = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups);
  // With more groups than the match data has room for, pcre2_match returns 0 and find would report
  // every group as absent, so such a pattern is refused at construction.
  if (groups > kMaxGroups) throw std::logic_error("too many groups in " + pattern);
  groupCount_ = groups;
  // Without JIT support the interpreter runs the same pattern.
  pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
}

SourcePattern::~SourcePattern() { pcre2_code_free(code_); }

std::optional<SourcePattern::Match> SourcePattern::find(std::string_view subject, std::size_t from) const {
  if (from > subject.size()) return std::nullopt;
  pcre2_match_data* data = threadMatchData();
  // The whole subject is passed with a start offset, not a substring, so "^" still means the start
  // of the text and "\b" sees the character before `from`.
  int found = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from, 0, data, nullptr);
  // Negative covers both no match and errors such as an exceeded backtracking limit.
  if (found < 0) return std::nullopt;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  Match match{ovector[0], ovector[1], {}};
  match.groups.reserve(groupCount_);
  for (std::size_t group = 1; group <= groupCount_; ++group) {
    PCRE2_SIZE begin = ovector[2 * group];
    PCRE2_SIZE end = ovector[2 * group + 1];
    // `found` is one more than the highest group that took part. For "(a)|(b)", the text "a" gives
    // 2, so group 2 lies beyond it; "b" gives 3, and group 1 is marked unset.
    if (static_cast<int>(group) >= found || begin == PCRE2_UNSET) {
      match.groups.emplace_back(std::nullopt);
      continue;
    }
    match.groups.emplace_back(subject.substr(begin, end - begin));
  }
  return match;
}

// Returns one piece more than there are non-empty matches, so at least one: the whole subject when
// nothing matches, and an empty first piece when a match opens the text.
std::vector<std::string_view> SourcePattern::split(std::string_view subject) const {
  std::vector<std::string_view> pieces;
  std::size_t pieceBegin = 0;
  std::size_t from = 0;
  while (auto match = find(subject, from)) {
    if (match->end == match->begin) {
      // Never the case for the rules' patterns; step past one code point so
      // the loop still ends.
      from = match->begin + 1;
      while (from < subject.size() && (static_cast<unsigned char>(subject[from]) & 0xC0) == 0x80) ++from;
      continue;
    }
    pieces.push_back(subject.substr(pieceBegin, match->begin - pieceBegin));
    // An empty match moves `from` alone, so the text stepped over still belongs to the current
    // piece.
    pieceBegin = from = match->end;
  }
  pieces.push_back(subject.substr(pieceBegin));
  return pieces;
}

std::string SourcePattern::withoutFirstMatch(std::string_view subject) const {
  auto match = find(subject);
  if (!match) return std::string(subject);
  // The parts on either side are joined directly, with the white space that surrounded the match
  // left in place.
  std::string out(subject.substr(0, match->begin));
  out += subject.substr(match->end);
  return out;
}

}  // namespace tavrin::import
