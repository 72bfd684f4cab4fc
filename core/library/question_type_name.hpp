#pragma once

#include <string>
#include <string_view>

namespace tavrin::library {

// The words a screen shows for a question type. The six types a paper's
// groups are written with read as the candidate knows them ("tf-ng" is
// "True / False / Not Given"); any other text, a group's own `questionType`,
// reads as its words, each "-" a blank, with a capital first letter
// ("note-completion" is "Note completion"). Only the shown text changes: the
// stored type, and what the notebook groups by, stay as written.
std::string questionTypeName(std::string_view type);

}  // namespace tavrin::library
