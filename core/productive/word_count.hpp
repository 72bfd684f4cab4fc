#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::productive {

// The word count shown on every Writing surface: pieces of the trimmed text
// between runs of white space that hold at least one letter or number of any
// script. Lone punctuation ("—", "...") is not a word; "e.g.", "3.5" and
// "don't" each count once.
int countWords(std::string_view text);

// The count of one essay as it is typed: each text is compared with the one
// counted before, and only the words around the part that differs are
// counted again, so a keystroke costs the same in a long essay as in a short
// one. The answer is always countWords of the text.
class RunningWordCount {
 public:
  int count(std::string_view text);

 private:
  // The text last counted, its count, and whether it is valid UTF-8: a
  // window of a text that is not could decode differently from the whole.
  std::string text_;
  int words_ = 0;
  bool validText_ = true;
};

}  // namespace tavrin::productive
