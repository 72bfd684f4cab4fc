#pragma once

#include <string>

#include "core/common/json.hpp"

namespace tavrin::testing {

// The Writing and Speaking papers that work sessions and library packages are
// built from. One definition for every test: two inline functions of one name
// with different bodies would leave which one runs to the linker.
inline Json writingPaper(int durationSeconds = 1800, std::string title = "Test 1: Essays") {
  return {{"title", title},
          {"durationSeconds", durationSeconds},
          {"tasks",
           {{{"prompt", "Describe the chart."}, {"minWords", 150}},
            {{"prompt", "Discuss both views."}, {"minWords", 250}}}}};
}

inline Json speakingPaper() {
  return {{"title", "Speaking 1"},
          {"part1", {"Where do you live?", "Do you work or study?"}},
          {"cueCard", "Describe a place you like.\nYou should say where it is"},
          {"part3", {"Why do people travel?"}}};
}

}  // namespace tavrin::testing
