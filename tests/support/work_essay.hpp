#pragma once

#include <string>

namespace tavrin::testing {

// The essay as it stands after update n of the crash test's writer: one more
// word each time, in several scripts, so a lost or reordered update shows.
inline std::string essayAfter(int n) {
  static const char* const kWords[] = {"The", "café's", "Привет", "学习", "well-known", "٣٤", "—", "data,"};
  std::string essay;
  for (int i = 0; i <= n; ++i) {
    if (i > 0) essay += (i % 40 == 0) ? "\n\n" : " ";
    essay += kWords[i % 8];
  }
  return essay;
}

}  // namespace tavrin::testing
