#pragma once

#include <string_view>

namespace tavrin::productive {

// The word count shown on every Writing surface: pieces of the trimmed text
// between runs of white space that hold at least one letter or number of any
// script. Lone punctuation ("—", "...") is not a word; "e.g.", "3.5" and
// "don't" each count once.
int countWords(std::string_view text);

}  // namespace tavrin::productive
