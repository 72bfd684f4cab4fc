#include "core/library/question_type_name.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/common/text.hpp"

namespace tavrin::library {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kGroupTypeNames = {{
    {"mcq", "Multiple choice"},
    {"mcq-multi", "Multiple choice (several answers)"},
    {"gap", "Completion"},
    {"tf-ng", "True / False / Not Given"},
    {"yn-ng", "Yes / No / Not Given"},
    {"matching", "Matching"},
}};

}  // namespace

std::string questionTypeName(std::string_view type) {
  for (const auto& [name, shown] : kGroupTypeNames) {
    if (type == name) return std::string(shown);
  }
  std::string words(type);
  std::replace(words.begin(), words.end(), '-', ' ');
  if (words.empty()) return words;
  // The first letter may be any script's, and takes its title case (the
  // capital that begins a word: "ǆ" becomes "ǅ", not "Ǆ"); a malformed
  // first byte is kept as it stands rather than turned into a replacement
  // character.
  std::size_t next = 0;
  char32_t first = text::decodeUtf8(words, next);
  if (first == 0xFFFD && words.compare(0, next, "\xEF\xBF\xBD") != 0) return words;
  std::string out;
  text::appendUtf8(out, static_cast<char32_t>(u_totitle(static_cast<UChar32>(first))));
  out.append(words, next);
  return out;
}

}  // namespace tavrin::library
