#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/page_region.hpp"

namespace tavrin::import {

// The Book PDF panel's state as the page holds it, read once here so that
// every rule works on the same values. A field the page leaves out takes the
// panel's start value.

struct BuilderQuestion {
  double n = 0;  // as typed: the rules check that it is a whole 1 to 40
  std::string prompt;
  std::string options;  // one per line, "mcq" only
};

struct BuilderGroup {
  std::string id;
  std::string type = "gap";
  std::string questionType = "form completion";
  std::string instructions;
  std::string intro;
  std::string prompt;
  std::string options;
  double pick = 2;  // as typed: the rules check that it is a whole 2 to 5
  std::vector<BuilderQuestion> questions;
  std::optional<PageRegion> visual;
};

struct BuilderPart {
  std::string id;
  std::string sourcePages;
  std::string passageTitle;
  std::string passageText;
  std::optional<PageRegion> passageVisual;
  std::vector<BuilderGroup> groups;
  bool confirmed = false;
};

struct WritingDraft {
  std::string task1;
  std::string task2;
  std::optional<PageRegion> visual;
  bool confirmed = false;
};

struct SpeakingDraft {
  std::string part1;
  std::string cueCard;
  std::string part3;
  bool confirmed = false;
};

// A recording chosen for a Listening part; it stays in the page until the save.
struct AudioSlotFile {
  std::string name;
  double size = 0;
  bool playable = false;
};

struct BookPdfState {
  std::int64_t pageCount = 0;
  std::map<std::string, std::string, std::less<>> ranges;
  bool rangesConfirmed = false;
  std::string book;
  std::optional<double> testNumber = 1;  // none when the field holds no number
  std::string module = "Academic";
  std::string packageId;
  double createdAt = 0;
  std::vector<BuilderPart> listening = std::vector<BuilderPart>(4);
  std::vector<BuilderPart> reading = std::vector<BuilderPart>(3);
  WritingDraft writing;
  SpeakingDraft speaking;
  // Per section, question number (as the page keys it) to the typed text.
  std::map<std::string, std::string> listeningAnswers;
  std::map<std::string, std::string> readingAnswers;
  bool answersConfirmed = false;
  std::array<std::optional<AudioSlotFile>, 4> audio;
  bool audioConfirmed = false;
  bool rightsConfirmed = false;
};

// Refuses a field of the wrong kind with a message naming it, such as
// "The state's listening[0].groups[1].pick must be a number.".
Result<BookPdfState> bookPdfStateFromJson(const Json& value);
// One group's questions, [{n, prompt, options}], and back.
Result<std::vector<BuilderQuestion>> builderQuestionsFromJson(const Json& value);
Json toJson(const std::vector<BuilderQuestion>& questions);

}  // namespace tavrin::import
