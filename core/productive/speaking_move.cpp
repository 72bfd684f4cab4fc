/*
 * Works out a Speaking session's next step as a small patch, without changing the session.
 * speakingMove() reads the stage, asks nextQuestionInTime() whether the current part can go on,
 * and otherwise builds the patch that enters the next stage with a fresh deadline.
 */
#include "core/productive/speaking_move.hpp"

#include <string>

#include "core/store/recording_session.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::productive {

using store::field;

namespace {

constexpr double kPreparationMs = 60000;
constexpr double kPartTwoMs = 120000;
constexpr double kPartThreeMs = 300000;

double numberField(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  // A missing or non-numeric field reads as 0: the index then means the first question, and the
  // deadline counts as passed for any positive now.
  return value && value->is_number() ? value->get<double>() : 0;
}

// Another question of the list follows the current one, and the part's
// shared time has not yet run out.
bool nextQuestionInTime(const Json& session, std::string_view list, double now) {
  const Json* paper = field(session, "paper");
  const Json* questions = paper ? field(*paper, list) : nullptr;
  double count = questions && questions->is_array() ? static_cast<double>(questions->size()) : 0;
  // With 4 questions, index 2 may move on to 3 but index 3 may not. A deadline equal to now has
  // already run out.
  return numberField(session, "questionIndex") + 1 < count && numberField(session, "endsAt") > now;
}

Json nextQuestion(const Json& session) {
  // endsAt is left out on purpose of the patch, so the part's deadline carries over to the next
  // question.
  return {{"questionIndex", store::numberJson(numberField(session, "questionIndex") + 1)}};
}

Json enterStage(const char* stage, double endsAt, bool firstQuestion) {
  Json patch = {{"stage", stage}};
  // part2 does not ask for the reset, since entering prep has already set the index to 0.
  if (firstQuestion) patch["questionIndex"] = 0;
  patch["endsAt"] = store::numberJson(endsAt);
  return patch;
}

}  // namespace

std::optional<Json> speakingMove(const Json& session, double now) {
  const Json* stageField = field(session, "stage");
  std::string stage = stageField && stageField->is_string() ? stageField->get<std::string>() : std::string();
  if (stage == "part1" && nextQuestionInTime(session, "part1", now)) return nextQuestion(session);
  if (stage == "part1") return enterStage("prep", now + kPreparationMs, true);
  if (stage == "prep") return enterStage("part2", now + kPartTwoMs, false);
  if (stage == "part2") return enterStage("part3", now + kPartThreeMs, true);
  if (stage == "part3" && nextQuestionInTime(session, "part3", now)) return nextQuestion(session);
  // Reached when part3 has no further question or no time left, and also for a missing or unknown
  // stage.
  return std::nullopt;
}

}  // namespace tavrin::productive
