#include <gtest/gtest.h>

#include "core/library/question_type_name.hpp"

namespace tavrin::library {
namespace {

struct NameCase {
  const char* type;
  const char* shown;
};

constexpr NameCase kCases[] = {
    // The group types, as the candidate knows them.
    {"mcq", "Multiple choice"},
    {"mcq-multi", "Multiple choice (several answers)"},
    {"gap", "Completion"},
    {"tf-ng", "True / False / Not Given"},
    {"yn-ng", "Yes / No / Not Given"},
    {"matching", "Matching"},
    // A group's own words: every "-" a blank, the first letter a capital.
    {"note-completion", "Note completion"},
    {"map-labelling", "Map labelling"},
    {"sentence--ending", "Sentence  ending"},
    {"-lead", " lead"},
    {"True / False / Not Given", "True / False / Not Given"},
    {"Mcq", "Mcq"},
    {"MCQ", "MCQ"},
    {"über-gap", "Über gap"},
    {"ǆ", "ǅ"},
    {"7-part", "7 part"},
    {"", ""},
    // A malformed first byte is kept as it stands.
    {"\xff-x", "\xff x"},
};

TEST(QuestionTypeName, EachTypeReadsAsTheScreensShowIt) {
  for (const NameCase& c : kCases) EXPECT_EQ(questionTypeName(c.type), c.shown) << c.type;
}

}  // namespace
}  // namespace tavrin::library
