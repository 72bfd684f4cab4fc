#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace tavrin::import {

// A regular expression of the importer's text rules, written as those rules
// write it (ECMAScript syntax) and matched with their meanings, whatever
// PCRE2 would read into the same characters:
// - `\s` is the white space of text::isSpace (no-break space, every Unicode
//   space separator, the line terminators, the byte-order mark), `\S` the rest;
// - `\d` is an ASCII digit only, so an Arabic-Indic digit is no number;
// - `\b` is a boundary between ASCII word characters and anything else, so
//   "é" counts as a non-word character;
// - `.` is anything but "\n", "\r", U+2028 and U+2029, so a carriage return
//   before a line feed never enters a capture;
// - `$` is the end of the text only, never before a final line feed;
// - `\p{L}` is any letter;
// - with Case::kInsensitive only ASCII letters match their other case, so a
//   Kelvin sign is not a "k" and a long s is not an "s".
// Subjects are expected as well-formed UTF-8 (see text::wellFormedUtf8); a
// malformed byte never crashes a match, it only matches nothing. A match that
// exceeds PCRE2's backtracking limit counts as no match.
class SourcePattern {
 public:
  enum class Case { kSensitive, kInsensitive };

  struct Match {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Capture groups from 1 on; a group that took no part is nullopt.
    std::vector<std::optional<std::string_view>> groups;
  };

  // Compiles once; the rules keep their patterns in function-local statics.
  // An unsupported pattern is a programming error and throws std::logic_error.
  explicit SourcePattern(std::string_view ecmaScript, Case letters = Case::kSensitive);
  ~SourcePattern();
  SourcePattern(const SourcePattern&) = delete;
  SourcePattern& operator=(const SourcePattern&) = delete;

  // The first match that begins at or after byte `from`.
  std::optional<Match> find(std::string_view subject, std::size_t from = 0) const;
  bool matches(std::string_view subject) const { return find(subject).has_value(); }
  // The text between the matches, as ECMAScript's split gives it for a
  // pattern without capture groups that never matches empty text.
  std::vector<std::string_view> split(std::string_view subject) const;
  // The text with its first match removed.
  std::string withoutFirstMatch(std::string_view subject) const;

 private:
  pcre2_real_code_8* code_ = nullptr;
  std::size_t groupCount_ = 0;
};

// The PCRE2 pattern that SourcePattern compiles for `ecmaScript`.
std::string pcre2Pattern(std::string_view ecmaScript, SourcePattern::Case letters);

}  // namespace tavrin::import
