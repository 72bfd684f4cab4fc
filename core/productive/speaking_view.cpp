#include "core/productive/speaking_view.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/store/recording_session.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::productive {

using store::field;

namespace {

// The time Part 1 and Part 3 each get, shared by their questions.
constexpr double kQuestionBudgetMs = 300000;
// However many questions a part has, each answer may run at least this long.
constexpr double kShortestAnswerMs = 1000;

std::string textField(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

const Json& questionList(const Json& paper, std::string_view key) {
  static const Json kNone = Json::array();
  const Json* list = field(paper, key);
  return list && list->is_array() ? *list : kNone;
}

int partOf(const std::string& stage) {
  if (stage == "part1") return 1;
  if (stage == "part3") return 3;
  return 2;
}

// A stored index past the paper's list (a paper edited under a running
// session) shows an empty question rather than failing the whole state.
std::string questionAt(const Json& list, std::size_t index) {
  if (index >= list.size() || !list[index].is_string()) return std::string();
  return list[index].get<std::string>();
}

std::size_t indexOf(const Json& session) {
  const Json* index = field(session, "questionIndex");
  if (!index || !index->is_number() || index->get<double>() < 0) return 0;
  return static_cast<std::size_t>(index->get<double>());
}

// Recordings answer a question by its text, not its index: two questions
// with the same words share one list.
Json recordingsOf(const Json& session, const std::string& question, int part) {
  Json matching = Json::array();
  const Json* recordings = field(session, "recordings");
  if (!recordings || !recordings->is_array()) return matching;
  for (const Json& entry : *recordings) {
    const Json* entryPart = field(entry, "part");
    if (textField(entry, "question") != question || !entryPart || !entryPart->is_number()) continue;
    if (entryPart->get<double>() == part) matching.push_back(entry);
  }
  return matching;
}

bool anyInterrupted(const Json& recordings) {
  return std::any_of(recordings.begin(), recordings.end(), [](const Json& entry) {
    const Json* interrupted = field(entry, "interrupted");
    return interrupted && *interrupted == true;
  });
}

}  // namespace

Json speakingView(const Json& session) {
  if (!session.is_object() || textField(session, "kind") != "speaking") return nullptr;
  static const Json kNoPaper = Json::object();
  const Json* paperField = field(session, "paper");
  const Json& paper = paperField ? *paperField : kNoPaper;
  std::string stage = textField(session, "stage");
  int part = partOf(stage);
  std::size_t index = indexOf(session);

  std::string question;
  if (part == 1)
    question = questionAt(questionList(paper, "part1"), index);
  else if (part == 3)
    question = questionAt(questionList(paper, "part3"), index);
  else
    question = textField(paper, "cueCard");

  std::size_t questions = questionList(paper, stage == "part1" ? "part1" : "part3").size();
  Json recordings = recordingsOf(session, question, part);
  bool mock = textField(session, "mode") == "mock";
  const Json* finishedField = field(session, "finished");
  bool finished = finishedField && *finishedField == true;
  bool recordingUnderWay = field(session, "recordingStartedAt") != nullptr;
  // A mock answers each question once: a recording made, or one begun and
  // not yet noted, uses that chance up.
  bool answeredInMock = mock && (!recordings.empty() || recordingUnderWay);
  bool recordedStage = stage == "part1" || stage == "part2" || stage == "part3";

  Json view = Json::object();
  view["part"] = part;
  view["question"] = question;
  view["questionId"] = std::to_string(part) + ":" + std::to_string(index);
  view["questionsInPart"] = questions;
  view["questionLimitMs"] =
      questions == 0
          ? Json(nullptr)
          : store::numberJson(std::max(kShortestAnswerMs, kQuestionBudgetMs / static_cast<double>(questions)));
  // An interrupted answer is kept as the candidate left it; a new recording
  // starts beside it only when the candidate asks for one.
  bool onShow = !finished && recordedStage && !anyInterrupted(recordings) && !answeredInMock;
  view["recordings"] = std::move(recordings);
  view["mayRecord"] = !answeredInMock;
  view["recordsOnShow"] = onShow;
  return view;
}

}  // namespace tavrin::productive
