// The operations of the Listening and Reading session store, under "exam.".
// Each change answers {version, state}: the state it left and the version
// under which it was published, so a screen can draw it at once and order it
// against what the page's live link brings.
#include <chrono>
#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/paper_schema.hpp"
#include "core/content/schema_reader.hpp"
#include "core/engine.hpp"
#include "core/objective/responses.hpp"
#include "core/objective/target_band.hpp"
#include "core/objective/validate_stored_session.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::api {

namespace {

using objective::ExamStore;

Failure mustBe(std::string_view name, std::string_view rule) {
  return Failure::error("The argument " + std::string(name) + " must be " + std::string(rule) + ".");
}

// The documents a session carries must pass their schemas: marking relies on
// it, and so does loading the session after a restart.
Result<Json> validDocument(const Arguments& arguments, std::string_view name,
                           content::ValidationResult (*validate)(const Json&)) {
  content::ValidationResult result = validate(TAVRIN_TRY(arguments.required(name)));
  if (!result.ok) return Failure::error(std::string(name) + ": " + result.issues.front().message);
  return std::move(result.value);
}

// Every answer is the published state's own text, written once per change
// around the session's text, so an answer costs no copy of the session and no
// writing out beyond what the change itself needed.
JsonText answer(const ExamStore::Snapshot& snapshot) { return JsonText{toJsonText(snapshot)}; }

void registerSessionOperations(Dispatcher& dispatcher, ExamStore& exam) {
  dispatcher.addSerialized("exam.start", [&exam](const Arguments& arguments) -> Result<JsonText> {
    Json paper = TAVRIN_TRY(validDocument(arguments, "paper", content::validatePaper));
    Json key = TAVRIN_TRY(validDocument(arguments, "key", content::validateKey));
    objective::SessionStartOptions options = TAVRIN_TRY(objective::readStartOptions(arguments.optional("options")));
    return answer(TAVRIN_TRY(exam.start(paper, key, options)));
  });
  dispatcher.addSerialized("exam.answer", [&exam](const Arguments& arguments) -> Result<JsonText> {
    std::int64_t n = TAVRIN_TRY(arguments.wholeNumber("n"));
    // An absent value, like null, removes the answer.
    const Json* value = arguments.optional("value");
    Json given = value ? *value : Json(nullptr);
    if (!objective::isResponseValue(given)) return mustBe("value", "a text, a list of texts or null");
    return answer(exam.answer(n, given));
  });
  dispatcher.addSerialized("exam.toggleFlag", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.toggleFlag(TAVRIN_TRY(arguments.wholeNumber("n"))));
  });
  dispatcher.addSerialized("exam.setCurrentQuestion", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.setCurrentQuestion(TAVRIN_TRY(arguments.wholeNumber("n"))));
  });
  dispatcher.addSerialized("exam.setActivePart", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.setActivePart(TAVRIN_TRY(arguments.wholeNumber("part"))));
  });
  dispatcher.addSerialized("exam.setAudioPart", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.setAudioPart(TAVRIN_TRY(arguments.wholeNumber("part"))));
  });
  dispatcher.addSerialized("exam.audioProgress", [&exam](const Arguments& arguments) -> Result<JsonText> {
    std::int64_t index = TAVRIN_TRY(arguments.wholeNumber("index"));
    return answer(exam.audioProgress(index, TAVRIN_TRY(arguments.number("offset"))));
  });
  dispatcher.addSerialized("exam.checkpoint",
                           [&exam](const Arguments&) -> Result<JsonText> { return answer(exam.checkpoint()); });
  dispatcher.addSerialized("exam.togglePause",
                           [&exam](const Arguments&) -> Result<JsonText> { return answer(exam.togglePause()); });
  dispatcher.addSerialized("exam.setVolume", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.setVolume(TAVRIN_TRY(arguments.number("volume", 0, 1))));
  });
  dispatcher.addSerialized("exam.submit", [&exam](const Arguments& arguments) -> Result<JsonText> {
    std::string endedBy = TAVRIN_TRY(arguments.text("endedBy"));
    if (endedBy != "time" && endedBy != "manual") return mustBe("endedBy", "\"time\" or \"manual\"");
    return answer(exam.submit(endedBy));
  });
  dispatcher.addSerialized("exam.reset",
                           [&exam](const Arguments&) -> Result<JsonText> { return answer(exam.reset()); });
  dispatcher.addSerialized("exam.state",
                           [&exam](const Arguments&) -> Result<JsonText> { return answer(exam.state()); });
}

void registerMarkOperations(Dispatcher& dispatcher, ExamStore& exam) {
  dispatcher.addSerialized("exam.addHighlightRange", [&exam](const Arguments& arguments) -> Result<JsonText> {
    std::int64_t start = TAVRIN_TRY(arguments.wholeNumber("start"));
    return answer(exam.addHighlightRange(start, TAVRIN_TRY(arguments.wholeNumber("end"))));
  });
  dispatcher.addSerialized("exam.dropHighlightAt", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.dropHighlightAt(TAVRIN_TRY(arguments.wholeNumber("word"))));
  });
  // Answers {id, version, state}.
  dispatcher.addSerialized("exam.addNoteRange", [&exam](const Arguments& arguments) -> Result<JsonText> {
    std::int64_t start = TAVRIN_TRY(arguments.wholeNumber("start"));
    auto [id, snapshot] = exam.addNoteRange(start, TAVRIN_TRY(arguments.wholeNumber("end")));
    std::string text = "{\"id\":" + jsonText(Json(id)) + ",";
    text += std::string_view(answer(snapshot).text).substr(1);
    return JsonText{std::move(text)};
  });
  dispatcher.addSerialized("exam.editNote", [&exam](const Arguments& arguments) -> Result<JsonText> {
    std::string id = TAVRIN_TRY(arguments.text("id"));
    return answer(exam.editNote(id, TAVRIN_TRY(arguments.text("text"))));
  });
  dispatcher.addSerialized("exam.dropNote", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.dropNote(TAVRIN_TRY(arguments.text("id"))));
  });
}

void registerPreferenceOperations(Dispatcher& dispatcher, ExamStore& exam) {
  dispatcher.addSerialized("exam.setContrast", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.setContrast(TAVRIN_TRY(arguments.text("contrast"))));
  });
  dispatcher.addSerialized("exam.setTextSize", [&exam](const Arguments& arguments) -> Result<JsonText> {
    return answer(exam.setTextSize(TAVRIN_TRY(arguments.text("textSize"))));
  });
  dispatcher.addSerialized("exam.setSplitRatio", [&exam](const Arguments& arguments) -> Result<JsonText> {
    // A share of the width; the screen keeps it nearer the middle.
    return answer(exam.setSplitRatio(TAVRIN_TRY(arguments.number("splitRatio", 0, 1))));
  });
  // The history screen's choice, kept with the other preferences; null
  // clears it. Named without the store's prefix: it is a preference of the
  // candidate, not a change of the session.
  dispatcher.addSerialized("setTargetBand", [&exam](const Arguments& arguments) -> Result<JsonText> {
    Json band = TAVRIN_TRY(arguments.required("band"));
    std::optional<double> target = objective::targetBandOf(band);
    if (!band.is_null() && !target) return mustBe("band", "a band from 4.0 to 9.0 in half bands, or null");
    return answer(exam.setTargetBand(target));
  });
}

}  // namespace

void registerExamOperations(Dispatcher& dispatcher, Engine& engine) {
  ExamStore& exam = engine.exam();
  registerSessionOperations(dispatcher, exam);
  registerMarkOperations(dispatcher, exam);
  registerPreferenceOperations(dispatcher, exam);
  dispatcher.addSerialized(
      "hydrateExamStore", [&exam](const Arguments&) -> Result<JsonText> { return answer(TAVRIN_TRY(exam.hydrate())); });
  dispatcher.add("validateStoredSession", [](const Arguments& arguments) -> Result<Json> {
    Json value = TAVRIN_TRY(arguments.required("value"));
    std::string kind = TAVRIN_TRY(arguments.text("kind"));
    TAVRIN_TRY(objective::validateStoredSession(value, kind));
    return Json(nullptr);
  });
}

}  // namespace tavrin::api
