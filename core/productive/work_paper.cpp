/*
 * Checks the paper of a Writing or Speaking test and adds the path of each failing field to the
 * caller's fault list. A fault does not end the check, so one pass can report several; a function
 * returns early only where there is no object or list left to look into. The time limit is read
 * separately and without these checks.
 */
#include "core/productive/work_paper.hpp"

#include <cmath>

namespace tavrin::productive {

using store::field;

namespace {

// A list of one or more non-empty strings.
void checkQuestionList(const Json& paper, std::string_view key, std::string_view parent, store::StoredFaults& faults) {
  std::string at = store::StoredFaults::join(parent, key);
  const Json* list = field(paper, key);
  // A missing or empty list is one fault on the list itself, while a bad entry is reported under
  // its own index.
  if (!list || !list->is_array() || list->empty()) {
    faults.add(at);
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& question = (*list)[i];
    if (!question.is_string() || question.get_ref<const std::string&>().empty())
      faults.add(store::StoredFaults::join(at, i));
  }
}

void checkTask(const Json& task, const std::string& at, store::StoredFaults& faults) {
  if (!task.is_object()) {
    faults.add(at);
    return;
  }
  faults.text(task, "prompt", at, true);
  if (field(task, "image")) faults.text(task, "image", at);
  if (field(task, "minWords")) faults.finiteNumber(task, "minWords", at);
}

}  // namespace

void checkWritingPaper(const Json& paper, std::string_view parent, store::StoredFaults& faults) {
  if (!paper.is_object()) {
    faults.add(std::string(parent));
    return;
  }
  faults.text(paper, "title", parent, true);
  if (const Json* duration = field(paper, "durationSeconds")) {
    // The finite test is needed because infinity equals its own truncation. 90.5 fails since it
    // truncates to 90, 9 is whole but below the minimum, and 10 passes.
    bool whole = duration->is_number() && std::isfinite(duration->get<double>()) &&
                 std::trunc(duration->get<double>()) == duration->get<double>();
    if (!whole || duration->get<double>() < 10) faults.add(store::StoredFaults::join(parent, "durationSeconds"));
  }
  std::string at = store::StoredFaults::join(parent, "tasks");
  const Json* tasks = field(paper, "tasks");
  if (!tasks || !tasks->is_array()) {
    faults.add(at);
    return;
  }
  // A wrong number of tasks does not stop the loop, so three tasks with a faulty third report both
  // the list and that entry.
  if (tasks->size() != 2) faults.add(at);
  for (size_t i = 0; i < tasks->size(); ++i) checkTask((*tasks)[i], store::StoredFaults::join(at, i), faults);
}

void checkSpeakingPaper(const Json& paper, std::string_view parent, store::StoredFaults& faults) {
  if (!paper.is_object()) {
    faults.add(std::string(parent));
    return;
  }
  faults.text(paper, "title", parent, true);
  checkQuestionList(paper, "part1", parent, faults);
  faults.text(paper, "cueCard", parent, true);
  checkQuestionList(paper, "part3", parent, faults);
}

double writingDurationSeconds(const Json& paper) {
  const Json* duration = field(paper, "durationSeconds");
  return duration && duration->is_number() ? duration->get<double>() : 3600;
}

}  // namespace tavrin::productive
