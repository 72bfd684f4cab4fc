/*
 * Gathers the library screen's data from the stored tests, the objective session, the work session
 * and the mock run. `read` loads them one after the other, returning at the first failure, and
 * hands the exam records to `examProgress`. The book that comes back picks the group to expand.
 * `examProgress` touches no store and reads a missing or mistyped member as absent.
 */
#include "core/library/library_overview.hpp"

#include "core/library/book_groups.hpp"
#include "core/library/mock_run.hpp"

namespace tavrin::library {

namespace {

const Json* member(const Json& value, const char* name) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(name);
  return it == value.end() ? nullptr : &*it;
}

std::optional<std::string> textMember(const Json& value, const char* name) {
  const Json* found = member(value, name);
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool isTrue(const Json* value) { return value != nullptr && value->is_boolean() && value->get<bool>(); }

}  // namespace

ExamProgress examProgress(const Json& examState, const Json& workState, const Json& mockRun) {
  const Json* objective = member(examState, "session");
  bool objectiveRunning = textMember(examState, "phase") == "running" && objective != nullptr && objective->is_object();
  const Json* work = member(workState, "session");
  // Only a boolean true closes the session, so one without `finished` still counts as in progress.
  bool workOpen = work != nullptr && work->is_object() && !isTrue(member(*work, "finished"));
  std::optional<std::string> stage = textMember(mockRun, "stage");
  bool mockRunning = stage == "listening" || stage == "reading" || stage == "writing";

  ExamProgress progress;
  progress.inProgress = objectiveRunning || workOpen || mockRunning;
  // The mock comes first because its sections run in the same two stores: during its Reading stage
  // `objectiveRunning` can be true as well, and the exam must still resume through the run.
  if (mockRunning) {
    progress.resume = "/mock";
  } else if (objectiveRunning) {
    progress.resume = "/test";
  } else if (workOpen) {
    // Any kind but "writing", even a missing one, leads to Speaking.
    progress.resume = textMember(*work, "kind") == "writing" ? "/writing" : "/speaking";
  }

  if (objectiveRunning) progress.book = textMember(*objective, "book");
  if (!progress.book && workOpen) progress.book = textMember(*work, "book");
  if (!progress.book && stage && *stage != "complete") {
    if (const Json* test = member(mockRun, "test")) progress.book = textMember(*test, "book");
  }
  return progress;
}

Result<Json> LibraryOverview::read() {
  std::vector<Json> summaries = TAVRIN_TRY(library_.testSummaries());
  Json tests = Json::array();
  for (Json& summary : summaries) tests.push_back(std::move(summary));
  objective::ExamStore::Snapshot examState = TAVRIN_TRY(exam_.hydrate());
  productive::WorkStore::Snapshot workState = TAVRIN_TRY(work_.hydrateWorkSession());
  std::optional<Json> run = TAVRIN_TRY(store_.getRecord(kMockRunKey));
  ExamProgress progress = examProgress(*examState.state, *workState.state, run.value_or(Json(nullptr)));

  Json groups = groupLibrary(tests);
  Json expand = nullptr;
  for (const Json& group : groups) {
    for (const Json& test : group["tests"]) {
      // Without the check on `progress.book`, a test lacking a text `book` would match an empty
      // optional, since two empty optionals compare equal. The null check keeps the first group
      // that matches.
      if (progress.book && expand.is_null() && textMember(test, "book") == progress.book) expand = group["key"];
    }
  }
  return Json{{"count", tests.size()},
              {"groups", std::move(groups)},
              {"progress",
               {{"inProgress", progress.inProgress},
                {"resume", progress.inProgress ? Json(progress.resume) : Json(nullptr)},
                {"expand", std::move(expand)}}}};
}

}  // namespace tavrin::library
