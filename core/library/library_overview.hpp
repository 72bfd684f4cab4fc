#pragma once

#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/content/library.hpp"
#include "core/objective/exam_store.hpp"
#include "core/productive/work_store.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::library {

// Whether an exam is under way anywhere, where to resume it, and the book it
// belongs to: only one exam runs at a time, so the library refuses every
// start while one is in progress and points back to it.
struct ExamProgress {
  bool inProgress = false;
  // "/mock", "/test", "/writing" or "/speaking" while in progress; else empty.
  std::string resume;
  std::optional<std::string> book;
};

// From the objective store's state, the work store's state and the stored
// run "mock.run" (null when there is none).
ExamProgress examProgress(const Json& examState, const Json& workState, const Json& mockRun);

// The library screen's whole reading, from stored facts:
// {count, groups: [{key, label, tests}], progress: {inProgress, resume, expand}}
// where each test is {id, book, test, module, title, sections: the names of
// the sections present, in exam order}, `resume` is null when no exam is in
// progress and `expand` is the key of the group that holds a test of the
// exam's book, or null.
class LibraryOverview {
 public:
  LibraryOverview(content::Library& library, objective::ExamStore& exam, productive::WorkStore& work,
                  store::LocalStore& store)
      : library_(library), exam_(exam), work_(work), store_(store) {}

  Result<Json> read();

 private:
  content::Library& library_;
  objective::ExamStore& exam_;
  productive::WorkStore& work_;
  store::LocalStore& store_;
};

}  // namespace tavrin::library
