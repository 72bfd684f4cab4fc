// What the library screen reads and how it starts a practice section. The
// grouping, the exam-in-progress rule and the part filter live in
// core/library; the page draws their answers.
#include <string>

#include "api/dispatcher.hpp"
#include "core/content/package.hpp"
#include "core/engine.hpp"
#include "core/library/library_overview.hpp"
#include "core/library/practice_section.hpp"

namespace tavrin::api {

namespace {

constexpr const char* kLibraryPrefix = "library:";

Result<bool> untimedOption(const Arguments& arguments) {
  const Json* untimed = arguments.optional("untimed");
  if (untimed == nullptr || untimed->is_null()) return false;
  if (!untimed->is_boolean()) return Failure::error("The argument untimed must be true or false.");
  return untimed->get<bool>();
}

// A stored test by id, validated as every package is before it is started.
Result<Json> storedTest(Engine& engine, const std::string& id) {
  std::optional<Json> stored = TAVRIN_TRY(engine.store().getRecord(kLibraryPrefix + id));
  if (!stored || stored->is_null()) return Failure::error("This test is no longer in the library.");
  return content::validatePackage(*stored);
}

}  // namespace

void registerLibraryScreenOperations(Dispatcher& dispatcher, Engine& engine) {
  dispatcher.add("libraryOverview", [&engine](const Arguments&) -> Result<Json> {
    return library::LibraryOverview(engine.library(), engine.exam(), engine.work(), engine.store()).read();
  });
  // `part`: 0 for every part, else the one part of a Listening or Reading paper.
  dispatcher.add("practiceSection", [&engine](const Arguments& arguments) -> Result<Json> {
    std::string id = TAVRIN_TRY(arguments.text("id"));
    std::string section = TAVRIN_TRY(arguments.text("section"));
    std::int64_t part = TAVRIN_TRY(arguments.wholeNumber("part", 0, 4));
    bool untimed = TAVRIN_TRY(untimedOption(arguments));
    return library::practiceSection(TAVRIN_TRY(storedTest(engine, id)), section, part, untimed);
  });
  // The whole package, for a start that needs more than one section (the full mock).
  dispatcher.add("libraryTest", [&engine](const Arguments& arguments) -> Result<Json> {
    return storedTest(engine, TAVRIN_TRY(arguments.text("id")));
  });
}

}  // namespace tavrin::api
